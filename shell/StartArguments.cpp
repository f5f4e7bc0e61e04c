/*
 * Turns the argument list into fields of the session record and a small set of options. read looks
 * for devlegacy first, then goes through the arguments once, trying each against a table of
 * prefixes and, if none fits, a table of whole-word flags. The table entries are lambdas that
 * write straight into gs or options, and the numeric ones convert their text through number.
 */
#include "shell/StartArguments.h"

#include "runtime/AsciiCase.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

namespace tlw {

double StartArguments::number(std::string_view text)
{
    // strtod needs a terminated string, which a string_view does not promise.
    std::string value(text);
    if (value.empty())
        return 0.0;
    char* end = nullptr;
    double parsed = std::strtod(value.c_str(), &end);
    // The whole text must be consumed and the result finite, so "12s", "nan" and an overflowing
    // "1e999" all give 0.
    if (!end || *end != '\0' || !std::isfinite(parsed))
        return 0.0;
    return parsed;
}

std::string StartArguments::default_session_id()
{
    std::random_device device;
    std::mt19937 engine(device());
    // Both bounds are included, and the format pads with zeros: 42 becomes "dev000042".
    std::uniform_int_distribution<int> below_million(0, 999999);
    return strf("dev%06d", below_million(engine));
}

StartOptions StartArguments::read(const std::vector<std::string>& args, GS& gs)
{
    StartOptions options;
    // Searched for ahead of the main pass, so that `udp` is accepted even when it stands before
    // `devlegacy`.
    if (std::find(args.begin(), args.end(), "devlegacy") != args.end()) {
        gs.dev_legacy = true;
        Log::info("[TLW] devlegacy ON — pre-receiver dev paths unlocked (NOT a product mode)");
    }

    using Setter = std::function<void(const std::string&)>;
    // The lambdas hold references to options and gs, so neither table may outlive this call.
    const std::vector<std::pair<std::string_view, Setter>> valued = {
        { "scene=", [&](const std::string& v) { options.scene = v; } },
        { "game_id=", [&](const std::string& v) { gs.game_id = v; } },
        { "session=", [&](const std::string& v) { gs.session_id = v; } },
        { "durationSec=",
            [&](const std::string& v) {
                // The parsed value is stored in any case, but only a positive one counts as
                // explicit: "durationSec=abc" leaves 0 and false.
                gs.duration = number(v);
                gs.duration_explicit = gs.duration > 0;
            } },
        { "lang=", [&](const std::string& v) { gs.lang = v; } },
        { "result=", [&](const std::string& v) { gs.result_path = v; } },
        { "waitskel=", [&](const std::string& v) { gs.waitskel = number(v); } },
        { "echo=", [&](const std::string& v) { gs.echo_path = v; } },
        { "shot=", [&](const std::string& v) { gs.shot_path = v; } },
        { "toon=",
            [&](const std::string& v) {
                gs.toon_variant = AsciiCase::upper(v);
            } },
        { "avatarset=", [&](const std::string& v) { gs.avatar_set = v; } },
        { "headbody=", [&](const std::string& v) { gs.head_body = number(v); } },
        { "replay=", [&](const std::string& v) { gs.replay_file = v; } },
    };
    const std::vector<std::pair<std::string_view, std::function<void()>>> flags = {
        { "uiprobe", [&] { gs.ui_probe = true; } },
        { "auto", [&] { gs.test_mode = true; } },
        { "test", [&] { gs.test_mode = true; } },
        { "udp",
            [&] {
                // An accepted `udp` also turns on live. When it is refused neither field changes,
                // though a separate `live` argument can still set live.
                if (gs.dev_legacy) {
                    gs.udp = true;
                    gs.live = true;
                } else {
                    Log::warn("[TLW] `udp` ignored: the UDP sidecar source is a dev-legacy path — pass `devlegacy` "
                              "too (see tools/dev_legacy/README.md)");
                }
            } },
        { "fs", [&] { options.fullscreen = true; } },
        { "opensettings", [&] { gs.auto_settings = true; } },
        { "paperdoll", [&] { gs.camera_mode = 3; } },
        { "videoavatar", [&] { gs.camera_mode = 2; } },
        { "live", [&] { gs.live = true; } },
        { "dlui", [&] { options.probe = true; } },
    };

    for (const std::string& arg : args) {
        bool matched = false;
        // Each prefix ends in "=" and none begins another, so the order of the table does not
        // affect the match.
        for (const auto& [prefix, set] : valued) {
            if (arg.starts_with(prefix)) {
                set(arg.substr(prefix.size()));
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        // An argument that fits neither table passes without a message; `devlegacy` also ends
        // here, having been handled above.
        for (const auto& [flag, set] : flags) {
            if (arg == flag) {
                set();
                break;
            }
        }
    }
    return options;
}

} // namespace tlw

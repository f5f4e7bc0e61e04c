/*
 * Finds the pictures for an action, loads them all into a Clip and plays that clip in a loop.
 * show_action() tries the classic clip, then the listed pages, then a scan of the folder, and
 * hands the first that loads to begin(). From then on on_update() moves the clock through step(),
 * which picks a step, and show_frame() turns that step into a picture. hide_tutor() ends playback,
 * either at once or by a flight that on_update() carries out before the clip is cleared.
 */
#include "shell/TutorPlayer.h"

#include "platform/Files.h"
#include "platform/JsonField.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "platform/SafeName.h"
#include "runtime/TextTrim.h"
#include "shell/UiArtRoot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tlw {

namespace {

// Returns null when the key is absent or not an object. The pointer refers into the manifest
// passed in.
const nlohmann::json* section(const nlohmann::json& manifest, const char* key)
{
    auto it = manifest.find(key);
    return it != manifest.end() && it->is_object() ? &*it : nullptr;
}

} // namespace

TutorPlayer::TutorPlayer(std::string name)
    : Control(std::move(name))
{
    set_pointer_policy(PointerPolicy::IGNORE);
    set_size({ float(App::DESIGN_WIDTH), float(App::DESIGN_HEIGHT) });
    m_picture = &add<ImageRect>("tutor_picture");
    m_picture->set_pointer_policy(PointerPolicy::IGNORE);
    m_picture->set_stretch_mode(StretchMode::SCALE);
    hide();
}

std::string TutorPlayer::resolve_ui_root(App& app) { return UiArtRoot::resolve(app); }

std::string TutorPlayer::root() const
{
    if (!ui_root.empty())
        return ui_root;
    return app() ? resolve_ui_root(*app()) : std::string();
}

void TutorPlayer::on_enter()
{
    match_parent();
    hide();
}

// Without a parent Control of positive size, the design size from the constructor stays in force.
void TutorPlayer::match_parent()
{
    if (auto* parent_control = dynamic_cast<Control*>(parent()))
        if (parent_control->size().x > 0 && parent_control->size().y > 0) {
            set_position({ 0, 0 });
            set_size(parent_control->size());
        }
}

void TutorPlayer::read_manifest()
{
    if (m_manifest_read)
        return;
    // Set before the read, so a missing or unparsable file is reported once and not tried again;
    // m_manifest then stays an empty object and the folder scan still works.
    m_manifest_read = true;
    std::string path = root() + "/tutorial/manifest.json";
    auto text = Files::read_text(path);
    if (!text) {
        Log::warn("[TutorPlayer] manifest missing: %s", path.c_str());
        return;
    }
    // With exceptions turned off, bad JSON gives a discarded value, which fails the is_object()
    // test.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        Log::warn("[TutorPlayer] manifest unparsable: %s", path.c_str());
        return;
    }
    m_manifest = std::move(parsed);
}

void TutorPlayer::show_action(const std::string& action)
{
    std::string name(TextTrim::trimmed(action));
    // Every action that starts with "Grab" shares one demonstration: "GrabLeft" becomes "Grab".
    if (name.starts_with("Grab"))
        name = "Grab";
    ++m_generation;
    m_flying = false;
    read_manifest();

    if (app() && SafeName::is_component(name)) {
        const nlohmann::json* classic = section(m_manifest, "classic");
        if (classic && classic->contains(name)) {
            // A copy, because an alias replaces it below. An alias is followed one step only, and
            // the new name also applies to the page lookups further down. An alias without a
            // target gives an empty object, which load_classic() refuses.
            nlohmann::json entry = (*classic)[name];
            if (entry.is_object() && entry.contains("alias") && entry["alias"].is_string()) {
                name = entry["alias"].get<std::string>();
                auto target = classic->find(name);
                entry = target != classic->end() ? *target : nlohmann::json::object();
            }
            Clip clip;
            // The name is checked again because an alias comes from the manifest and becomes part
            // of a file path. The clip is filled locally, so a failed load leaves m_clip as it
            // was.
            if (SafeName::is_component(name) && load_classic(name, entry, clip))
                return begin(std::move(clip), "classic", name);
        }
        if (SafeName::is_component(name)) {
            const nlohmann::json* listed = section(m_manifest, "pt_flipbook");
            if (listed && listed->contains(name)) {
                Clip clip;
                if (load_listed_pages(name, (*listed)[name], clip))
                    return begin(std::move(clip), "pt", name);
            }
            Clip clip;
            if (scan_pages(name, clip))
                return begin(std::move(clip), "pt", name);
        }
    }
    Log::warn("[TutorPlayer] no tutorial media for action: %s", action.c_str());
}

// Succeeds only when every frame loads; a count that is missing or not positive is refused. Frame
// 7 of "Row" is Row_007.png in the folder Row.
bool TutorPlayer::load_classic(const std::string& name, const nlohmann::json& entry, Clip& clip)
{
    if (!entry.is_object())
        return false;
    long frames = long(json_field<double>(entry, "frames", 0));
    if (frames <= 0)
        return false;
    std::string folder = root() + "/tutorial/" + name + "/";
    for (long i = 0; i < frames; ++i) {
        char index[32];
        std::snprintf(index, sizeof index, "_%03ld.png", i);
        auto texture = m_pictures.load(*app(), folder + name + index);
        if (!texture) {
            Log::warn("[TutorPlayer] missing classic frame %d for %s", int(i), name.c_str());
            return false;
        }
        clip.frames.push_back(std::move(texture));
    }
    double fps = json_field<double>(entry, "fps", DEFAULT_FPS);
    if (fps <= 0)
        fps = DEFAULT_FPS;
    auto array = [&](const char* key) {
        auto it = entry.find(key);
        return it != entry.end() && it->is_array() && !it->empty() ? &*it : nullptr;
    };
    const nlohmann::json* times = array("frame_times");
    const nlohmann::json* sequence = array("frame_sequence");
    // Custom timing needs both arrays. Otherwise the frames play in order at an even rate: at 29
    // fps, frame 29 starts at 1.0 s.
    if (!times || !sequence) {
        for (long i = 0; i < frames; ++i) {
            clip.times.push_back(float(double(i) / fps));
            clip.sequence.push_back(int32_t(i));
        }
    } else {
        // Steps are paired up to the shorter array, so times and sequence keep equal lengths and
        // one index serves both.
        size_t n = std::min(times->size(), sequence->size());
        for (size_t i = 0; i < n; ++i) {
            const auto& t = (*times)[i];
            const auto& s = (*sequence)[i];
            clip.times.push_back(t.is_number() ? t.get<float>() : 0.f);
            clip.sequence.push_back(s.is_number() ? int32_t(s.get<double>()) : 0);
        }
    }
    double last = clip.times.empty() ? 0 : clip.times.back();
    clip.loop_length = json_field<double>(entry, "clip_length", 0);
    // The loop has to end after the last step starts, or that step would not be seen. For 29
    // evenly spaced frames at 29 fps the last starts at 28/29 s and the loop becomes 1 s.
    if (clip.loop_length <= last)
        clip.loop_length = last + 1 / fps;
    return true;
}

bool TutorPlayer::load_listed_pages(const std::string& name, const nlohmann::json& entry, Clip& clip)
{
    if (!entry.is_object())
        return false;
    // The entry's own interval comes first, then the manifest's, then PT_INTERVAL.
    double interval = json_field<double>(entry, "interval", json_field<double>(m_manifest, "pt_interval_sec", PT_INTERVAL));
    if (interval <= 0)
        interval = PT_INTERVAL;
    auto files = entry.find("files");
    if (files == entry.end() || !files->is_array() || files->empty())
        return false;
    std::string folder = root() + "/tutorial_pt/";
    for (const auto& file : *files) {
        std::string page = file.is_string() ? file.get<std::string>() : std::string();
        // A bad page name is handled like a missing picture, and either one rejects the whole
        // list, after which show_action() scans by name.
        auto texture = SafeName::is_component(page) ? m_pictures.load(*app(), folder + page) : nullptr;
        if (!texture) {
            Log::warn("[TutorPlayer] missing PT frame %s for %s", page.c_str(), name.c_str());
            return false;
        }
        clip.frames.push_back(std::move(texture));
    }
    for (size_t i = 0; i < clip.frames.size(); ++i) {
        clip.times.push_back(float(double(i) * interval));
        clip.sequence.push_back(int32_t(i));
    }
    clip.loop_length = double(clip.frames.size()) * interval;
    return true;
}

bool TutorPlayer::scan_pages(const std::string& name, Clip& clip)
{
    std::string folder = root() + "/tutorial_pt/";
    for (int n = 1;; ++n) {
        std::string path = folder + name + "_" + std::to_string(n) + ".png";
        if (!Files::is_file(path))
            break;
        auto texture = m_pictures.load(*app(), path);
        if (!texture)
            break;
        clip.frames.push_back(std::move(texture));
    }
    if (clip.frames.empty())
        if (auto single = m_pictures.load(*app(), folder + name + ".png"))
            clip.frames.push_back(std::move(single));
    if (clip.frames.empty())
        return false;
    for (size_t i = 0; i < clip.frames.size(); ++i) {
        clip.times.push_back(float(double(i) * PT_INTERVAL));
        clip.sequence.push_back(int32_t(i));
    }
    clip.loop_length = double(clip.frames.size()) * PT_INTERVAL;
    return true;
}

void TutorPlayer::begin(Clip clip, const char* mode, const std::string& action)
{
    m_clip = std::move(clip);
    m_mode = mode;
    m_action = action;
    m_clock = 0;
    m_step = 0;
    // No frame has index -1, so show_frame() is sure to set the new texture. It runs before
    // layout(), which takes the picture's proportions from that texture.
    m_shown = -1;
    show_frame();
    layout();
    show();
    m_showing = true;
}

int TutorPlayer::current_frame() const
{
    if (m_clip.frames.empty() || m_clip.sequence.empty())
        return -1;
    // Sequence values can come straight from the manifest, so they are held within the loaded
    // frames: 12 with ten frames shows frame 9.
    return std::clamp(int(m_clip.sequence[m_step]), 0, int(m_clip.frames.size()) - 1);
}

void TutorPlayer::show_frame()
{
    int frame = current_frame();
    if (frame < 0 || frame == m_shown)
        return;
    m_shown = frame;
    m_picture->set_texture(m_clip.frames[size_t(frame)]);
}

void TutorPlayer::step(double dt)
{
    if (!m_showing || m_clip.frames.empty() || m_clip.times.empty())
        return;
    m_clock += dt;
    if (m_clip.loop_length > 0 && m_clock >= m_clip.loop_length) {
        // The remainder is kept so that the loop doesn't drift. With three 0.8 s pages, 2.3 s plus
        // 1.0 s wraps to 0.9 s, and the search from step 0 lands on step 1. A long update may pass
        // several steps at once.
        m_clock = std::fmod(m_clock, m_clip.loop_length);
        m_step = 0;
    }
    // Step times are 32-bit: compare at their precision.
    while (m_step + 1 < m_clip.times.size() && m_clip.times[m_step + 1] <= float(m_clock))
        ++m_step;
    show_frame();
}

void TutorPlayer::on_update(double dt)
{
    match_parent();
    if (size() != m_laid_out_size)
        layout();
    if (m_flying) {
        m_fly_time += dt;
        double t = std::min(1.0, m_fly_time / FLY_EXIT_TIME);
        Vec2 at = m_picture->position();
        // Computed from the two end points and not added up, so the flight ends exactly at
        // m_fly_to. The clip's clock stands still meanwhile.
        m_picture->set_position({ at.x, m_fly_from + float(t) * (m_fly_to - m_fly_from) });
        if (t >= 1) {
            m_flying = false;
            // The clip is cleared only if no later show or hide has raised the generation since
            // this flight began.
            if (m_fly_generation == m_generation) {
                hide();
                clear_clip();
            }
        }
        return;
    }
    step(dt);
}

void TutorPlayer::layout()
{
    const auto& texture = m_picture->texture();
    if (!texture || size().x <= 0 || size().y <= 0)
        return;
    // Recorded only after a successful check, so on_update() tries again while there is no
    // texture. At 1920 by 1080 a square picture becomes 972 by 972 at (474, 54).
    m_laid_out_size = size();
    float h = TOUR_SCALE * size().y;
    float w = h * texture->size().x / std::max(1.f, texture->size().y);
    m_picture->set_rect({ (size().x - w) / 2, (size().y - h) / 2, w, h });
}

void TutorPlayer::hide_tutor(bool exit_fly)
{
    uint64_t generation = ++m_generation;
    // is_showing() turns false at once, even while the picture is still flying out.
    m_showing = false;
    m_flying = false;
    if (exit_fly && is_visible() && !m_clip.frames.empty()) {
        m_flying = true;
        m_fly_generation = generation;
        m_fly_time = 0;
        m_fly_from = m_picture->position().y;
        // Ends with the whole picture above the top edge: a height of 972 gives -1036.
        m_fly_to = -m_picture->size().y - 64;
        return;
    }
    hide();
    clear_clip();
}

// Drops the player's references to the frames along with its own cache, and takes the texture off
// the picture so that it holds none either.
void TutorPlayer::clear_clip()
{
    m_clip = Clip {};
    m_pictures.clear();
    m_clock = 0;
    m_step = 0;
    m_shown = -1;
    m_mode.clear();
    m_action.clear();
    m_picture->set_texture(nullptr);
}

} // namespace tlw

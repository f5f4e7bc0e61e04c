// OpsBeacon: the alive file, how the previous run ended, and the current
// screen's key that both the alive file and the beacon report.
#include "prescription/OpsBeacon.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "platform/JsonField.h"
#include "platform/JsonFile.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "shell/GS.h"
#include "shell/ScreenRegistry.h"

#include <algorithm>

namespace tlw {

std::filesystem::path OpsBeacon::alive_path() { return AppFolders::private_data() / "alive.json"; }

std::string OpsBeacon::scene() const
{
    const auto* screens = m_app ? m_app->service<ScreenRegistry>() : nullptr;
    const std::string key = screens ? screens->current_key() : std::string();
    if (key.empty())
        return "?";
    if (key == "game") {
        const auto* gs = m_app->service<GS>();
        return "game:" + (gs ? gs->game_id : std::string());
    }
    return key;
}

std::string OpsBeacon::version_name() const { return json_field<std::string>(m_version, "versionName", ""); }

void OpsBeacon::read_last_exit(std::int64_t boots)
{
    _last_exit = LastExit {};
    const auto path = alive_path();
    if (Files::exists(path)) {
        // Written by atomic replace: a file that is there is whole, so only
        // an alive file of an earlier run that did not end in order is an object.
        const auto alive = JsonFile::read(path, nullptr);
        if (alive.is_object()) {
            const auto stamp = alive.find("ts");
            const std::int64_t now = m_setup.clock.unix_seconds();
            const std::int64_t ts = stamp != alive.end() && stamp->is_number_integer() ? stamp->get<std::int64_t>() : now;
            _last_exit.kind = "abnormal";
            _last_exit.scene = json_field<std::string>(alive, "scene", "");
            _last_exit.ago_min = (ts < now ? now - ts : 0) / 60;
            _last_exit.version = json_field<std::string>(alive, "version", "");
            Log::info("[OpsBeacon] 上次沒有正常結束：場景 %s，%lld 分鐘前，v%s", _last_exit.scene.c_str(),
                static_cast<long long>(_last_exit.ago_min), _last_exit.version.c_str());
        }
        return;
    }
    if (boots <= 1)
        _last_exit.kind = "first";
}

void OpsBeacon::write_alive()
{
    const nlohmann::json alive = {
        { "ts", m_setup.clock.unix_seconds() },
        { "scene", scene() },
        { "version", version_name() },
    };
    const auto path = alive_path();
    if (auto written = JsonFile::write(path, alive, JsonIndent::COMPACT); !written)
        Log::warn("[OpsBeacon] cannot write %s: %s", path.string().c_str(), written.error().c_str());
}

} // namespace tlw

// OpsBeacon: the usage counters, the drain request and the start's sweep.
#include "prescription/OpsBeacon.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Log.h"

#include <cmath>
#include <cstdio>

namespace tlw {

namespace {

std::string date_text(const LocalDateTime& t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

std::string date_time_text(const LocalDateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d:%02d:%02d", date_text(t).c_str(), t.hour, t.minute, t.second);
    return text;
}

std::int64_t count_of(const nlohmann::json& usage, const char* key)
{
    auto it = usage.find(key);
    return it != usage.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

} // namespace

std::filesystem::path OpsBeacon::usage_path() { return AppFolders::private_data() / "usage.json"; }

int OpsBeacon::sweep_at_start()
{
    const int count = PrescriptionStore::sweep_orphan_skeletons(m_clock);
    if (count > 0)
        Log::info("[OpsBeacon] 撈回 %d 個沒入佇列的骨架檔", count);
    return count;
}

void OpsBeacon::note_game_finished(const std::string& game_id, double seconds)
{
    const auto path = usage_path();
    auto usage = Files::exists(path) ? JsonFile::read(path, nlohmann::json::object()) : nlohmann::json::object();
    const auto now = m_clock.local();
    const std::string today = date_text(now);
    std::int64_t games_today = count_of(usage, "games_today");
    std::int64_t seconds_today = count_of(usage, "seconds_today");
    if (usage.value("day", std::string()) != today) {
        games_today = 0;
        seconds_today = 0;
    }
    const double whole = std::isfinite(seconds) && seconds > 0.0 ? std::floor(seconds) : 0.0;
    usage["boots"] = count_of(usage, "boots");
    usage["day"] = today;
    usage["games_today"] = games_today + 1;
    usage["seconds_today"] = seconds_today + static_cast<std::int64_t>(whole);
    usage["games_total"] = count_of(usage, "games_total") + 1;
    usage["last_game"] = game_id;
    usage["last_game_at"] = date_time_text(now);
    if (auto written = JsonFile::write(path, usage, JsonIndent::COMPACT); !written)
        Log::warn("[OpsBeacon] cannot write %s: %s", path.string().c_str(), written.error().c_str());
}

void OpsBeacon::request_drain() { m_drain_wanted = true; }

} // namespace tlw

/*
 * Loads and saves a queue as one JSON array per file, and keeps content it cannot use from being
 * overwritten. A read gives an array in every case; an existing file that cannot be read or is not
 * an array is first renamed, so that the next write starts a new file. Nothing is held between
 * calls, so a caller changes a queue by reading it, editing the array and writing it back.
 */
#include "prescription/QueueFile.h"

#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "prescription/StoreFile.h"
#include "runtime/Log.h"

#include <cstdio>

namespace tlw {

nlohmann::json QueueFile::read(const std::string& name, const Clock& clock)
{
    const auto path = StoreFile::path(name);
    // A queue that was never written is normal, so it returns before the warning and the move.
    if (!Files::exists(path))
        return nlohmann::json::array();
    auto text = Files::read_text(path);
    if (!text) {
        Log::warn("[PrescriptionStore] cannot read %s: %s", name.c_str(), text.error().c_str());
        move_aside(name, clock);
        return nlohmann::json::array();
    }
    auto queue = JsonFile::parse(*text);
    // Valid JSON is not enough: a file holding {} parses but is moved aside as well.
    if (queue && queue->is_array())
        return std::move(*queue);
    move_aside(name, clock);
    return nlohmann::json::array();
}

void QueueFile::write(const std::string& name, const nlohmann::json& queue)
{
    StoreFile::write(name, queue, JsonIndent::COMPACT);
}

void QueueFile::move_aside(const std::string& name, const Clock& clock)
{
    const auto path = StoreFile::path(name);
    const auto t = clock.local();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
        t.second);
    // A second broken file within the same second gets a number, never the first one's place.
    auto aside = path;
    // += extends the file name, where / would make a folder of it. wipe_local_data finds moved
    // activity queues by the ".broken-" after their name, so the two must change together.
    aside += std::string(".broken-") + stamp;
    // Numbering starts at 2 and goes up to the first free name: the plain stamp, then "-2", then
    // "-3".
    for (int n = 2; Files::exists(aside); ++n) {
        aside = path;
        aside += std::string(".broken-") + stamp + "-" + std::to_string(n);
    }
    if (auto moved = Files::rename(path, aside); !moved) {
        Log::warn("[PrescriptionStore] %s is not a queue and cannot be moved aside: %s", name.c_str(),
            moved.error().c_str());
        return;
    }
    Log::warn("[PrescriptionStore] %s is not a queue; moved aside as %s", name.c_str(),
        aside.filename().string().c_str());
}

} // namespace tlw

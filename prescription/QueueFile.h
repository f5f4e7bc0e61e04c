#pragma once
// QueueFile: one upload queue of the prescription store, a compact JSON array
// in the private data folder, read whole and rewritten whole. A missing file
// reads as empty. A file that cannot be read or does not hold an array
// (truncated, hand-edited) is moved aside as "<name>.broken-YYYYMMDD-hhmmss"
// (local time; "-2", "-3" ... added when taken) with a warning before it
// reads as empty, so the next write cannot destroy entries that may still be
// recovered by hand.

#include "platform/Clock.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tlw {

class QueueFile {
public:
    static nlohmann::json read(const std::string& name, const Clock& clock);
    static void write(const std::string& name, const nlohmann::json& queue);

private:
    static void move_aside(const std::string& name, const Clock& clock);
};

} // namespace tlw

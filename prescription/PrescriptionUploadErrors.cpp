// PrescriptionStore: the upload error list, upload_errors.json, and the
// oldest wait over both upload queues.
#include "prescription/PrescriptionStore.h"

#include "prescription/QueueFile.h"
#include "prescription/StoreFile.h"

#include <algorithm>
#include <cstdio>

namespace tlw {

namespace {

constexpr const char* UPLOAD_ERRORS = "upload_errors.json";

// The first `count` characters of a UTF-8 text, never cutting one in two.
std::string first_characters(const std::string& text, size_t count)
{
    // `end` walks bytes while `seen` counts characters; UTF-8 continuation bytes (10xxxxxx) are
    // passed without counting. With "aéb" and a count of 2, the walk stops at b, byte 3, and keeps
    // "aé" with both bytes of é. A shorter text runs to its end and is kept whole.
    size_t end = 0;
    for (size_t seen = 0; end < text.size(); ++end) {
        const bool starts_character = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (starts_character && seen++ == count)
            break;
    }
    return text.substr(0, end);
}

std::int64_t oldest_wait(const nlohmann::json& queue, std::int64_t now)
{
    // Starting at 0 means an entry stamped later than `now`, as after the clock was set back,
    // gives a negative wait that cannot win.
    std::int64_t longest = 0;
    for (const auto& entry : queue) {
        if (!entry.is_object())
            continue;
        auto at = entry.find("_queued_at");
        // The type is tested before get(), and a stamp stored as a real number is skipped as well.
        if (at == entry.end() || !at->is_number_integer() || at->get<std::int64_t>() <= 0)
            continue;
        longest = std::max(longest, now - at->get<std::int64_t>());
    }
    return longest;
}

} // namespace

std::filesystem::path PrescriptionStore::upload_errors_path() { return StoreFile::path(UPLOAD_ERRORS); }

void PrescriptionStore::record_upload_error(const std::string& message, const Clock& clock)
{
    const auto t = clock.local();
    char stamp[32];
    // The stamp takes 12 characters on top of the message's limit, so a line can reach 172.
    std::snprintf(stamp, sizeof stamp, "%02d/%02d %02d:%02d ", t.month, t.day, t.hour, t.minute);
    auto lines = upload_errors();
    lines.push_back(stamp + first_characters(message, UPLOAD_ERR_CHARS));
    // All surplus lines go at once from the front, so a file that already held 9 lines shrinks to
    // 5 with the next error.
    if (lines.size() > UPLOAD_ERR_KEEP)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(UPLOAD_ERR_KEEP));
    StoreFile::write(UPLOAD_ERRORS, lines, JsonIndent::COMPACT);
}

std::vector<std::string> PrescriptionStore::upload_errors()
{
    std::vector<std::string> lines;
    for (const auto& line : StoreFile::read(UPLOAD_ERRORS, nlohmann::json::array()))
        if (line.is_string())
            lines.push_back(line.get<std::string>());
    return lines;
}

void PrescriptionStore::clear_upload_errors() { StoreFile::remove(UPLOAD_ERRORS); }

int PrescriptionStore::pending_oldest_age_min(const Clock& clock)
{
    const auto now = clock.unix_seconds();
    // Both queues are measured against the same `now`. Loading them can move a broken queue file
    // aside, so this query may change the disk.
    const auto longest = std::max(oldest_wait(load_pending(clock), now), oldest_wait(load_pending_skeletons(clock), now));
    // The division drops the rest: 59 seconds give 0 and 119 give 1, so 0 does not prove that the
    // queues are empty.
    return static_cast<int>(longest / 60);
}

} // namespace tlw

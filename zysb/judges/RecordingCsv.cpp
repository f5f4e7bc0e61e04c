/*
 * Turns CSV text into parallel lists of times and 25-joint frames. Loading reads the whole file
 * into memory and hands it to the parser, which drops the header and checks each further line.
 * Unfit lines are passed over, so one bad row does not cost the recording; it fails only when no
 * frame is left.
 */
#include "zysb/judges/RecordingCsv.h"

#include "zysb/CsvFields.h"

#include <fstream>
#include <sstream>
#include <string_view>

namespace tlw::zysb::judges {

namespace {

// One time and 25 joints of 3 coordinates: 1 + 25 * 3 = 76.
constexpr size_t FIELDS = 76;

// The line is split into its fields first, so a number never runs on into
// the next line; each of the first 76 fields must be a finite number.
bool parse_line(std::string_view line, double* fields)
{
    std::vector<std::string_view> parts = CsvFields::split(CsvFields::trim(line));
    if (parts.size() < FIELDS)
        return false;
    for (size_t i = 0; i < FIELDS; ++i)
        if (!CsvFields::number(parts[i], fields[i]))
            return false;
    return true;
}

} // namespace

bool RecordingCsv::parse(const std::string& text, Recording& out)
{
    out = {};
    // Text without a line break can hold a header at most, so it fails, with the output already
    // emptied.
    size_t pos = text.find('\n');
    if (pos == std::string::npos)
        return false;
    ++pos;
    double fields[FIELDS];
    while (pos < text.size()) {
        size_t next = text.find('\n', pos);
        // A last line without a line break is still read.
        if (next == std::string::npos)
            next = text.size();
        std::string_view line(text.data() + pos, next - pos);
        pos = next + 1;
        if (!parse_line(line, fields))
            continue;
        std::array<V3, 25> joints;
        // Field 0 is the time, so joint j starts at field 1 + 3 * j; joint 24 takes fields 73 to
        // 75.
        for (int j = 0; j < 25; ++j)
            joints[static_cast<size_t>(j)] = { fields[1 + 3 * j], fields[2 + 3 * j], fields[3 + 3 * j] };
        out.times.push_back(fields[0]);
        out.frames.push_back(joints);
    }
    return !out.frames.empty();
}

bool RecordingCsv::load(const std::string& path, Recording& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), out)) {
        error = "no usable frame in " + path;
        return false;
    }
    return true;
}

} // namespace tlw::zysb::judges

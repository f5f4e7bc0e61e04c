#include "zysb/judges/RecordingCsv.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tlw::zysb::judges {

namespace {

constexpr int FIELDS = 76;

bool parse_line(const char* p, const char* end, double* fields)
{
    for (int i = 0; i < FIELDS; ++i) {
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        if (p >= end)
            return false;
        char* stop = nullptr;
        errno = 0;
        double v = std::strtod(p, &stop);
        if (stop == p || errno == ERANGE || !std::isfinite(v))
            return false;
        fields[i] = v;
        p = stop;
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            ++p;
        if (i + 1 < FIELDS) {
            if (p >= end || *p != ',')
                return false;
            ++p;
        } else if (p < end && *p != ',') {
            return false;
        }
    }
    return true;
}

} // namespace

bool RecordingCsv::parse(const std::string& text, Recording& out)
{
    out = {};
    size_t pos = text.find('\n');
    if (pos == std::string::npos)
        return false;
    ++pos;
    double fields[FIELDS];
    while (pos < text.size()) {
        size_t next = text.find('\n', pos);
        if (next == std::string::npos)
            next = text.size();
        const char* begin = text.data() + pos;
        const char* end = text.data() + next;
        pos = next + 1;
        if (!parse_line(begin, end, fields))
            continue;
        std::array<V3, 25> joints;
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

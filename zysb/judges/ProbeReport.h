#pragma once
// ProbeReport: what one judge sees of one person in one frame, for the lab
// instruments. The adapters shape it into their records.

#include <string>
#include <vector>

namespace tlw::zysb::judges {

struct ProbeRow {
    std::string key;
    double value = 0.0;
    double threshold = 0.0;
    double threshold2 = 0.0;
    bool has_threshold2 = false;
    bool pass = false;
    double lo = 0.0;
    double hi = 1.0;
    bool has_alt = false; // value_alt: the same measure of the other side
    double value_alt = 0.0;
};

struct ProbeReport {
    bool valid = false;
    int state = 0;        // 0 waiting for entry, 1 entered, 2 counted and returning
    bool holding = false; // entered, the completion pose held but not yet long enough
    int shown_side = -1;  // track the rows describe: 0 left, 1 right, -1 whole body
    int latched = -1;     // track that owns the repetition, -1 none
    int next_side = -1;   // alternating judges: the side expected next, -1 none
    double window_left = -1.0;
    bool judged_3d = true;
    std::vector<ProbeRow> rows;
};

} // namespace tlw::zysb::judges

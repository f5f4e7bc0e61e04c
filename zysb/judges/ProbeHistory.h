#pragma once
// ProbeHistory: the judging state of one person after every frame of a pass,
// so that any frame of the pass can be probed afterwards as the judges stood
// right after it was fed, not as they stand at the end of the pass. One
// record per frame fed (a few hundred bytes per subscribed judge); a lookup
// by the frame's time is a binary search while the times rise.

#include "zysb/judges/JudgeEngine.h"

#include <vector>

namespace tlw::zysb::judges {

class ProbeHistory {
public:
    void clear();
    // Keeps the record of the frame fed at time t.
    void add(double t, SlotRecord record);
    // The record of the last frame fed at exactly t, or null when no frame
    // of the pass had that time.
    const SlotRecord* at(double t) const;
    size_t size() const { return m_records.size(); }

private:
    std::vector<double> m_times;
    std::vector<SlotRecord> m_records;
    bool m_rising = true;
};

} // namespace tlw::zysb::judges

/*
 * Keeps times and records in two parallel vectors, one entry per frame fed. Adding a frame also
 * notes whether the times still rise, and that decides if a lookup may bisect or must scan.
 */
#include "zysb/judges/ProbeHistory.h"

#include <algorithm>

namespace tlw::zysb::judges {

void ProbeHistory::clear()
{
    m_times.clear();
    m_records.clear();
    m_rising = true;
}

void ProbeHistory::add(double t, SlotRecord record)
{
    if (!m_times.empty() && t < m_times.back())
        m_rising = false;
    m_times.push_back(t);
    m_records.push_back(std::move(record));
}

const SlotRecord* ProbeHistory::at(double t) const
{
    if (m_rising) {
        // The last of equal times: the state after every frame fed at t.
        const auto after = std::upper_bound(m_times.begin(), m_times.end(), t);
        // The entry before the bound must equal t exactly, with no nearest match: times 1, 2, 2, 3
        // and t = 2 give index 2.
        if (after == m_times.begin() || *(after - 1) != t)
            return nullptr;
        return &m_records[static_cast<size_t>(after - 1 - m_times.begin())];
    }
    // Scanning from the back also finds the last record fed at t.
    for (size_t i = m_times.size(); i-- > 0;)
        if (m_times[i] == t)
            return &m_records[i];
    return nullptr;
}

} // namespace tlw::zysb::judges

#pragma once
// RealRecordings: the real recordings of ../shared/data/real-skeletons
// (beside the checkout, read in place) and the offline judges fed with them.

#include "zysb/ZytReplay.h"
#include "zysb/judges/RecordingCsv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tlw::zysb::test {

std::filesystem::path real_data_dir();
bool real_data_present();
Record real_manifest();
judges::Recording load_real(const std::string& file);
std::vector<Vec3> to_vec(const std::array<judges::V3, 25>& frame);

// Completions (first) and cancels (second) per judge over a whole recording.
std::map<std::string, std::pair<int, int>> judge_recording(
    const judges::Recording& rec, const std::vector<std::string>& names);

} // namespace tlw::zysb::test

#define SKIP_WITHOUT_REAL_DATA()                                                                             \
    if (!::tlw::zysb::test::real_data_present())                                                            \
    GTEST_SKIP() << "no real recordings at " << ::tlw::zysb::test::real_data_dir().string()                 \
                 << " (the shared data folder beside the checkout); these tests need it"

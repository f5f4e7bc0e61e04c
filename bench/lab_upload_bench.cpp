// The lab upload queue's sweep at its size of use: 100 motion recordings of
// 1800 lines each (a 30-s part apiece) packed with the real sensing library
// beside the benchmark (a temporary core packs each, as when no core runs)
// and moved into the outbox. Prints the seconds the whole sweep took.
//   lab_upload_bench [recordings]
#include "lab/LabUploader.h"
#include "lab/MotionRecording.h"
#include "tests/support/AppHarness.h"
#include "tests/support/RealSensingRig.h"
#include "tests/support/SensingLibrary.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace tlw;
using namespace tlw::test;

int main(int argc, char** argv)
{
    const int recordings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    constexpr int LINES = 1800;
    std::string why;
    auto factory = load_sensing_library(&why);
    if (!factory) {
        std::fprintf(stderr, "no sensing library beside the benchmark: %s\n", why.c_str());
        return 1;
    }
    TempDir dir;
    const auto private_data = dir / "private";
    const auto folder = private_data / std::string(LabUploader::MOTION_REC);
    std::filesystem::create_directories(folder);
    for (int r = 0; r < recordings; ++r) {
        std::string text;
        for (int i = 0; i < LINES; ++i) {
            WorldJoints joints {};
            for (size_t j = 0; j < joints.size(); ++j)
                joints[j] = { 0.01f * static_cast<float>(j) + 0.001f * static_cast<float>(i % 90),
                    1.0f + 0.02f * static_cast<float>(j), 2.0f + 0.0005f * static_cast<float>((i + r) % 120) };
            if (i > 0)
                text += '\n';
            text += MotionRecording::line(1000 + i * 33, joints, { 0.1f, 0.2f });
        }
        char name[64];
        std::snprintf(name, sizeof name, "rec_20260905-%06d_flying_p0.csv", r);
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    AppHarness h;
    RealSensingRig sensing(h, *factory, private_data, dir / "resources", RealSensingRig::Tuning::NONE);
    auto& uploader = h.screen().add<LabUploader>(LabUploaderSetup { private_data, {} });

    const auto start = std::chrono::steady_clock::now();
    const int moved = uploader.sweep();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sweep of %d recordings of %d lines (packing included): %.2f s, %d moved, %d queued\n", recordings,
        LINES, seconds, moved, uploader.pending_count());
    return moved == recordings ? 0 : 1;
}

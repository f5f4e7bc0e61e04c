// The upload drain of 500 queued activities against the cloud stand-in on
// 127.0.0.1, in a private data folder of its own, on a headless app stepped
// as fast as it goes. Every accepted activity rewrites the whole queue file,
// which is the cost to watch. Goal: under 30 s in all.
//   drain_bench [activities]

#include "platform/Environment.h"
#include "prescription/OpsBeacon.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Log.h"

#include "tests/support/AppHarness.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

using namespace tlw;
using namespace tlw::test;

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    TempDir folder;
    const auto data = folder / "private";
    std::filesystem::create_directories(data);
    Environment::set("TLW_PRIVATE_DATA", data.string());

    CloudStandIn cloud;
    std::ofstream(data / "rehab.cfg") << "[cloud]\nurl=\"" << cloud.base_url() << "\"\ntoken=\"" << cloud.read_token()
                                      << "\"\nwrite_token=\"" << cloud.write_token() << "\"\n";
    for (int i = 0; i < count; ++i) {
        ActivityFields fields;
        fields.key = "bench_act_" + std::to_string(i);
        fields.content_key = "03Lantern";
        fields.score = i % 40;
        fields.duration = 60;
        fields.joint_id = 2176;
        fields.user_key = "UK1";
        PrescriptionStore::queue_activity(PrescriptionStore::build_activity(fields));
    }

    HarnessOptions options;
    options.display = DisplayMode::HEADLESS;
    AppHarness h(options);
    OpsBeaconSetup setup = OpsBeaconSetup::from_system();
    setup.build_record = folder / "version.json";
    auto& beacon = h.app().add_service<OpsBeacon>(setup);
    beacon.start(h.app());
    Node& screen = h.app().open_screen<Node>("bench");
    h.step();

    Log::set_min_level(LogLevel::WARN);
    auto result = std::make_shared<std::optional<DrainSummary>>();
    const auto started = std::chrono::steady_clock::now();
    screen.start(beacon.drain(), [result](DrainSummary summary) { *result = summary; });
    while (!result->has_value())
        h.step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const DrainSummary& summary = **result;
    std::printf("activities %d sent %d left %d\n", count, summary.activities, summary.activities_left);
    std::printf("drain of %d activities: %.2f s (%.1f ms each)\n", count, seconds, seconds * 1000.0 / count);
    return summary.activities == count ? 0 : 1;
}

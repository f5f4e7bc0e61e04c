// prescription_start_bench: the start of a prescribed day as `trillowen`
// runs it off-screen with `[mode] prescription_only` on, a saved patient
// login and a cached prescription, against a cloud stand-in on 127.0.0.1
// that answers the prescription query only after 4 s: the time from building
// the app's services to the first frame that draws the day's first cardio
// screen, which must not wait for the cloud. Median of 5 runs, each in a
// private data folder of its own. Goal: under 1.5 s.

#include "app/Startup.h"
#include "platform/Environment.h"
#include "prescription/PrescriptionData.h"
#include "prescription/PrescriptionScreen.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/App.h"
#include "runtime/Log.h"

#include "tests/support/CloudStandIn.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

using namespace tlw;
using namespace tlw::test;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Seconds to the first frame drawn with the cardio screens built; -1 when it never came.
double one_start()
{
    TempDir folder;
    const auto data = folder / "private";
    std::filesystem::create_directories(data);
    Environment::set("TLW_PRIVATE_DATA", data.string());

    CloudStandIn cloud;
    cloud.fault("api/user/get_user_prescription", CloudFault::DELAY, 1, 4.0);
    std::ofstream(data / "rehab.cfg") << "[mode]\nprescription_only=true\n[cloud]\nurl=\"" << cloud.base_url()
                                      << "\"\ntoken=\"" << cloud.read_token() << "\"\nwrite_token=\""
                                      << cloud.write_token() << "\"\n";
    LoginCredential cred;
    cred.role = "user";
    cred.account = "p001";
    cred.password = "pw1";
    cred.user_key = "UK1";
    cred.user_name = "王小明";
    PrescriptionStore::save_credentials(cred);
    PrescriptionStore::cache_prescription(
        PrescriptionData::parse_prescription(cloud.prescription_of("UK1")), "user:p001");

    AppConfig config;
    config.display = DisplayMode::OFFSCREEN;
    auto created = App::create(config);
    if (!created) {
        std::fprintf(stderr, "prescription_start_bench: %s\n", created.error().c_str());
        return -1;
    }
    App& app = **created;
    const auto started = SteadyClock::now();
    build_trillowen(app, {});
    for (int frame = 0; frame < 3000 && !app.is_quitting(); ++frame) {
        app.step();
        auto* screen = dynamic_cast<PrescriptionScreen*>(app.screen());
        if (screen && screen->_cardio && screen->_cardio->band()) {
            app.step(); // the frame that draws it
            return std::chrono::duration<double>(SteadyClock::now() - started).count();
        }
        if (std::chrono::duration<double>(SteadyClock::now() - started).count() > 20)
            break;
    }
    return -1;
}

} // namespace

int main()
{
    Log::set_min_level(LogLevel::WARN);
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        const double seconds = one_start();
        if (seconds < 0) {
            std::fprintf(stderr, "prescription_start_bench: run %d never drew the first cardio screen\n", i + 1);
            return 1;
        }
        std::printf("run %d: %.3f s\n", i + 1, seconds);
        runs.push_back(seconds);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("services to the first cardio screen, cloud answering after 4 s: median %.3f s (goal < 1.5 s)\n",
        runs[runs.size() / 2]);
    return 0;
}

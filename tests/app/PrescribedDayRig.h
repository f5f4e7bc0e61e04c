#pragma once
// PrescribedDayRig: what a run of the real executable in prescription mode
// needs around it. A temporary private data folder with rehab.cfg
// (prescription mode only, the address and tokens of a CloudStandIn the rig
// starts), a saved login sealed under this device's id, replay_dir.txt
// naming a camera-replay folder made with tlw-replay-maker from a recorded
// skeleton of ../shared/data beside the project (read in place), and a
// prescription on the stand-in of three demo-game settings on day 0 (one of
// them a leg game) and one on day 1.

#include "prescription/LoginCredential.h"
#include "prescription/PrescriptionStore.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tlw::test {

class PrescribedDayRig {
public:
    // The recording the camera replay is made from: a side tap of the right
    // leg whose arms stay low, so no raised hand ever answers a question.
    static constexpr const char* SIDE_TAP = "irds/p215_g7_side_tap_rightleg_8reps.csv";
    // The stand-in's people and prescription.
    static constexpr const char* PATIENT_ACCOUNT = "p215";
    static constexpr const char* PATIENT_PASSWORD = "pw215";
    static constexpr const char* PATIENT_KEY = "UK215";
    static constexpr const char* PATIENT_NAME = "林小芳";
    static constexpr const char* THERAPIST_ACCOUNT = "t215";
    static constexpr const char* THERAPIST_PASSWORD = "tpw215";
    static constexpr const char* THERAPIST_KEY = "MK215";
    static constexpr const char* PRESCRIPTION_KEY = "PD215";
    // The orphan recording placed in raw_skeleton/ before a run.
    static constexpr const char* ORPHAN_KEY = "ORPHAN215";

    // Patient p215 (key UK215), therapist t215 (key MK215) with that patient,
    // tokens "READTOKEN" and "WRITETOKEN", and prescription PD215: day 0
    // DS1 03Lantern (Touch), DS2 10CloudSquat (Squat, the leg game),
    // DS3 08TeaLift (ArmCurl); day 1 DS4 06FruitGrab.
    static nlohmann::json fixture()
    {
        nlohmann::json fixture = CloudStandIn::default_fixture();
        fixture["patients"] = { { { "account", PATIENT_ACCOUNT }, { "password", PATIENT_PASSWORD }, { "key", PATIENT_KEY },
            { "name", PATIENT_NAME } } };
        fixture["therapists"] = { { { "account", THERAPIST_ACCOUNT }, { "password", THERAPIST_PASSWORD },
            { "key", THERAPIST_KEY }, { "name", "張治療師" }, { "patients", { PATIENT_KEY } } } };
        nlohmann::json settings = nlohmann::json::array();
        const struct {
            const char* key;
            const char* content;
            int day;
            int seconds;
            int joints;
        } rows[] = {
            { "DS1", "03Lantern", 0, 60, 2176 },
            { "DS2", "10CloudSquat", 0, 90, 0 },
            { "DS3", "08TeaLift", 0, 45, 12 },
            { "DS4", "06FruitGrab", 1, 60, 2176 },
        };
        for (const auto& row : rows)
            settings.push_back({ { "key", row.key }, { "contentKey", row.content }, { "trainingLifeTime", row.seconds },
                { "difficulty", 1 }, { "targetJoints", row.joints }, { "trainingDateIndex", row.day },
                { "cameraMode", 0 }, { "maxUser", 1 }, { "intensityCount", 1.0 }, { "intensityFreq", 1.0 },
                { "intensitySize", 1.0 }, { "replayTimes", 0 }, { "targetScore", 0 }, { "exeDate", "00010101-000000" } });
        fixture["prescriptions"] = { { PATIENT_KEY,
            { { "key", PRESCRIPTION_KEY }, { "days", 14 }, { "releaseDate", "2026-07-20T08:00:00+08:00" },
                { "userKey", PATIENT_KEY }, { "managerKey", THERAPIST_KEY }, { "settingList", settings } } } };
        return fixture;
    }

    // The day-0 settings' keys, in the prescription's order.
    static std::vector<std::string> day0_keys() { return { "DS1", "DS2", "DS3" }; }

    // A patient's saved login as an older version left it: no `user_key`.
    static LoginCredential patient_login()
    {
        LoginCredential cred;
        cred.role = "user";
        cred.account = PATIENT_ACCOUNT;
        cred.password = PATIENT_PASSWORD;
        cred.user_name = PATIENT_NAME;
        return cred;
    }

    // A therapist's saved login with `manager_key` and a patient picked by
    // key alone (no `user_account`).
    static LoginCredential therapist_login()
    {
        LoginCredential cred;
        cred.role = "manager";
        cred.account = THERAPIST_ACCOUNT;
        cred.password = THERAPIST_PASSWORD;
        cred.manager_key = THERAPIST_KEY;
        cred.user_key = PATIENT_KEY;
        cred.user_name = PATIENT_NAME;
        return cred;
    }

    // A recorded skeleton of ../shared/data/real-skeletons beside the project.
    static std::filesystem::path recording(const std::string& name = SIDE_TAP)
    {
        const char* source = std::getenv("TLW_SOURCE_DIR");
        return std::filesystem::path(source ? source : ".") / ".." / "shared" / "data" / "real-skeletons" / name;
    }

    // A small skeleton recording for the orphan: a header and a few rows.
    static std::string orphan_csv()
    {
        std::ostringstream out;
        out << "t";
        for (int j = 0; j < 25; ++j)
            out << ",j" << j << "x,j" << j << "y,j" << j << "z";
        out << "\n";
        for (int row = 0; row < 30; ++row) {
            out << row / 30.0;
            for (int j = 0; j < 25; ++j)
                out << "," << 0.01 * j << "," << 1.0 + 0.02 * row << "," << 2.5;
            out << "\n";
        }
        return out.str();
    }

    explicit PrescribedDayRig(nlohmann::json stand_in_fixture = fixture())
        : cloud(std::move(stand_in_fixture))
    {
        std::filesystem::create_directories(private_data);
    }

    // The camera-replay folder from the recording (looping), named in
    // replay_dir.txt; "" when made, else what went wrong.
    std::string make_replay(const std::filesystem::path& from = recording())
    {
        if (!std::filesystem::exists(from))
            return "no recording at " + from.string();
        const std::string command = "'" + std::string(TLW_REPLAY_MAKER) + "' --out '" + replay_folder.string() + "' '"
            + from.string() + "' 2>&1";
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return "cannot start " + command;
        char buffer[4096];
        for (size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        if (::pclose(pipe) != 0)
            return command + ": " + out;
        std::ofstream(private_data / "replay_dir.txt") << replay_folder.string() << "\n";
        return "";
    }

    // rehab.cfg: prescription mode only, the stand-in's address and tokens,
    // then `extra` lines (whole sections) as given.
    void write_config(const std::string& extra = "")
    {
        std::ofstream(private_data / "rehab.cfg") << "[mode]\nprescription_only=true\n[cloud]\nurl=\"" << cloud.base_url()
                                                  << "\"\ntoken=\"" << cloud.read_token() << "\"\nwrite_token=\""
                                                  << cloud.write_token() << "\"\n"
                                                  << extra;
    }

    // The saved login, sealed as the executable on this device opens it.
    bool save_login(const LoginCredential& cred)
    {
        EnvGuard data("TLW_PRIVATE_DATA", private_data.string());
        return PrescriptionStore::save_credentials(cred);
    }

    // raw_skeleton/<key>.csv, a recording no queue knows of.
    std::filesystem::path place_orphan(const std::string& key = ORPHAN_KEY, const std::string& csv = orphan_csv())
    {
        const auto folder = private_data / "raw_skeleton";
        std::filesystem::create_directories(folder);
        const auto path = folder / (key + ".csv");
        std::ofstream(path, std::ios::binary) << csv;
        return path;
    }

    // Everything above for one saved login; "" when ready, else what went wrong.
    std::string prepare(const LoginCredential& cred)
    {
        if (std::string why = make_replay(); !why.empty())
            return why;
        write_config();
        if (!save_login(cred))
            return "cannot save the login";
        return "";
    }

    TempDir dir;
    const std::filesystem::path private_data = dir / "private";
    const std::filesystem::path replay_folder = dir / "replay";
    const std::filesystem::path log = dir / "app.log";
    CloudStandIn cloud;
};

} // namespace tlw::test

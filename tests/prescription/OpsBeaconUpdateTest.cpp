#include "prescription/OpsBeacon.h"
#include "runtime/App.h"

#include "tests/prescription/BeaconRig.h"
#include "tests/prescription/RecordingOpener.h"
#include "tests/prescription/UpdateServer.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

namespace {

using nlohmann::json;

constexpr const char* PUBLISHED
    = R"({"versionCode": 3, "notes": "product notes", "labVersionCode": 5, "labVersionName": "0.5-lab", "labNotes": "lab notes"})";

// A beacon whose build record holds these numbers and candidates, with the
// frames short enough that a check ends long before the startup beacon.
struct UpdateRig {
    BeaconRig rig { 480, 0.02 };
    RecordingOpener opener;

    UpdateRig(json build, const std::vector<std::string>& candidates, const std::string& ca_file = "")
    {
        build["ops_urls"] = candidates;
        rig.record(build);
        rig.setup.http.extra_ca_file = ca_file;
        rig.setup.browser = opener.options();
    }
    OpsBeacon& start() { return rig.start(); }

    UpdateCheck check()
    {
        std::optional<UpdateCheck> result;
        Node& owner = rig.app().layer(50).add<Node>("check");
        owner.start(rig.beacon->check_update(), [&result](UpdateCheck check) { result = std::move(check); });
        EXPECT_TRUE(rig.run_until([&] { return result.has_value(); }, 60));
        owner.free_later();
        rig.h().step();
        return result.value_or(UpdateCheck::failure("no result"));
    }

    std::vector<std::string> opened(size_t count)
    {
        EXPECT_TRUE(rig.run_until([&] { return opener.opened().size() >= count; }, 60));
        return opener.opened();
    }
};

} // namespace

TEST(OpsBeacon, TheUpdateCheckAnswersByChannelFromTheFirstCandidateWithARecord)
{
    SelfSignedCertificate certificate;
    UpdateServer secure(PUBLISHED, &certificate);
    UpdateServer plain(PUBLISHED);
    ASSERT_EQ(secure.url().rfind("https://", 0), 0u) << secure.process->output();
    ASSERT_FALSE(plain.url().empty()) << plain.process->output();

    struct Case {
        const char* name;
        bool lab;
        std::int64_t build_code;
        std::int64_t build_lab_code;
        bool has;
        std::int64_t version_code;
        std::int64_t current;
        std::string url;
        const char* notes;
    };
    for (const auto& c : std::vector<Case> {
             { "a lab build below the server's", true, 9, 1, true, 5, 1, secure.url() + "/tlw/vazudiziv.apk", "lab notes" },
             { "a lab build above it", true, 9, 999, false, 5, 999, secure.url() + "/tlw/vazudiziv.apk", "lab notes" },
             { "a lab build equal to it", true, 0, 5, false, 5, 5, secure.url() + "/tlw/vazudiziv.apk", "lab notes" },
             { "a product build below it", false, 2, 99, true, 3, 2, plain.url() + "/tlw/tlw.apk", "product notes" },
             { "a product build equal to it", false, 3, 0, false, 3, 3, plain.url() + "/tlw/tlw.apk", "product notes" },
         }) {
        SCOPED_TRACE(c.name);
        // The plain server comes first: only the laboratory channel puts https first.
        UpdateRig u({ { "versionCode", c.build_code }, { "labVersionCode", c.build_lab_code } },
            { plain.url(), secure.url() }, secure.ca_file());
        auto& beacon = u.start();
        beacon.force_lab = c.lab;
        const UpdateCheck check = u.check();
        EXPECT_EQ(check.has, c.has);
        ASSERT_TRUE(check.version_code.has_value()) << check.notes;
        EXPECT_EQ(*check.version_code, c.version_code);
        EXPECT_EQ(check.current, c.current);
        EXPECT_EQ(check.url, c.url);
        EXPECT_EQ(check.notes, c.notes);
        EXPECT_EQ(check.lab, c.lab);
        EXPECT_EQ(check.name, c.lab ? "0.5-lab" : "");
    }
}

TEST(OpsBeacon, ACandidateWithoutAWholeVersionCodeInItsRecordIsPassedOverInBothChannels)
{
    UpdateServer unpublished(nullptr);
    UpdateServer not_json("{ not json");
    UpdateServer an_array("[3]");
    UpdateServer without_code(R"({"labVersionCode": 9, "labVersionName": "wrong", "notes": "wrong"})");
    UpdateServer text_code(R"({"versionCode": "7", "labVersionCode": 9})");
    UpdateServer good(R"({"versionCode": 4, "labVersionCode": 2})");
    const std::vector<std::string> candidates
        = { unpublished.url(), not_json.url(), an_array.url(), without_code.url(), text_code.url(), good.url() };
    for (bool lab : { false, true }) {
        SCOPED_TRACE(lab ? "laboratory" : "product");
        UpdateRig u({ { "versionCode", 1 }, { "labVersionCode", 1 } }, candidates);
        u.start().force_lab = lab;
        const UpdateCheck check = u.check();
        EXPECT_TRUE(check.has);
        EXPECT_EQ(check.version_code, std::optional<std::int64_t>(lab ? 2 : 4));
        EXPECT_EQ(check.url.rfind(good.url(), 0), 0u) << check.url;
    }
}

TEST(OpsBeacon, AnUpdateCheckWithoutCandidatesOrWithoutAnAnswerFailsWithItsReason)
{
    HttpTestServer refusing;
    UpdateServer unpublished(nullptr);
    SelfSignedCertificate certificate;
    UpdateServer untrusted(PUBLISHED, &certificate);
    struct Case {
        const char* name;
        std::vector<std::string> candidates;
        const char* reason;
    };
    for (const auto& c : std::vector<Case> {
             { "no candidates", {}, "未設定運維伺服器" },
             { "refused, unpublished and an untrusted certificate",
                 { refusing.refused_url(""), unpublished.url(), untrusted.url() },
                 "連不到更新伺服器（所有候選位址都失敗）" },
         }) {
        for (bool lab : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (lab ? ", laboratory" : ", product"));
            UpdateRig u({ { "versionCode", 1 } }, c.candidates);
            u.start().force_lab = lab;
            const UpdateCheck check = u.check();
            EXPECT_FALSE(check.has);
            EXPECT_FALSE(check.version_code.has_value());
            EXPECT_EQ(check.notes, c.reason);
            EXPECT_EQ(check.url, "");
        }
    }
}

TEST(OpsBeacon, OnlyTheProductChannelRemembersTheAnsweringCandidateAsTheLastGoodAddress)
{
    HttpTestServer refusing;
    UpdateServer good(PUBLISHED);
    for (bool lab : { false, true }) {
        SCOPED_TRACE(lab ? "laboratory" : "product");
        UpdateRig u({ { "versionCode", 1 } }, { refusing.refused_url(""), good.url() });
        u.start().force_lab = lab;
        ASSERT_TRUE(u.check().version_code.has_value());
        const bool stored = u.rig.store.read("rehab.cfg").find("last_good=\"" + good.url() + "\"") != std::string::npos;
        EXPECT_EQ(stored, !lab);
    }
}

TEST(OpsBeacon, ForceLabSwitchesTheChannelOfARunningBeacon)
{
    UpdateServer server(PUBLISHED);
    UpdateRig u({ { "versionCode", 3 }, { "labVersionCode", 4 } }, { server.url() });
    auto& beacon = u.start();
    const UpdateCheck product = u.check();
    EXPECT_FALSE(product.lab);
    EXPECT_FALSE(product.has);
    EXPECT_EQ(product.url, server.url() + "/tlw/tlw.apk");
    beacon.force_lab = true;
    const UpdateCheck lab = u.check();
    EXPECT_TRUE(lab.lab);
    EXPECT_TRUE(lab.has);
    EXPECT_EQ(lab.current, 4);
    EXPECT_EQ(lab.url, server.url() + "/tlw/vazudiziv.apk");
}

TEST(OpsBeacon, OpenDownloadOpensThePackageOfTheLastCheckThatAnswered)
{
    HttpTestServer refusing;
    const std::string dead = refusing.refused_url("");
    UpdateServer good(PUBLISHED);
    UpdateRig u({ { "versionCode", 1 } }, { dead, good.url() });
    auto& beacon = u.start();
    // Before any answer: the beacon's current candidate.
    EXPECT_EQ(beacon.open_download(), dead + "/tlw/tlw.apk");
    EXPECT_EQ(u.opened(1), std::vector<std::string>({ dead + "/tlw/tlw.apk" }));

    // The check passed over the dead candidate: its package is the answering one's.
    ASSERT_TRUE(u.check().has);
    EXPECT_EQ(beacon.open_download(), good.url() + "/tlw/tlw.apk");
    EXPECT_EQ(u.opened(2).back(), good.url() + "/tlw/tlw.apk");

    // A failed check carries no address and leaves the last one.
    ASSERT_EQ(good.process->stop(), 0);
    EXPECT_EQ(u.check().notes, OpsBeacon::NO_ANSWER);
    EXPECT_EQ(beacon.download_address(), good.url() + "/tlw/tlw.apk");
}

TEST(OpsBeacon, BeforeAnyAnswerTheLaboratoryChannelOpensTheFirstHttpsCandidatesPackage)
{
    struct Case {
        const char* name;
        std::vector<std::string> candidates;
        std::string opened;
    };
    for (const auto& c : std::vector<Case> {
             { "an https candidate after a plain one", { "http://10.0.0.2:8000", "https://ops.example.org" },
                 "https://ops.example.org/tlw/vazudiziv.apk" },
             { "plain candidates only", { "http://10.0.0.2:8000", "http://10.0.0.3:8000" },
                 "http://10.0.0.2:8000/tlw/vazudiziv.apk" },
             { "no candidates", {}, "" },
         }) {
        SCOPED_TRACE(c.name);
        UpdateRig u({}, c.candidates);
        auto& beacon = u.start();
        beacon.force_lab = true;
        EXPECT_EQ(beacon.open_download(), c.opened);
        if (!c.opened.empty()) {
            EXPECT_EQ(u.opened(1), std::vector<std::string>({ c.opened }));
        }
    }
}

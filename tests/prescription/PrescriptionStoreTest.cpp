/*
 * Checks the files that PrescriptionStore keeps in the data folder: the configuration, the saved
 * login, the cached prescription, the execution ledger, the queue of setting updates and the
 * recent patients. Each test builds its own StoreRig, lets the store write a file or writes one
 * itself, and then compares what the store loads, often together with the raw text on disk. Times
 * come from fixed clocks, so expiry and order can be tested to the second. The store's functions
 * are static and share nothing here but the files, so a file rewritten between two calls takes
 * effect at the next one.
 */
#include "prescription/PrescriptionStore.h"

#include "platform/DeviceInfo.h"
#include "platform/EncryptedFile.h"
#include "platform/JsonFile.h"
#include "tests/prescription/StoreRig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tlw;
using namespace tlw::test;
using nlohmann::json;

namespace {

constexpr std::int64_t NOW = 1'785'000'000; // 2026-07-25

// The expiry is left unset because saving works it out; a test that compares a loaded login has to
// fill it in first.
LoginCredential patient()
{
    LoginCredential cred;
    cred.role = "user";
    cred.account = "p001";
    cred.password = "pass word";
    cred.user_key = "UK1";
    cred.user_name = "王小明";
    return cred;
}

// The permission bits alone, without the file type. A file that is missing gives 0, so it fails a
// comparison with 0600 instead of passing unnoticed.
unsigned mode_of(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// One setting has an execution date and the other has none, so a round trip covers both forms. The
// fraction in intensity_freq would show a number cut down to an integer.
PrescriptionRecord sample_prescription()
{
    PrescriptionRecord p;
    p.key = "P1";
    p.days = 14;
    p.release_date = { 2026, 7, 20, 8, 30, 0 };
    p.user_key = "UK1";
    p.manager_key = "MK1";
    SettingRecord a;
    a.key = "A";
    a.content_key = "03Lantern";
    a.intensity_freq = 2.5;
    a.exe_date = { 2026, 7, 24, 0, 0, 0 };
    SettingRecord b;
    b.key = "B";
    b.content_key = "10CloudSquat";
    b.training_date_index = 1;
    p.settings = { a, b };
    return p;
}

} // namespace

TEST(PrescriptionStore, DefaultsWithoutAConfigurationFile)
{
    StoreRig rig;
    EXPECT_EQ(PrescriptionStore::load_login_role(), "user");
    EXPECT_FALSE(PrescriptionStore::demo());
    EXPECT_EQ(PrescriptionStore::max_players(), 1);
    EXPECT_FALSE(PrescriptionStore::prescription_only());
    EXPECT_EQ(PrescriptionStore::server_url(), "");
    EXPECT_EQ(PrescriptionStore::read_token(), "");
    EXPECT_EQ(PrescriptionStore::write_token(), "");
    EXPECT_EQ(PrescriptionStore::auth_prefix(), "TlwRehabAuth1");
    // The prefix is the front part of the pass that a saved login is encrypted with, and the
    // device's id follows it. A changed default would keep logins saved earlier from opening.
    EXPECT_EQ(std::string(PrescriptionStore::DEFAULT_AUTH_PREFIX).size(), 13u);
    EXPECT_FALSE(rig.exists("rehab.cfg")) << "reading writes nothing";
}

TEST(PrescriptionStore, SavingTheRoleKeepsEveryOtherLineOfTheFile)
{
    StoreRig rig;
    // The address holds an equals sign and a semicolon inside its quotes, so the value must be
    // split at the first equals sign only and not be cut off as a comment. The notes and the
    // sections the store has no getter for are there to be lost if the file were rebuilt from
    // known settings.
    rig.write("rehab.cfg",
        "; written by the deployment\n"
        "[cloud]\nurl=\"https://cloud.example/a=b;c\"\ntoken=\"T0K\"\ndemo=true\n"
        "[ops]\nlast_good=\"https://ops.example\"\n"
        "# site notes\n[site]\nroom=\"B2\"\n");
    PrescriptionStore::save_login_role("manager");
    EXPECT_EQ(PrescriptionStore::load_login_role(), "manager");
    EXPECT_EQ(PrescriptionStore::server_url(), "https://cloud.example/a=b;c");
    EXPECT_EQ(PrescriptionStore::read_token(), "T0K");
    EXPECT_TRUE(PrescriptionStore::demo());
    const std::string text = rig.read("rehab.cfg");
    // Looks at the raw text, because comment lines do not show up in any value that is read back.
    for (const char* kept : { "; written by the deployment", "url=\"https://cloud.example/a=b;c\"",
             "last_good=\"https://ops.example\"", "# site notes", "[site]", "room=\"B2\"", "role=\"manager\"" })
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;

    // A second change to the file the store itself has just written: the role saved before must
    // outlive it.
    PrescriptionStore::set_prescription_only(true);
    EXPECT_TRUE(PrescriptionStore::prescription_only());
    EXPECT_EQ(PrescriptionStore::load_login_role(), "manager");
}

TEST(PrescriptionStore, ANewConfigurationFileAndTheSavedLoginAreOwnerOnly)
{
    StoreRig rig;
    // With the mask at 0 the system takes no permission away, so the 0600 below can come only from
    // the store.
    const mode_t old_mask = ::umask(0);
    PrescriptionStore::save_login_role("user");
    // Kept in a variable and asserted only after the mask is back: the mask belongs to the whole
    // process, and an ASSERT that failed here would leave it at 0 for the tests that follow.
    const bool saved = PrescriptionStore::save_credentials(patient(), 30, Clock::fixed(NOW));
    ::umask(old_mask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(mode_of(rig / "rehab.cfg"), 0600u);
    EXPECT_EQ(mode_of(rig / "rehab_auth.dat"), 0600u);
    // The password must not stand in the file as readable text.
    EXPECT_EQ(rig.read("rehab_auth.dat").find("pass word"), std::string::npos);
}

TEST(PrescriptionStore, ASavedLoginLastsThirtyDaysThenIsDeleted)
{
    StoreRig rig;
    ASSERT_TRUE(PrescriptionStore::save_credentials(patient(), PrescriptionStore::DEFAULT_DAYS, Clock::fixed(NOW)));
    const std::int64_t expiry = NOW + 30 * 86400;

    // The last second still counts: at NOW + 2592000 the login loads, and one second later it is
    // gone.
    LoginCredential loaded = PrescriptionStore::load_credentials(Clock::fixed(expiry));
    LoginCredential expected = patient();
    expected.expires_unix = expiry;
    EXPECT_EQ(loaded, expected);

    EXPECT_TRUE(PrescriptionStore::load_credentials(Clock::fixed(expiry + 1)).is_empty());
    EXPECT_FALSE(rig.exists("rehab_auth.dat"));
    // An earlier clock does not bring the login back, because the expired load has deleted the
    // file.
    EXPECT_TRUE(PrescriptionStore::load_credentials(Clock::fixed(NOW)).is_empty());

    // Every save restarts the days.
    ASSERT_TRUE(PrescriptionStore::save_credentials(patient(), 30, Clock::fixed(NOW)));
    ASSERT_TRUE(PrescriptionStore::save_credentials(patient(), 30, Clock::fixed(NOW + 20 * 86400)));
    // The save on day 20 moved the end to day 50, so one second past day 30 the login still loads.
    EXPECT_FALSE(PrescriptionStore::load_credentials(Clock::fixed(expiry + 1)).is_empty());

    PrescriptionStore::clear_credentials();
    EXPECT_FALSE(rig.exists("rehab_auth.dat"));
    PrescriptionStore::clear_credentials(); // nothing there: fine
}

TEST(PrescriptionStore, ALoginThatDoesNotOpenReadsEmptyAndStays)
{
    StoreRig rig;
    const auto path = rig / "rehab_auth.dat";
    // Content that would load under the right pass. Its expiry lies after NOW, so in the cases
    // below an empty result cannot come from the age of the login.
    const std::string whole = R"({"account": "p001", "expires_unix": 1785999999})";
    struct Case {
        const char* what;
        std::string pass;
        std::string content;
    };
    // Each case spoils one thing: the pass, the account, the object around the fields, or the JSON
    // itself.
    const Case cases[] = {
        { "another device", std::string(PrescriptionStore::DEFAULT_AUTH_PREFIX) + "0123456789abcdef0123456789abcdef", whole },
        { "no account", std::string(PrescriptionStore::DEFAULT_AUTH_PREFIX) + DeviceInfo::unique_id(), R"({"role": "user", "expires_unix": 1785999999})" },
        { "not an object", std::string(PrescriptionStore::DEFAULT_AUTH_PREFIX) + DeviceInfo::unique_id(), R"(["p001"])" },
        { "not JSON", std::string(PrescriptionStore::DEFAULT_AUTH_PREFIX) + DeviceInfo::unique_id(), "p001" },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(EncryptedFile::write(path, c.pass, c.content));
        EXPECT_TRUE(PrescriptionStore::load_credentials(Clock::fixed(NOW)).is_empty()) << c.what;
        // Unlike an expired login, one that cannot be read is left on the disk.
        EXPECT_TRUE(rig.exists("rehab_auth.dat")) << c.what;
    }
    // Written as plain text and not through EncryptedFile, so here the file's own format is
    // already wrong.
    rig.write("rehab_auth.dat", "tampered");
    EXPECT_TRUE(PrescriptionStore::load_credentials(Clock::fixed(NOW)).is_empty());
    EXPECT_TRUE(rig.exists("rehab_auth.dat"));
}

TEST(PrescriptionStore, AChangedAuthPrefixReadsAsNoSavedLogin)
{
    StoreRig rig;
    ASSERT_TRUE(PrescriptionStore::save_credentials(patient(), 30, Clock::fixed(NOW)));
    // The saved login was encrypted with the default prefix; the new one makes a different pass,
    // which no longer opens it.
    rig.write("rehab.cfg", "[login]\nauth_prefix=\"SiteSecret-42\"\n");
    EXPECT_TRUE(PrescriptionStore::load_credentials(Clock::fixed(NOW)).is_empty());
    ASSERT_TRUE(PrescriptionStore::save_credentials(patient(), 30, Clock::fixed(NOW)));
    EXPECT_EQ(PrescriptionStore::load_credentials(Clock::fixed(NOW)).account, "p001");
    // An empty configuration brings the default prefix back, so the login just saved under the
    // site's prefix is shut out in turn.
    rig.write("rehab.cfg", "");
    EXPECT_TRUE(PrescriptionStore::load_credentials(Clock::fixed(NOW)).is_empty());
}

TEST(PrescriptionStore, TheCacheBelongsToOneOwner)
{
    StoreRig rig;
    const PrescriptionRecord p = sample_prescription();
    PrescriptionStore::cache_prescription(p, "user:p001");
    EXPECT_EQ(PrescriptionStore::load_cached_prescription("user:p001"), p);
    // A wrong owner reads empty but does not clear the file, whose text is looked at next.
    EXPECT_TRUE(PrescriptionStore::load_cached_prescription("manager:UK1").is_empty());
    EXPECT_NE(rig.read("prescription_cache.json").find("\n\t\"_owner\": \"user:p001\""), std::string::npos)
        << "tab indented, keys sorted";
    EXPECT_NE(rig.read("prescription_cache.json").find("\"exe_date\": {}"), std::string::npos) << "no date: {}";

    PrescriptionRecord other = p;
    other.key = "P2";
    // There is one cache file for everybody: caching for the second owner replaces what the first
    // one had.
    PrescriptionStore::cache_prescription(other, "manager:UK1");
    EXPECT_EQ(PrescriptionStore::load_cached_prescription("manager:UK1"), other);
    EXPECT_TRUE(PrescriptionStore::load_cached_prescription("user:p001").is_empty());

    // Numbers read back as reals still count.
    rig.write("prescription_cache.json", R"({"_owner": "o", "key": "P3", "days": 7.0, "settings": [
        {"key": "S", "exe_date": {"year": 2026.0, "month": 8.0, "day": 1.0, "hour": 0, "minute": 0, "second": 0}}, 5]})");
    const PrescriptionRecord reals = PrescriptionStore::load_cached_prescription("o");
    EXPECT_EQ(reals.days, 7);
    // The bare 5 in the list is not an object and is skipped, without spoiling the setting before
    // it.
    ASSERT_EQ(reals.settings.size(), 1u);
    EXPECT_EQ(reals.settings[0].exe_date, (DateRecord { 2026, 8, 1, 0, 0, 0 }));
    // The field is absent from the file, so the default of 60 stands.
    EXPECT_EQ(reals.settings[0].training_life_time, 60);
}

TEST(PrescriptionStore, LedgerMarksAndPrunes)
{
    StoreRig rig;
    PrescriptionStore::ledger_mark("A", "20260801-000000");
    PrescriptionStore::ledger_mark("B", "20260801-000000");
    // A later mark replaces the earlier one for the same key even if its date is older. That is
    // how a cleared execution is kept: the entry stays, with the no-date text.
    PrescriptionStore::ledger_mark("A", "00010101-000000");
    EXPECT_EQ(PrescriptionStore::ledger_load(),
        (PrescriptionStore::Ledger { { "A", "00010101-000000" }, { "B", "20260801-000000" } }));
    EXPECT_EQ(rig.read("exec_ledger.json"), R"({"A":"00010101-000000","B":"20260801-000000"})");

    // The argument lists the keys to keep. A goes because it is not in the list, B stays, and N1
    // gets no entry because it never had a mark.
    PrescriptionStore::ledger_prune({ "N1", "B" }); // a new prescription
    EXPECT_EQ(PrescriptionStore::ledger_load(), (PrescriptionStore::Ledger { { "B", "20260801-000000" } }));
    PrescriptionStore::ledger_prune({ "N1" });
    EXPECT_TRUE(PrescriptionStore::ledger_load().empty());
    // Pruned to nothing, the ledger stays behind as an empty object and is not deleted.
    EXPECT_EQ(rig.read("exec_ledger.json"), "{}");
}

TEST(PrescriptionStore, TheLastSettingUpdateWinsAndGoesToTheEnd)
{
    StoreRig rig;
    PrescriptionStore::queue_setting_update("A", "20260801-000000");
    PrescriptionStore::queue_setting_update("B", "20260801-000000");
    // The older entry for A is dropped and the new one appended, so a key is queued once at most
    // and B now comes first.
    PrescriptionStore::queue_setting_update("A", "20260802-000000");
    EXPECT_EQ(PrescriptionStore::load_pending_settings(),
        (std::vector<PendingSetting> { { "B", "20260801-000000" }, { "A", "20260802-000000" } }));
    EXPECT_EQ(rig.read("pending_settings.json"),
        R"([{"exeDate":"20260801-000000","key":"B"},{"exeDate":"20260802-000000","key":"A"}])");
    PrescriptionStore::remove_pending_setting("B");
    EXPECT_EQ(PrescriptionStore::load_pending_settings(), (std::vector<PendingSetting> { { "A", "20260802-000000" } }));
}

TEST(PrescriptionStore, RecentPatientsNewestFirstTwelveAtMost)
{
    StoreRig rig;
    // The list of another therapist, put there first: the changes to t1 below must leave it alone.
    rig.write("recent_users.json", R"({"t2": [{"key": "X", "name": "x", "ts": 1}]})");
    for (int i = 0; i < 12; ++i)
        PrescriptionStore::recent_touch("t1", "K" + std::to_string(i), "n" + std::to_string(i), Clock::fixed(NOW + i));
    // K3 is already in the list, so it moves to the front with its new name and time and the
    // length stays 12. K11 follows, and K0 is still the last.
    PrescriptionStore::recent_touch("t1", "K3", "renamed", Clock::fixed(NOW + 100));
    auto list = PrescriptionStore::recent_users("t1");
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0], (RecentPatient { "K3", "renamed", NOW + 100 }));
    EXPECT_EQ(list[1].key, "K11");
    EXPECT_EQ(list[11].key, "K0");

    PrescriptionStore::recent_touch("t1", "K12", "n12", Clock::fixed(NOW + 200)); // a 13th
    list = PrescriptionStore::recent_users("t1");
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0].key, "K12");
    // K12 makes thirteen, so K0 with the oldest time falls out and K1 becomes the last.
    EXPECT_EQ(list[11].key, "K1") << "the oldest went";
    EXPECT_EQ(PrescriptionStore::recent_users("t2"), (std::vector<RecentPatient> { { "X", "x", 1 } }));
    EXPECT_TRUE(PrescriptionStore::recent_users("nobody").empty());

    rig.write("recent_users.json", R"({"t1": "not a list"})");
    EXPECT_TRUE(PrescriptionStore::recent_users("t1").empty());
    // Valid JSON of the wrong shape: the root is a list, so there is nothing to add to and the
    // next touch starts a new object.
    rig.write("recent_users.json", "[1, 2]");
    PrescriptionStore::recent_touch("t1", "K", "n", Clock::fixed(NOW));
    // Compared as parsed values, so neither spacing nor the order of the keys matters.
    EXPECT_EQ(JsonFile::read(rig / "recent_users.json"), json::parse(R"({"t1": [{"key": "K", "name": "n", "ts": 1785000000}]})"));
}

TEST(PrescriptionStore, ATruncatedFileReadsEmptyAndTheNextChangeWritesAWholeOne)
{
    StoreRig rig;
    // Each file is cut off in the middle, as by a write that was interrupted; such a file has to
    // read as empty, not throw.
    rig.write("exec_ledger.json", R"({"A": "2026)");
    rig.write("pending_settings.json", R"([{"key": "A", "exeD)");
    rig.write("recent_users.json", R"({"t1": [{"key")");
    rig.write("prescription_cache.json", "{\n\t\"_owner\": \"o\",\n\t\"key\": \"P");
    EXPECT_TRUE(PrescriptionStore::ledger_load().empty());
    EXPECT_TRUE(PrescriptionStore::load_pending_settings().empty());
    EXPECT_TRUE(PrescriptionStore::recent_users("t1").empty());
    EXPECT_TRUE(PrescriptionStore::load_cached_prescription("o").is_empty());

    // Each change starts from that empty reading and writes the file in full, so the broken text
    // is gone and only the new entry is in it.
    PrescriptionStore::ledger_mark("B", "20260801-000000");
    PrescriptionStore::queue_setting_update("B", "20260801-000000");
    PrescriptionStore::recent_touch("t1", "K", "n", Clock::fixed(NOW));
    PrescriptionStore::cache_prescription(sample_prescription(), "o");
    // The raw text is parsed once more, because an empty result from the store would not tell a
    // broken file from an empty one.
    for (const char* name : { "exec_ledger.json", "pending_settings.json", "recent_users.json", "prescription_cache.json" })
        EXPECT_TRUE(JsonFile::parse(rig.read(name)).has_value()) << name;
    EXPECT_EQ(PrescriptionStore::ledger_load().size(), 1u);
    EXPECT_EQ(PrescriptionStore::load_pending_settings().size(), 1u);
    EXPECT_EQ(PrescriptionStore::load_cached_prescription("o"), sample_prescription());
}

TEST(PrescriptionStore, WipeLeavesTheDeviceFilesAndTheSkeletonUploads)
{
    StoreRig rig;
    const char* kept[] = { "rehab.cfg", "pending_skeletons.json", "raw_skeleton/K1.csv", "raw_skeleton/K1.csv.lzma",
        "upload_errors.json", "alive.json", "usage.json", "cardio_day.json" };
    // Covers more than the plain names: the set-aside copy with a time in its name, and files one
    // and two folders deep.
    const char* wiped[] = { "rehab_auth.dat", "prescription_cache.json", "pending_activities.json", "exec_ledger.json",
        "pending_settings.json", "recent_users.json", "faces/slot0/best.png", "results/2026/r.json",
        "pending_activities.json.broken-20260801-100000" };
    for (const char* name : kept)
        rig.write(name, "x");
    // The content does not matter, as the wipe goes by name and place.
    for (const char* name : wiped)
        rig.write(name, "x");
    PrescriptionStore::wipe_local_data();

    std::vector<std::string> left;
    // Walks the whole data folder instead of asking for each name, so a file that the wipe itself
    // created would be noticed too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(rig.data))
        if (entry.is_regular_file())
            left.push_back(std::filesystem::relative(entry.path(), rig.data).string());
    // The order in which a folder is walked is not defined, so both lists are sorted before they
    // are compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    // The walk above counts regular files only, so folders left empty have to be checked on their
    // own.
    EXPECT_FALSE(rig.exists("faces"));
    EXPECT_FALSE(rig.exists("results"));
    PrescriptionStore::wipe_local_data(); // nothing left to wipe: fine
}

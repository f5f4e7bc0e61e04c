/*
 * Runs PrescriptionClient against a test cloud and checks both the requests it sends and the
 * results it makes of the replies. ClientRig holds the cloud, the store and the clients, and
 * rig.run drives one call to its end and returns an optional. A script or fault must be set before
 * the call it is meant for. A client takes its address, tokens and demo flag when it is attached,
 * so later changes to the settings do not reach it. The last test joins client, store and
 * schedule, from the login to the sent activity.
 */
#include "prescription/PrescriptionClient.h"

#include "platform/JsonFile.h"
#include "prescription/PrescriptionSchedule.h"
#include "prescription/PrescriptionStore.h"
#include "tests/prescription/ClientRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;
using nlohmann::json;

namespace {

// One row of the reply table: how the cloud is prepared, which address the client gets and the
// result to expect. A null arrange leaves the cloud's normal answer in place.
struct Reply {
    const char* what;
    std::function<void(ClientRig&)> arrange;
    // No value means the test cloud's own address. The word refused is replaced in the loop by an
    // address that refuses connections, and an empty text is passed on as an empty address, so no
    // value and an empty text are different cases.
    std::optional<std::string> base; // instead of the stand-in (a refused port, nothing)
    double timeout = 3;
    bool ok;
    json data;
    std::string error; // the whole text, or its beginning when `error_prefix`
    bool error_prefix = false;
};

} // namespace

TEST(PrescriptionClient, EachKindOfReplyGivesItsCallResult)
{
    const json login = { { "accountId", "p001" }, { "key", "UK1" }, { "realName", "王小明" } };
    // A text reply is copied to both data and error, even when it is success, so a filled error
    // does not mean failure: ok decides. An object or a number leaves error empty. Without a
    // reply, data is a JSON null; the "null" in the literal null row is a text instead.
    const std::vector<Reply> table = {
        { "a login object", nullptr, {}, 3, true, login, "" },
        { "JSON success", [](ClientRig& r) { r.cloud.script("api/user/login", 200, "\"success\"", "application/json"); }, {}, 3, true, "success", "success" },
        { "bare success and a line break", [](ClientRig& r) { r.cloud.script("api/user/login", 200, "success\n"); }, {}, 3, true, "success", "success" },
        { "bare token error", [](ClientRig& r) { r.cloud.fault("api/user/login", CloudFault::TOKEN_ERROR); }, {}, 3, false, "token error", "token error" },
        { "JSON token error", [](ClientRig& r) { r.cloud.script("api/user/login", 200, "\"token error\"", "application/json"); }, {}, 3, false, "token error", "token error" },
        { "fail", [](ClientRig& r) { r.cloud.fault("api/user/login", CloudFault::FAIL); }, {}, 3, false, "fail", "fail" },
        { "an HTML 500 page", [](ClientRig& r) { r.cloud.fault("api/user/login", CloudFault::HTML_500); }, {}, 3, false,
            "<html><body><h1>500 Internal Server Error</h1></body></html>", "<html><body><h1>500 Internal Server Error</h1></body></html>" },
        { "the literal null", [](ClientRig& r) { r.cloud.fault("api/user/login", CloudFault::NULL_LITERAL); }, {}, 3, false, "null", "null" },
        { "a JSON number", [](ClientRig& r) { r.cloud.script("api/user/login", 200, " 42 "); }, {}, 3, true, 42, "" },
        { "a closed connection", [](ClientRig& r) { r.cloud.fault("api/user/login", CloudFault::CLOSE); }, {}, 3, false, nullptr, "offline (", true },
        { "a refused port", nullptr, "refused", 3, false, nullptr, "offline (", true },
        { "an empty base address", nullptr, "", 3, false, nullptr, "request error ", true },
        { "a reply slower than the time-out", [](ClientRig& r) { r.cloud.fault("api/user/login", CloudFault::DELAY, 1, 1.5); }, {}, 0.3, false, nullptr, "offline (", true },
    };
    for (const auto& c : table) {
        // A new rig for each row, so that a script or fault cannot reach the next one.
        ClientRig rig;
        if (c.arrange)
            c.arrange(rig);
        // A copy, since the table is const and the refused address is known only once this row's
        // rig exists.
        std::optional<std::string> base = c.base;
        if (base && *base == "refused")
            base = rig.cloud.refused_url();
        auto& client = rig.client(base);
        // In the slow row this is 0.3 against a delay of 1.5, so the client gives up before the
        // reply comes.
        client.timeout_sec = c.timeout;
        const auto result = rig.run(client.login_user("p001", "pw1"));
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->ok, c.ok) << c.what;
        EXPECT_EQ(result->data, c.data) << c.what;
        // rfind with position 0 returns 0 only if the error begins with the given text. What
        // follows the beginning is left open.
        if (c.error_prefix)
            EXPECT_EQ(result->error.rfind(c.error, 0), 0u) << c.what << ": " << result->error;
        else
            EXPECT_EQ(result->error, c.error) << c.what;
    }
}

TEST(PrescriptionClient, CreateOperationsTakeTheirOwnKeyBackAsSuccess)
{
    const json activity = { { "key", "ACT-1" }, { "displayName", "03Lantern" }, { "score", 0 } };
    struct Case {
        CreateReply reply;
        bool ok;
        json data;
    };
    // The cloud may confirm a new record with its key or with success, each as JSON or as bare
    // text. All four are a success, and data tells which was sent.
    const Case cases[] = {
        { CreateReply::KEY_JSON, true, "ACT-1" },
        { CreateReply::KEY_BARE, true, "ACT-1" },
        { CreateReply::SUCCESS_JSON, true, "success" },
        { CreateReply::SUCCESS_BARE, true, "success" },
    };
    for (const auto& c : cases) {
        ClientRig rig;
        rig.cloud.set_create_reply(c.reply);
        auto& client = rig.client();
        const auto result = rig.run(client.create_activity(activity));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->ok, c.ok) << static_cast<int>(c.reply);
        EXPECT_EQ(result->data, c.data);
    }
    ClientRig rig;
    // Taking a key as success must not make every text a success: fail is still refused, and the
    // activity is not stored.
    rig.cloud.fault("api/json/create_new_activity", CloudFault::FAIL);
    auto& client = rig.client();
    auto refused = rig.run(client.create_activity(activity));
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->data, "fail");
    EXPECT_TRUE(rig.cloud.created_activities().empty());
    auto user = rig.run(client.create_user({ { "key", "NU-1" }, { "realName", "guest" } }));
    EXPECT_TRUE(user->ok) << "bare success with a line break";
    ASSERT_EQ(rig.cloud.created_users().size(), 1u);
    EXPECT_EQ(rig.cloud.created_users()[0], json({ { "key", "NU-1" }, { "realName", "guest" } }));
    // An array has no place for the token field that the request body carries. The call reports
    // this in its result, and the count of users stays at the 1 from the call before.
    auto not_a_record = rig.run(client.create_user(json::array({ "NU-2" })));
    EXPECT_FALSE(not_a_record->ok);
    EXPECT_EQ(not_a_record->error.rfind("request error ", 0), 0u) << "nothing is sent, nothing is thrown";
    EXPECT_EQ(rig.cloud.created_users().size(), 1u);
}

TEST(PrescriptionClient, UploadsNeedTwoHundredAndSuccess)
{
    ClientRig rig;
    auto& client = rig.client();
    // The length is given because the bytes contain zeros; without it the string would end after
    // its first byte.
    const std::string bytes("\x5d\x00\x00\x80\x00", 5);
    // Unescaped, # or ? would end the path of the address and cut the name short.
    auto stored = rig.run(client.upload_file("rec 1#a?b.csv.lzma", bytes));
    EXPECT_TRUE(stored->ok);
    EXPECT_EQ(stored->data, "success");
    EXPECT_EQ(stored->error, "");
    EXPECT_EQ(rig.cloud.uploads(), (std::map<std::string, std::string> { { "rec 1#a?b.csv.lzma", bytes } }))
        << "the name arrives as it was, one path segment";

    // Status 200 is not enough, the body must be success too. Here the other text lands in data
    // and error stays empty, so a caller has to look at ok.
    rig.cloud.script("upload", 200, "stored, thanks");
    auto other = rig.run(client.upload_file("K2.csv", "x"));
    EXPECT_FALSE(other->ok);
    EXPECT_EQ(other->data, "stored, thanks");
    EXPECT_EQ(other->error, "");

    // With another status the body is dropped: data is null and the error names the status.
    rig.cloud.script("upload", 404, "not here");
    auto missing = rig.run(client.upload_file("K3.csv", "x"));
    EXPECT_FALSE(missing->ok);
    EXPECT_TRUE(missing->data.is_null());
    EXPECT_EQ(missing->error, "offline/http 404");

    // Sent as it is, this name could be read as a step up in the path and never reach the upload
    // folder.
    auto dots = rig.run(client.upload_file("..", "x"));
    EXPECT_TRUE(dots->ok);
    EXPECT_EQ(rig.cloud.uploads().count(".."), 1u) << "a name of dots stays a name";

    auto& away = rig.client(rig.cloud.refused_url());
    auto offline = rig.run(away.upload_file("K4.csv", "x"));
    // The 0 stands where a status would be: no answer came.
    EXPECT_EQ(offline->error, "offline/http 0");
    const auto puts = rig.cloud.requests_to("upload");
    ASSERT_FALSE(puts.empty());
    EXPECT_EQ(puts[0].header("Content-Type"), "application/octet-stream");
    // An upload has no JSON body to hold a token, and none may slip into the file's bytes or the
    // headers. Both token texts contain TOKEN, so one search covers the two.
    EXPECT_EQ(puts[0].raw_body.find("TOKEN"), std::string::npos);
    for (const auto& [name, value] : puts[0].headers)
        EXPECT_EQ(value.find("TOKEN"), std::string::npos) << name;
}

TEST(PrescriptionClient, ReadAndWriteTokensGoWhereTheyBelongInCompactSortedBodies)
{
    ClientRig rig;
    auto& client = rig.client();
    LoginCredential patient;
    patient.account = "p001";
    patient.password = "pw1";
    // The calls run in the order of the expected table below, which is compared by index; a call
    // added here needs its row at the same place.
    EXPECT_TRUE(rig.run(client.login_user("p001", "pw1"))->ok);
    EXPECT_TRUE(rig.run(client.login_manager("t001", "tpw"))->ok);
    EXPECT_TRUE(rig.run(client.managed_users("t001", "tpw"))->ok);
    EXPECT_TRUE(rig.run(client.fetch_prescription(patient))->ok);
    EXPECT_TRUE(rig.run(client.update_setting("S1", "20260801-000000"))->ok);
    EXPECT_TRUE(rig.run(client.create_user({ { "key", "NU-1" } }))->ok);
    EXPECT_TRUE(rig.run(client.create_activity({ { "key", "A-1" }, { "displayName", "03Lantern" } }))->ok);

    // Logins and queries carry the read token, and the three calls that store something carry the
    // write token.
    const std::pair<const char*, std::string> expected[] = {
        { "/api/user/login", "READTOKEN" },
        { "/api/get_manager", "READTOKEN" },
        { "/api/get_managed_userinfo", "READTOKEN" },
        { "/api/user/get_user_prescription", "READTOKEN" },
        { "/api/json/update_setting", "WRITETOKEN" },
        { "/api/json/create_new_userinfo", "WRITETOKEN" },
        { "/api/json/create_new_activity", "WRITETOKEN" },
    };
    const auto log = rig.cloud.requests();
    // The sizes must agree first, or the loop would read past the end of expected.
    ASSERT_EQ(log.size(), std::size(expected));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].method, "POST");
        EXPECT_EQ(log[i].path, expected[i].first);
        EXPECT_EQ(log[i].token, expected[i].second) << log[i].path;
        EXPECT_EQ(log[i].header("Content-Type"), "application/json");
        // nlohmann::json keeps the keys of an object sorted and dumps without spaces, so equal
        // texts prove both at once.
        EXPECT_EQ(log[i].raw_body, log[i].body.dump()) << "compact, keys sorted: " << log[i].raw_body;
    }
    // Index 4 is the fifth call, update_setting.
    EXPECT_EQ(log[4].body, json({ { "exeDate", "20260801-000000" }, { "key", "S1" }, { "token", "WRITETOKEN" } }));
    EXPECT_EQ(rig.cloud.prescription_of("UK1")["settingList"][0]["exeDate"], "20260801-000000");
}

TEST(PrescriptionClient, PrescriptionQueryNamesThePatient)
{
    LoginCredential therapist;
    therapist.role = "manager";
    therapist.account = "t001";
    therapist.password = "tpw";
    therapist.user_key = "UK1";
    // A manager logs in with their own account, and key names the patient: by account when that is
    // known, otherwise by user key. user_account is still empty here, so key is UK1; once it is
    // set, it wins.
    EXPECT_EQ(PrescriptionClient::prescription_payload(therapist), json({ { "accountId", "t001" }, { "password", "tpw" }, { "key", "UK1" } }));
    therapist.user_account = "p001";
    EXPECT_EQ(PrescriptionClient::prescription_payload(therapist)["key"], "p001");
    LoginCredential patient;
    patient.account = "p001";
    patient.password = "pw1";
    patient.user_key = "UK1";
    // A patient's own account already names them, so key stays empty although user_key is set.
    EXPECT_EQ(PrescriptionClient::prescription_payload(patient), json({ { "accountId", "p001" }, { "password", "pw1" }, { "key", "" } }));

    ClientRig rig;
    auto& client = rig.client();
    // Emptied again, so that the request itself must fall back to the user key.
    therapist.user_account = "";
    auto result = rig.run(client.fetch_prescription(therapist));
    ASSERT_TRUE(result->ok) << result->error;
    EXPECT_EQ(result->data["key"], "PX1");
    const auto sent = rig.cloud.requests_to("api/get_manager_user_prescription");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body["key"], "UK1") << "the patient known only by key";

    patient.account = "p002";
    patient.password = "pw2";
    auto none = rig.run(client.fetch_prescription(patient));
    // Having no prescription is not a failure: the call is ok and data is an empty object, which a
    // caller must tell apart from a prescription.
    EXPECT_TRUE(none->ok);
    EXPECT_EQ(none->data, json::object()) << "no prescription";
}

TEST(PrescriptionClient, ProbeTrueOnAnyAnswer)
{
    ClientRig rig;
    auto& client = rig.client();
    EXPECT_EQ(rig.run(client.probe_server()), std::optional<bool>(true));
    auto& away = rig.client(rig.cloud.refused_url());
    EXPECT_EQ(rig.run(away.probe_server()), std::optional<bool>(false));
    // An address that is given but empty. With no argument the rig would use the test cloud's
    // address and the probe would succeed.
    auto& nowhere = rig.client(std::string());
    EXPECT_EQ(rig.run(nowhere.probe_server()), std::optional<bool>(false));
    // Of the three probes just the first reached the cloud.
    EXPECT_EQ(rig.cloud.requests_to("api/opentest").size(), 1u);
    EXPECT_TRUE(rig.cloud.requests_to("api/opentest")[0].raw_body.empty()) << "no token";
}

TEST(PrescriptionClient, DemoModeAnswersLocallyButForThePatientList)
{
    ClientRig rig(true);
    const auto demo_file = rig.store.data / "demo.json";
    rig.store.write("demo.json", R"({"key": "DEMO-P", "settingList": [{"key": "D1", "contentKey": "03Lantern"}]})");
    auto& client = rig.client();
    client.demo_file = demo_file;
    EXPECT_TRUE(client.is_demo());

    // Demo mode refuses a manager's login, while a user's login, the updates, the uploads and the
    // probe succeed without a request. A created activity gets its own key back, as it may from
    // the cloud.
    auto manager = rig.run(client.login_manager("t001", "tpw"));
    EXPECT_FALSE(manager->ok);
    EXPECT_EQ(manager->error, "demo");
    auto user = rig.run(client.login_user("demo", ""));
    EXPECT_TRUE(user->ok);
    EXPECT_EQ(user->data, json({ { "accountId", "demo" }, { "realName", "示範使用者" } }));
    EXPECT_TRUE(rig.run(client.update_setting("D1", "20260801-000000"))->ok);
    EXPECT_EQ(rig.run(client.create_activity({ { "key", "A-9" } }))->data, "A-9");
    EXPECT_TRUE(rig.run(client.upload_file("A-9.csv", "x"))->ok);
    EXPECT_EQ(rig.run(client.probe_server()), std::optional<bool>(true));
    auto patients = rig.run(client.managed_users("t001", "tpw"));
    EXPECT_TRUE(patients->ok);
    EXPECT_EQ(patients->data.size(), 2u);
    // Counted before the fetches below, which read the demo file.
    ASSERT_EQ(rig.cloud.requests().size(), 1u) << "only the patient list went out";
    EXPECT_EQ(rig.cloud.requests()[0].path, "/api/get_managed_userinfo");

    LoginCredential cred;
    cred.account = "demo";
    auto fresh = rig.run(client.fetch_prescription(cred));
    EXPECT_TRUE(fresh->ok);
    EXPECT_EQ(fresh->data["key"], "DEMO-P");

    // Caching under the demo owner is what changes the next fetch. The same file now gives
    // demo-cache-first with no data, which leaves the caller with the copy it has cached.
    PrescriptionStore::cache_prescription(PrescriptionData::parse_prescription(fresh->data), PrescriptionClient::DEMO_CACHE_OWNER);
    auto cached = rig.run(client.fetch_prescription(cred));
    EXPECT_FALSE(cached->ok);
    EXPECT_EQ(cached->error, "demo-cache-first");
    EXPECT_TRUE(cached->data.is_null());

    // The key and the settings now differ from the cached DEMO-P, so the file is handed out again
    // in spite of the cache.
    rig.store.write("demo.json", R"({"key": "DEMO-P2", "settingList": []})"); // a new demo prescription
    EXPECT_TRUE(rig.run(client.fetch_prescription(cred))->ok);
    // This text breaks off inside a key and does not parse, while the next one parses but is an
    // array. Both count as corrupt; a removed file has an error of its own.
    rig.store.write("demo.json", R"({"key": "DEMO-P2", "settingLi)");
    EXPECT_EQ(rig.run(client.fetch_prescription(cred))->error, "demo file corrupt");
    rig.store.write("demo.json", "[1, 2]");
    EXPECT_EQ(rig.run(client.fetch_prescription(cred))->error, "demo file corrupt");
    std::filesystem::remove(demo_file);
    EXPECT_EQ(rig.run(client.fetch_prescription(cred))->error, "demo file missing");
}

TEST(PrescriptionClient, SettingsAreTakenOnceWhenAttached)
{
    ClientRig rig;
    auto& client = rig.client();
    EXPECT_EQ(client.base_url(), rig.cloud.base_url());
    // Written after the client was attached: another address, the demo turned on and no tokens.
    // The client keeps its address and mode, and the login below works only with what it took
    // before.
    rig.store.write("rehab.cfg", "[cloud]\nurl=\"http://elsewhere.invalid\"\ndemo=true\n");
    EXPECT_EQ(client.base_url(), rig.cloud.base_url());
    EXPECT_FALSE(client.is_demo());
    EXPECT_TRUE(rig.run(client.login_user("p001", "pw1"))->ok) << "the tokens taken at attaching";
    EXPECT_TRUE(rig.client().is_demo()) << "a client attached later sees the change";
}

TEST(PrescriptionClient, AFreedClientNeverResumesItsCaller)
{
    ClientRig rig;
    rig.cloud.fault("api/user/login", CloudFault::DELAY, 1, 1.0);
    auto& client = rig.client();
    bool resumed = false;
    // The lambda captures nothing and takes its references as parameters. A coroutine keeps its
    // parameters in its own frame, but captures would live in the closure, which is gone after
    // this statement while the task still waits.
    rig.screen.start([](PrescriptionClient& client, bool& resumed) -> Task<void> {
        (void)co_await client.login_user("p001", "pw1");
        resumed = true;
    }(client, resumed));
    // Waits until the request is at the cloud, so that the client is freed in the middle of a call
    // and not before it.
    ASSERT_TRUE(pump_until(rig.h, [&] { return rig.cloud.requests().size() == 1; }));
    client.free_later();
    rig.h.step(2);
    // Longer than the delay of 1.0, so the late reply has had time to come and would have resumed
    // the caller by now.
    pump_for(rig.h, 1.5);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(rig.screen.running_tasks(), 1u) << "the caller waits for good, until its own node goes";
}

TEST(PrescriptionClient, RoadFromLoginToTheBookedGame)
{
    ClientRig rig;
    auto& client = rig.client();
    const Clock clock = Clock::fixed(1'785'400'000, 480); // 2026-07-30 16:26 in Taipei

    auto login = rig.run(client.login_user("p001", "pw1"));
    ASSERT_TRUE(login && login->ok) << (login ? login->error : "no answer");
    LoginCredential cred;
    cred.role = "user";
    cred.account = "p001";
    cred.password = "pw1";
    // value() gives the empty text when the field is missing, where a plain lookup would not.
    cred.user_key = login->data.value("key", "");
    cred.user_name = login->data.value("realName", "");
    ASSERT_TRUE(PrescriptionStore::save_credentials(cred, PrescriptionStore::DEFAULT_DAYS, clock));

    // The login is read back from the store, so saving and loading it are part of the road.
    auto fetched = rig.run(client.fetch_prescription(PrescriptionStore::load_credentials(clock)));
    ASSERT_TRUE(fetched && fetched->ok);
    PrescriptionRecord prescription = PrescriptionData::parse_prescription(fetched->data);
    ASSERT_EQ(prescription.settings.size(), 3u);
    const std::string owner = "user:" + cred.account;
    PrescriptionStore::cache_prescription(prescription, owner);
    ASSERT_EQ(PrescriptionStore::load_cached_prescription(owner), prescription);

    const LocalDateTime now = clock.local();
    const DateRecord today { now.year, now.month, now.day, 0, 0, 0 };
    const auto next = PrescriptionSchedule::find_next(prescription.settings, today);
    // Nothing has been done today, so the search reports a new day and starts at index 0. The
    // ASSERT also makes the index below valid.
    ASSERT_EQ(next, (PrescriptionSchedule::Result { PrescriptionSchedule::Status::NEWDAY, 0 }));
    // A reference into prescription: marking it changes the record that is cached again below. A
    // copy would leave the cache without the date.
    SettingRecord& setting = prescription.settings[size_t(next.next)];
    EXPECT_EQ(setting.key, "S1");

    PrescriptionSchedule::mark_executed(setting, today);
    const std::string date_text = PrescriptionData::format_date(setting.exe_date);
    EXPECT_EQ(date_text, "20260730-000000");
    // The ledger and the cache get the date before the cloud is told, so a failed update would not
    // lose it.
    PrescriptionStore::ledger_mark(setting.key, date_text);
    PrescriptionStore::cache_prescription(prescription, owner);
    EXPECT_TRUE(rig.run(client.update_setting(setting.key, date_text))->ok);
    EXPECT_EQ(rig.cloud.prescription_of("UK1")["settingList"][0]["exeDate"], date_text);
    // Read from the cache, where S1 now carries today's date, so the search moves on to index 1.
    EXPECT_EQ(PrescriptionSchedule::find_next(PrescriptionStore::load_cached_prescription(owner).settings, today).next, 1);

    const json activity = { { "key", "ACT-S1-1" }, { "displayName", setting.content_key }, { "score", 0 },
        { "duration", setting.training_life_time }, { "jointId", setting.target_joints }, { "productType", 1000 },
        { "uploadStatus", 0 }, { "note", "" }, { "calories", 0.0 }, { "startTime", "2026-07-30T16:20:00+08:00" },
        { "userKey", cred.user_key }, { "settingKey", setting.key } };
    // Only what the game knows is filled in. build_activity has to add productType, uploadStatus,
    // note and calories itself, as the comparison with activity shows.
    ActivityFields fields;
    fields.key = "ACT-S1-1";
    fields.content_key = setting.content_key;
    fields.score = 0;
    fields.duration = setting.training_life_time;
    fields.joint_id = setting.target_joints;
    fields.setting_key = setting.key;
    fields.user_key = cred.user_key;
    fields.start_time = "2026-07-30T16:20:00+08:00";
    const json built = PrescriptionStore::build_activity(fields, clock);
    EXPECT_EQ(built, activity);
    PrescriptionStore::queue_activity(built, clock);

    const json queue = PrescriptionStore::load_pending(clock);
    ASSERT_EQ(queue.size(), 1u);
    // The queued entry may hold fields of its own whose names begin with an underscore.
    // wire_payload takes them out, and the loop at the end checks that none reached the cloud.
    auto sent = rig.run(client.create_activity(PrescriptionStore::wire_payload(queue[0])));
    ASSERT_TRUE(sent && sent->ok) << (sent ? sent->error : "no answer");
    // Removed only after the cloud has confirmed the activity; removed earlier, it would be lost
    // if the sending failed.
    PrescriptionStore::remove_pending(queue[0]["key"].get<std::string>(), clock);
    EXPECT_TRUE(PrescriptionStore::load_pending(clock).empty());

    const auto stored = rig.cloud.created_activities();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], activity);
    EXPECT_EQ(rig.cloud.activities_with_key("ACT-S1-1").size(), 1u);
    for (const auto& [key, value] : stored[0].items())
        EXPECT_NE(key.front(), '_') << key;
}

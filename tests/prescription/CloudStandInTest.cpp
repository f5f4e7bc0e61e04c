#include "tests/support/CloudStandIn.h"

#include "tests/prescription/ClientRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;
using nlohmann::json;

TEST(CloudStandIn, AnOutageRefusesConnectionsUntilItEndsOnTheSamePort)
{
    ClientRig rig;
    auto& client = rig.client();
    const std::string base = rig.cloud.base_url();
    rig.cloud.go_down();
    auto down = rig.run(client.login_user("p001", "pw1"));
    // rfind from position 0 is a prefix test: it gives 0 only if the error begins with "offline
    // (", so the rest of the message may vary.
    EXPECT_EQ(down->error.rfind("offline (", 0), 0u) << down->error;
    EXPECT_EQ(rig.run(client.probe_server()), std::optional<bool>(false));
    rig.cloud.come_back();
    EXPECT_EQ(rig.cloud.base_url(), base);
    EXPECT_TRUE(rig.run(client.login_user("p001", "pw1"))->ok);
    // The one request is the login after come_back; the login and the probe made during the outage
    // left no entry.
    EXPECT_EQ(rig.cloud.requests().size(), 1u) << "nothing reached it while down";
}

TEST(CloudStandIn, GoesDownRightAfterAnsweringTheNamedRoute)
{
    ClientRig rig;
    auto& client = rig.client();
    rig.cloud.go_down_after("api/json/create_new_activity");
    std::vector<std::string> seen;
    std::mutex seen_mutex;
    rig.cloud.on_request("api/json/create_new_activity", [&](const CloudRequest& request) {
        std::lock_guard lock(seen_mutex);
        seen.push_back(request.body.value("key", ""));
    });
    const json activity = { { "key", "A-1" }, { "score", 3 } };
    EXPECT_TRUE(rig.run(client.create_activity(activity))->ok) << "the reply that asked for the outage arrives";
    auto later = rig.run(client.create_activity(activity));
    EXPECT_EQ(later->error.rfind("offline (", 0), 0u) << later->error;
    rig.cloud.come_back();
    EXPECT_TRUE(rig.run(client.create_activity(activity))->ok);
    EXPECT_EQ(rig.cloud.activities_with_key("A-1").size(), 2u) << "a duplicate send shows";
    std::lock_guard lock(seen_mutex);
    // Three sends but two keys: the middle send was refused at the connection, so the handler did
    // not see it.
    EXPECT_EQ(seen, (std::vector<std::string> { "A-1", "A-1" }));
}

TEST(CloudStandIn, RefusesWrongPasswordsAndWrongOrSwappedTokens)
{
    ClientRig rig;
    auto& client = rig.client();
    auto wrong = rig.run(client.login_user("p001", "nope"));
    EXPECT_FALSE(wrong->ok);
    EXPECT_EQ(wrong->error, "fail");
    EXPECT_EQ(rig.run(client.managed_users("t001", "tpw"))->data.size(), 2u);

    // A second rig whose configuration is overwritten with the two tokens exchanged, before its
    // client is made.
    ClientRig swapped;
    swapped.store.write("rehab.cfg",
        "[cloud]\nurl=\"" + swapped.cloud.base_url() + "\"\ntoken=\"WRITETOKEN\"\nwrite_token=\"READTOKEN\"\n");
    auto& mixed = swapped.client();
    EXPECT_EQ(swapped.run(mixed.login_user("p001", "pw1"))->error, "token error");
    EXPECT_EQ(swapped.run(mixed.update_setting("S1", "20260801-000000"))->error, "token error");
    // The refused write must leave no trace: exeDate still holds its initial value.
    EXPECT_EQ(swapped.cloud.prescription_of("UK1")["settingList"][0]["exeDate"], "00010101-000000");
}

TEST(CloudStandIn, ScriptedFaultsLastTheirCountThenTheRouteAnswersAgain)
{
    ClientRig rig;
    auto& client = rig.client();
    rig.cloud.fault("api/user/login", CloudFault::FAIL, 2);
    EXPECT_EQ(rig.run(client.login_user("p001", "pw1"))->error, "fail");
    EXPECT_EQ(rig.run(client.login_user("p001", "pw1"))->error, "fail");
    EXPECT_TRUE(rig.run(client.login_user("p001", "pw1"))->ok);
    const auto log = rig.cloud.requests();
    // Requests answered with a scripted fault are logged too, so two failures and one success make
    // three.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_LE(log[0].time, log[2].time);
    EXPECT_EQ(log[2].body["accountId"], "p001");
}

// A prescribed game given up by the cardio overlay, booked on the way back as
// the prescription screen books it: the overlay leaves GS as the booking
// reads it, so nothing of the previous game's end sequence (its coach's
// assists, its compensation report) reaches the booked activity.

#include "prescription/PrescriptionBooking.h"

#include "platform/Clock.h"
#include "prescription/PrescriptionClient.h"
#include "prescription/PrescriptionData.h"
#include "prescription/PrescriptionStore.h"
#include "tests/cardio/OverlayRig.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace tlw;
using namespace tlw::test;

namespace {

constexpr const char* OWNER = "user:p001";

} // namespace

TEST(PrescriptionBooking, AGameGivenUpCarriesNoAssistsOrCompensationOfThePreviousGame)
{
    OverlayRig rig;
    CloudStandIn cloud;
    std::ofstream(rig.dir / "private" / "rehab.cfg") << "[cloud]\nurl=\"" << cloud.base_url() << "\"\ntoken=\""
                                                     << cloud.read_token() << "\"\nwrite_token=\""
                                                     << cloud.write_token() << "\"\n";
    const Clock clock = Clock::fixed(1798689600, 480); // 2026-12-31 12:00 in Taipei
    PrescriptionRecord prescription = PrescriptionData::parse_prescription(cloud.prescription_of("UK1"));
    PrescriptionStore::cache_prescription(prescription, OWNER);

    // The launch fields of this game, over what the previous game's end left.
    GS& gs = *rig.gs;
    gs.prescription_setting_key = "S1";
    gs.activity_key = "S1_act_20261231-115800";
    gs.start_time_iso = "2026-12-31T11:58:00+08:00";
    gs.cloud_user_key = "UK1";
    gs.result_scores = { 42 };
    gs.coach_assists = 3;
    gs.comp_report = R"({"trunk_lean":2})";

    rig.enter_game();
    rig.body->tracked = false;
    rig.run(CardioOverlay::LOST_PAUSE_SEC + 0.1);
    ASSERT_TRUE(rig.overlay() && rig.overlay()->is_lost_paused());
    rig.run(CardioOverlay::LOST_GIVE_UP_SEC + CardioOverlay::GIVE_UP_WAIT_SEC + 0.2);
    ASSERT_EQ(rig.screens->current_key(), "prescription");

    auto client = std::make_unique<PrescriptionClient>();
    client->timeout_sec = 2;
    auto& attached = static_cast<PrescriptionClient&>(rig.h.app().screen()->add_child(std::move(client)));
    auto booked = std::make_shared<std::optional<bool>>();
    rig.h.app().screen()->start(PrescriptionBooking::consume_finished_game(rig.h.app(), attached, prescription, OWNER, clock),
        [booked](bool done) { *booked = done; });
    ASSERT_TRUE(pump_until(rig.h, [&] { return booked->has_value(); }, 10));
    ASSERT_TRUE(booked->value());

    const auto queue = PrescriptionStore::load_pending(clock);
    ASSERT_EQ(queue.size(), 1u);
    const auto& activity = queue[0];
    EXPECT_EQ(activity["key"], "S1_act_20261231-115800");
    EXPECT_EQ(activity["score"], 0);
    const std::string note = activity.value("note", "");
    EXPECT_EQ(note.find("assist="), std::string::npos) << note;
    EXPECT_FALSE(activity.contains("compensation")) << activity.dump();
}

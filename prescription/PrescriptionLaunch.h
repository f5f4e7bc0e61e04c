#pragma once
// PrescriptionLaunch: the setting of a prescribed game written into the
// launch fields of GS, in the fixed order the game screen relies on. The
// halving after a "very tired" answer is taken from the cardio day record,
// and marked there as played halved, so the booking can tell afterwards.

#include "platform/Clock.h"
#include "prescription/PrescriptionData.h"

namespace tlw {

class GS;

class PrescriptionLaunch {
public:
    // The game id, title (""), duration (halved when CardioDay says so), the
    // explicit-duration flag (off in test mode, so the game plays its
    // test-mode length), difficulty, target joints, one player, the body view
    // (the setting's camera_mode + 1), the three intensity multipliers as
    // given, the setting key and no replay file.
    static void write(GS& gs, const SettingRecord& setting, const Clock& clock = Clock::system());
};

} // namespace tlw

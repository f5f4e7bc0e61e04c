/*
 * Copies one prescribed setting into the shared GS for the next game, clearing the title and
 * replay file so that no earlier values remain.
 */
#include "prescription/PrescriptionLaunch.h"

#include "cardio/CardioDay.h"
#include "shell/GS.h"

namespace tlw {

void PrescriptionLaunch::write(GS& gs, const SettingRecord& setting, const Clock& clock)
{
    gs.game_id = setting.content_key;
    gs.game_title = "";
    gs.duration = static_cast<double>(setting.training_life_time);
    // A halved game turns 300 seconds into 150 and is marked at once, so calling write has an
    // effect beyond gs.
    if (CardioDay::halve_next(clock)) {
        gs.duration *= 0.5;
        CardioDay::mark_halved_played(clock);
    }
    gs.duration_explicit = !gs.test_mode;
    gs.difficulty = static_cast<double>(setting.difficulty);
    gs.target_joints = setting.target_joints;
    gs.max_user = 1;
    gs.camera_mode = setting.camera_mode + 1;
    gs.intensity_freq = setting.intensity_freq;
    gs.intensity_number = setting.intensity_count;
    gs.intensity_scale = setting.intensity_size;
    gs.prescription_setting_key = setting.key;
    gs.replay_file = "";
}

} // namespace tlw

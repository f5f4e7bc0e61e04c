// GameScreen: the game end and the hand-off of the results.
#include "game/GameScreen.h"

#include "common/HInput.h"
#include "common/Sensor.h"
#include "game/GamePlayRules.h"
#include "game/GameResult.h"
#include "game/GameScore.h"
#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/Log.h"
#include "sensing/ReplaySource.h"
#include "shell/GS.h"

#include <cmath>
#include <string>

namespace tlw {

// Slots beyond the configured user count are left to slot_count to bound, and the full score goes
// along as the yardstick for the results. This must run before _write_game_result, which reads the
// scores and stars back from GS.
void GameScreen::_publish_result()
{
    GameScore::publish(gs(), m_state.scores, GamePlayRules::slot_count(gs().max_user), _full_score());
}

// The game's action picks the scale: object games get a computed maximum, other games a constant.
// Publishing, _stars and the finish log line share this one value.
double GameScreen::_full_score() const
{
    if (GameScore::is_object_game(m_state.action))
        return _object_full_score();
    return _action_full_score();
}

double GameScreen::_object_full_score() const
{
    // The maximum depends on the effective duration and the slot count, so a change to either
    // moves the star thresholds too.
    return GameScore::object_full_score(m_state.data, m_state.action, _effective_duration(),
        GamePlayRules::slot_count(gs().max_user));
}

double GameScreen::_action_full_score() const
{
    return GameScore::ACTION_FULL_SCORE;
}

int GameScreen::_stars(double score) const
{
    return GameScore::stars(score, _full_score());
}

double GameScreen::_played_sec() const
{
    // A negative start time means play has not begun, so a quit during set-up or countdown records
    // 0 seconds.
    if (m_state.play_start_time < 0.0 || !is_in_tree())
        return 0.0;
    // The App's frame clock, pauses included: a fixed step gives exact seconds.
    return app()->time() - m_state.play_start_time;
}

void GameScreen::_write_game_result()
{
    auto& s = m_state;
    if (s.result_written)
        return;
    // Set before the write, so the finish and a later quit together produce one result record.
    s.result_written = true;
    GS& g = gs();
    auto* sensor = app()->service<Sensor>();
    GameResultSettings settings;
    settings.target_joints = g.target_joints;
    settings.max_user = g.max_user;
    settings.camera_mode = g.camera_mode;
    settings.intensity = g.difficulty;
    // The scores, stars and activity ids come from GS as they stand now; callers must fill all
    // three first. A missing Sensor service is recorded as type 0.
    const auto record = GameResult::build(g.game_id, g.session_id, g.start_time_iso, _played_sec(),
        sensor != nullptr ? sensor->sensor_type() : 0, settings, g.result_scores, g.result_stars,
        g.result_activity_ids);
    GameResult::write(record, g.result_path);
}

void GameScreen::_write_echo()
{
    auto& s = m_state;
    GS& g = gs();
    if (g.echo_path.empty())
        return;
    int64_t frames = 0;
    bool tracked = false;
    // Only a live source tells whether anything was sensed; a recording is no sign of it.
    if (s.replay_active && s.replay && dynamic_cast<ReplaySource*>(s.replay.get()) == nullptr) {
        frames = s.replay->packets;
        tracked = s.replay->tracked;
    }
    auto* input = app()->service<HInput>();
    nlohmann::json extra = {
        { "hinput_events", input != nullptr ? input->events_received() : 0 },
        { "hinput_dropped", _hinput_dropped() },
    };
    GameResult::write_echo(g.echo_path, frames, tracked, s.action_events, extra);
}

} // namespace tlw

// The game screen's player faces: the per-frame clocks, the samples at
// scoring moments and the save at the end (PlayerFaces does the work).
#include "game/GameScreen.h"

#include "common/Sensor.h"
#include "runtime/App.h"
#include "sensing/BodyView.h"
#include "sensing/LiveFaceView.h"
#include "sensing/ZysbSource.h"
#include "shell/GS.h"
#include "shell/Paths.h"

namespace tlw {

// Runs only with a ZysbSource as the body source and an open archive; a null or different source
// fails the cast and ends the frame here. The last argument is null when the skeleton view is not
// a LiveFaceView.
void GameScreen::face_frame(double dt)
{
    auto& s = m_state;
    auto* live = dynamic_cast<ZysbSource*>(s.replay.get());
    if (live == nullptr || !s.faces.has_archive())
        return;
    s.faces.frame(dt, *live, app()->service<Sensor>(), static_cast<int64_t>(app()->frame_count()), s.replay_elapsed,
        _primary_slot(), dynamic_cast<LiveFaceView*>(s.skeleton_view.get()));
}

// Returns true when there is nothing to sample, and otherwise passes on the result of sample_all.
// Unlike face_frame it also requires that play is running.
bool GameScreen::_face_sample_all()
{
    auto& s = m_state;
    auto* live = dynamic_cast<ZysbSource*>(s.replay.get());
    if (live == nullptr || !s.playing || !s.faces.has_archive())
        return true;
    return s.faces.sample_all(
        *live, app()->service<Sensor>(), static_cast<int64_t>(app()->frame_count()), s.replay_elapsed);
}

void GameScreen::_save_faces()
{
    auto& s = m_state;
    GS& g = gs();
    if (!s.faces.has_archive()) {
        // One empty id per slot replaces whatever an earlier game left in GS.
        g.result_activity_ids.assign(PlayerFaces::SLOTS, "");
        return;
    }
    auto* paths = app()->service<Paths>();
    // Without a Paths service the root is resolved statically, so the save still has a folder.
    const std::string root = paths != nullptr ? paths->data_base_root() : Paths::resolve_data_base_root();
    g.result_activity_ids = s.faces.save(g.session_id, root);
}

} // namespace tlw

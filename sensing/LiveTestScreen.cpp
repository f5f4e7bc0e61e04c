/*
 * Shows the live sidecar data as a skeleton with a text readout. Entering the tree creates the
 * LiveSource and binds its port; each update then samples it, projects the joints for the view and
 * rewrites the status text. m_bound gates the updates, so after a failed bind the error text
 * stays. In test mode a coroutine takes a screenshot and quits the app.
 */
#include "sensing/LiveTestScreen.h"

#include "runtime/App.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "sensing/LiveSource.h"
#include "sensing/SkeletonView.h"
#include "shell/Assets.h"
#include "shell/GS.h"

namespace tlw {

LiveTestScreen::LiveTestScreen()
    : Control(KEY)
{
    set_size({ App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::IGNORE);
    m_view = &add<SkeletonView>();
    m_status = &add<Label>("status", "");
    m_status->set_rect({ 30, 24, 1860, 300 });
    m_status->set_font_size(44);
    m_status->set_text_color({ 153, 255, 179, 255 }); // 0.6, 1.0, 0.7
    m_status->set_outline(6);
    m_hint = &add<Label>("hint",
        std::string("開發用畫面（dev-legacy）：") + SIDECAR_COMMAND + "  ｜  站到鏡頭前  ｜  Esc 離開");
    m_hint->set_rect({ 30, 990, 1860, 60 });
    m_hint->set_font_size(30);
    m_hint->set_text_color({ 204, 217, 255, 255 }); // 0.8, 0.85, 1.0
    m_hint->set_outline(6);
}

LiveTestScreen::~LiveTestScreen() = default;

void LiveTestScreen::on_enter()
{
    // A second entry must not replace the source or start another test run.
    if (m_started)
        return;
    m_started = true;
    App& tree = *app();
    m_source = std::make_unique<LiveSource>(tree);
    m_bound = m_source->start(port);
    if (!m_bound) {
        m_status->set_text("UDP bind FAILED on " + std::to_string(port));
        Log::error("[LiveTest] UDP bind failed (%d)", port);
    }
    // This runs after a failed bind too, so a test run still ends by itself.
    const GS* gs = tree.service<GS>();
    if (gs && gs->test_mode)
        start(end_test_run());
}

Task<void> LiveTestScreen::end_test_run()
{
    co_await wait_seconds(TEST_MODE_SECONDS);
    // Without an Assets service the run skips the screenshot but still quits.
    if (auto* assets = app()->service<Assets>())
        co_await assets->shoot(SHOT);
    app()->quit(0);
}

void LiveTestScreen::on_update(double)
{
    if (!m_bound)
        return;
    // LiveSource ignores the time argument. Sampling has to come before project(), which measures
    // from the pelvis that sampling updates.
    WorldJoints joints = m_source->sample(0);
    for (size_t i = 0; i < joints.size(); ++i)
        m_points[i] = m_source->project(joints[i]);
    m_view->set_points(m_points);
    auto at = [&](Joint joint) { return joints[static_cast<size_t>(joint)]; };
    Vec3 head = at(Joint::HEAD), left = at(Joint::HAND_L), right = at(Joint::HAND_R);
    m_status->set_text(strf("LIVE  UDP %d\npackets: %d   tracked: %s\nhead  =(%.2f, %.2f, %.2f)\n"
                            "L-hand=(%.2f, %.2f, %.2f)\nR-hand=(%.2f, %.2f, %.2f)",
        port, m_source->packets, m_source->tracked ? "YES" : "no — 站到鏡頭前 / 開 sidecar", head.x, head.y, head.z,
        left.x, left.y, left.z, right.x, right.y, right.z));
}

void LiveTestScreen::on_draw(Canvas& canvas) { canvas.fill_rect({ 0, 0, size().x, size().y }, BACKGROUND); }

} // namespace tlw

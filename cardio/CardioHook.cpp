/*
 * Checks the current screen each frame and gives a prescription game its CardioOverlay, remembered
 * through a weak link so that the same screen is not covered twice.
 */
#include "cardio/CardioHook.h"

#include "cardio/CardioOverlay.h"
#include "game/GameScreen.h"
#include "runtime/App.h"
#include "shell/GS.h"

namespace tlw {

CardioHook::CardioHook(App& app)
    : m_app(app)
{
}

CardioHook::~CardioHook() = default;

void CardioHook::update(double dt)
{
    (void)dt;
    Node* screen = m_app.screen();
    const GS* gs = m_app.service<GS>();
    // A screen already on its way out gets no overlay.
    if (screen == nullptr || gs == nullptr || !gs->prescription_mode || screen->is_queued_for_free())
        return;
    auto* game = dynamic_cast<GameScreen*>(screen);
    if (game == nullptr || (m_last && m_last->watches(*game)))
        return;
    auto& overlay = m_app.layer(CardioOverlay::LAYER).add<CardioOverlay>();
    overlay.setup(*game);
    m_last = overlay.weak_as<CardioOverlay>();
}

} // namespace tlw

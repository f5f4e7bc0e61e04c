#pragma once
// CardioHook: the global service that puts a cardio overlay over every game
// screen shown in prescription mode. Each frame (also while paused) it looks
// at the current screen: a game screen while `prescription_mode` of GS is on
// that the overlay it made last does not watch gets a new "CardioOverlay" on
// overlay layer 12. The overlay frees itself once its screen is gone, so a
// new game screen always gets a new one. Created by app/ after the sensing
// services and the toolbar.

#include "runtime/Lifetime.h"
#include "runtime/Service.h"

namespace tlw {

class App;
class CardioOverlay;

class CardioHook : public Service {
public:
    explicit CardioHook(App& app);
    ~CardioHook() override;
    CardioHook(const CardioHook&) = delete;
    CardioHook& operator=(const CardioHook&) = delete;

    void update(double dt) override;

    // The overlay attached last, while it lives.
    CardioOverlay* overlay() const { return m_last.get(); }

private:
    App& m_app;
    Weak<CardioOverlay> m_last;
};

} // namespace tlw

#pragma once
// HandGrips: the closed/open state of the primary player's two hands in a
// body-driven grab game, from the sensor's grip values (0 open .. 1 closed).
// A hand closes above GRIP_ENTER, opens once it has stayed below
// GRIP_RELEASE for GRIP_RELEASE_GRACE, and cannot close again for
// GRIP_REARM after opening. The edge flag of a hand is set only in the frame
// in which it closed. Pure state, no time source of its own.

namespace tlw {

class HandGrips {
public:
    static constexpr double GRIP_ENTER = 0.55;
    static constexpr double GRIP_RELEASE = 0.35;
    static constexpr double GRIP_RELEASE_GRACE = 0.3;
    static constexpr double GRIP_REARM = 0.25;

    struct Hand {
        bool closed = false;
        bool edge = false;
        double below_release = 0.0;
        double rearm = 0.0;
    };

    // One frame: `left` and `right` are the hands' grip values.
    void update(double left, double right, double dt)
    {
        step(m_left, left, dt);
        step(m_right, right, dt);
    }
    const Hand& left() const { return m_left; }
    const Hand& right() const { return m_right; }
    bool any_closed() const { return m_left.closed || m_right.closed; }

private:
    static void step(Hand& hand, double value, double dt)
    {
        hand.edge = false;
        if (!hand.closed) {
            hand.rearm = hand.rearm > dt ? hand.rearm - dt : 0.0;
            if (value > GRIP_ENTER && hand.rearm <= 0.0) {
                hand.closed = true;
                hand.edge = true;
                hand.below_release = 0.0;
            }
            return;
        }
        if (value < GRIP_RELEASE) {
            hand.below_release += dt;
            if (hand.below_release >= GRIP_RELEASE_GRACE - 1e-9) {
                hand.closed = false;
                hand.rearm = GRIP_REARM;
            }
        } else {
            hand.below_release = 0.0;
        }
    }

    Hand m_left;
    Hand m_right;
};

// PointerGrip: the sensor grip flag of pointer play, with hysteresis: on
// above HandGrips::GRIP_ENTER, off again at or below HandGrips::GRIP_RELEASE.
class PointerGrip {
public:
    void update(double larger_value)
    {
        m_on = larger_value > (m_on ? HandGrips::GRIP_RELEASE : HandGrips::GRIP_ENTER);
    }
    bool on() const { return m_on; }

private:
    bool m_on = false;
};

} // namespace tlw

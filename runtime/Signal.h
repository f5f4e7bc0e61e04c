#pragma once
// Signal<Args...>: many listeners, called in connection order on emit().
// A connection ends when either side goes: the signal's owner (the signal is
// destroyed) or the receiver (its Lifetime ends). A listener may connect or
// disconnect during emit; listeners added during an emit are called from the
// next emit on. Main thread only.

#include "runtime/Lifetime.h"

#include <functional>
#include <memory>
#include <vector>

namespace tlw {

namespace detail {
struct SlotState {
    bool connected = true;
    bool has_receiver = false;
    LifetimeObserver receiver;
    bool live() const { return connected && (!has_receiver || receiver.alive()); }
};
} // namespace detail

// A handle on one connection; it may outlive both sides.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotState> state)
        : m_state(std::move(state))
    {
    }
    bool connected() const
    {
        auto s = m_state.lock();
        return s && s->live();
    }
    void disconnect()
    {
        if (auto s = m_state.lock())
            s->connected = false;
    }

private:
    std::weak_ptr<detail::SlotState> m_state;
};

template<typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    ~Signal()
    {
        for (auto& slot : m_slots)
            slot->state->connected = false;
    }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // A listener that lives as long as the signal, or until disconnected.
    Connection connect(Listener listener)
    {
        auto slot = std::make_shared<Slot>();
        slot->listener = std::move(listener);
        return add(std::move(slot));
    }

    // A listener that also ends when the receiver's lifetime ends.
    Connection connect(const Lifetime& receiver, Listener listener)
    {
        auto slot = std::make_shared<Slot>();
        slot->listener = std::move(listener);
        slot->state->has_receiver = true;
        slot->state->receiver = receiver.observe();
        return add(std::move(slot));
    }

    void emit(Args... args)
    {
        prune();
        auto snapshot = m_slots;
        for (auto& slot : snapshot) {
            if (slot->state->live())
                slot->listener(args...);
        }
        prune();
    }

    // Live connections (for tests and diagnostics).
    size_t connection_count() const
    {
        size_t n = 0;
        for (auto& slot : m_slots)
            n += slot->state->live() ? 1 : 0;
        return n;
    }

    void disconnect_all()
    {
        for (auto& slot : m_slots)
            slot->state->connected = false;
        m_slots.clear();
    }

private:
    struct Slot {
        Listener listener;
        std::shared_ptr<detail::SlotState> state = std::make_shared<detail::SlotState>();
    };

    Connection add(std::shared_ptr<Slot> slot)
    {
        Connection c(slot->state);
        m_slots.push_back(std::move(slot));
        return c;
    }

    void prune()
    {
        std::erase_if(m_slots, [](auto& slot) { return !slot->state->live(); });
    }

    std::vector<std::shared_ptr<Slot>> m_slots;
};

} // namespace tlw

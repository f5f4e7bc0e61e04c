#pragma once
// HInput: the global service that reads the action-event channel, on which
// the sensing core's subscribed judges publish, and re-emits every event as
// `action`. While closed it retries every 1.5 s; a writer whose heartbeat is
// older than 2 s closes the reader. Nothing is raised or logged. Keeps
// running while the app is paused, so events also come during a pause.
// Main thread only. It also reads two axes from the keyboard or from input
// actions, for screens that want a stick.

#include "common/ActionEvent.h"
#include "runtime/Service.h"
#include "runtime/Signal.h"
#include "zysb/ZysbLoader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tlw {

class HInput : public Service {
public:
    // The stages of an action event, as the library publishes them.
    static constexpr int STAGE_PROGRESS = zysb::STAGE_PROGRESS;
    static constexpr int STAGE_COMPLETE = zysb::STAGE_COMPLETE;
    static constexpr int STAGE_CANCEL = zysb::STAGE_CANCEL;
    static constexpr double RETRY_SECONDS = 1.5;
    static constexpr double STALE_SECONDS = 2.0;

    // Whether a key (an SDL key code) is held.
    using KeyState = std::function<bool(int32_t key)>;
    // The strength 0..1 of a named input action, or nothing when no such action is defined.
    using ActionStrength = std::function<std::optional<double>(std::string_view action)>;

    // `reader` may be null (no library): the service stays silent for the run.
    // Without `keys` the keyboard is read from SDL; without `actions` no input action exists.
    explicit HInput(zysb::ObjectPtr<zysb::ZyibReader> reader, KeyState keys = {}, ActionStrength actions = {});

    void update(double dt) override;

    // person_id, name, stage, progress, value: one emission per event, in poll order.
    Signal<const ActionEvent&> action;

    void reconnect();
    bool is_action_source_active() const;
    int64_t events_received() const { return m_events; }
    double axis_lr(int person_id = 0) const;
    double axis_ud(int person_id = 0) const;

    // The reader, for the game screen's dropped-events count.
    zysb::ZyibReader* reader() const { return m_reader.get(); }
    int64_t dropped() const;

private:
    double axis(std::string_view minus_action, std::string_view plus_action, int32_t minus_key, int32_t plus_key,
        int32_t minus_arrow, int32_t plus_arrow) const;

    zysb::ObjectPtr<zysb::ZyibReader> m_reader;
    KeyState m_keys;
    ActionStrength m_actions;
    bool m_open = false;
    double m_retry = 0;
    int64_t m_events = 0;
};

} // namespace tlw

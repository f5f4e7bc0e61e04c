#pragma once
// ClientRig: an off-screen app, a private data folder whose rehab.cfg points
// at a cloud stand-in, and helpers that run a client operation to its end.

#include "prescription/PrescriptionClient.h"

#include "tests/prescription/StoreRig.h"
#include "tests/support/AppHarness.h"
#include "tests/support/CloudStandIn.h"
#include "tests/support/PumpUntil.h"

#include <memory>
#include <optional>

namespace tlw::test {

struct ClientRig {
    StoreRig store;
    CloudStandIn cloud;
    AppHarness h;
    Node& screen = h.app().open_screen<Node>("screen");

    explicit ClientRig(bool demo = false)
    {
        store.write("rehab.cfg",
            "[cloud]\nurl=\"" + cloud.base_url() + "\"\ntoken=\"" + cloud.read_token() + "\"\nwrite_token=\""
                + cloud.write_token() + "\"\ndemo=" + (demo ? "true" : "false") + "\n");
    }

    // A client attached to the screen; `base` (when given) instead of the configuration's.
    PrescriptionClient& client(std::optional<std::string> base = std::nullopt)
    {
        auto client = std::make_unique<PrescriptionClient>();
        if (base)
            client->set_base_url(*base);
        client->timeout_sec = 3;
        return static_cast<PrescriptionClient&>(screen.add_child(std::move(client)));
    }

    // Runs a task to its end on the screen, stepping frames while the stand-in answers.
    template<typename T>
    std::optional<T> run(Task<T> task, double limit_seconds = 10)
    {
        auto out = std::make_shared<std::optional<T>>();
        screen.start(std::move(task), [out](T value) { *out = std::move(value); });
        pump_until(h, [&] { return out->has_value(); }, limit_seconds);
        return *out;
    }
};

} // namespace tlw::test

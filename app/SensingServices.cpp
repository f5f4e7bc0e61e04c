/*
 * Loads the sensing library, builds the readers from its factory and shares them out: the events
 * go to HInput, the rest to Sensor, and SensorHost then works on both. A failed load is only
 * logged; the same services are still created, with an empty factory. The beacon comes last
 * because the game handoff is built on it.
 */
#include "app/SensingServices.h"

#include "common/HInput.h"
#include "common/Sensor.h"
#include "platform/AppFolders.h"
#include "platform/CameraPermission.h"
#include "prescription/OpsBeacon.h"
#include "prescription/PrescriptionHandoff.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "sensing/SensorHost.h"
#include "shell/GS.h"
#include "shell/Paths.h"
#include "zysb/ZysbLoader.h"

namespace tlw {

std::optional<zysb::ZysbFactory> add_sensing_services(App& app, GS& gs)
{
    const auto folder = AppFolders::executable_folder();
    std::string why;
    auto factory = zysb::ZysbLoader::load(folder.string(), &why);
    if (!factory)
        Log::info("[TLW] sensing library not loaded (%s): body sensing stays dormant", why.c_str());

    SensorReaders readers = SensorReaders::from_factory(factory);
    // Taken out before the readers as a whole are moved into Sensor below.
    auto events = std::move(readers.events);

    // The sensing services are created before the host so that their polls
    // come first in each frame; the host reads what they polled.
    auto& sensor = app.add_service<Sensor>(&app, std::move(readers));
    auto& input = app.add_service<HInput>(std::move(events));

    SensorHostSetup setup;
    setup.factory = factory;
    setup.private_data = AppFolders::private_data();
    setup.resources = AppFolders::resources();
    // With no Paths service or an empty data base, the host setup keeps its own default content
    // base.
    if (const auto* paths = app.service<Paths>(); paths && !paths->data_base.empty())
        setup.content_base = paths->data_base;
    // Passed as functions, so the host gets the current answer at each call.
    setup.max_players = [] { return PrescriptionStore::max_players(); };
    setup.camera_granted = [] { return CameraPermission::granted(); };
    setup.request_camera = [] { CameraPermission::request(); };
    auto& host = app.add_service<SensorHost>(sensor, input, gs, std::move(setup));
    app.focus_gained.connect([&host] { host.on_focus_gained(); });

    auto& beacon = app.add_service<OpsBeacon>(OpsBeaconSetup::from_system());
    beacon.start(app);
    app.add_service_as<GameHandoff, PrescriptionHandoff>(beacon);
    return factory;
}

} // namespace tlw

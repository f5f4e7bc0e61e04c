#pragma once
// Service: a global service owned by the App (created by app/ in a fixed
// order, destroyed in reverse). Each frame the App calls poll() in the
// service-poll phase and update() in the update phase; services keep running
// while the app is paused (a service that must stop checks App::is_paused()).

namespace tlw {

class App;

class Service {
public:
    virtual ~Service() = default;
    virtual void poll() { }
    virtual void update(double dt) { (void)dt; }

protected:
    Service() = default;
};

} // namespace tlw

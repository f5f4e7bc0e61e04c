#pragma once
// Browser: opens an address in the system's browser. Only http and https
// addresses are opened (anything else could make the opener run a file or
// another handler). On Linux the opener is xdg-open, started from an argument
// vector with the address as its last argument (BrowserXdg.cpp; another
// system adds its own file). The opener is left running when the Browser
// goes, since the browser it starts outlives the app's interest in it.

#include "platform/Process.h"
#include "runtime/Result.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class App;

struct BrowserOptions {
    // The opener and its leading arguments; the address is appended.
    std::vector<std::string> opener;
};

class Browser {
public:
    // The Browser must not outlive the App.
    explicit Browser(App& app, BrowserOptions options = default_options());

    // An error when the address is not an http or https URL, or the opener cannot start.
    Result<void> open(const std::string& url);

    // "http://" or "https://" (any case), a host, and no spaces or control characters.
    static bool is_web_address(std::string_view url);
    static BrowserOptions default_options();

    size_t running_openers() const;

private:
    App& m_app;
    BrowserOptions m_options;
    std::vector<std::unique_ptr<Process>> m_openers; // kept until they exit, so they are reaped
};

} // namespace tlw

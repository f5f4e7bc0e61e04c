#pragma once
// QuitRequestable: a screen that ends the app in its own orderly way. The
// game screen offers it: request_quit() acts once (a later call does
// nothing), stops play, publishes and writes the results still unwritten,
// writes the echo record when asked, and ends the process with exit code 0.
// ESC (Assets) and the toolbar's quit call it on the current screen when the
// screen offers it; otherwise they end the process with exit code 0 at once.

namespace tlw {

class QuitRequestable {
public:
    virtual ~QuitRequestable() = default;
    virtual void request_quit() = 0;
};

} // namespace tlw

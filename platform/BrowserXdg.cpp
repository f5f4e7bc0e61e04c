// The Linux opener of Browser: xdg-open, from the freedesktop.org utilities.
#include "platform/Browser.h"

namespace tlw {

BrowserOptions Browser::default_options() { return BrowserOptions { { "xdg-open" } }; }

} // namespace tlw

// Linked only into the `vazudiziv` executable: it is a laboratory build
// whatever the configured feature list says.
#include "platform/BuildFeatures.h"

namespace tlw {

std::string_view executable_build_features() { return BuildFeatures::LABORATORY; }

} // namespace tlw

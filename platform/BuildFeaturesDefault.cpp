// The features an executable adds by default: none. This object stands alone
// in the platform library, so an executable that links its own definition
// (app/LaboratoryFeatures.cpp) never pulls it in.
#include "platform/BuildFeatures.h"

namespace tlw {

std::string_view executable_build_features() { return ""; }

} // namespace tlw

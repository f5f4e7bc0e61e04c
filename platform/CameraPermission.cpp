/*
 * Reports the camera as granted at once, without asking anyone.
 */
#include "platform/CameraPermission.h"

namespace tlw {

bool CameraPermission::granted() { return true; }

bool CameraPermission::request() { return granted(); }

} // namespace tlw

#pragma once
// CameraPermission: whether the app may use the camera. Linux and Windows
// have no permission to ask, so it is always granted there; a system that
// asks (Android) answers through its own implementation of this class.

namespace tlw {

class CameraPermission {
public:
    static constexpr const char* NAME = "android.permission.CAMERA";

    static bool granted();
    // Asks the user when the system has a permission to ask; returns granted().
    static bool request();
};

} // namespace tlw

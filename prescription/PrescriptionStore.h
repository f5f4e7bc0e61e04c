#pragma once
// PrescriptionStore: the device-side memory of prescription mode, static
// operations over small files in the app's private data folder. Every
// accessor reads "rehab.cfg" afresh; nothing is kept between calls.

#include <filesystem>

namespace tlw {

class PrescriptionStore {
public:
    // <private data>/rehab.cfg
    static std::filesystem::path config_path();
    // [mode] prescription_only; without the file or key, true exactly on Android.
    static bool prescription_only();
    // [sensor] max_players clamped to 1..3; 1 without the file or key.
    static int max_players();
};

} // namespace tlw

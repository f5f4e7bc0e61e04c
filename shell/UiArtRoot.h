#pragma once
// UiArtRoot: the folder of the UI art pack as the dialog box and the tutor
// player find it, evaluated at each use:
//   1. UiSkin's root, when that folder exists;
//   2. else "$TLW_DATA/extracted_ui" when TLW_DATA is set and not empty;
//   3. else, on Windows or in the development environment, "extracted_ui"
//      beside the packaged resources folder;
//   4. else "data/extracted_ui" in the executable's folder.
// Back slashes become slashes and trailing slashes go.

#include <string>

namespace tlw {

class App;

class UiArtRoot {
public:
    static std::string resolve(App& app);
};

} // namespace tlw

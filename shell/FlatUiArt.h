#pragma once
// FlatUiArt: pictures of the content base's flat UI folder (`ui` of Paths),
// decoded through the shared texture cache of Assets when that service is
// present, else straight from the file. The widgets built in code (TlwButton,
// TLWSlider) take their art from here, not from the UI art pack.

#include "runtime/Texture.h"

#include <memory>
#include <string>

namespace tlw {

class App;

class FlatUiArt {
public:
    // The path of `name` in the flat UI folder; "" without Paths.
    static std::string path(App& app, const std::string& name);
    static bool exists(App& app, const std::string& name);
    // The picture; null when it is missing or cannot be decoded (the texture
    // cache logs that), or when nothing is drawn.
    static std::shared_ptr<Texture> load(App& app, const std::string& name);
};

} // namespace tlw

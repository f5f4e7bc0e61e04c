#pragma once
// CachedArt: a picture file decoded through the shared texture cache of Assets
// when that service is present (which logs a file it cannot decode), else
// straight from the file (DirectArt, silent). Null when there is no picture.

#include "runtime/Texture.h"

#include <memory>
#include <string>

namespace tlw {

class App;

class CachedArt {
public:
    static std::shared_ptr<Texture> load(App& app, const std::string& path);
};

} // namespace tlw

#pragma once
// DirectArt: a picture decoded straight from its file into a texture, outside
// the shared texture cache (panels that decode their art afresh each time).
// A missing or undecodable file, or a run without rendering, gives null and
// logs nothing: callers draw their fallback.

#include "runtime/Texture.h"

#include <memory>
#include <string>

namespace tlw {

class App;

class DirectArt {
public:
    static std::shared_ptr<Texture> load(App& app, const std::string& path);
};

} // namespace tlw

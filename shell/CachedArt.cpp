/*
 * Picks the loader again on every call, so pictures are shared only while Assets is present.
 */
#include "shell/CachedArt.h"

#include "runtime/App.h"
#include "shell/Assets.h"
#include "shell/DirectArt.h"

namespace tlw {

std::shared_ptr<Texture> CachedArt::load(App& app, const std::string& path)
{
    // Returning here keeps tex_path() from logging an error for an empty path.
    if (path.empty())
        return nullptr;
    if (Assets* assets = app.service<Assets>())
        return assets->tex_path(path);
    return DirectArt::load(app, path);
}

} // namespace tlw

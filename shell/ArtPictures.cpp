/*
 * Finds a picture's texture through the Assets service when there is one, and otherwise decodes
 * the file and keeps the texture in its own cache.
 */
#include "shell/ArtPictures.h"

#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/Assets.h"

namespace tlw {

std::shared_ptr<Texture> ArtPictures::load(App& app, const std::string& path)
{
    // Tested ahead of the cache, so a file that has been removed yields null even if its texture
    // is still cached.
    if (path.empty() || !Files::is_file(path))
        return nullptr;
    if (Assets* assets = app.service<Assets>())
        return assets->tex_path(path);
    if (auto it = m_cache.find(path); it != m_cache.end())
        return it->second;
    if (!app.canvas())
        return nullptr;
    auto image = Image::load(path);
    if (!image) {
        Log::warn("[UiArt] picture not readable: %s", path.c_str());
        return nullptr;
    }
    auto texture = Texture::from_image(*app.canvas(), *image);
    if (!texture)
        return nullptr;
    // Only successes are stored, so a failed picture is tried again on the next call.
    m_cache.emplace(path, *texture);
    return *texture;
}

} // namespace tlw

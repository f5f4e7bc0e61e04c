/*
 * Turns a picture file into a new texture on each call; path and canvas are checked first, so a
 * run without a canvas never touches the disk.
 */
#include "shell/DirectArt.h"

#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Image.h"

namespace tlw {

std::shared_ptr<Texture> DirectArt::load(App& app, const std::string& path)
{
    if (path.empty() || !app.canvas() || !Files::is_file(path))
        return nullptr;
    auto image = Image::load(path);
    if (!image)
        return nullptr;
    auto texture = Texture::from_image(*app.canvas(), *image);
    return texture ? *texture : nullptr;
}

} // namespace tlw

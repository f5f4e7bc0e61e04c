/*
 * Finds art files on disk and turns them into textures or pixels. find() joins a relative name to
 * root(), and both tex() and image() go through it, so they look in the same folder. tex() takes
 * its texture from Assets, while image() gives pixels that a caller can pass through masked() and
 * then texture(). The class keeps no state of its own.
 */
#include "game/ResultArt.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/Texture.h"
#include "shell/Assets.h"
#include "shell/Paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tlw {

std::string ResultArt::root(App& app, const std::string& sub)
{
    namespace fs = std::filesystem;
    // `sub` only decides whether this folder qualifies; the path returned is still the folder
    // without it.
    auto wanted = [&sub](const fs::path& folder) { return Files::is_folder(sub.empty() ? folder : folder / sub); };
    if (const auto* paths = app.service<Paths>(); paths != nullptr && !paths->data_base.empty()) {
        const fs::path folder = fs::path(paths->data_base) / "extracted_ui";
        if (wanted(folder))
            return folder.generic_string();
    }
    std::error_code ec;
    // With the error code a failed lookup does not throw but moves on to the last choice.
    const fs::path resources = fs::absolute(AppFolders::resources(), ec);
    if (!ec) {
        const fs::path beside = resources.parent_path() / "extracted_ui";
        if (Files::is_folder(beside))
            return beside.generic_string();
    }
    return (AppFolders::resources() / "extracted_ui").generic_string();
}

std::string ResultArt::find(App& app, const std::string& relative)
{
    const std::string path = root(app) + "/" + relative;
    return Files::is_file(path) ? path : std::string();
}

std::shared_ptr<Texture> ResultArt::tex(App& app, const std::string& relative)
{
    const std::string path = find(app, relative);
    auto* assets = app.service<Assets>();
    if (path.empty() || assets == nullptr)
        return nullptr;
    return assets->tex_path(path);
}

Image ResultArt::image(App& app, const std::string& relative)
{
    const std::string path = find(app, relative);
    if (path.empty())
        return {};
    auto loaded = Image::load(path);
    return loaded ? std::move(*loaded) : Image();
}

Image ResultArt::masked(const Image& picture, double fraction)
{
    Image out = picture;
    const int w = out.width();
    const int h = out.height();
    const double r = std::min(w, h) * std::clamp(fraction, 0.0, 0.5);
    uint8_t* px = out.data();
    for (int y = 0; y < h; ++y) {
        // The depth into the top or bottom band, 0 between them. With h = 100 and r = 22, rows 0
        // and 99 both give 22 and rows 21 and 78 both give 1.
        const double dy = y < r ? r - y : (y >= h - r ? y - (h - 1 - r) : 0.0);
        if (dy <= 0)
            continue;
        for (int x = 0; x < w; ++x) {
            const double dx = x < r ? r - x : (x >= w - r ? x - (w - 1 - r) : 0.0);
            // Both depths must be positive, so straight edges stay whole and only corner pixels
            // past the arc are cleared.
            if (dx > 0 && std::sqrt(dx * dx + dy * dy) > r) {
                uint8_t* p = px + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
                p[0] = p[1] = p[2] = p[3] = 0;
            }
        }
    }
    return out;
}

std::shared_ptr<Texture> ResultArt::texture(App& app, const Image& picture)
{
    if (picture.is_empty() || app.canvas() == nullptr)
        return nullptr;
    auto made = Texture::from_image(*app.canvas(), picture);
    return made ? *made : nullptr;
}

} // namespace tlw

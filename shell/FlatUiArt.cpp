/*
 * Resolves names through the Paths service; without it path() gives an empty string, which
 * exists() answers with false before any disk access and load() hands on to CachedArt as it is.
 */
#include "shell/FlatUiArt.h"

#include "platform/Files.h"
#include "runtime/App.h"
#include "shell/CachedArt.h"
#include "shell/Paths.h"

namespace tlw {

std::string FlatUiArt::path(App& app, const std::string& name)
{
    Paths* paths = app.service<Paths>();
    return paths ? paths->ui(name) : std::string {};
}

bool FlatUiArt::exists(App& app, const std::string& name)
{
    std::string file = path(app, name);
    return !file.empty() && Files::is_file(file);
}

std::shared_ptr<Texture> FlatUiArt::load(App& app, const std::string& name)
{
    return CachedArt::load(app, path(app, name));
}

} // namespace tlw

#pragma once
// ArtPictures: pictures of the UI art pack by file path for one element. A
// path that is empty or names no file gives null. Otherwise the picture comes
// from the Assets service's cache when the App has one (shared by every
// screen for the run), else from this object's own cache, decoded once; a
// file that cannot be decoded gives null (and is tried again next time).

#include "runtime/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace tlw {

class App;

class ArtPictures {
public:
    std::shared_ptr<Texture> load(App& app, const std::string& path);
    void clear() { m_cache.clear(); }
    size_t cached() const { return m_cache.size(); }

private:
    std::map<std::string, std::shared_ptr<Texture>> m_cache;
};

} // namespace tlw

#pragma once
// ScreenRegistry: the screens of the app by key ("gameroom", "game", ...),
// filled by app/ (the composition root) and used by the shell to open a
// screen by its key. A screen may list the pictures it wants decoded before
// it is built; loading one in the background decodes them on the runtime's
// background loader while the current screen goes on, then builds the screen
// on the main thread with the textures. Every screen made here is named by
// its key and takes the app's theme.

#include "runtime/BackgroundLoader.h"
#include "runtime/Service.h"
#include "shell/ScreenLoads.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tlw {

class App;

class ScreenRegistry : public Service, public ScreenLoads {
public:
    using Factory = std::function<std::unique_ptr<Node>(const LoadedImages&)>;
    struct Picture {
        std::string key;
        std::string path;
    };

    explicit ScreenRegistry(App& app);
    ~ScreenRegistry() override;

    void add(const std::string& key, Factory factory, std::vector<Picture> pictures = {});
    bool has(const std::string& key) const { return m_entries.contains(key); }

    // Replaces the current screen at the end of the frame; false for an unknown key.
    bool open(const std::string& key);
    // The key of the screen that is open now (a screen is named after its
    // key), "" while no screen is current.
    std::string current_key() const;

    bool request(const std::string& key) override;
    ScreenLoadStatus status(const std::string& key) override;
    std::unique_ptr<Node> take(const std::string& key) override;
    std::unique_ptr<Node> make(const std::string& key) override;

private:
    struct Entry {
        Factory factory;
        std::vector<Picture> pictures;
    };
    std::unique_ptr<Node> build(const std::string& key, const LoadedImages& images);

    App& m_app;
    std::map<std::string, Entry> m_entries;
    struct Load {
        std::unique_ptr<BackgroundLoader> loader;
        std::optional<LoadedImages> result;
    };
    std::map<std::string, Load> m_loads;
};

} // namespace tlw

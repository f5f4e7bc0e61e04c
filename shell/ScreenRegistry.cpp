/*
 * Keeps a factory and a picture list under each screen key and turns a key into a finished node,
 * either at once or in steps. The direct way is make, which open also uses; it gives the factory
 * an empty image set. The background way is request, then status until it reports LOADED, then
 * take, which passes the decoded images to the same build step. m_loads holds the state of a
 * background load between these calls.
 */
#include "shell/ScreenRegistry.h"

#include "runtime/App.h"
#include "runtime/Log.h"
#include "shell/Assets.h"

namespace tlw {

ScreenRegistry::ScreenRegistry(App& app)
    : m_app(app)
{
}

ScreenRegistry::~ScreenRegistry() = default;

void ScreenRegistry::add(const std::string& key, Factory factory, std::vector<Picture> pictures)
{
    m_entries[key] = Entry { std::move(factory), std::move(pictures) };
}

bool ScreenRegistry::open(const std::string& key)
{
    auto screen = make(key);
    if (!screen) {
        Log::warn("[TLW] no screen for the key \"%s\"", key.c_str());
        return false;
    }
    m_app.change_screen(std::move(screen));
    return true;
}

std::string ScreenRegistry::current_key() const
{
    const Node* screen = m_app.screen();
    return screen ? screen->name() : std::string();
}

std::unique_ptr<Node> ScreenRegistry::build(const std::string& key, const LoadedImages& images)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end() || !it->second.factory)
        return nullptr;
    auto screen = it->second.factory(images);
    if (!screen)
        return nullptr;
    screen->set_name(key);
    if (auto* assets = m_app.service<Assets>())
        assets->apply_theme(*screen);
    return screen;
}

bool ScreenRegistry::request(const std::string& key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return false;
    Load& load = m_loads[key];
    // A repeated request for a key replaces its loader and clears any result, so status goes back
    // to LOADING.
    load = Load { std::make_unique<BackgroundLoader>(m_app), std::nullopt };
    for (const auto& picture : it->second.pictures)
        load.loader->add_image(picture.key, picture.path);
    // The load is looked up again by key, so the callback stores nothing once the entry is gone.
    load.loader->on_finished = [this, key](const LoadedImages& images) {
        if (auto found = m_loads.find(key); found != m_loads.end())
            found->second.result = images;
    };
    load.loader->start();
    return true;
}

ScreenLoadStatus ScreenRegistry::status(const std::string& key)
{
    auto it = m_loads.find(key);
    if (it == m_loads.end())
        return { ScreenLoadState::FAILED, std::nullopt };
    if (it->second.result)
        return { ScreenLoadState::LOADED, 1.0 };
    return { ScreenLoadState::LOADING, static_cast<double>(it->second.loader->progress()) };
}

std::unique_ptr<Node> ScreenRegistry::take(const std::string& key)
{
    auto it = m_loads.find(key);
    if (it == m_loads.end() || !it->second.result)
        return nullptr;
    // The images are moved out before the erase, which destroys both loader and result; a second
    // take returns null.
    LoadedImages images = std::move(*it->second.result);
    m_loads.erase(it);
    return build(key, images);
}

std::unique_ptr<Node> ScreenRegistry::make(const std::string& key) { return build(key, {}); }

} // namespace tlw

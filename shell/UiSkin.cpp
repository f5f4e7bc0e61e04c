#include "shell/UiSkin.h"

#include "platform/AppFolders.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/Paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

namespace tlw {

namespace {

struct SkinState {
    const App* app = nullptr;
    LifetimeObserver app_alive;
    std::string root;
    nlohmann::json files = nlohmann::json::object();
    bool manifest_loaded = false;
    std::map<std::string, std::shared_ptr<Texture>> local_cache;
};

// The state of this App's run, started afresh for a new App.
SkinState& state_for(App& app)
{
    static SkinState state;
    if (state.app != &app || state.app_alive.expired()) {
        state = SkinState {};
        state.app = &app;
        state.app_alive = app.lifetime().observe();
    }
    return state;
}

std::string normalised(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::vector<std::string> candidate_keys(const std::string& category, const std::string& name)
{
    if (std::filesystem::path(name).has_extension())
        return { category + "/" + name };
    return { category + "/" + name + ".png", category + "/" + name + ".jpg" };
}

void load_manifest(App& app, SkinState& state)
{
    if (state.manifest_loaded)
        return;
    state.manifest_loaded = true;
    std::string path = UiSkin::root_dir(app) + "/manifest.json";
    auto text = Files::read_text(path);
    if (!text) {
        Log::warn("[UiSkin] missing %s", path.c_str());
        return;
    }
    auto parsed = JsonFile::parse(*text);
    if (parsed && parsed->is_object() && parsed->contains("files") && (*parsed)["files"].is_object())
        state.files = (*parsed)["files"];
}

} // namespace

std::string UiSkin::root_dir(App& app)
{
    SkinState& state = state_for(app);
    if (!state.root.empty())
        return state.root;
    if (auto* paths = app.service<Paths>(); paths && !paths->data_base.empty()) {
        state.root = paths->data_base + "/extracted_ui";
    } else if (std::string data = Environment::get("TLW_DATA"); !data.empty()) {
        state.root = normalised(data) + "/extracted_ui";
    } else {
        std::error_code ec;
        auto resources = std::filesystem::absolute(AppFolders::resources(), ec);
        std::string folder = normalised(resources.generic_string());
        std::string beside = std::filesystem::path(folder).parent_path().generic_string() + "/extracted_ui";
        state.root = Files::is_folder(beside) ? beside : folder + "/extracted_ui";
    }
    return state.root;
}

nlohmann::json UiSkin::entry(App& app, const std::string& category, const std::string& name)
{
    SkinState& state = state_for(app);
    load_manifest(app, state);
    for (const auto& key : candidate_keys(category, name))
        if (auto it = state.files.find(key); it != state.files.end() && it->is_object())
            return *it;
    return nlohmann::json::object();
}

std::string UiSkin::file_path(App& app, const std::string& category, const std::string& name)
{
    load_manifest(app, state_for(app));
    std::string root = root_dir(app);
    for (const auto& key : candidate_keys(category, name)) {
        std::string path = root + "/" + key;
        if (Files::is_file(path))
            return path;
    }
    return "";
}

std::shared_ptr<Texture> UiSkin::tex(App& app, const std::string& category, const std::string& name)
{
    std::string path = file_path(app, category, name);
    if (path.empty())
        return nullptr;
    if (auto* assets = app.service<Assets>())
        return assets->tex_path(path);
    SkinState& state = state_for(app);
    if (auto it = state.local_cache.find(path); it != state.local_cache.end())
        return it->second;
    if (!app.canvas())
        return nullptr;
    auto image = Image::load(path);
    if (!image)
        return nullptr;
    auto texture = Texture::from_image(*app.canvas(), *image);
    if (!texture)
        return nullptr;
    state.local_cache[path] = *texture;
    return *texture;
}

NinePatchMargins UiSkin::margins_for(const nlohmann::json& border, Vec2 size)
{
    auto side = [&](const char* key) {
        if (!border.is_object() || !border.contains(key) || !border[key].is_number())
            return 0.0;
        return border[key].get<double>();
    };
    double left = side("x"), bottom = side("y"), right = side("z"), top = side("w");
    if (size.x > 0 || size.y > 0) {
        double k = 1.0;
        if (left + right > 0)
            k = std::min(k, size.x / (left + right));
        if (top + bottom > 0)
            k = std::min(k, size.y / (top + bottom));
        if (k < 1.0) {
            left *= k;
            right *= k;
            top *= k;
            bottom *= k;
        }
    }
    NinePatchMargins margins;
    margins.left = static_cast<float>(std::trunc(left));
    margins.top = static_cast<float>(std::trunc(top));
    margins.right = static_cast<float>(std::trunc(right));
    margins.bottom = static_cast<float>(std::trunc(bottom));
    return margins;
}

std::unique_ptr<NinePatch> UiSkin::nine_patch(App& app, const std::string& category, const std::string& name, Vec2 size)
{
    auto texture = tex(app, category, name);
    if (!texture)
        return nullptr;
    nlohmann::json record = entry(app, category, name);
    nlohmann::json border = record.contains("border") ? record["border"] : nlohmann::json::object();
    auto patch = std::make_unique<NinePatch>(category + "/" + name, texture, margins_for(border, size));
    patch->set_pointer_policy(PointerPolicy::IGNORE);
    if (size.x > 0 || size.y > 0)
        patch->set_size(size);
    return patch;
}

std::unique_ptr<ImageButton> UiSkin::button(
    App& app, const std::string& category, const std::string& normal_name, const std::string& pressed_name, Vec2 size)
{
    auto button = std::make_unique<ImageButton>(normal_name, tex(app, category, normal_name));
    if (!pressed_name.empty())
        button->set_pressed_texture(tex(app, category, pressed_name));
    if (size.x > 0 || size.y > 0)
        button->set_size(size);
    return button;
}

std::unique_ptr<SwitchButton> UiSkin::switch_button(App& app, bool on, float box)
{
    return std::make_unique<SwitchButton>(tex(app, "Button", "SwitchBG"), tex(app, "Button", "SwitchON"), on, box);
}

Vec2 UiSkin::sprite_size(App& app, const std::string& category, const std::string& name)
{
    nlohmann::json record = entry(app, category, name);
    auto it = record.find("size");
    if (it == record.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return {};
    return { (*it)[0].get<float>(), (*it)[1].get<float>() };
}

} // namespace tlw

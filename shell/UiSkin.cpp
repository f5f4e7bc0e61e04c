/*
 * Looks up UI art by category and name and builds controls from it. The static functions go
 * through with_skin(), which uses the App's UiSkin service or a temporary one, and then call the
 * find_ methods. Pictures are found by testing for files under m_root, while borders and sizes
 * come from the "files" table of manifest.json, read at first need. A picture can therefore load
 * without a manifest entry, and then has no border or size.
 */
#include "shell/UiSkin.h"

#include "platform/AppFolders.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "runtime/App.h"
#include "runtime/Image.h"
#include "runtime/Log.h"
#include "shell/Assets.h"
#include "shell/NormalisedFolder.h"
#include "shell/Paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

namespace tlw {

namespace {

// A name with an extension is used as it is; otherwise .png is tried before .jpg, so "SwitchBG" in
// "Button" gives Button/SwitchBG.png first.
std::vector<std::string> candidate_keys(const std::string& category, const std::string& name)
{
    if (std::filesystem::path(name).has_extension())
        return { category + "/" + name };
    return { category + "/" + name + ".png", category + "/" + name + ".jpg" };
}

} // namespace

UiSkin::UiSkin(App& app)
    : m_app(app)
    , m_root(choose_root(app))
{
}

// A content base or TLW_DATA decides the root without a check that the folder exists. Only the
// last case looks on disk, preferring the folder beside the resources to the one inside them. The
// constructor stores the result, so an existing skin keeps its root.
std::string UiSkin::choose_root(App& app)
{
    if (auto* paths = app.service<Paths>(); paths && !paths->data_base.empty())
        return paths->data_base + "/extracted_ui";
    if (std::string data = Environment::get("TLW_DATA"); !data.empty())
        return normalised_folder(data) + "/extracted_ui";
    std::error_code ec;
    auto resources = std::filesystem::absolute(AppFolders::resources(), ec);
    std::string folder = normalised_folder(resources.generic_string());
    std::string beside = std::filesystem::path(folder).parent_path().generic_string() + "/extracted_ui";
    return Files::is_folder(beside) ? beside : folder + "/extracted_ui";
}

// Runs `use` on the App's skin, or on one made for this call when the App has none.
template<typename F>
auto UiSkin::with_skin(App& app, F&& use)
{
    if (auto* skin = app.service<UiSkin>())
        return use(*skin);
    // This skin, with its manifest and local cache, is gone when the call returns, so `use` must
    // hand back copies or shared pointers, not references into it.
    UiSkin once(app);
    return use(once);
}

const nlohmann::json& UiSkin::files()
{
    if (m_manifest_loaded)
        return m_files;
    // Set before the read, so a missing manifest is reported once per skin and later calls return
    // m_files unchanged.
    m_manifest_loaded = true;
    std::string path = m_root + "/manifest.json";
    auto text = Files::read_text(path);
    if (!text) {
        Log::warn("[UiSkin] missing %s", path.c_str());
        return m_files;
    }
    auto parsed = JsonFile::parse(*text);
    if (parsed && parsed->is_object() && parsed->contains("files") && (*parsed)["files"].is_object())
        m_files = (*parsed)["files"];
    return m_files;
}

// Returns a copy, and an empty object when nothing matches, so callers can query the result
// without a null check.
nlohmann::json UiSkin::find_entry(const std::string& category, const std::string& name)
{
    const nlohmann::json& table = files();
    for (const auto& key : candidate_keys(category, name))
        if (auto it = table.find(key); it != table.end() && it->is_object())
            return *it;
    return nlohmann::json::object();
}

std::string UiSkin::find_file(const std::string& category, const std::string& name)
{
    // Called only to load the manifest, which logs a warning if it is missing; the search below
    // goes by the files on disk.
    files();
    for (const auto& key : candidate_keys(category, name)) {
        std::string path = m_root + "/" + key;
        if (Files::is_file(path))
            return path;
    }
    return "";
}

std::shared_ptr<Texture> UiSkin::find_tex(const std::string& category, const std::string& name)
{
    std::string path = find_file(category, name);
    if (path.empty())
        return nullptr;
    // Assets takes over the loading when the App has it. The local cache below serves only without
    // it, and it is keyed by the full path.
    if (auto* assets = m_app.service<Assets>())
        return assets->tex_path(path);
    if (auto it = m_local_cache.find(path); it != m_local_cache.end())
        return it->second;
    if (!m_app.canvas())
        return nullptr;
    auto image = Image::load(path);
    if (!image)
        return nullptr;
    auto texture = Texture::from_image(*m_app.canvas(), *image);
    if (!texture)
        return nullptr;
    // Only successes are stored, so a picture that failed to load is tried again at the next call.
    m_local_cache[path] = *texture;
    return *texture;
}

std::string UiSkin::root_dir(App& app)
{
    if (auto* skin = app.service<UiSkin>())
        return skin->root();
    return choose_root(app);
}

nlohmann::json UiSkin::entry(App& app, const std::string& category, const std::string& name)
{
    return with_skin(app, [&](UiSkin& skin) { return skin.find_entry(category, name); });
}

std::string UiSkin::file_path(App& app, const std::string& category, const std::string& name)
{
    return with_skin(app, [&](UiSkin& skin) { return skin.find_file(category, name); });
}

std::shared_ptr<Texture> UiSkin::tex(App& app, const std::string& category, const std::string& name)
{
    return with_skin(app, [&](UiSkin& skin) { return skin.find_tex(category, name); });
}

// The border's x, y, z and w are left, bottom, right and top; a side that is missing or not a
// number counts as 0.
NinePatchMargins UiSkin::margins_for(const nlohmann::json& border, Vec2 size)
{
    auto side = [&](const char* key) {
        if (!border.is_object() || !border.contains(key) || !border[key].is_number())
            return 0.0;
        return border[key].get<double>();
    };
    double left = side("x"), bottom = side("y"), right = side("z"), top = side("w");
    if (size.x > 0 || size.y > 0) {
        // One factor shrinks all four sides, so their proportions hold. Left and right of 40 each
        // in a width of 40 give k = 0.5 and 20 each, and a top of 10 becomes 5. Borders that fit
        // are not enlarged.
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
    // Cutting off the fraction gives whole margins and can't push their sum past the size.
    margins.left = static_cast<float>(std::trunc(left));
    margins.top = static_cast<float>(std::trunc(top));
    margins.right = static_cast<float>(std::trunc(right));
    margins.bottom = static_cast<float>(std::trunc(bottom));
    return margins;
}

std::unique_ptr<NinePatch> UiSkin::nine_patch(App& app, const std::string& category, const std::string& name, Vec2 size)
{
    return with_skin(app, [&](UiSkin& skin) -> std::unique_ptr<NinePatch> {
        auto texture = skin.find_tex(category, name);
        // No picture means no patch, so callers must expect null. A missing border, by contrast,
        // just gives zero margins.
        if (!texture)
            return nullptr;
        nlohmann::json record = skin.find_entry(category, name);
        nlohmann::json border = record.contains("border") ? record["border"] : nlohmann::json::object();
        auto patch = std::make_unique<NinePatch>(category + "/" + name, texture, margins_for(border, size));
        patch->set_pointer_policy(PointerPolicy::IGNORE);
        if (size.x > 0 || size.y > 0)
            patch->set_size(size);
        return patch;
    });
}

std::unique_ptr<ImageButton> UiSkin::button(
    App& app, const std::string& category, const std::string& normal_name, const std::string& pressed_name, Vec2 size)
{
    return with_skin(app, [&](UiSkin& skin) {
        // The button is made even when its picture isn't found, and then gets a null texture. The
        // pressed picture is looked up only if it is named.
        auto button = std::make_unique<ImageButton>(normal_name, skin.find_tex(category, normal_name));
        if (!pressed_name.empty())
            button->set_pressed_texture(skin.find_tex(category, pressed_name));
        if (size.x > 0 || size.y > 0)
            button->set_size(size);
        return button;
    });
}

std::unique_ptr<SwitchButton> UiSkin::switch_button(App& app, bool on, float box)
{
    // Both lookups share one skin, so even a temporary one reads its manifest only once.
    return with_skin(app, [&](UiSkin& skin) {
        return std::make_unique<SwitchButton>(
            skin.find_tex("Button", "SwitchBG"), skin.find_tex("Button", "SwitchON"), on, box);
    });
}

// Read from the manifest without loading the picture. Anything but an array of exactly two numbers
// gives a default Vec2.
Vec2 UiSkin::sprite_size(App& app, const std::string& category, const std::string& name)
{
    nlohmann::json record = entry(app, category, name);
    auto it = record.find("size");
    if (it == record.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return {};
    return { (*it)[0].get<float>(), (*it)[1].get<float>() };
}

} // namespace tlw

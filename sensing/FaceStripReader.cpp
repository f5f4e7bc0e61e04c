/*
 * Turns a saved atlas and its manifest back into separate upright faces, ranked by quality. The
 * atlas decides how many faces there can be; the manifest refines tile height, count and per-frame
 * details, and each missing detail has a fallback. Textures come last, from the finished images,
 * so image loading works without a canvas.
 */
#include "sensing/FaceStripReader.h"

#include "platform/Files.h"
#include "sensing/FaceStrip.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

// The integer part of a JSON number under `key`, or 0.
long long integer_field(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return 0;
    // Reading as double accepts 256 and 256.0 alike, and the size limit keeps the cast to an
    // integer in range.
    const double value = it->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        return 0;
    return static_cast<long long>(std::trunc(value));
}

double number_field(const nlohmann::json& object, const char* key, double fallback)
{
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string text_field(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return "";
    // A value of another type is kept as its JSON text, so the number 12 becomes "12".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void attach_textures(std::vector<FaceEntry>& entries, Canvas* canvas)
{
    if (!canvas)
        return;
    for (FaceEntry& entry : entries) {
        auto texture = Texture::from_image(*canvas, entry.image);
        // If no texture can be made, the entry stays in the list with its image and a null
        // texture.
        if (texture)
            entry.texture = *texture;
    }
}

} // namespace

nlohmann::json FaceStripReader::load_manifest(const std::string& activity_folder)
{
    const std::string path = FaceStrip::normalise_folder(activity_folder) + "/" + FaceStrip::MANIFEST_FILENAME;
    auto text = Files::read_text(path);
    if (!text)
        return nlohmann::json::object();
    // With exceptions off, broken text yields a discarded value, which fails the object test below
    // and so gives an empty object.
    nlohmann::json manifest = nlohmann::json::parse(*text, nullptr, false);
    return manifest.is_object() ? manifest : nlohmann::json::object();
}

std::vector<FaceEntry> FaceStripReader::load_faces(const std::string& activity_folder, Canvas* canvas)
{
    const std::string folder = FaceStrip::normalise_folder(activity_folder);
    const std::string strip_path = folder + "/" + FaceStrip::STRIP_FILENAME;
    if (!Files::is_file(strip_path))
        return {};
    auto loaded = Image::load(strip_path);
    if (!loaded || loaded->is_empty())
        return {};
    // Undoes the writer's flip: tiles are upright again and frame 0 is the top band, so band i
    // starts at row i * tile_h.
    const Image atlas = loaded->flipped(FlipAxis::VERTICAL);
    const nlohmann::json manifest = load_manifest(folder);

    const int tile_w = atlas.width();
    const long long manifest_h = integer_field(manifest, "tileHeight");
    // Without a usable height, tiles are taken as square: a 256x768 atlas then holds three faces.
    const int tile_h = manifest_h > 0 && manifest_h <= atlas.height() ? int(manifest_h) : tile_w;
    if (tile_w <= 0 || tile_h <= 0)
        return {};
    int count = atlas.height() / tile_h;
    const long long manifest_count = integer_field(manifest, "frameCount");
    // The manifest can lower the count but not raise it, so no crop reaches below the atlas. Zero
    // or a missing count means all whole bands.
    if (manifest_count > 0)
        count = int(std::min<long long>(count, manifest_count));
    const auto frames_it = manifest.find("frames");
    const nlohmann::json* frames = frames_it != manifest.end() && frames_it->is_array() ? &*frames_it : nullptr;

    std::vector<FaceEntry> entries;
    entries.reserve(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        FaceEntry entry;
        entry.image = atlas.cropped(0, i * tile_h, tile_w, tile_h);
        // The band number stands in for a missing time, which keeps the recording order.
        entry.session_time_sec = double(i);
        entry.index = i;
        if (frames && size_t(i) < frames->size() && (*frames)[size_t(i)].is_object()) {
            const nlohmann::json& frame = (*frames)[size_t(i)];
            entry.quality = number_field(frame, "quality", 0.5);
            entry.session_time_sec = number_field(frame, "sessionTimeSec", double(i));
            entry.timestamp_utc = text_field(frame, "timestampUtc");
        }
        entries.push_back(std::move(entry));
    }
    // Sorting comes after the manifest lookup, which goes by band; index still names the band
    // afterwards.
    std::stable_sort(entries.begin(), entries.end(), [](const FaceEntry& a, const FaceEntry& b) { return a.quality > b.quality; });
    attach_textures(entries, canvas);
    return entries;
}

std::vector<FaceEntry> FaceStripReader::top_faces(const std::string& activity_folder, int n, Canvas* canvas)
{
    // Loading without a canvas first means that textures are made just for the faces that are
    // kept. A negative n gives an empty list.
    auto entries = load_faces(activity_folder, nullptr);
    entries.resize(std::min(entries.size(), size_t(std::max(0, n))));
    attach_textures(entries, canvas);
    return entries;
}

std::optional<Image> FaceStripReader::load_best_image(const std::string& user_profile_dir, int slot)
{
    const std::string path = FaceStrip::normalise_folder(user_profile_dir) + "/" + std::to_string(slot) + ".png";
    if (!Files::is_file(path))
        return std::nullopt;
    auto loaded = Image::load(path);
    if (!loaded || loaded->is_empty())
        return std::nullopt;
    return loaded->flipped(FlipAxis::VERTICAL);
}

std::shared_ptr<Texture> FaceStripReader::load_best(const std::string& user_profile_dir, int slot, Canvas& canvas)
{
    auto image = load_best_image(user_profile_dir, slot);
    if (!image)
        return nullptr;
    auto texture = Texture::from_image(canvas, *image);
    // A null pointer covers both a missing or unreadable file and a failed texture.
    return texture ? *texture : nullptr;
}

} // namespace tlw

/*
 * Writes recorded people and images in the layout that ReplayFolder reads. write() puts the people
 * table down first and the manifest last, and the image writers are separate calls, one frame
 * each, that take the manifest only for its folder names. Content goes to a ".tmp" file beside its
 * target and is then renamed, so a reader does not meet a half-written file under the final name.
 * The column order and the six-digit frame names have to stay in step with parse_person() and
 * frame_file() on the reading side.
 */
#include "zysb/ReplayFolderWriter.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tlw::zysb {

namespace {

namespace fs = std::filesystem;

bool replace_file(const fs::path& path, const std::string& text, std::string& error)
{
    // The suffix is appended, not swapped in, so people.csv becomes people.csv.tmp. Staying in the
    // same folder lets the rename work without crossing file systems.
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing before the check brings out errors that buffered output would hide, such as a
        // full disk. The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot move " + temporary.string() + " into place";
        // `ec` is reused here, so a failed removal is not reported; the caller already has the
        // rename error.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

std::string frame_name(int frame, const char* extension = ".png")
{
    char name[32];
    // Zero-padded to six digits as the reader expects: frame 12 becomes 000012.png.
    std::snprintf(name, sizeof name, "%06d%s", frame, extension);
    return name;
}

// Moves a finished temporary file into place.
bool move_into_place(const fs::path& temporary, const fs::path& path, std::string& error)
{
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot move " + temporary.string() + " into place";
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool write_png(const fs::path& path, int width, int height, int channels, const uint8_t* pixels, std::string& error)
{
    std::error_code ec;
    // An error here is not reported by itself; if the folder really is missing, the write below
    // fails and gives the reason.
    fs::create_directories(path.parent_path(), ec);
    fs::path temporary = path;
    temporary += ".tmp";
    // The last argument is the row length in bytes, so the pixels must be packed without padding:
    // 640 RGBA pixels make rows of 2560 bytes.
    if (!stbi_write_png(temporary.c_str(), width, height, channels, pixels, width * channels)) {
        error = "cannot write " + temporary.string();
        return false;
    }
    return move_into_place(temporary, path, error);
}

} // namespace

std::string ReplayFolderWriter::people_header()
{
    // Names 4 + 50 + 75 + 25 = 154 columns for 25 joints. The reader skips this line and goes by
    // position, so the names serve people and other tools.
    std::string line = "frame,slot,person_id,tracking_state";
    for (int j = 0; j < JOINT_COUNT; ++j)
        line += ",s" + std::to_string(j) + "_x,s" + std::to_string(j) + "_y";
    for (int j = 0; j < JOINT_COUNT; ++j)
        line += ",w" + std::to_string(j) + "_x,w" + std::to_string(j) + "_y,w" + std::to_string(j) + "_z";
    for (int j = 0; j < JOINT_COUNT; ++j)
        line += ",c" + std::to_string(j);
    return line;
}

// Values are rounded on the way out, so a reload is close but not bit-equal: four decimals for
// screen joints (under 0.2 pixel at a width of 1920), millimetres for world joints, and two
// decimals for confidences, where 0.987 becomes 0.99.
std::string ReplayFolderWriter::people_row(int frame, const ReplayPerson& person)
{
    std::string row;
    char field[64];
    std::snprintf(field, sizeof field, "%d,%d,%d,%d", frame, person.slot, person.person_id, person.tracking_state);
    row += field;
    for (const Vec2& p : person.screen) {
        std::snprintf(field, sizeof field, ",%.4f,%.4f", p.x, p.y);
        row += field;
    }
    for (const Vec3& p : person.world) {
        std::snprintf(field, sizeof field, ",%.3f,%.3f,%.3f", p.x, p.y, p.z);
        row += field;
    }
    for (float c : person.confidence) {
        std::snprintf(field, sizeof field, ",%.2f", c);
        row += field;
    }
    return row;
}

bool ReplayFolderWriter::write(const std::string& folder, ReplayManifest manifest,
    const std::vector<std::vector<ReplayPerson>>& people, std::string& error)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder;
        return false;
    }
    // The list decides the count, whatever the caller had set; `manifest` is a copy, so the
    // caller's own is not changed. An empty list gives 0 frames, which ReplayFolder::load()
    // refuses.
    manifest.frames = int(people.size());
    std::string rows = people_header() + "\n";
    for (size_t frame = 0; frame < people.size(); ++frame)
        for (const ReplayPerson& person : people[frame])
            rows += people_row(int(frame), person) + "\n";
    // The manifest must follow the people file: in a new folder load() fails until the manifest
    // exists, so it cannot find a manifest whose people are still to come.
    if (!replace_file(fs::path(folder) / manifest.people, rows, error))
        return false;

    // The ordered variant keeps the keys in the sequence they are set here; the plain json type
    // would sort them by name.
    nlohmann::ordered_json json;
    json["width"] = manifest.width;
    json["height"] = manifest.height;
    json["fps"] = manifest.fps;
    json["frames"] = manifest.frames;
    json["loop"] = manifest.loop;
    json["hfov_deg"] = manifest.hfov_deg;
    json["people"] = manifest.people;
    if (!manifest.color.empty())
        json["color"] = manifest.color;
    if (!manifest.matte.empty())
        json["matte"] = manifest.matte;
    if (!manifest.source.empty())
        json["source"] = manifest.source;
    return replace_file(fs::path(folder) / "manifest.json", json.dump(2) + "\n", error);
}

bool ReplayFolderWriter::write_color(
    const std::string& folder, const ReplayManifest& manifest, int frame, const Image& image, std::string& error)
{
    // Checks the buffer against the stated size, since the encoder reads width x height x 4 bytes:
    // 640 x 480 needs 1228800. A longer buffer passes and its tail is ignored.
    if (image.rgba.size() < size_t(image.width) * size_t(image.height) * 4 || image.empty()) {
        error = "colour frame without its pixels";
        return false;
    }
    return write_png(fs::path(folder) / manifest.color / frame_name(frame), image.width, image.height, 4,
        image.rgba.data(), error);
}

bool ReplayFolderWriter::write_color_jpeg(const std::string& folder, const ReplayManifest& manifest, int frame,
    const Image& image, int quality, std::string& error)
{
    if (image.rgba.size() < size_t(image.width) * size_t(image.height) * 4 || image.empty()) {
        error = "colour frame without its pixels";
        return false;
    }
    // A PNG of the same frame beside this file is the one loaded, because ReplayFolder tries .png
    // before .jpg.
    const fs::path path = fs::path(folder) / manifest.color / frame_name(frame, ".jpg");
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path temporary = path;
    temporary += ".tmp";
    // JPEG keeps no alpha: the four channels go in, the colour comes out.
    if (!stbi_write_jpg(temporary.c_str(), image.width, image.height, 4, image.rgba.data(), std::clamp(quality, 1, 100))) {
        error = "cannot write " + temporary.string();
        return false;
    }
    return move_into_place(temporary, path, error);
}

bool ReplayFolderWriter::write_matte(const std::string& folder, const ReplayManifest& manifest, int frame, int width,
    int height, const std::vector<uint8_t>& matte, std::string& error)
{
    // The sign tests come first because a negative size turned into size_t would become a huge
    // number.
    if (width <= 0 || height <= 0 || matte.size() < size_t(width) * size_t(height)) {
        error = "matte frame without its pixels";
        return false;
    }
    return write_png(fs::path(folder) / manifest.matte / frame_name(frame), width, height, 1, matte.data(), error);
}

} // namespace tlw::zysb

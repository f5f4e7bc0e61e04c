/*
 * Reads a recorded camera from disk and hands out its frames by index. load() checks the manifest
 * first, because the frame count sizes the per-frame lists that read_people() fills, and the width
 * and height are what each decoded image is later compared with. After that the people are held in
 * memory, while load_color() and load_matte() go back to disk on each call and leave the loaded
 * state as it is. Failures travel as a false or empty result plus a text in `error`; a bad people
 * row is only counted.
 */
#include "zysb/ReplayFolder.h"

#include "zysb/CsvFields.h"
#include "zysb/LiveLayout.h"
#include "zysb/Matting.h"

#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tlw::zysb {

namespace {

namespace fs = std::filesystem;

constexpr double MIN_FPS = 1.0;
constexpr double MAX_FPS = 240.0;
constexpr int MAX_FRAMES = 1000000;
// Joint index whose screen point live_person() passes on as the head point.
constexpr int HEAD = 3;

// Nothing comes back only when the file cannot be opened. An empty file gives an empty text, which
// load() then turns down because it does not parse.
std::optional<std::string> read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A number of the manifest, or nothing when it is absent or of another kind.
std::optional<double> number_of(const nlohmann::json& manifest, const char* key)
{
    auto it = manifest.find(key);
    if (it == manifest.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

// A value of the wrong kind falls back just like a missing one, so "color": 5 means no colour
// frames.
std::string text_of(const nlohmann::json& manifest, const char* key, const std::string& fallback)
{
    auto it = manifest.find(key);
    return it != manifest.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool float_field(std::string_view field, float& out)
{
    double v = 0.0;
    if (!CsvFields::number(field, v))
        return false;
    out = float(v);
    return true;
}

bool parse_person(const std::vector<std::string_view>& fields, int& frame, ReplayPerson& person)
{
    // Shorter rows are refused here, so the index walk below cannot run past the end. Longer rows
    // pass and their extra fields are ignored.
    if (fields.size() < size_t(REPLAY_CSV_FIELDS))
        return false;
    if (!CsvFields::integer(fields[0], frame) || !CsvFields::integer(fields[1], person.slot)
        || !CsvFields::integer(fields[2], person.person_id) || !CsvFields::integer(fields[3], person.tracking_state))
        return false;
    // With 25 joints the screen pairs take fields 4 to 53, the world triples 54 to 128 and the
    // confidences 129 to 153. ReplayFolderWriter writes the same order, so a change must be made
    // in both places.
    size_t f = 4;
    for (int j = 0; j < JOINT_COUNT; ++j, f += 2)
        if (!float_field(fields[f], person.screen[j].x) || !float_field(fields[f + 1], person.screen[j].y))
            return false;
    for (int j = 0; j < JOINT_COUNT; ++j, f += 3)
        if (!float_field(fields[f], person.world[j].x) || !float_field(fields[f + 1], person.world[j].y)
            || !float_field(fields[f + 2], person.world[j].z))
            return false;
    for (int j = 0; j < JOINT_COUNT; ++j, ++f)
        if (!float_field(fields[f], person.confidence[j]))
            return false;
    return true;
}

} // namespace

// Two dots are refused anywhere in the name, so "a..b" fails although it has no separator. The
// colon rules out drive prefixes such as "C:".
bool ReplayFolder::plain_name(const std::string& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

LivePerson ReplayFolder::live_person(const ReplayPerson& recorded)
{
    LivePerson person;
    person.slot = recorded.slot;
    person.id = recorded.person_id;
    person.tracking_state = recorded.tracking_state;
    person.screen = recorded.screen;
    person.world = recorded.world;
    person.confidence = recorded.confidence;
    person.crop_rect = Matting::person_box(recorded.screen);
    person.head_viewport = recorded.screen[HEAD];
    return person;
}

std::optional<ReplayFolder> ReplayFolder::load(const std::string& folder, std::string& error)
{
    ReplayFolder replay;
    replay.m_folder = folder;
    auto text = read_text(fs::path(folder) / "manifest.json");
    if (!text) {
        error = "no manifest.json in camera-replay folder " + folder;
        return std::nullopt;
    }
    // Exceptions are switched off for the parse, so broken text arrives as a discarded value and
    // is reported like any other load failure.
    nlohmann::json manifest = nlohmann::json::parse(*text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        error = "manifest.json of " + folder + " is not a JSON object";
        return std::nullopt;
    }
    auto width = number_of(manifest, "width");
    auto height = number_of(manifest, "height");
    auto fps = number_of(manifest, "fps");
    auto frames = number_of(manifest, "frames");
    if (!width || !height || !fps || !frames) {
        error = "manifest.json of " + folder + " needs width, height, fps and frames";
        return std::nullopt;
    }
    // Every number is checked as the manifest gives it, before it is
    // converted: a huge one must not reach an int.
    ReplayManifest& m = replay.m_manifest;
    // The range is written as a negated test so that a NaN, which fails each comparison, would be
    // refused too.
    if (!(*width >= 1.0 && *width <= MAX_COLOR_WIDTH && *height >= 1.0 && *height <= MAX_COLOR_HEIGHT)) {
        error = "manifest.json of " + folder + ": frame size must lie within 1x1 to 1920x1080";
        return std::nullopt;
    }
    // The frame rate of a camera: anything outside it would only stall or
    // race the player.
    if (!(*fps >= MIN_FPS && *fps <= MAX_FPS) || !(*frames >= 1.0 && *frames <= MAX_FRAMES)) {
        error = "manifest.json of " + folder + ": fps must lie in 1 to 240 and frames in 1 to 1000000";
        return std::nullopt;
    }
    // Fractions are cut off, so a width of 640.9 becomes 640; fps stays a double and keeps a rate
    // such as 29.97.
    m.width = int(*width);
    m.height = int(*height);
    m.fps = *fps;
    m.frames = int(*frames);
    if (auto loop = manifest.find("loop"); loop != manifest.end() && loop->is_boolean())
        m.loop = loop->get<bool>();
    // An angle outside the range is ignored without an error, and the default of 60 stays.
    if (auto hfov = number_of(manifest, "hfov_deg"); hfov && *hfov > 1.0 && *hfov < 179.0)
        m.hfov_deg = *hfov;
    m.people = text_of(manifest, "people", "people.csv");
    m.color = text_of(manifest, "color", "");
    m.matte = text_of(manifest, "matte", "");
    m.source = text_of(manifest, "source", "");
    // The source text is left out because no path is built from it. An empty colour or matte name
    // means there are no such frames, so it is passed over.
    for (const std::string* name : { &m.people, &m.color, &m.matte }) {
        if (!name->empty() && !plain_name(*name)) {
            error = "manifest.json of " + folder + " names a file outside its folder: " + *name;
            return std::nullopt;
        }
    }
    if (!replay.read_people(error))
        return std::nullopt;
    return replay;
}

bool ReplayFolder::read_people(std::string& error)
{
    // Each frame gets its own list up front, so a frame without rows is simply an empty list and
    // rows may come in any frame order.
    m_people.assign(size_t(m_manifest.frames), {});
    std::ifstream in(fs::path(m_folder) / m_manifest.people, std::ios::binary);
    if (!in) {
        error = "camera-replay folder " + m_folder + " has no " + m_manifest.people;
        return false;
    }
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // The first line is dropped whatever it holds; a file without a header loses its first
        // row.
        if (header) {
            header = false;
            continue;
        }
        std::string_view row = CsvFields::trim(line);
        if (row.empty())
            continue;
        int frame = 0;
        ReplayPerson person;
        // parse_person() has to come first: `frame` and the slot hold read values only once it
        // succeeds. With 100 frames, a row for frame 100 is counted as malformed, since frames run
        // from 0 to 99.
        if (!parse_person(CsvFields::split(row), frame, person) || frame < 0 || frame >= m_manifest.frames
            || person.slot < 0 || person.slot >= MAX_USERS_ZYT) {
            ++m_malformed_rows;
            continue;
        }
        m_people[size_t(frame)].push_back(person);
    }
    return true;
}

const std::vector<ReplayPerson>& ReplayFolder::people(int frame) const
{
    // Gives the function something to return by reference for an index out of range. A reference
    // to a real frame's list lasts only as long as this object keeps its lists.
    static const std::vector<ReplayPerson> NOBODY;
    if (frame < 0 || frame >= int(m_people.size()))
        return NOBODY;
    return m_people[size_t(frame)];
}

std::string ReplayFolder::frame_file(const std::string& subfolder, int frame) const
{
    char stem[16];
    // Frame 7 is looked up as 000007.png first, then .jpg, then .jpeg, so a PNG wins when several
    // exist. The `ec` overload below reports file system errors as "not a file" instead of
    // throwing.
    std::snprintf(stem, sizeof stem, "%06d", frame);
    std::error_code ec;
    for (const char* extension : { ".png", ".jpg", ".jpeg" }) {
        fs::path path = fs::path(m_folder) / subfolder / (std::string(stem) + extension);
        if (fs::is_regular_file(path, ec))
            return path.string();
    }
    return "";
}

bool ReplayFolder::load_color(int frame, Image& out, std::string& error) const
{
    std::string path = has_color() ? frame_file(m_manifest.color, frame) : "";
    if (path.empty()) {
        error = "no colour frame " + std::to_string(frame);
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which is why the copy
    // below can count four bytes a pixel.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        error = "cannot decode " + path;
        return false;
    }
    // `out` is written only when the size matches; on failure the caller's image keeps its former
    // content. The decoded pixels are freed on both paths.
    bool fits = w == m_manifest.width && h == m_manifest.height;
    if (fits) {
        out.width = w;
        out.height = h;
        out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    } else {
        error = path + " is not of the manifest's frame size";
    }
    stbi_image_free(pixels);
    return fits;
}

bool ReplayFolder::load_matte(int frame, std::vector<uint8_t>& alpha, std::string& error) const
{
    std::string path = has_matte() ? frame_file(m_manifest.matte, frame) : "";
    if (path.empty()) {
        error = "no matte frame " + std::to_string(frame);
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // One channel is requested, so a colour or RGBA matte file is reduced to a single grey byte a
    // pixel.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 1);
    if (!pixels) {
        error = "cannot decode " + path;
        return false;
    }
    bool fits = w == m_manifest.width && h == m_manifest.height;
    if (fits)
        alpha.assign(pixels, pixels + size_t(w) * size_t(h));
    else
        error = path + " is not of the manifest's frame size";
    stbi_image_free(pixels);
    return fits;
}

} // namespace tlw::zysb

// make_ui_art: draws the demo content's small UI art pack, so that the
// tutorial shows something real on a fresh machine: a plain dialog frame and
// name plate, a classic clip of the arm curl drawn as a simple figure from a
// recorded skeleton, a two-page squat flip-book from another recording, the
// result screen's board, star and default profile face, the countdown's 3, 2,
// 1 and GO, and for the cardio steps a plain GO coin, an answer-button
// nine-patch and the speech band's body; the Home coin of the toolbar and the
// result screen; and, given an icon folder, a game icon for every demo
// recording (<id>_demo.csv gives ProgramIcon/<id>.png: the recording's pose
// farthest from its first one, on a plate); the game room's and the settings
// panel's pictures and the cards' action badges and pill (RoomArt), and given
// the flat UI folder, the room's category icons there.
// With --tutorial-pack it draws instead the data-collection wizard's
// demonstrations: small classic clips of the same figure, one per
// demonstration, each from POSES_FOLDER/<name>.csv (written by the pose
// builder), listed in OUT_FOLDER/tutorial/manifest.json.
// Nothing is copied from elsewhere; every picture is drawn here.
// Usage: make_ui_art REPLAYS_FOLDER OUT_FOLDER [ICON_FOLDER [FLAT_UI_FOLDER]]
//        (content/replays, content/extracted_ui, content/ProgramIcon, content/ui)
//        make_ui_art --tutorial-pack POSES_FOLDER OUT_FOLDER

#include "content/tools/appside/EffectArt.h"
#include "content/tools/appside/RoomArt.h"
#include "platform/CsvReader.h"
#include "platform/Files.h"
#include "runtime/Image.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tlw;

constexpr int FIGURE_W = 240;
constexpr int FIGURE_H = 360;
constexpr int CLIP_FRAMES = 101;
constexpr Color INK { 58, 46, 36, 255 };
constexpr Color SKIN { 232, 170, 120, 255 };

struct Point {
    float x = 0, y = 0;
};
using Pose = std::map<std::string, Point>; // joint name -> metres (x right, y up)

// Every frame of a recorded skeleton: a time column, then x, y, z per joint.
std::optional<std::vector<Pose>> read_recording(const std::filesystem::path& path)
{
    auto reader = CsvReader::open(path);
    if (!reader)
        return std::nullopt;
    auto header = reader->next_record();
    if (!header || header->size() < 4)
        return std::nullopt;
    std::vector<Pose> poses;
    while (auto row = reader->next_record()) {
        if (row->size() != header->size())
            continue;
        Pose pose;
        for (size_t i = 1; i + 1 < header->size(); i += 3) {
            std::string name = (*header)[i].substr(0, (*header)[i].size() - 2);
            pose[name] = { std::stof((*row)[i]), std::stof((*row)[i + 1]) };
        }
        poses.push_back(std::move(pose));
    }
    return poses;
}

void disc(Image& image, float cx, float cy, float r, Color colour)
{
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height()
                && (x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r)
                image.set_pixel(x, y, colour);
}

void limb(Image& image, Point a, Point b, float r, Color colour)
{
    float length = std::hypot(b.x - a.x, b.y - a.y);
    int steps = std::max(1, int(length / (r * 0.5f)));
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / float(steps);
        disc(image, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), r, colour);
    }
}

// The figure of one pose, centred on its spine base, 2 m of height in the picture.
Image figure(const Pose& pose)
{
    Image image(FIGURE_W, FIGURE_H, { 0, 0, 0, 0 });
    float scale = FIGURE_H / 2.0f;
    Point base = pose.count("SpineBase") ? pose.at("SpineBase") : Point {};
    auto at = [&](const char* joint) {
        Point p = pose.count(joint) ? pose.at(joint) : base;
        return Point { FIGURE_W / 2.f + (p.x - base.x) * scale, FIGURE_H - 8 - p.y * scale };
    };
    static constexpr std::array<std::pair<const char*, const char*>, 15> BONES { {
        { "SpineBase", "SpineMid" }, { "SpineMid", "Neck" }, { "Neck", "ShoulderL" }, { "Neck", "ShoulderR" },
        { "ShoulderL", "ElbowL" }, { "ElbowL", "WristL" }, { "ShoulderR", "ElbowR" }, { "ElbowR", "WristR" },
        { "SpineBase", "HipL" }, { "SpineBase", "HipR" }, { "HipL", "KneeL" }, { "KneeL", "AnkleL" },
        { "HipR", "KneeR" }, { "KneeR", "AnkleR" }, { "Neck", "Head" },
    } };
    for (const auto& [from, to] : BONES)
        limb(image, at(from), at(to), 9, INK);
    for (const char* hand : { "WristL", "WristR" }) {
        Point p = at(hand);
        disc(image, p.x, p.y, 11, SKIN);
    }
    Point head = at("Head");
    disc(image, head.x, head.y - 6, 26, INK);
    disc(image, head.x, head.y - 6, 21, SKIN);
    return image;
}

// A rounded panel: a border of `edge` pixels around a fill.
Image panel(int w, int h, int radius, int edge, Color border, Color fill)
{
    Image image(w, h, { 0, 0, 0, 0 });
    auto inside = [&](int x, int y, int inset) {
        float r = float(radius - inset);
        float cx = std::clamp(x + 0.5f, float(radius), float(w - radius));
        float cy = std::clamp(y + 0.5f, float(radius), float(h - radius));
        float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        bool in_box = x >= inset && y >= inset && x < w - inset && y < h - inset;
        return in_box && dx * dx + dy * dy <= r * r;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (inside(x, y, edge))
                image.set_pixel(x, y, fill);
            else if (inside(x, y, 0))
                image.set_pixel(x, y, border);
        }
    return image;
}

// The GO coin: an orange disc with a darker rim and the letters G and O in white.
Image go_coin(int side)
{
    Image image(side, side, { 0, 0, 0, 0 });
    const float c = side / 2.0f;
    disc(image, c, c, c - 1, { 214, 104, 18, 255 });
    disc(image, c, c, c - 10, { 247, 148, 36, 255 });
    const Color white { 255, 255, 255, 255 };
    const float r = side * 0.16f, stroke = side * 0.035f;
    const float gx = c - side * 0.19f, ox = c + side * 0.19f;
    // G: an arc open on the right with its bar; O: a whole ring.
    for (int i = 0; i <= 48; ++i) {
        const float a = 0.35f + i * (2 * 3.14159265f - 0.9f) / 48;
        disc(image, gx + r * std::cos(a), c - r * std::sin(a), stroke, white);
        disc(image, ox + r * std::cos(a * 1.3f), c - r * std::sin(a * 1.3f), stroke, white);
    }
    limb(image, { gx + r * 0.1f, c + r * 0.1f }, { gx + r, c + r * 0.1f }, stroke, white);
    limb(image, { gx + r, c + r * 0.1f }, { gx + r, c + r * 0.5f }, stroke, white);
    return image;
}

// A five-pointed star filling a square picture, with a darker rim.
Image star(int size, Color fill, Color rim)
{
    Image image(size, size, { 0, 0, 0, 0 });
    const float c = size / 2.0f;
    std::array<Point, 10> corners;
    for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0 ? 0.48f : 0.2f) * float(size);
        const float a = float(-M_PI / 2 + i * M_PI / 5);
        corners[size_t(i)] = { c + r * std::cos(a), c + r * std::sin(a) };
    }
    auto inside = [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point& a = corners[i];
            const Point& b = corners[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            if (!inside(px, py))
                continue;
            // The rim: a pixel whose neighbours three pixels away leave the star.
            const bool edge = !inside(px - 3, py) || !inside(px + 3, py) || !inside(px, py - 3) || !inside(px, py + 3);
            image.set_pixel(x, y, edge ? rim : fill);
        }
    return image;
}

// A countdown step drawn in thick strokes: each pair of points in the unit
// square (y down) is one stroke, outlined in ink.
Image countdown_step(int w, int h, const std::vector<std::array<float, 4>>& strokes)
{
    Image image(w, h, { 0, 0, 0, 0 });
    auto at = [&](float x, float y) { return Point { 30 + x * float(w - 60), 30 + y * float(h - 60) }; };
    for (float r : { 30.0f, 21.0f })
        for (const auto& s : strokes)
            limb(image, at(s[0], s[1]), at(s[2], s[3]), r, r > 25 ? INK : Color { 255, 170, 40, 255 });
    return image;
}

// A default profile face: a head and shoulders on a pale ground.
Image profile_face(int size)
{
    Image image(size, size, { 214, 230, 226, 255 });
    const float c = size / 2.0f;
    disc(image, c, size * 1.02f, size * 0.42f, { 112, 150, 142, 255 });
    disc(image, c, size * 0.4f, size * 0.2f, { 112, 150, 142, 255 });
    return image;
}

// The Home coin: an orange disc with a darker rim and a white house.
Image home_coin(int side)
{
    Image image(side, side, { 0, 0, 0, 0 });
    const float c = side / 2.0f;
    disc(image, c, c, c - 1, { 214, 104, 18, 255 });
    disc(image, c, c, c - 10, { 247, 148, 36, 255 });
    const Color white { 255, 255, 255, 255 };
    const float s = side * 0.2f, stroke = side * 0.035f;
    // The roof: two strokes meeting at the top; the walls and the floor below.
    const Point top { c, c - s * 1.15f }, eave_l { c - s * 1.2f, c - s * 0.05f }, eave_r { c + s * 1.2f, c - s * 0.05f };
    limb(image, eave_l, top, stroke, white);
    limb(image, top, eave_r, stroke, white);
    const float wall_l = c - s * 0.8f, wall_r = c + s * 0.8f, floor = c + s * 1.0f;
    limb(image, { wall_l, c - s * 0.3f }, { wall_l, floor }, stroke, white);
    limb(image, { wall_r, c - s * 0.3f }, { wall_r, floor }, stroke, white);
    limb(image, { wall_l, floor }, { wall_r, floor }, stroke, white);
    // The door.
    limb(image, { c - s * 0.2f, floor }, { c - s * 0.2f, c + s * 0.35f }, stroke * 0.8f, white);
    limb(image, { c - s * 0.2f, c + s * 0.35f }, { c + s * 0.2f, c + s * 0.35f }, stroke * 0.8f, white);
    limb(image, { c + s * 0.2f, c + s * 0.35f }, { c + s * 0.2f, floor }, stroke * 0.8f, white);
    return image;
}

// A game icon: the pose's figure, shrunk to fit, on a rounded plate of `plate`.
Image game_icon(const Pose& pose, Color plate)
{
    constexpr int SIDE = 256;
    Image icon = panel(SIDE, SIDE, 48, 10, { 255, 250, 240, 255 }, plate);
    Image body = figure(pose).resized(FIGURE_W * 200 / FIGURE_H, 200, ResizeFilter::LANCZOS);
    icon.blit(body, (SIDE - body.width()) / 2, 30);
    return icon;
}

bool save(const Image& image, const std::filesystem::path& path);

// An icon for every demo recording in `replays` (<id>_demo.csv) into `icons`.
bool draw_game_icons(const std::filesystem::path& replays, const std::filesystem::path& icons)
{
    static constexpr std::array<Color, 4> PLATES { {
        { 222, 96, 30, 255 }, { 62, 158, 107, 255 }, { 200, 80, 140, 255 }, { 70, 120, 200, 255 } } };
    auto listed = Files::list(replays);
    if (!listed)
        return false;
    std::vector<std::string> games;
    for (const auto& entry : *listed) {
        const std::string name = entry.name;
        if (name.size() > 9 && name.ends_with("_demo.csv"))
            games.push_back(name.substr(0, name.size() - 9));
    }
    std::sort(games.begin(), games.end());
    for (size_t i = 0; i < games.size(); ++i) {
        auto poses = read_recording(replays / (games[i] + "_demo.csv"));
        if (!poses || poses->empty())
            return false;
        // The pose that moved farthest from the first: the movement at its fullest.
        auto distance = [&](const Pose& pose) {
            float sum = 0;
            for (const auto& [joint, p] : pose)
                if (auto it = poses->front().find(joint); it != poses->front().end())
                    sum += std::hypot(p.x - it->second.x, p.y - it->second.y);
            return sum;
        };
        const Pose& fullest = *std::max_element(poses->begin(), poses->end(),
            [&](const Pose& a, const Pose& b) { return distance(a) < distance(b); });
        if (!save(game_icon(fullest, PLATES[i % PLATES.size()]), icons / (games[i] + ".png")))
            return false;
    }
    return true;
}

bool save(const Image& image, const std::filesystem::path& path)
{
    if (!Files::make_folders(path.parent_path()) || !image.save_png(path.string())) {
        std::fprintf(stderr, "make_ui_art: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

bool save_json(const nlohmann::json& json, const std::filesystem::path& path)
{
    if (!Files::make_folders(path.parent_path()) || !Files::write_text(path, json.dump(2) + "\n")) {
        std::fprintf(stderr, "make_ui_art: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

// The wizard's demonstrations: TUTORIAL_FRAMES poses spread evenly over each
// recording, played over TUTORIAL_SECONDS.
constexpr int TUTORIAL_FRAMES = 12;
constexpr double TUTORIAL_SECONDS = 2.0;
constexpr const char* TUTORIAL_CLIPS[] = { "Flying", "ArmCurl", "Clam", "ArmCircle", "ShoulderFlexRaise", "PushOut",
    "PullIn", "Archer", "Swimming", "ShoulderIER", "AbductionOverhead", "Squat", "SquatUp", "Stepping" };

int tutorial_pack(const std::filesystem::path& poses, const std::filesystem::path& out)
{
    nlohmann::json classic = nlohmann::json::object();
    for (const char* clip : TUTORIAL_CLIPS) {
        auto recording = read_recording(poses / (std::string(clip) + ".csv"));
        if (!recording || recording->size() < 2) {
            std::fprintf(stderr, "make_ui_art: the recording %s.csv in %s cannot be read\n", clip,
                poses.string().c_str());
            return 1;
        }
        for (int i = 0; i < TUTORIAL_FRAMES; ++i) {
            size_t at = size_t(i) * (recording->size() - 1) / (TUTORIAL_FRAMES - 1);
            char name[96];
            std::snprintf(name, sizeof name, "%s_%03d.png", clip, i);
            if (!save(figure((*recording)[at]), out / "tutorial" / clip / name))
                return 1;
        }
        classic[clip] = { { "frames", TUTORIAL_FRAMES }, { "fps", TUTORIAL_FRAMES / TUTORIAL_SECONDS } };
    }
    if (!save_json(nlohmann::json { { "classic", classic } }, out / "tutorial/manifest.json"))
        return 1;
    std::printf("make_ui_art: tutorial pack in %s\n", out.string().c_str());
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--tutorial-pack")
        return tutorial_pack(argv[2], argv[3]);
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: make_ui_art REPLAYS_FOLDER OUT_FOLDER [ICON_FOLDER [FLAT_UI_FOLDER]]"
                             " | --tutorial-pack POSES_FOLDER OUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path replays = argv[1], out = argv[2];
    auto curl = read_recording(replays / "08TeaLift_demo.csv");
    auto squat = read_recording(replays / "10CloudSquat_demo.csv");
    if (!curl || curl->size() < 2 || !squat || squat->empty()) {
        std::fprintf(stderr, "make_ui_art: the recordings in %s cannot be read\n", argv[1]);
        return 1;
    }

    // The dialog frame (a nine-patch with 24-pixel borders) and the name plate.
    if (!save(panel(96, 96, 22, 6, { 120, 84, 50, 255 }, { 250, 243, 228, 255 }), out / "dialog/Dialog.png")
        || !save(panel(64, 12, 6, 0, { 255, 255, 255, 255 }, { 255, 255, 255, 255 }), out / "dialog/NameBase.png"))
        return 1;
    nlohmann::json manifest = { { "files",
        { { "dialog/Dialog.png", { { "border", { { "x", 24 }, { "y", 24 }, { "z", 24 }, { "w", 24 } } } } } } } };
    nlohmann::json names = { { "names", { { "NameBase", { { "default", "dialog/NameBase.png" } } } } } };
    // The cardio steps: the GO coin, the answer button (a nine-patch with
    // 48-pixel borders) and the speech band's body (borders 70, 20, 70, 60).
    if (!save(go_coin(256), out / "Button/Go_orange.png")
        || !save(panel(128, 128, 40, 6, { 176, 112, 44, 255 }, { 255, 236, 196, 255 }), out / "Button/Quindrel-BTN.png")
        || !save(home_coin(256), out / "Button/Home_orange.png")
        || !save(panel(220, 120, 36, 6, { 176, 112, 44, 255 }, { 255, 246, 226, 245 }),
            out / "zozuradi/13_misc/loading_bg.png"))
        return 1;
    // The hit effects' pictures (Textures/), with their sizes in the manifest.
    if (!EffectArt::draw(out, manifest["files"]))
        return 1;
    // The game room's and the settings panel's pictures.
    if (!RoomArt::draw(out, manifest["files"]) || !RoomArt::draw_badges(out, manifest["files"]))
        return 1;
    if (!save_json(manifest, out / "manifest.json") || !save_json(names, out / "name_index.json"))
        return 1;

    // The arm curl: 101 poses spread evenly over the recording.
    for (int i = 0; i < CLIP_FRAMES; ++i) {
        size_t at = size_t(i) * (curl->size() - 1) / (CLIP_FRAMES - 1);
        char name[64];
        std::snprintf(name, sizeof name, "ArmCurl_%03d.png", i);
        if (!save(figure((*curl)[at]), out / "tutorial/ArmCurl" / name))
            return 1;
    }
    double seconds = 10.0; // the recording's length, played at its own pace
    nlohmann::json tutorial = { { "classic",
        { { "ArmCurl", { { "frames", CLIP_FRAMES }, { "fps", (CLIP_FRAMES - 1) / seconds } } } } } };
    if (!save_json(tutorial, out / "tutorial/manifest.json"))
        return 1;

    // The squat flip-book: the highest and the lowest pose of the recording.
    auto hip = [](const Pose& pose) { return pose.count("SpineBase") ? pose.at("SpineBase").y : 0.f; };
    auto [low, high] = std::minmax_element(
        squat->begin(), squat->end(), [&](const Pose& a, const Pose& b) { return hip(a) < hip(b); });
    if (!save(figure(*high), out / "tutorial_pt/Squat_1.png") || !save(figure(*low), out / "tutorial_pt/Squat_2.png"))
        return 1;
    // The result screen: its board, its star and the face shown when a
    // player left no photo.
    if (!save(panel(800, 522, 40, 10, { 186, 120, 52, 255 }, { 255, 244, 222, 255 }), out / "Sprite/Quindrel_result.png")
        || !save(star(90, { 255, 204, 40, 255 }, { 214, 140, 20, 255 }), out / "Sprite/result_star.png")
        || !save(profile_face(256), out / "Sprite/DefaultProfile.png"))
        return 1;

    // The countdown's steps.
    using Strokes = std::vector<std::array<float, 4>>;
    const Strokes three { { 0, 0, 1, 0 }, { 1, 0, 1, 1 }, { 0.3f, 0.5f, 1, 0.5f }, { 0, 1, 1, 1 } };
    const Strokes two { { 0, 0, 1, 0 }, { 1, 0, 1, 0.5f }, { 1, 0.5f, 0, 0.5f }, { 0, 0.5f, 0, 1 }, { 0, 1, 1, 1 } };
    const Strokes one { { 0.5f, 0, 0.5f, 1 }, { 0.2f, 0.2f, 0.5f, 0 }, { 0.2f, 1, 0.8f, 1 } };
    const Strokes go { { 0, 0, 0.42f, 0 }, { 0, 0, 0, 1 }, { 0, 1, 0.42f, 1 }, { 0.42f, 1, 0.42f, 0.5f },
        { 0.42f, 0.5f, 0.25f, 0.5f }, { 0.58f, 0, 1, 0 }, { 1, 0, 1, 1 }, { 1, 1, 0.58f, 1 }, { 0.58f, 1, 0.58f, 0 } };
    if (!save(countdown_step(240, 340, three), out / "UICountDown/Quindrel_3.png")
        || !save(countdown_step(240, 340, two), out / "UICountDown/Quindrel_2.png")
        || !save(countdown_step(240, 340, one), out / "UICountDown/Quindrel_1.png")
        || !save(countdown_step(520, 340, go), out / "UICountDown/Quindrel_GO.png"))
        return 1;
    if (argc >= 4 && !draw_game_icons(replays, argv[3])) {
        std::fprintf(stderr, "make_ui_art: cannot draw the game icons into %s\n", argv[3]);
        return 1;
    }
    if (argc == 5 && !RoomArt::draw_category_icons(argv[4]))
        return 1;
    std::printf("make_ui_art: UI art in %s\n", argv[2]);
    return 0;
}

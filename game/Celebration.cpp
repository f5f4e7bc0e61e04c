// The celebration's ranking, part art, entrance, dance and banner cycle (the
// puppets and the banner are built in CelebrationStage.cpp).
#include "game/Celebration.h"

#include "game/ResultArt.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Texture.h"
#include "runtime/Tween.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

constexpr float DEG = std::numbers::pi_v<float> / 180.0f;

// Picks the award by rank, except that a lone participant gets "complete" instead of "champion".
// With five kept, ranks 0 to 2 get champion, energy and persist, and ranks 3 and 4 both get joy.
const char* title_key(int rank, size_t count)
{
    if (count == 1)
        return "complete";
    switch (rank) {
    case 0:
        return "champion";
    case 1:
        return "energy";
    case 2:
        return "persist";
    default:
        return "joy";
    }
}

// Built-in titles for keys that the options' award_titles lacks; a key not tested here ends up
// with the joy title.
std::string title_fallback(std::string_view key)
{
    if (key == "complete")
        return "完成獎";
    if (key == "champion")
        return "冠軍獎";
    if (key == "energy")
        return "活力獎";
    if (key == "persist")
        return "堅持獎";
    return "歡樂獎";
}

// Depth-first walk in child order; it goes on below a celebration too, so nested ones are also
// found.
void collect_celebrations(Node& node, std::vector<Control*>& out)
{
    if (auto* celebration = dynamic_cast<Celebration*>(&node)) {
        auto puppets = celebration->puppets();
        out.insert(out.end(), puppets.begin(), puppets.end());
    }
    for (const auto& child : node.children())
        collect_celebrations(*child, out);
}

} // namespace

Celebration::Celebration()
    : Control("Celebration")
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

Celebration::~Celebration() = default;

Color Celebration::player_color(int slot, float factor)
{
    // The second modulo keeps negative slots in range: slot -1 gives (-1 + 6) % 6 = 5, and slot 7
    // gives 1.
    const size_t entry = static_cast<size_t>(((slot % 6) + 6) % 6);
    const Rgb c = PLAYER_COLORS[entry];
    // Clamping before the conversion keeps a factor above 1 from overflowing the byte: 0.8 * 1.5
    // ends as 255.
    auto channel = [factor](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v * factor, 0.0f, 1.0f) * 255.0f)); };
    return { channel(c.r), channel(c.g), channel(c.b), 255 };
}

float Celebration::lane_x(int rank, int count, float width)
{
    // At width 1920 two participants stand at 640 and 1280. A lone one is laid out as if there
    // were two, so it stands at 640 rather than in the centre.
    return static_cast<float>(rank + 1) / static_cast<float>(std::max(count, 2) + 1) * width;
}

// Keeps scoring entries in input order until MAX_PARTICIPANTS are held and sorts only afterwards,
// so a high score late in a long list does not displace an earlier entry. Entries with a score of
// zero or less take up no place and draw no random numbers.
std::vector<Celebration::Participant> Celebration::rank(
    const std::vector<CelebrationEntry>& entries, const CelebrationOptions& options, Rng& rng)
{
    std::vector<Participant> kept;
    for (const CelebrationEntry& entry : entries) {
        if (kept.size() >= static_cast<size_t>(MAX_PARTICIPANTS))
            break;
        if (entry.score <= 0)
            continue;
        Participant p;
        p.slot = entry.slot;
        p.score = entry.score;
        p.stars = static_cast<int>(std::clamp<int64_t>(entry.stars, 0, 3));
        p.faces = entry.faces;
        // A random phase and speed for each puppet keep the dancers from moving in unison.
        p.phase = rng.randf_range(0.0, 2.0 * std::numbers::pi);
        p.speed = rng.randf_range(0.85, 1.2);
        kept.push_back(std::move(p));
    }
    // Ties go to the lower slot: scores 50, 80 and 80 in slots 0, 1 and 2 rank as slots 1, 2, 0.
    std::stable_sort(kept.begin(), kept.end(), [](const Participant& a, const Participant& b) {
        return a.score != b.score ? a.score > b.score : a.slot < b.slot;
    });
    for (size_t i = 0; i < kept.size(); ++i) {
        Participant& p = kept[i];
        p.rank = static_cast<int>(i);
        const std::string key = title_key(p.rank, kept.size());
        auto title = options.award_titles.find(key);
        p.title = title != options.award_titles.end() ? title->second : title_fallback(key);
        // The winner falls back to the common award icon when no champion icon is given.
        p.icon = p.rank == 0 && options.champion_icon ? options.champion_icon : options.award_icon;
    }
    return kept;
}

// Ranking comes first because the later steps work on m_participants. When nobody is left, the
// node hides and no coroutine starts. The entrance is handed the current generation, which is how
// it later notices that the node has left the tree.
void Celebration::setup(const std::vector<CelebrationEntry>& entries, CelebrationOptions options)
{
    m_options = std::move(options);
    m_participants = rank(entries, m_options, m_rng);
    if (m_participants.empty()) {
        hide();
        return;
    }
    build_stage();
    build_banner();
    start(entrance(m_generation));
}

Vec2 Celebration::stage_size() const
{
    // Each axis falls back on its own: a size of 800 x 0 gives 800 x 1080.
    return { size().x > 0 ? size().x : 1920.0f, size().y > 0 ? size().y : 1080.0f };
}

std::string Celebration::puppet_dir()
{
    return ResultArt::root(*app(), PUPPET_CATEGORY) + "/" + PUPPET_CATEGORY;
}

// Asks the skin first, then tries a png in puppet_dir(). Misses are cached as null like hits, so
// an absent sprite is searched for only once. The path is kept beside the texture because
// mask_image() has to load the same picture's pixels.
std::shared_ptr<Texture> Celebration::puppet_texture(const std::string& sprite)
{
    if (auto cached = m_parts.find(sprite); cached != m_parts.end())
        return cached->second;
    ++m_part_lookups;
    App& tree = *app();
    std::shared_ptr<Texture> found = UiSkin::tex(tree, PUPPET_CATEGORY, sprite);
    std::string path = found ? UiSkin::file_path(tree, PUPPET_CATEGORY, sprite) : std::string();
    if (!found) {
        const std::string file = puppet_dir() + "/" + sprite + ".png";
        if (Files::is_file(file)) {
            if (auto image = Image::load(file)) {
                found = ResultArt::texture(tree, *image);
                path = file;
            }
        }
    }
    m_parts[sprite] = found;
    m_part_paths[sprite] = found ? path : std::string();
    return found;
}

// Tries to load the mask only once. An empty image records that it was not found or not readable,
// and face_texture() then uses the face uncut.
const Image& Celebration::mask_image()
{
    if (!m_mask) {
        m_mask.emplace();
        // This call also fills m_part_paths, which the load below reads.
        if (puppet_texture(PART_FACEMASK)) {
            if (auto image = Image::load(m_part_paths[PART_FACEMASK]))
                *m_mask = std::move(*image);
        }
    }
    return *m_mask;
}

const Image& Celebration::face_of(const Participant& p) const
{
    return p.faces.empty() ? m_options.fallback_face : p.faces.front();
}

std::shared_ptr<Texture> Celebration::face_texture(const Image& face, float side_px)
{
    if (face.is_empty())
        return nullptr;
    const Image& mask = mask_image();
    if (mask.is_empty())
        return ResultArt::texture(*app(), face);
    // The face fitted into the square, aspect kept and centred, then clipped
    // to the mask's alpha: the face never moves inside its mask.
    const int side = static_cast<int>(std::lround(side_px));
    // A 200 x 100 face with side 80 has a fit of 0.4, becomes 80 x 40 and is pasted at (0, 20).
    const double fit = std::min(double(side) / face.width(), double(side) / face.height());
    // At least one pixel, since a very thin face could otherwise round to a zero width or height.
    const int w = std::max(1, static_cast<int>(std::lround(face.width() * fit)));
    const int h = std::max(1, static_cast<int>(std::lround(face.height() * fit)));
    Image square(side, side);
    square.blit(face.resized(w, h), (side - w) / 2, (side - h) / 2, BlitMode::COPY);
    const Image cut = mask.resized(side, side);
    uint8_t* px = square.data();
    const uint8_t* mx = cut.data();
    // Multiplies the two alphas with rounding: 200 under a mask alpha of 128 gives (25600 + 127) /
    // 255 = 100. The indexing relies on four bytes a pixel with alpha last.
    for (size_t i = 0; i < static_cast<size_t>(side) * static_cast<size_t>(side); ++i)
        px[i * 4 + 3] = static_cast<uint8_t>((px[i * 4 + 3] * mx[i * 4 + 3] + 127) / 255);
    return ResultArt::texture(*app(), square);
}

// Lists the puppets in rank order, leaving out those already gone or queued to be freed; outside
// the tree the list is empty.
std::vector<Control*> Celebration::puppets() const
{
    std::vector<Control*> out;
    if (!is_in_tree())
        return out;
    for (const Participant& p : m_participants)
        if (Control* puppet = p.puppet.get(); puppet != nullptr && !puppet->is_queued_for_free())
            out.push_back(puppet);
    return out;
}

std::vector<Control*> Celebration::group(App& app, std::string_view name)
{
    std::vector<Control*> out;
    if (name != PUPPET_GROUP || app.screen() == nullptr)
        return out;
    collect_celebrations(*app.screen(), out);
    return out;
}

void Celebration::on_exit()
{
    // Makes a waiting entrance() or cycle_banner() stop at its next check, even if the node has
    // been put back into a tree by then.
    ++m_generation;
}

bool Celebration::current(int generation) const
{
    return generation == m_generation && is_in_tree() && !is_queued_for_free();
}

void Celebration::on_update(double dt)
{
    if (!m_dancing)
        return;
    m_dance_time += dt;
    for (Participant& p : m_participants) {
        Control* puppet = p.puppet.get();
        if (puppet == nullptr)
            continue;
        // The absolute sine makes two hops in each arm cycle, while the halved phase leans the
        // body one way for one arm cycle and the other way for the next. The arms swing between
        // 125 and 175 degrees, the right one 0.8 radians ahead.
        const double phi = m_dance_time * DANCE_RATE * p.speed + p.phase;
        const float s = static_cast<float>(std::sin(phi));
        puppet->set_position({ p.lane_x, p.base_y - std::fabs(s) * DANCE_BOB_PX + PUPPET_H });
        puppet->set_rotation(static_cast<float>(std::sin(phi / 2)) * DANCE_SWAY_DEG * DEG);
        if (Control* left = p.left_arm.get())
            left->set_rotation(-(150.0f + 25.0f * s) * DEG);
        if (Control* right = p.right_arm.get())
            right->set_rotation((150.0f + 25.0f * static_cast<float>(std::sin(phi + 0.8))) * DEG);
    }
}

// Pops the puppets in from the last rank to the first, so the winner appears last; the generation
// is checked again after each wait because the node may have left the tree meanwhile.
Task<void> Celebration::entrance(int generation)
{
    co_await timer_seconds(ENTRANCE_DELAY_SEC);
    if (!current(generation))
        co_return;
    for (int rank = static_cast<int>(m_participants.size()) - 1; rank >= 0; --rank) {
        if (Control* puppet = m_participants[static_cast<size_t>(rank)].puppet.get()) {
            puppet->set_scale({ POP_SCALE, POP_SCALE });
            Tween::create(*puppet)->scale_to({ 1, 1 }, POP_SEC, { Curve::ELASTIC, EaseMode::EASE_OUT });
        }
        if (rank == 0)
            break;
        co_await timer_seconds(ENTRANCE_STEP_SEC);
        if (!current(generation))
            co_return;
    }
    // The dance may start while the winner is still popping in, since it sets position and
    // rotation and the pop changes only scale.
    m_dancing = true;
    start(cycle_banner(generation));
}

void Celebration::show_in_banner(const Participant& p)
{
    // Only an absent suffix gets the default; one set to an empty string stays empty.
    const std::string suffix = m_options.score_suffix.value_or("分");
    m_banner_text->set_text(p.title + "\u3000" + std::to_string(static_cast<long long>(p.score)) + " " + suffix);
    m_banner_icon->set_texture(p.icon);
    m_banner_icon->set_visible(p.icon != nullptr);
    // Indexed by rank, so m_banner_faces needs an entry for each participant, null where there is
    // no face.
    const auto& face = m_banner_faces[static_cast<size_t>(p.rank)];
    m_banner_face->set_texture(face);
    m_banner_face->set_visible(face != nullptr);
    ++m_banner_steps;
}

Task<void> Celebration::cycle_banner(int generation)
{
    // Never zero here, which the modulo below needs: setup() returns before starting the entrance
    // when no participant is left.
    const size_t n = m_participants.size();
    for (size_t index = 0; current(generation); ++index) {
        show_in_banner(m_participants[index % n]);
        auto in = Tween::create(*m_banner);
        in->fade_to(1.0f, BANNER_FADE_SEC);
        // Waits frame by frame rather than for the fade's whole length, so the coroutine ends soon
        // after the generation changes.
        while (in->is_running() && current(generation))
            co_await next_frame();
        // A lone participant's banner stays up after its fade-in, as there is nobody to switch to.
        if (!current(generation) || n == 1)
            co_return;
        co_await timer_seconds(BANNER_CYCLE_SEC);
        if (!current(generation))
            co_return;
        auto out = Tween::create(*m_banner);
        out->fade_to(0.0f, BANNER_FADE_SEC);
        while (out->is_running() && current(generation))
            co_await next_frame();
    }
}

} // namespace tlw

/*
 * Shows one game's layout program: on_enter reads the JSON, builds the layers and places a first
 * batch of targets, and on_update replaces the batch at the program's interval and moves a cursor
 * that scores by touching targets. Beside this a coroutine may take screenshots at set times and
 * then quit the app. The two meet in m_touch_allowed, which the coroutine sets after its second
 * picture and move_cursor() reads. A clean run places no targets and leaves on_update idle.
 */
#include "shell/LayoutPreview.h"

#include "platform/AppFolders.h"
#include "platform/Files.h"
#include "platform/ProgramArguments.h"
#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/AudioStream.h"
#include "runtime/Canvas.h"
#include "runtime/Image.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/Texture.h"
#include "shell/DotBurst.h"
#include "shell/LayoutTarget.h"
#include "platform/SafeName.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace fs = std::filesystem;

namespace {

constexpr float W = 1920.0f;
constexpr float H = 1080.0f;

// The program's centred frame (y up) to the screen (y down).
Vec2 to_screen(Vec2 p) { return { W / 2 + p.x, H / 2 - p.y }; }

// A layer of pictures stretched over the whole screen, in list order.
class PictureLayer : public Control {
public:
    explicit PictureLayer(std::string name)
        : Control(std::move(name))
    {
        set_rect({ 0, 0, W, H });
        set_pointer_policy(PointerPolicy::IGNORE);
    }
    // Must hold no null, as on_draw dereferences each entry; build() adds only pictures that
    // loaded.
    std::vector<std::shared_ptr<Texture>> pictures;

protected:
    void on_draw(Canvas& canvas) override
    {
        for (const auto& picture : pictures)
            canvas.draw_texture(*picture, { 0, 0, W, H });
    }
};

} // namespace

LayoutPreviewSetup LayoutPreviewSetup::beside_executable()
{
    LayoutPreviewSetup setup;
    setup.arguments = ProgramArguments::own();
    fs::path data = AppFolders::executable_folder() / "data";
    setup.programs = data / "Setting" / "TRILLOWEN";
    setup.media = data / "extracted";
    setup.shots = data / "shots" / "layout";
    return setup;
}

LayoutPreview::LayoutPreview(LayoutPreviewSetup setup)
    : Control(KEY)
    , m_setup(std::move(setup))
{
    set_rect({ 0, 0, W, H });
    set_pointer_policy(PointerPolicy::IGNORE);
    // Later arguments win.
    for (const std::string& arg : m_setup.arguments) {
        if (arg.rfind("game_id=", 0) == 0)
            m_game_id = arg.substr(8);
        else if (arg == "no_shot")
            m_no_shot = true;
        else if (arg == "clean")
            m_clean = true;
    }
}

LayoutPreview::~LayoutPreview() = default;

fs::path LayoutPreview::shot_path(const std::string& tag) const
{
    return m_setup.shots / (m_game_id + "_" + tag + ".png");
}

int LayoutPreview::alive_targets() const
{
    int alive = 0;
    for (const LayoutTarget* target : targets())
        alive += target->is_alive() ? 1 : 0;
    return alive;
}

std::vector<const LayoutTarget*> LayoutPreview::targets() const
{
    std::vector<const LayoutTarget*> out;
    // The node exists only after build(), so a preview whose program failed to load simply has no
    // targets.
    if (!m_targets)
        return out;
    // Targets queued for freeing may still be in the list; counting them would let a replaced
    // batch be touched and scored.
    for (const auto& child : m_targets->children())
        if (auto* target = dynamic_cast<const LayoutTarget*>(child.get()); target && !target->is_queued_for_free())
            out.push_back(target);
    return out;
}

void LayoutPreview::on_enter()
{
    // Entering the tree again must not build a second set of children or start a second capture.
    if (m_started)
        return;
    m_started = true;
    if (auto made = Files::make_folders(m_setup.shots); !made)
        Log::warn("[TLW] cannot make %s: %s", m_setup.shots.string().c_str(), made.error().c_str());
    if (!load())
        return; // idle: nothing built, no screenshot
    build();
    Log::info("[TLW] loaded '%s'  action=%s  guests/batch=%d  interval=%.1f  movement=%s  clean=%s", m_game_id.c_str(),
        log_safe(m_program->action).c_str(), m_program->number, m_program->regenerate_interval,
        log_safe(m_program->movement_as_written()).c_str(), m_clean ? "true" : "false");
    // "clean" outranks "no_shot": with both given, the clean picture is still taken and the app
    // quits.
    if (m_clean)
        start(clean_capture());
    else if (!m_no_shot)
        start(automatic_capture());
}

bool LayoutPreview::load()
{
    // The id comes from the arguments and becomes part of file and folder paths, so it is checked
    // before the first path is built from it. picture() and shot_path() rely on this check.
    if (!SafeName::is_component(m_game_id)) {
        Log::error("Cannot open JSON: %s", log_safe(m_game_id).c_str());
        return false;
    }
    fs::path path = m_setup.programs / (m_game_id + ".json");
    auto text = Files::read_text(path);
    if (!text) {
        Log::error("Cannot open JSON: %s", path.string().c_str());
        return false;
    }
    // The last argument turns exceptions off: malformed text gives a discarded value, which goes
    // to from_json like any other.
    auto parsed = nlohmann::ordered_json::parse(text.value(), nullptr, false);
    m_program = LayoutProgram::from_json(parsed);
    if (!m_program) {
        Log::error("Bad JSON: %s", path.string().c_str());
        return false;
    }
    return true;
}

void LayoutPreview::build()
{
    const LayoutProgram& program = *m_program;
    auto& background = add<PictureLayer>("background");
    m_background = &background;
    m_targets = &add<Node>("targets");
    m_bursts = &add<Node>("bursts");
    auto& foreground = add<PictureLayer>("foreground");
    m_foreground = &foreground;
    for (const std::string& name : program.bg_bottom_images)
        if (auto texture = picture(name))
            background.pictures.push_back(texture);
    for (const std::string& name : program.fg_bottom_images)
        if (auto texture = picture(name))
            foreground.pictures.push_back(texture);

    m_score_label = &add<Label>("score", "Score: 0");
    m_score_label->set_rect({ 40, 30, 900, 90 });
    m_score_label->set_font_size(56);
    m_score_label->set_text_color({ 255, 255, 255, 255 });
    m_score_label->set_outline(8);
    m_info = &add<Label>("info", "");
    m_info->set_rect({ 40, 1020, 1800, 50 });
    m_info->set_font_size(28);
    m_info->set_text_color({ 255, 255, 255, 179 });

    if (!program.joint_images.empty()) {
        // The sizes are percentages of the screen, each of its own axis: 10 by 10 gives a box of
        // 192 by 108 px.
        m_cursor_box = { program.joint_size_x / 100.0f * W, program.joint_size_y / 100.0f * H };
        m_cursor = &add<ImageRect>("cursor", picture(program.joint_images.front()));
        m_cursor->set_pointer_policy(PointerPolicy::IGNORE);
        // m_cursor_at is the cursor's centre, while the rectangle starts at its top left corner.
        m_cursor->set_rect({ m_cursor_at.x - m_cursor_box.x / 2, m_cursor_at.y - m_cursor_box.y / 2, m_cursor_box.x,
            m_cursor_box.y });
        m_cursor->set_visible(!m_clean);
    }

    if (!program.bg_music.empty()) {
        fs::path music = m_setup.media / m_game_id / "audio" / (program.bg_music.front() + ".ogg");
        // Music is optional: a refused name or a file that does not open leaves the preview
        // running without it.
        if (SafeName::is_component(program.bg_music.front() + ".ogg")) {
            if (auto stream = AudioStream::open_ogg_file(music.string())) {
                auto& player = add<AudioPlayer>("music", AudioRoute::MUSIC);
                player.set_stream(stream.value());
                player.set_loop(true);
                player.set_volume_db(-6);
                player.play();
            }
        }
    }

    m_grid = program.grid();
    if (!m_grid.is_empty())
        m_info->set_text(strf("grid %dx%d (%zu cells)  number=%d", m_grid.columns, m_grid.rows, m_grid.cells.size(),
            program.number));
    if (!m_clean)
        place_batch();
}

std::shared_ptr<Texture> LayoutPreview::picture(const std::string& name)
{
    // Only successes are kept, so a picture that failed is tried, and logged, again at the next
    // request.
    if (auto it = m_textures.find(name); it != m_textures.end())
        return it->second;
    if (!SafeName::is_component(name + ".png")) {
        Log::error("Missing texture: %s", log_safe(name).c_str());
        return nullptr;
    }
    fs::path path = m_setup.media / m_game_id / "textures" / (name + ".png");
    auto image = Image::load(path.string());
    Canvas* canvas = app() ? app()->canvas() : nullptr;
    if (!image || !canvas) {
        Log::error("Missing texture: %s", path.string().c_str());
        return nullptr;
    }
    auto texture = Texture::from_image(*canvas, image.value());
    if (!texture) {
        Log::error("Missing texture: %s", path.string().c_str());
        return nullptr;
    }
    m_textures[name] = texture.value();
    return texture.value();
}

void LayoutPreview::place_batch()
{
    // The old batch is queued for freeing, not removed on the spot, so the list is not changed
    // while it is walked.
    for (const auto& child : m_targets->children())
        child->free_later();
    // The shuffle below needs at least one cell: with none, size() - 1 would wrap round to a huge
    // index.
    if (m_grid.is_empty())
        return;
    std::vector<Vec2> cells = m_grid.cells;
    // A Fisher-Yates shuffle: each cell, from the last down, swaps with one at or before its own
    // place.
    for (size_t i = cells.size() - 1; i >= 1; --i)
        std::swap(cells[i], cells[next_int() % (i + 1)]);
    // Cells are dealt out in shuffled order, so targets share a cell only when there are more
    // targets than cells: with 5 cells, targets 0 and 5 do.
    for (int k = 0; k < m_program->number; ++k)
        place_target(cells[static_cast<size_t>(k) % cells.size()]);
}

void LayoutPreview::place_target(Vec2 cell)
{
    const LayoutProgram& program = *m_program;
    if (program.obj_images.empty())
        return;
    auto texture = picture(program.obj_images[next_int() % program.obj_images.size()]);
    if (!texture)
        return;
    // One r serves both axes, so width and height grow together. Between scales (10, 20) and (20,
    // 40), r = 0.5 gives 15 and 30, a box of 288 by 576 px. Both are percentages of the width, so
    // equal numbers make a square.
    float r = static_cast<float>(next_real());
    Vec2 s0 = program.scales[0];
    Vec2 s1 = program.scales.size() > 1 ? program.scales[1] : program.scales[0];
    Vec2 box { (s0.x + r * (s1.x - s0.x)) / 100.0f * W, (s0.y + r * (s1.y - s0.y)) / 100.0f * W };

    TargetMotion motion;
    motion.from = to_screen(cell);
    motion.to = motion.from;
    std::string movement = program.movement_name();
    if (movement == "SWAY" || movement == "LINESWAY") {
        // For draws from 0 to 1 this gives 15 to 25 degrees; the next draw picks the side.
        float angle = static_cast<float>(20.0 + (next_real() * 10.0 - 5.0));
        motion.sway_degrees = next_int() % 2 == 0 ? angle : -angle;
    }
    if (program.speed > 0) {
        // The end point is worked out in the program's y-up frame and converted afterwards. With
        // direction (1, 0) and a box 192 px wide the way is 1.5 * 2112 = 3168 px, more than the
        // screen's width, so the target leaves the screen from any cell on it.
        Vec2 end { cell.x + program.direction.x * 1.5f * (W + box.x), cell.y + program.direction.y * 1.5f * (W + box.y) };
        motion.to = to_screen(end);
        // The duration is a lower limit: with a duration of 3, speed 10 takes 5 s, while speed 25
        // would take 2 s and is held to 3.
        motion.travel_seconds = std::max(50.0 / program.speed, program.duration);
    } else {
        motion.stay_seconds = program.duration;
    }
    m_targets->add<LayoutTarget>(texture, box, motion);
}

void LayoutPreview::on_update(double dt)
{
    if (!m_program || m_clean)
        return;
    if (m_cursor)
        move_cursor();
    m_since_batch += dt;
    if (m_since_batch > m_program->regenerate_interval) {
        // Starting again from zero drops the overshoot, so one long frame brings one new batch and
        // not several.
        m_since_batch = 0;
        m_grid = m_program->grid();
        place_batch();
    }
}

// With screenshots on, the cursor stays at PARKED until touching is allowed and then chases the
// nearest live target; with them off, it follows the mouse and may touch at once.
void LayoutPreview::move_cursor()
{
    bool shots_on = !m_no_shot;
    if (shots_on && !m_touch_allowed) {
        m_cursor_at = PARKED;
    } else {
        // The goal stays at the middle of the screen when no target is alive.
        Vec2 goal { W / 2, H / 2 };
        if (shots_on) {
            float best = -1;
            for (const LayoutTarget* target : targets()) {
                if (!target->is_alive())
                    continue;
                float distance = (target->centre() - m_cursor_at).length();
                if (best < 0 || distance < best) {
                    best = distance;
                    goal = target->centre();
                }
            }
            // Each update closes the same fraction of the remaining gap, so the cursor slows down
            // as it gets near.
            m_cursor_at = m_cursor_at + (goal - m_cursor_at) * CURSOR_STEP;
        } else {
            m_cursor_at = app()->mouse_position();
        }
    }
    m_cursor->set_rect(
        { m_cursor_at.x - m_cursor_box.x / 2, m_cursor_at.y - m_cursor_box.y / 2, m_cursor_box.x, m_cursor_box.y });
    // A parked cursor touches nothing, which keeps the score at 0 in the first two pictures.
    if (!shots_on || m_touch_allowed)
        touch();
}

void LayoutPreview::touch()
{
    // targets() returns a list of its own, so queuing targets for freeing does not disturb this
    // loop. Its pointers are const for outside readers; the objects are this preview's own
    // children, hence the cast.
    for (const LayoutTarget* seen : targets()) {
        auto* target = const_cast<LayoutTarget*>(seen);
        if (!target->is_alive() || !target->overlaps(m_cursor_at, m_cursor_box))
            continue;
        target->leave();
        m_score += m_program->score;
        m_bursts->add<DotBurst>(target->centre(), m_rng);
        target->free_later();
    }
    m_score_label->set_text(strf("Score: %d", m_score));
}

Task<void> LayoutPreview::automatic_capture()
{
    co_await wait_seconds(FIRST_SHOT_SECONDS);
    co_await shoot("a_layout");
    co_await wait_seconds(SECOND_SHOT_SECONDS);
    co_await shoot("b_risen");
    // Set only after the second picture, so that the first two show the layout untouched and the
    // third shows it scored.
    m_touch_allowed = true;
    co_await wait_seconds(THIRD_SHOT_SECONDS);
    co_await shoot("c_scored");
    Log::info("[TLW] final score = %d  live guests = %d", m_score, alive_targets());
    // The exit code is 0 even when a picture could not be saved, as shoot() only logs a warning
    // and returns.
    app()->quit(0);
}

Task<void> LayoutPreview::clean_capture()
{
    co_await wait_seconds(CLEAN_SHOT_SECONDS);
    co_await shoot("clean");
    app()->quit(0);
}

// The tag is taken by value so that the coroutine holds its own copy across the wait for the next
// frame.
Task<void> LayoutPreview::shoot(std::string tag)
{
    co_await next_frame();
    std::string path = shot_path(tag).string();
    if (auto saved = app()->save_screenshot(path); !saved) {
        Log::warn("[TLW] screenshot %s failed: %s", path.c_str(), saved.error().c_str());
        co_return;
    }
    Log::info("[TLW] screenshot -> %s  (%dx%d)", path.c_str(), App::DESIGN_WIDTH, App::DESIGN_HEIGHT);
}

} // namespace tlw

/*
 * Hosts the bench as a screen: it wires a BenchRunner to the camera canvas, the status text and,
 * for a manual run, a column of option buttons. Entering builds everything once; after that each
 * update drives the runner, whose refresh callback recomposes the status text. Button presses go
 * straight to the runner, except the one that leaves the screen. The static helpers find the bench
 * folder without needing an instance.
 */
#include "lab/BenchMulti.h"

#include "common/Sensor.h"
#include "lab/BenchCanvas.h"
#include "lab/BenchPanelText.h"
#include "platform/AppFolders.h"
#include "platform/ProgramArguments.h"
#include "runtime/App.h"
#include "runtime/Button.h"
#include "runtime/Canvas.h"
#include "runtime/Label.h"
#include "sensing/SensorHost.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toolbar.h"

#include <system_error>

namespace tlw {

namespace {

constexpr ButtonColors BENCH_BUTTON { { 52, 62, 84, 255 }, { 40, 48, 66, 255 }, { 90, 90, 90, 255 },
    { 255, 255, 255, 60 }, 2 };

// One button. An empty `act` marks the leave button, which build_buttons() handles itself because
// leaving needs the screen and not just the runner.
struct Choice {
    const char* text;
    std::function<void(BenchRunner&)> act;
};

struct Row {
    const char* title; // "" for none
    std::vector<Choice> choices;
};

Choice option(const char* text, const char* key, int value)
{
    return { text, [key, value](BenchRunner& r) { r.set_option(key, value); } };
}

Choice resolution(const char* text, int w, int h)
{
    return { text, [w, h](BenchRunner& r) { r.set_resolution(w, h); } };
}

} // namespace

// The first argument starting with bench= wins. Trailing slashes are trimmed but one character
// always stays: bench=/tmp/run// gives /tmp/run, while bench=/ stays / and does not turn into an
// empty path.
std::filesystem::path BenchMulti::bench_root_of(const std::vector<std::string>& arguments)
{
    static const std::string prefix = "bench=";
    for (const auto& argument : arguments) {
        if (argument.rfind(prefix, 0) != 0)
            continue;
        std::string folder = argument.substr(prefix.size());
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
            folder.pop_back();
        return folder;
    }
    return AppFolders::documents() / "bench";
}

std::filesystem::path BenchMulti::bench_root() { return bench_root_of(ProgramArguments::own()); }

bool BenchMulti::plan_exists()
{
    std::error_code error;
    // With the error_code overload, a folder that cannot be examined counts as having no plan and
    // does not throw.
    return std::filesystem::exists(bench_root() / "plan.json", error);
}

BenchMulti::BenchMulti(BenchMultiSetup setup)
    : Control(std::string(KEY))
    , m_setup(std::move(setup))
{
    set_size({ App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
    set_pointer_policy(PointerPolicy::PASS_THROUGH);
}

BenchMulti::~BenchMulti() = default;

void BenchMulti::on_enter()
{
    // Entering again must not build a second runner or add the child controls twice.
    if (m_started)
        return;
    m_started = true;
    App& tree = *app();
    if (auto* toolbar = tree.service<Toolbar>())
        toolbar->apply_kind(Toolbar::Kind::NONE);
    m_sensor = tree.service<Sensor>();
    BenchRunnerSetup setup;
    setup.root = m_setup.root;
    setup.clock = m_setup.clock;
    setup.capture = [this] { return capture_frame(); };
    m_runner = std::make_unique<BenchRunner>(tree.service<SensorHost>(), m_sensor, std::move(setup));
    // Connected before start(), so that any refresh raised while starting already reaches
    // refresh_panel(), which tolerates a missing label.
    m_runner->on_refresh = [this] { refresh_panel(); };

    // Both callbacks run at draw time and read m_runner, so the runner has to exist before the
    // canvas does. The size comes from the last statistics and is 0 x 0 until they hold one.
    m_canvas = &add<BenchCanvas>(m_sensor, [this] { return m_runner->mirror(); }, [this] {
        const auto& last = m_runner->figures().last;
        return Vec2 { float(bench::number(last, "cap_w", 0)), float(bench::number(last, "cap_h", 0)) };
    });
    m_status = &add<Label>("bench_status", "");
    m_status->set_rect(STATUS_RECT);
    m_status->set_font_size(22);
    m_status->set_text_color(PANEL_TEXT);
    m_status->set_wrap(true);
    m_status->set_pointer_policy(PointerPolicy::IGNORE);

    m_runner->start();
    if (m_runner->manual())
        build_buttons();
    refresh_panel();
}

void BenchMulti::build_buttons()
{
    const std::vector<Row> rows {
        { "人數", { option("1", "max_users", 1), option("2", "max_users", 2), option("3", "max_users", 3) } },
        { "去背", { option("關", "matte", -1), option("聯集", "matte", 0), option("每人", "matte", 1),
                       option("全幅", "matte", 2), option("遮罩", "matte", 3) } },
        { "相機", { option("主鏡頭", "camera", 0), option("最廣", "camera", 1) } },
        { "解析度", { resolution("640×480", 640, 480), resolution("1280×720", 1280, 720),
                       resolution("1920×1080", 1920, 1080) } },
        { "模型", { option("full", "lite", 0), option("lite", "lite", 1) } },
        { "", { { "記錄 30 秒", [](BenchRunner& r) { r.record_manual(); } }, { "✕ 離開", nullptr } } },
    };
    auto& column = add<Control>("bench_buttons");
    column.set_rect(BUTTONS_RECT);
    column.set_pointer_policy(PointerPolicy::PASS_THROUGH);
    Theme theme;
    theme.font_size = 20;
    column.set_theme(theme);
    float y = 0;
    for (const Row& row : rows) {
        float x = 0;
        if (*row.title) {
            auto& title = column.add<Label>("row_title", row.title);
            title.set_rect({ 0, y + (ROW_HEIGHT - 28) / 2, ROW_TITLE_WIDTH, 28 });
            title.set_font_size(20);
            title.set_text_color(PANEL_TEXT);
            title.set_pointer_policy(PointerPolicy::IGNORE);
            x = ROW_TITLE_WIDTH;
        }
        // The buttons of a row share what the title leaves over, so a row with five choices has
        // narrower buttons than one with two. A row without a title uses the full width.
        const float width = (BUTTONS_RECT.w - x) / float(row.choices.size());
        for (const Choice& choice : row.choices) {
            auto& button = column.add<Button>(std::string("bench_") + choice.text, choice.text);
            button.set_rect({ x, y, width - 4, ROW_HEIGHT });
            button.set_colors(BENCH_BUTTON);
            // Copied because `rows` is gone when this method returns, long before a button is
            // pressed.
            auto act = choice.act;
            button.pressed.connect(lifetime(), [this, act] {
                if (act)
                    act(*m_runner);
                else
                    leave();
            });
            x += width;
        }
        y += ROW_HEIGHT + ROW_GAP;
    }
}

void BenchMulti::leave()
{
    // The runner is told first, while this screen is still the open one. Without a ScreenRegistry
    // the screen simply stays.
    m_runner->leave();
    if (auto* screens = app()->service<ScreenRegistry>())
        screens->open(std::string(LEAVE_TO));
}

void BenchMulti::on_update(double dt)
{
    ++m_fps_frames;
    m_fps_seconds += dt;
    // Averages over at least one second, so the division never meets zero: 30 frames in 1.2
    // seconds give 25. The figure then holds until the next full second.
    if (m_fps_seconds >= 1.0) {
        m_app_fps = m_fps_frames / m_fps_seconds;
        m_fps_frames = 0;
        m_fps_seconds = 0;
    }
    if (m_runner)
        m_runner->update(dt);
}

void BenchMulti::on_draw(Canvas& canvas) { canvas.fill_rect({ 0, 0, App::DESIGN_WIDTH, App::DESIGN_HEIGHT }, BACKGROUND); }

void BenchMulti::refresh_panel()
{
    if (m_status)
        m_status->set_text(BenchPanelText::compose(*m_runner, m_sensor ? m_sensor->user_count() : 0, m_app_fps));
}

// Gives the runner its screenshots, or nothing when the app has no frame to hand over.
std::optional<Image> BenchMulti::capture_frame()
{
    std::optional<FrameCapture> frame = app()->capture();
    if (!frame)
        return std::nullopt;
    Image image(frame->width, frame->height);
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            Color c = frame->pixel(x, y);
            // Forces every pixel opaque, so that leftover alpha in the frame does not make parts
            // of the screenshot see-through.
            c.a = 255;
            image.set_pixel(x, y, c);
        }
    return image;
}

} // namespace tlw

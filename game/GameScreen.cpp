/*
 * Builds the playing screen from the game's program and keeps its bodies, hands and score display
 * up to date. Entering the screen loads the program, chooses a body source, builds layers, HUD,
 * cursor, effects and guest streams, and then starts the flow. Results are shared through m_state,
 * which owns the body source, spawners and effects but holds nodes by weak reference, since the
 * tree owns those. Siblings added later lie on top, so nodes created late are put in place by
 * moving the others to the front. The update helpers turn the source's points into one player
 * entry per slot, from which the extra body views and palm sprites are fed.
 */
#include "game/GameScreen.h"

#include "common/HInput.h"
#include "common/Sensor.h"
#include "game/ChestScore.h"
#include "game/CoachHint.h"
#include "game/GamePlayRules.h"
#include "game/GameResult.h"
#include "game/ShotSeries.h"
#include "platform/ProgramArguments.h"
#include "platform/Files.h"
#include "platform/LocalClock.h"
#include "runtime/App.h"
#include "runtime/AsciiCase.h"
#include "runtime/AudioPlayer.h"
#include "runtime/Fonts.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/VideoPlayer.h"
#include "sensing/ActionTuning.h"
#include "sensing/AvatarView.h"
#include "sensing/LiveSource.h"
#include "sensing/MatteView.h"
#include "sensing/ReplaySource.h"
#include "sensing/RobustnessOverlay.h"
#include "sensing/SensorHost.h"
#include "sensing/SkeletonView.h"
#include "sensing/ZysbSource.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/UiSkin.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace tlw {

namespace {

// Added to the end of the parent's children, so the order of calls decides the stacking. A layer
// covers the whole screen and therefore ignores the pointer, which it would otherwise take from
// everything beneath it.
Control& full_screen_layer(Node& parent, const char* name)
{
    auto& layer = parent.add<Control>(name);
    layer.set_size({ GameScreen::W, GameScreen::H });
    layer.set_pointer_policy(PointerPolicy::IGNORE);
    return layer;
}

Label& hud_label(Node& parent, const char* name, Rect rect, int font_size, HAlign align)
{
    auto& label = parent.add<Label>(name);
    label.set_rect(rect);
    label.set_font_size(font_size);
    label.set_align(align, VAlign::CENTER);
    label.set_text_color({ 255, 255, 255, 255 });
    label.set_pointer_policy(PointerPolicy::IGNORE);
    return label;
}

// Half the descent of the label's font at `size` pixels (0 when no font opens).
float half_descent(App& app, const Label& label, int size)
{
    // SDL_ttf reports the descent as a negative number of pixels, hence the minus sign: a descent
    // of -10 gives 5.
    TTF_Font* font = app.fonts().font(label.resolved_theme().font, FontScript::MAIN, size);
    return font != nullptr ? static_cast<float>(-TTF_FontDescent(font)) / 2.0f : 0.0f;
}

// A full-screen picture in a layer.
void full_screen_picture(Node& layer, const std::shared_ptr<Texture>& texture)
{
    // A picture that could not be found arrives as null and leaves no node behind, so scene lists
    // may name missing art.
    if (!texture)
        return;
    auto& picture = layer.add<ImageRect>("Picture", texture, StretchMode::SCALE);
    picture.set_size({ GameScreen::W, GameScreen::H });
    picture.set_pointer_policy(PointerPolicy::IGNORE);
}

} // namespace

GameScreen::GameScreen()
    : Control("game")
{
    set_size({ W, H });
}

GameScreen::~GameScreen()
{
    // The streams free their guests with the tree; end them first so none
    // reaches a stream that is gone.
    for (auto& spawner : m_state.spawners)
        spawner->finish();
    if (m_state.fire_spawner)
        m_state.fire_spawner->finish();
}

GS& GameScreen::gs() const
{
    // Dereferences the service without a test. on_enter checks that it is registered before set_up
    // runs, and the building methods rely on that check.
    return *app()->service<GS>();
}

void GameScreen::on_enter()
{
    if (app()->service<GS>() == nullptr) {
        Log::error("[TLW] game screen without the session record");
        return;
    }
    set_up();
}

// Runs the whole construction once, in an order that later steps depend on: the program first,
// then what is derived from its action, then the body source, the scene and finally the flow.
// Without a program it shows a message and stops, so the flow never starts on a half-built screen.
void GameScreen::set_up()
{
    const int64_t started = LocalClock::msec();
    // The fixed seed makes the random draws repeat from one game to the next. Effects and guest
    // streams draw from this one generator, so an extra draw in either shifts what the other gets.
    m_state.rng.seed(12345);
    if (ShotSeries::asked(ProgramArguments::own()))
        add<ShotSeries>();
    GS& g = gs();
    auto* paths = app()->service<Paths>();
    if (paths != nullptr)
        m_state.data = TProgram::load_game(*paths, &g, g.game_id);
    // Also reached when the Paths service is absent, as the data then stays empty.
    if (m_state.data.empty()) {
        show_no_program();
        return;
    }

    auto& s = m_state;
    s.guest = TProgram::field(s.data, "Guest");
    // The length of this list is the number of slots from here on; _tracked_players drops bodies
    // whose index lies beyond it. A max_user of 10 gives six entries.
    s.scores.assign(static_cast<size_t>(GamePlayRules::slot_count(g.max_user)), 0);
    const auto& user = TProgram::field(s.data, "User");
    s.action = TProgram::text(TProgram::field(user, "Action"), "Touch");
    s.response = TProgram::text(TProgram::field(TProgram::field(s.data, "Scene"), "Response"), "REALTIME");
    s.is_grab_game = TProgram::is_grab(s.action);
    s.mode = GamePlayRules::mode_of(s.action);

    // Only exercise games need a detector and the input signal. In a collision game zyib_name
    // stays empty, which later steps read as having no exercise to reset.
    if (s.mode == "action") {
        ActionDetector detector;
        // The detector is kept only when it accepts the action; otherwise s.detector is left as it
        // was.
        if (detector.setup(s.action))
            s.detector = detector;
        s.zyib_name = ActionTuning::zyib_of_action(s.action);
        if (auto* input = app()->service<HInput>()) {
            // The handler captures this screen, so the connection is bound to the screen's
            // lifetime; an event arriving after its end would otherwise use a destroyed object.
            input->action.connect(lifetime(), [this](const ActionEvent& e) {
                _on_hinput_action(e.person_id, e.name, e.stage, e.progress, e.value);
            });
        }
    }
    auto* host = app()->service<SensorHost>();
    // Has to follow the action block, because the tuning is chosen by the zyib_name set there.
    if (auto* tuning = app()->service<ActionTuning>())
        s.tuning = tuning->apply(host, s.zyib_name);

    // The report and the repetition statistics live outside this screen and may still hold an
    // earlier game's values, so both are cleared before play.
    g.comp_report = "";
    if (!s.zyib_name.empty() && host != nullptr)
        host->reset_rep_stats(s.zyib_name);
    g.start_time_iso = GameResult::now_iso_local();

    // The source comes before the scene: replay_active decides there whether a body view, the
    // score plaque and linked joint sprites are built.
    choose_body_source();
    build_scene();
    Log::info("[loadms] %s %lld", g.game_id.c_str(), static_cast<long long>(LocalClock::msec() - started));

    // Added after the scene because it needs the body view. In this case choose_body_source has
    // always made a ZysbSource, so the cast finds its type.
    if (g.live && !g.udp) {
        auto& overlay = add<RobustnessOverlay>();
        overlay.attach(dynamic_cast<ZysbSource*>(s.replay.get()), s.skeleton_view.get());
    }
    start(_flow());
}

void GameScreen::show_no_program()
{
    auto& message = full_screen_layer(*this, "NoProgram");
    auto& label = hud_label(message, "NoProgramLabel", { 560, 500, 800, 80 }, 48, HAlign::CENTER);
    label.set_outline(4);
    label.set_text(I18n::text(*app(), "game/no_config", "（此遊戲沒有設定檔）"));
}

// Picks one source by precedence: the live sensor, then UDP, then a replay file. When the chosen
// one fails there is no second try: replay stays null, replay_active is not set, and the game is
// built without a body view.
void GameScreen::choose_body_source()
{
    GS& g = gs();
    auto& s = m_state;
    if (g.live && !g.udp) {
        auto* sensor = app()->service<Sensor>();
        s.replay = std::make_unique<ZysbSource>(sensor);
        // Set even when the sensor is absent or inactive, so the body view is still built; the log
        // line tells the cases apart.
        s.replay_active = true;
        Log::info("[TLW] LIVE sensor via ZYSB (%s, active=%s)", sensor ? sensor->backend_name().c_str() : "none",
            sensor && sensor->is_active() ? "true" : "false");
        return;
    }
    if (g.live && g.udp) {
        auto source = std::make_unique<LiveSource>(*app());
        // The source moves into m_state only once it has started. After a failed bind it is
        // destroyed at the end of this block.
        if (source->start(LiveSource::PORT)) {
            s.replay = std::move(source);
            s.replay_active = true;
            Log::info("[TLW] DEV-LEGACY sensor on UDP 9009 (not the product path)");
        } else {
            Log::error("UDP bind failed (9009)");
        }
        return;
    }
    if (!g.replay_file.empty()) {
        auto* paths = app()->service<Paths>();
        auto source = std::make_unique<ReplaySource>();
        const std::string path = paths ? paths->replay(g.replay_file) : "";
        if (!path.empty() && source->load_csv(path)) {
            Log::info("[TLW] replay '%s' %d frames, %.1fs", g.replay_file.c_str(),
                static_cast<int>(source->frames().size()), source->duration());
            // A recorded body counts as tracked and plays for slot 0. Both are set before the
            // source is shared, so no reader sees it without them.
            source->tracked = true;
            source->p0_slot = 0;
            s.replay = std::move(source);
            s.replay_active = true;
        } else {
            Log::error("replay load failed: %s", g.replay_file.c_str());
        }
    }
}

// The order of the calls is the order of the layers, from the background up to the overlay and
// coach. The background must also precede the cursor, because build_background creates the body
// view that build_link_sprites places its sprites under.
void GameScreen::build_scene()
{
    auto& s = m_state;
    s.background_layer = full_screen_layer(*this, "BackgroundLayer").weak_as<Control>();
    s.guest_layer = add<Node>("GuestLayer").weak();
    s.effect_layer = add<Node>("EffectLayer").weak();
    s.foreground_layer = full_screen_layer(*this, "ForegroundLayer").weak_as<Control>();
    build_hud();
    build_background();
    build_cursor();
    build_music();
    // The effects receive a callback into this screen and a pointer to its generator, so they must
    // not outlive either.
    s.effects = std::make_unique<Effects>(s.effect_layer, [this](const std::string& name) { return _tex(name); }, &s.rng);
    s.effects->setup(s.data);
    build_streams();
    s.overlay = full_screen_layer(*this, "Overlay").weak_as<Control>();
    if (ActionTuning::coachable(s.zyib_name)) {
        auto& coach = add<CoachHint>();
        coach.action_name = s.zyib_name;
        if (auto* tuning = app()->service<ActionTuning>())
            coach.hints_on = tuning->hints_on();
        s.coach = coach.weak_as<CoachHint>();
    }
}

// Two layouts exist. With banner art, the digits stand on picture plates and need no outline;
// without it, they are outlined to stay readable on any background. banner_hud records the choice
// because show_score formats the number differently for each.
void GameScreen::build_hud()
{
    auto& s = m_state;
    auto& hud = full_screen_layer(*this, "HUD");
    s.hud = hud.weak_as<Control>();
    s.score_caption = I18n::text(*app(), "tlw/score_caption", "分數");
    std::shared_ptr<Texture> banner = UiSkin::tex(*app(), "BackGroundImage", "UpBanner-gradient");
    if (!banner)
        banner = UiSkin::tex(*app(), "BackGroundImage", "UpBanner");
    s.banner_hud = banner != nullptr;
    if (s.banner_hud) {
        auto& strip = hud.add<ImageRect>("Banner", banner, StretchMode::SCALE);
        strip.set_rect({ 0, 0, W, 100 });
        strip.set_opacity(141.0f / 255.0f);
        if (auto plate = UiSkin::tex(*app(), "BackGroundImage", "TimeLift"))
            hud.add<ImageRect>("TimePlate", plate, StretchMode::SCALE).set_rect({ 0, 2.75f, 200, 150 });
        if (auto plate = UiSkin::tex(*app(), "BackGroundImage", "Score"))
            hud.add<ImageRect>("ScorePlate", plate, StretchMode::SCALE).set_rect({ 810, 2.75f, 300, 150 });
        // Raised by half the font's descent so that the digits sit on the plates.
        auto& timer = hud_label(hud, "Timer", { 116.77f - 80, 77.75f - 25, 160, 50 }, 40, HAlign::CENTER);
        // The shift is made after the label exists, since the font comes from its resolved theme.
        timer.set_position(timer.position() - Vec2 { 0, half_descent(*app(), timer, 40) });
        s.timer_label = timer.weak_as<Label>();
        // The rectangle is written as centre minus half the size: x = 1021.78 - 130 = 891.78, y =
        // 77.75 - 30 = 47.75. The centre height of 77.75 is that of the plate, 2.75 + 150 / 2, so
        // change both together.
        auto& score = hud_label(hud, "Score", { 1021.78f - 130, 77.75f - 30, 260, 60 }, 60, HAlign::CENTER);
        score.set_position(score.position() - Vec2 { 0, half_descent(*app(), score, 60) });
        s.score_label = score.weak_as<Label>();
        s.notification_label = hud_label(hud, "Notification", { 360, 190, 1200, 60 }, 40, HAlign::CENTER)
                                   .weak_as<Label>();
    } else {
        auto& timer = hud_label(hud, "Timer", { 40, 28, 240, 70 }, 56, HAlign::LEFT);
        timer.set_outline(4);
        s.timer_label = timer.weak_as<Label>();
        auto& score = hud_label(hud, "Score", { 1560, 28, 320, 70 }, 56, HAlign::RIGHT);
        score.set_outline(4);
        s.score_label = score.weak_as<Label>();
        auto& note = hud_label(hud, "Notification", { 360, 120, 1200, 60 }, 40, HAlign::CENTER);
        note.set_outline(4);
        s.notification_label = note.weak_as<Label>();
    }
    s.timer_label->set_text("00:00");
    show_score();
}

void GameScreen::show_score()
{
    auto& s = m_state;
    // Stored before the label test, so the score stays current even when the label is gone. A
    // score of 12 shows as "12" on the plate, else after the caption and a space.
    s.score = _top_score();
    if (!s.score_label)
        return;
    const std::string number = std::to_string(s.score);
    s.score_label->set_text(s.banner_hud ? number : s.score_caption + " " + number);
}

void GameScreen::build_background()
{
    auto& s = m_state;
    GS& g = gs();
    auto* paths = app()->service<Paths>();
    const auto& scene = TProgram::field(s.data, "Scene");
    Control& background = *s.background_layer;
    if (paths != nullptr) {
        for (const auto& name : TProgram::list(TProgram::field(scene, "BGVideo"))) {
            const std::string path = paths->video(g.game_id, TProgram::text(name));
            // A missing video is skipped with a warning and the remaining names are still tried.
            if (path.empty() || !Files::is_file(path)) {
                Log::warn("BGVideo missing: %s", path.c_str());
                continue;
            }
            auto& video = background.add<VideoPlayer>("BGVideo");
            video.set_size({ W, H });
            video.set_pointer_policy(PointerPolicy::IGNORE);
            // The player is already in the tree when opening fails, so it has to be removed again,
            // or an empty node would stay in the background.
            if (!video.open(path)) {
                Log::warn("BGVideo missing: %s", path.c_str());
                video.free_later();
                continue;
            }
            video.set_loop(true);
            video.play();
        }
    }
    // A first bottom picture much taller than wide is the strip, drawn alone;
    // otherwise every bottom picture is stretched full screen.
    const auto bottoms = TProgram::list(TProgram::field(scene, "BGBottomImage"));
    // Loaded ahead of the loop because its size decides between strip and stretched pictures; the
    // loop then reuses it for index 0.
    auto first_bottom = bottoms.empty() ? nullptr : _tex(TProgram::text(bottoms.front()));
    if (first_bottom && BackgroundStrip::is_strip(first_bottom->size())) {
        s.bg_strip.build(background, first_bottom);
    } else {
        for (size_t i = 0; i < bottoms.size(); ++i)
            full_screen_picture(background, i == 0 ? first_bottom : _tex(TProgram::text(bottoms[i])));
    }
    for (const auto& name : TProgram::list(TProgram::field(scene, "BGNormalImage")))
        full_screen_picture(background, _tex(TProgram::text(name)));
    for (const char* key : { "FGBottomImage", "FGNormalImage" }) {
        for (const auto& name : TProgram::list(TProgram::field(scene, key)))
            full_screen_picture(*s.foreground_layer, _tex(TProgram::text(name)));
    }
    // Without a body source there is nobody to draw or to carry a plaque, so neither is built.
    if (s.replay_active) {
        build_body_view();
        build_chest_score();
    }
}

void GameScreen::build_chest_score()
{
    auto& s = m_state;
    auto& plaque = add<ChestScore>();
    // Right below the HUD: the HUD and every layer above it move up past it.
    std::vector<Node*> later;
    // The nodes are collected before any is moved, as moving them changes the list being walked.
    // With A, HUD, X, plaque the list is HUD, X; moving these in turn gives A, plaque, HUD, X,
    // which keeps their own order.
    for (size_t i = s.hud->index_in_parent(); i < children().size(); ++i) {
        if (children()[i].get() != &plaque)
            later.push_back(children()[i].get());
    }
    for (Node* node : later)
        node->move_to_front();
    // Stays empty when the path is empty or the picture cannot be read; the plaque is set up
    // either way.
    std::optional<Image> picture;
    const std::string path = UiSkin::file_path(*app(), "BackGroundImage", "Score");
    if (!path.empty()) {
        auto loaded = Image::load(path);
        if (loaded)
            picture = std::move(loaded.value());
        else
            Log::warn("[TLW] score plaque picture unreadable: %s", path.c_str());
    }
    const auto& user = TProgram::field(s.data, "User");
    plaque.setup(picture, _tex(TProgram::text(TProgram::field(user, "WinnerImage"))));
    plaque.set_winner(true);
    s.chest_score = plaque.weak_as<ChestScore>();
}

void GameScreen::build_body_view()
{
    // Camera mode 3 shows the paper doll, 2 the video avatar, any other the skeleton.
    std::unique_ptr<BodyView> view;
    switch (gs().camera_mode) {
    case 3:
        view = std::make_unique<AvatarView>();
        break;
    case 2:
        view = std::make_unique<MatteView>();
        break;
    default:
        view = std::make_unique<SkeletonView>();
        break;
    }
    view->set_name("BodyView");
    // Taken before the pointer is moved into the tree, because `view` is null afterwards.
    BodyView& ref = *view;
    add_child(std::move(view));
    // Right above the background layer: every later layer moves up past it, in order.
    std::vector<Node*> later;
    const size_t background_index = m_state.background_layer->index_in_parent();
    for (size_t i = background_index + 1; i < children().size(); ++i) {
        if (children()[i].get() != &ref)
            later.push_back(children()[i].get());
    }
    for (Node* node : later)
        node->move_to_front();
    // Holds whichever of the three views was made, so users of skeleton_view may rely only on
    // BodyView.
    m_state.skeleton_view = ref.weak_as<BodyView>();
}

// Sorts the joint pictures into open and closed hands, works out the sprite size, and then makes
// either linked sprites or a single hidden cursor. Further palms are added by _update_palms when
// players appear.
void GameScreen::build_cursor()
{
    auto& s = m_state;
    const auto& user = TProgram::field(s.data, "User");
    std::vector<std::string> open_names;
    std::vector<std::string> closed_names;
    for (const auto& entry : TProgram::list(TProgram::field(user, "JointImage"))) {
        const std::string name = TProgram::text(entry);
        // The names are sorted by the text they contain: "HandGrab" and "hand_close" go to the
        // closed list, any other name to the open one.
        const std::string l = AsciiCase::lower(name);
        (l.find("grab") != std::string::npos || l.find("close") != std::string::npos ? closed_names : open_names)
            .push_back(name);
    }
    // A program with closed pictures alone uses them for the open hand too; otherwise there would
    // be no cursor at all.
    if (open_names.empty())
        open_names = closed_names;
    for (const auto& name : open_names) {
        if (auto texture = _tex(name))
            s.palm_open.push_back(texture);
    }
    // Null entries are kept here, unlike in the open list: _update_palms picks the closed picture
    // by joint position, so dropping one would shift those after it.
    for (const auto& name : closed_names)
        s.palm_closed.push_back(_tex(name));

    const auto& size = TProgram::field(user, "JointSize");
    // The sizes are percentages of the screen: an x of 15 makes the box 0.15 x W wide. A missing
    // coordinate counts as 15.
    const double sx = size.is_object() && size.contains("x") ? TProgram::number(size["x"], 15.0) : 15.0;
    const double sy = size.is_object() && size.contains("y") ? TProgram::number(size["y"], 15.0) : 15.0;
    const Vec2 box { static_cast<float>(sx / 100.0 * W), static_cast<float>(sy / 100.0 * H) };
    // A box with a side of 0 or less becomes empty, which tells fit_sprite to use the picture's
    // own size.
    s.cursor_box = box.x > 0 && box.y > 0 ? box : Vec2 {};
    if (s.replay_active && LinkedJointSprites::wanted(user)) {
        build_link_sprites(user);
        return;
    }
    if (s.palm_open.empty())
        return;
    if (s.is_grab_game && !s.palm_closed.empty())
        s.cursor_closed = s.palm_closed.front();
    Sprite* cursor = make_sprite(s.palm_open.front(), "Cursor");
    // CURSOR_START is the centre, while a position is the top left corner, hence the half size
    // taken off.
    cursor->set_position(CURSOR_START - cursor->size() * 0.5f);
    // Hidden until _update_palms adopts it as the first palm of slot 0 and shows it.
    cursor->hide();
    s.cursor = cursor->weak_as<Sprite>();
}

void GameScreen::build_link_sprites(const TProgram::Value& user)
{
    auto& s = m_state;
    // Linked sprites take the place of the cursor and the palms.
    s.palm_open.clear();
    s.palm_closed.clear();
    // Counted before the sprites are added, so indices below it are the nodes that were there
    // already.
    const size_t first_new = children().size();
    s.link_sprites.build(*this, user, [this](const std::string& name) { return _tex(name); });
    BodyView* view = s.skeleton_view.get();
    if (view == nullptr)
        return;
    // Just below the primary body view: it and everything after it move up past the sprites.
    std::vector<Node*> later;
    // With background, view, guests and new sprites S1, S2, first_new is 3: view and guests move
    // to the front, giving background, S1, S2, view, guests.
    for (size_t i = view->index_in_parent(); i < first_new; ++i)
        later.push_back(children()[i].get());
    for (Node* node : later)
        node->move_to_front();
}

// The tree owns the sprite; callers turn the returned pointer into a weak reference at once if
// they keep it.
Sprite* GameScreen::make_sprite(const std::shared_ptr<Texture>& texture, const std::string& name)
{
    auto& sprite = add<Sprite>(name, texture, StretchMode::SCALE);
    sprite.set_pointer_policy(PointerPolicy::IGNORE);
    sprite.set_opacity(PALM_ALPHA);
    fit_sprite(sprite);
    return &sprite;
}

void GameScreen::fit_sprite(Sprite& sprite) const
{
    // The centre is held while the size changes, so a new picture does not make the hand jump. A
    // 40 x 40 sprite at (100, 100) has its centre at (120, 120); resized to 60 x 60 it moves to
    // (90, 90).
    const Vec2 centre = sprite.position() + sprite.size() * 0.5f;
    if (m_state.cursor_box.x > 0 && m_state.cursor_box.y > 0)
        sprite.set_size(m_state.cursor_box);
    else if (sprite.texture())
        sprite.set_size({ static_cast<float>(sprite.texture()->width()), static_cast<float>(sprite.texture()->height()) });
    sprite.set_position(centre - sprite.size() * 0.5f);
}

void GameScreen::build_music()
{
    auto* paths = app()->service<Paths>();
    auto* assets = app()->service<Assets>();
    const auto music = TProgram::list(TProgram::field(TProgram::field(m_state.data, "Scene"), "BGMusic"));
    if (paths == nullptr || assets == nullptr || music.empty())
        return;
    // Only the first entry of the list is used. An unknown name or an unreadable file leaves the
    // game without music and adds no player.
    const std::string path = paths->ogg(gs().game_id, TProgram::text(music.front()));
    auto stream = path.empty() ? nullptr : assets->ogg_path(path);
    if (!stream)
        return;
    auto& player = add<AudioPlayer>("Music", AudioRoute::MUSIC);
    player.set_stream(std::move(stream));
    player.set_loop(true);
    // -6 dB is about half the amplitude.
    player.set_volume_db(-6.0);
    m_state.music_player = player.weak_as<AudioPlayer>();
}

// Makes a spawner for the main guest, for each pool entry and for the optional fire stream. One
// whose setup fails is dropped, so positions in s.spawners need not match those in the pool.
void GameScreen::build_streams()
{
    auto& s = m_state;
    auto lookup = [this](const std::string& name) { return _tex(name); };
    auto add_stream = [&](const TProgram::Value& def) -> std::unique_ptr<GuestSpawner> {
        auto spawner = std::make_unique<GuestSpawner>();
        if (!spawner->setup(def, *s.guest_layer, lookup, &s.rng))
            return nullptr;
        return spawner;
    };
    if (auto spawner = add_stream(s.guest))
        s.spawners.push_back(std::move(spawner));
    const auto pool = TProgram::list(TProgram::field(s.data, "GuestPool"));
    for (const auto& entry : pool) {
        if (auto spawner = add_stream(entry))
            s.spawners.push_back(std::move(spawner));
    }
    const auto& fire = TProgram::field(TProgram::field(s.data, "User"), "FIRE");
    // Kept apart from s.spawners, and it has no part in the full score, which GameScore sums from
    // Guest and GuestPool alone. The guest defaults are applied here before the definition reaches
    // setup.
    if (fire.is_object())
        s.fire_spawner = add_stream(TProgram::apply_guest_defaults(fire));
    // The first number counts the streams that were set up, the pool number the entries defined;
    // comparing them shows dropped ones.
    Log::info("[TLW] guest streams: %d (pool %d)%s", static_cast<int>(s.spawners.size()), static_cast<int>(pool.size()),
        s.fire_spawner ? " +fire" : "");
}

// Gives null for an empty name, a screen outside the tree, a missing service or an unknown
// picture, so callers have one case to test. The tree test comes first because the services are
// reached through app().
std::shared_ptr<Texture> GameScreen::_tex(const std::string& name) const
{
    if (name.empty() || !is_in_tree())
        return nullptr;
    auto* paths = app()->service<Paths>();
    auto* assets = app()->service<Assets>();
    if (paths == nullptr || assets == nullptr)
        return nullptr;
    const std::string path = paths->tex(gs().game_id, name);
    if (path.empty())
        return nullptr;
    return assets->tex_path(path);
}

int GameScreen::_primary_slot() const
{
    if (!m_state.replay)
        return 0;
    // A negative slot from the source counts as 0, so the result can serve as a slot number.
    return std::max(0, m_state.replay->p0_slot);
}

// Lists who is in play, one entry per slot. Bodies from a multi-body source are preferred;
// `primary` is the fallback when there are none, and an empty `primary` then gives an empty list.
std::vector<PlayerEntry> GameScreen::_tracked_players(const std::vector<Vec2>& primary) const
{
    std::vector<PlayerEntry> players;
    const int slots = static_cast<int>(m_state.scores.size());
    if (m_state.replay && m_state.replay->has_multi_points()) {
        const auto all = m_state.replay->multi_points();
        for (size_t i = 0; i < all.size(); ++i) {
            // The position in the list is the slot number, so gaps are skipped without
            // renumbering: bodies at 0 and 2 stay slots 0 and 2. Those without a score entry are
            // left out.
            if (!all[i] || static_cast<int>(i) >= slots)
                continue;
            PlayerEntry entry { static_cast<int>(i), {} };
            entry.pts.reserve(all[i]->size());
            for (Vec2 p : *all[i])
                entry.pts.push_back({ W - p.x, p.y });
            players.push_back(std::move(entry));
        }
        if (!players.empty())
            return players;
    }
    if (!primary.empty())
        players.push_back({ _primary_slot(), primary });
    return players;
}

// Shows the players other than the primary one, whom skeleton_view stands for. Views are reused by
// position, not tied to a slot, so each call sets the slot and the points again.
void GameScreen::_feed_extra_players()
{
    auto& s = m_state;
    const int primary = _primary_slot();
    size_t used = 0;
    // The video avatar's camera mode has no extra body views.
    const bool extras = gs().camera_mode != 2;
    for (const auto& player : s.players) {
        if (!extras)
            break;
        if (player.slot == primary)
            continue;
        // Makes a view when the pool is too short or its entry has been freed; a freed entry is
        // replaced in place so that the others keep their positions.
        if (used >= s.extra_views.size() || !s.extra_views[used]) {
            // Paper dolls beside a paper doll, skeletons otherwise.
            BodyView& view = gs().camera_mode == 3 ? static_cast<BodyView&>(add<AvatarView>())
                                                   : static_cast<BodyView&>(add<SkeletonView>());
            view.set_name("ExtraBodyView");
            if (used < s.extra_views.size())
                s.extra_views[used] = view.weak_as<BodyView>();
            else
                s.extra_views.push_back(view.weak_as<BodyView>());
        }
        BodyView& view = *s.extra_views[used];
        view.show();
        view.face_slot = player.slot;
        view.set_points(player.pts);
        ++used;
    }
    // Surplus views are hidden rather than freed, ready for the next player. In camera mode 2
    // `used` stays 0, so all of them are hidden.
    for (size_t i = used; i < s.extra_views.size(); ++i) {
        if (s.extra_views[i])
            s.extra_views[i]->hide();
    }
}

// Keeps a set of sprites for each slot, one per joint, and places them on the joints of the
// players now in s.players. That list must therefore be refreshed before the call.
void GameScreen::_update_palms(const std::vector<int>& joints)
{
    auto& s = m_state;
    // Also the way out when linked sprites are in use, since build_link_sprites empties the list;
    // it protects the remainders below from a division by 0 as well.
    if (s.palm_open.empty())
        return;
    std::vector<int> seen;
    for (const auto& player : s.players) {
        seen.push_back(player.slot);
        auto& set = s.palms[player.slot];
        while (set.size() < joints.size()) {
            // The cursor becomes the first palm of slot 0, so that hand is not drawn twice.
            if (player.slot == 0 && set.empty() && s.cursor) {
                set.push_back(s.cursor);
                continue;
            }
            // Pictures are dealt out in turn: with two pictures and three joints the sprites get
            // 0, 1, 0.
            const auto& texture = s.palm_open[set.size() % s.palm_open.size()];
            set.push_back(make_sprite(texture, "Palm")->weak_as<Sprite>());
        }
        for (size_t k = 0; k < joints.size(); ++k) {
            Sprite* sprite = set[k].get();
            const auto joint = static_cast<size_t>(joints[k]);
            // A source may deliver fewer points than the joint number needs, for example joint 11
            // with 10 points; that sprite is then left as it is.
            if (sprite == nullptr || joint >= player.pts.size())
                continue;
            std::shared_ptr<Texture> picture = s.palm_open[k % s.palm_open.size()];
            // A joint without a closed picture of its own keeps the open one while gripping.
            if (s.is_gripping && k < s.palm_closed.size() && s.palm_closed[k])
                picture = s.palm_closed[k];
            // The size is fitted again only on a change of picture, since without a cursor box it
            // depends on the picture.
            if (sprite->texture() != picture) {
                sprite->set_texture(picture);
                fit_sprite(*sprite);
            }
            sprite->show();
            sprite->set_position(player.pts[joint] - sprite->size() * 0.5f);
            sprite->move_to_front();
        }
    }
    // Players who have left keep their sprites, hidden, so that a return to the slot needs no new
    // nodes.
    for (auto& [slot, set] : s.palms) {
        if (std::find(seen.begin(), seen.end(), slot) != seen.end())
            continue;
        for (auto& sprite : set) {
            if (sprite)
                sprite->hide();
        }
    }
}

} // namespace tlw

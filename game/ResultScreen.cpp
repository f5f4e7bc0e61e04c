/*
 * Shows the result of a finished game and leads on to the next screen. build() takes the scores,
 * stars and activity ids from GS and picks the winner first, since the board, photo and stars
 * depend on it. It then adds the parts from the background up to the cover, and only after that
 * starts the fades, star pops, music and photo rotation that act on them. Coroutines outlive
 * single frames, so they check m_left or m_generation, which on_exit() changes. Buttons, the
 * countdown and the test ending leave through _go_gameroom() or _go_redo().
 */
#include "game/ResultScreen.h"

#include "game/AutoReturn.h"
#include "platform/Files.h"
#include "runtime/App.h"
#include "runtime/AudioPlayer.h"
#include "runtime/AudioStream.h"
#include "runtime/Button.h"
#include "runtime/ImageButton.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Texture.h"
#include "runtime/Tooltip.h"
#include "runtime/Tween.h"
#include "sensing/FaceStripReader.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/RoundedPanel.h"
#include "shell/SceneLoader.h"
#include "shell/ScreenRegistry.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

// A back curve runs past its target before settling, so a shrinking star dips slightly below its
// rest size and comes back.
constexpr Easing BACK_OUT { Curve::BACK, EaseMode::EASE_OUT };

Label& board_label(Control& parent, const char* name, Rect box, int font_size, Color color)
{
    auto& label = parent.add<Label>(name);
    label.set_rect(box);
    label.set_font_size(font_size);
    label.set_align(HAlign::LEFT, VAlign::CENTER);
    label.set_text_color(color);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    return label;
}

// A null texture is allowed for a box that gets its picture later, as the fade photo does. Like
// the other two helpers here it ignores the pointer, so decoration does not take clicks meant for
// a button.
ImageRect& picture(Node& parent, const char* name, Rect box, std::shared_ptr<Texture> texture, StretchMode mode)
{
    auto& image = parent.add<ImageRect>(name);
    image.set_rect(box);
    image.set_texture(std::move(texture));
    image.set_stretch_mode(mode);
    image.set_pointer_policy(PointerPolicy::IGNORE);
    return image;
}

Control& fill(Node& parent, const char* name, Rect box, Color color)
{
    auto& panel = parent.add<RoundedPanel>(name, color, 0.0f);
    panel.set_rect(box);
    panel.set_pointer_policy(PointerPolicy::IGNORE);
    return panel;
}

} // namespace

ResultScreen::ResultScreen()
    : Control(KEY)
{
    set_size({ W, H });
}

ResultScreen::~ResultScreen() = default;

// Needs the GS service. on_enter() builds nothing without it, so the buttons and tasks that come
// here are not created in that case.
GS& ResultScreen::gs() const { return *app()->service<GS>(); }

ResultScreen::Winner ResultScreen::winner_of(const std::vector<int64_t>& scores)
{
    Winner winner;
    for (size_t i = 0; i < scores.size(); ++i) {
        // The strict comparison leaves a tie with the lower slot: scores 3, 7, 7 make slot 1 the
        // winner. An empty list returns the Winner as constructed.
        if (scores[i] > winner.score) {
            winner.score = scores[i];
            winner.slot = static_cast<int>(i);
        }
    }
    return winner;
}

Rect ResultScreen::photo_box()
{
    // The opening inside the frame, as shares of FRAME_BOX, so the photo follows when the frame is
    // moved or resized. For a frame 100 wide the photo starts 6.69 in and is 85.91 wide.
    return { FRAME_BOX.x + 0.0669f * FRAME_BOX.w, FRAME_BOX.y + 0.0712f * FRAME_BOX.h, 0.8591f * FRAME_BOX.w,
        0.8505f * FRAME_BOX.h };
}

void ResultScreen::on_enter()
{
    if (app()->service<GS>() == nullptr)
        return;
    build();
}

void ResultScreen::on_exit()
{
    // Two signals for the coroutines: test_ending() looks at m_left, while rotate_photos() also
    // compares the generation it was started with, even in the middle of a fade.
    m_left = true;
    ++m_generation;
}

void ResultScreen::build()
{
    GS& g = gs();
    m_scores = g.result_scores;
    m_stars = g.result_stars;
    m_activity_ids = g.result_activity_ids;
    m_prescription = g.prescription_mode;
    m_winner = winner_of(m_scores);
    const auto slot = static_cast<size_t>(m_winner.slot);
    // The star list may be shorter than the score list; a missing entry counts as no stars.
    m_winner_stars = slot < m_stars.size() ? m_stars[slot] : 0;

    build_background();
    build_board();
    build_celebration();
    build_countdown();
    build_cover();
    start_fades();
    animate_stars();
    start_music();
    // The photo begins to appear halfway through the board's fade. Without a texture there is
    // nothing to show, so neither the fade nor the rotation starts.
    if (m_photo != nullptr && m_photo->texture() != nullptr) {
        Tween::create(*m_photo)->wait(COVER_FADE_SEC + BOARD_FADE_SEC / 2).fade_to(1.0f, 1.0);
        // With a single face the rotation would only fade the photo into itself.
        if (m_faces.size() > 1)
            start(rotate_photos(m_generation));
    }
    if (g.test_mode)
        start(test_ending());
}

void ResultScreen::build_background()
{
    if (auto art = ResultArt::tex(*app(), "BackGroundImage/BlankBackGround.png"))
        picture(*this, "BackGround", { 0, 0, W, H }, art, StretchMode::SCALE);
    else
        fill(*this, "BackGroundFallback", { 0, 0, W, H }, BACKGROUND_FALLBACK);
}

void ResultScreen::build_board()
{
    auto& board = add<Control>("Board");
    board.set_rect(BOARD_RECT);
    board.set_pointer_policy(PointerPolicy::PASS_THROUGH);
    board.set_opacity(0.0f);
    // Set before build_winner_photo() and build_coins(), which add their parts to m_board.
    m_board = &board;
    const Rect whole { 0, 0, BOARD_RECT.w, BOARD_RECT.h };
    if (auto art = ResultArt::tex(*app(), "Sprite/Quindrel_result.png"))
        picture(board, "BoardArt", whole, art, StretchMode::SCALE);
    else
        board.add<RoundedPanel>("BoardArt", Color { 255, 246, 228, 255 }, 36.0f).set_rect(whole);

    App& tree = *app();
    board_label(board, "MainTitle", { 47, 176, 700, 80 }, 56, TITLE_COLOR)
        .set_text(I18n::text(tree, "general/missioncomplete", "任務完成"));
    board_label(board, "ScoreTitle", { 47, 246, 700, 70 }, 36, TITLE_COLOR)
        .set_text(I18n::text(tree, "general/topscore", "最高得分"));
    board_label(board, "ScoreLabel", { 294, 227, 220, 100 }, 88, SCORE_COLOR)
        .set_text(std::to_string(static_cast<long long>(m_winner.score)));

    auto star = ResultArt::tex(tree, "Sprite/result_star.png");
    for (size_t i = 0; i < 3; ++i) {
        const std::string name = "Star" + std::to_string(i + 1);
        const Vec2 c = STAR_CENTRES[i];
        auto& node = picture(board, name.c_str(), { c.x - 45, c.y - 45, 90, 90 }, star, StretchMode::KEEP_ASPECT_CENTERED);
        // The pivot is the middle of the 90 pixel box, so the pop in animate_stars() scales the
        // star about its centre.
        node.set_pivot({ 45, 45 });
        node.set_position(c); // the pivot lies on the star's centre
        node.set_scale({ STAR_SCALES[i], STAR_SCALES[i] });
        // All three stars start unseen, and animate_stars() fades in only the earned ones.
        node.set_opacity(0.0f);
        m_star_nodes[i] = &node;
    }
    build_winner_photo();
    // In prescription mode the board offers no replay, only the way home.
    build_coins(!m_prescription);
}

// Gives pixels, which the celebration takes directly and strip_faces() turns into textures. The
// list is empty without an id or the Paths service, and faces without pixels are left out.
std::vector<Image> ResultScreen::strip_images(const std::string& activity_id, double fraction)
{
    std::vector<Image> faces;
    auto* paths = app()->service<Paths>();
    if (activity_id.empty() || paths == nullptr)
        return faces;
    for (const auto& face : FaceStripReader::top_faces(paths->activity_dir(activity_id), PROFILE_ROTATION_MAX)) {
        if (!face.image.is_empty())
            faces.push_back(ResultArt::masked(face.image, fraction));
    }
    return faces;
}

std::vector<std::shared_ptr<Texture>> ResultScreen::strip_faces(const std::string& activity_id, double fraction)
{
    std::vector<std::shared_ptr<Texture>> faces;
    // An entry is null when no texture could be made, so a list that is not empty does not prove
    // there is something to draw.
    for (const Image& face : strip_images(activity_id, fraction))
        faces.push_back(ResultArt::texture(*app(), face));
    return faces;
}

void ResultScreen::build_winner_photo()
{
    App& tree = *app();
    const auto slot = static_cast<size_t>(m_winner.slot);
    const std::string id = slot < m_activity_ids.size() ? m_activity_ids[slot] : std::string();
    // The sources are tried in order: the winner's strip from this game, the slot's best image in
    // the user profile folder, then the default picture. Each later one is read only while m_faces
    // is still empty.
    m_faces = strip_faces(id, ResultArt::ROUNDED_FACE);
    m_photo_source = "strip";
    if (m_faces.empty()) {
        m_photo_source = "best";
        auto* paths = tree.service<Paths>();
        if (paths != nullptr) {
            if (auto best = FaceStripReader::load_best_image(paths->user_profile_dir(), m_winner.slot))
                m_faces.push_back(ResultArt::texture(tree, ResultArt::masked(*best, ResultArt::ROUNDED_FACE)));
        }
    }
    if (m_faces.empty()) {
        // Names the last source tried, so it stays "default" even when that picture is missing too
        // and the photo has no texture.
        m_photo_source = "default";
        const Image face = ResultArt::image(tree, "Sprite/DefaultProfile.png");
        if (!face.is_empty())
            m_faces.push_back(ResultArt::texture(tree, ResultArt::masked(face, ResultArt::ROUNDED_FACE)));
    }
    m_photo = &picture(*m_board, "WinnerPhoto", photo_box(), m_faces.empty() ? nullptr : m_faces.front(),
        StretchMode::SCALE);
    m_photo->set_opacity(0.0f);
    // Added after the photo with the same box, so a new face can fade in on top of the old one.
    m_photo_fade = &picture(*m_board, "WinnerPhotoFade", photo_box(), nullptr, StretchMode::SCALE);
    m_photo_fade->set_opacity(0.0f);

    const Image frame = ResultArt::image(tree, "Sprite/Quindrel_winnerprofile.png");
    if (!frame.is_empty()) {
        // The cut comes before the mask, so the rounded corners belong to the cut piece and not to
        // the whole picture.
        const Image cut = frame.cropped(static_cast<int>(FRAME_CUT.x), static_cast<int>(FRAME_CUT.y),
            static_cast<int>(FRAME_CUT.w), static_cast<int>(FRAME_CUT.h));
        picture(*m_board, "WinnerFrame", FRAME_BOX, ResultArt::texture(tree, ResultArt::masked(cut, FRAME_CORNER_FRAC)),
            StretchMode::SCALE);
    }
}

// Both branches make a kind of BaseButton, and build_coins() relies on that when it casts the
// returned Control. A new branch must keep to it.
Control& ResultScreen::coin(const std::string& name, const std::string& art, float d, Vec2 centre, const std::string& text)
{
    const Rect box { centre.x - d / 2, centre.y - d / 2, d, d };
    BaseButton* button = nullptr;
    if (auto texture = ResultArt::tex(*app(), art)) {
        auto& image = m_board->add<ImageButton>(name, texture);
        image.set_rect(box);
        image.set_pivot({ d / 2, d / 2 });
        image.set_position(centre);
        button = &image;
    } else {
        // Without art the coin is a panel whose corner radius is half its size, so it looks like a
        // disc: 95 gives a radius of 47. The button over it has no colour of its own and only
        // darkens the disc while held.
        m_board->add<RoundedPanel>(name + "Coin", COIN_COLOR, std::floor(d / 2)).set_rect(box);
        auto& plain = m_board->add<Button>(name, text);
        plain.set_rect(box);
        ButtonColors colors;
        colors.normal = { 0, 0, 0, 0 };
        colors.held = { 0, 0, 0, 60 };
        colors.border_width = 0;
        plain.set_colors(colors);
        button = &plain;
    }
    Tooltip::attach(*button, text);
    return *button;
}

void ResultScreen::build_coins(bool redo)
{
    App& tree = *app();
    auto& home = coin("HomeButton", "Button/Home_orange.png", 95, { 271, 450 }, I18n::text(tree, "general/home", "回首頁"));
    static_cast<BaseButton&>(home).pressed.connect(lifetime(), [this] { _go_gameroom(); });
    if (!redo)
        return;
    auto& again = coin("RedoButton", "Button/RedoBTN.png", 143, { 434, 416 }, I18n::text(tree, "general/redo", "再玩一次"));
    static_cast<BaseButton&>(again).pressed.connect(lifetime(), [this] { _go_redo(); });
}

void ResultScreen::build_celebration()
{
    auto* paths = app()->service<Paths>();
    for (size_t i = 0; i < m_scores.size(); ++i) {
        // Slots without a positive score do not take part. The entry keeps the original slot
        // number, so it can differ from the entry's place in m_entries.
        if (m_scores[i] <= 0)
            continue;
        CelebrationEntry entry;
        entry.slot = static_cast<int>(i);
        entry.score = m_scores[i];
        entry.stars = i < m_stars.size() ? m_stars[i] : 0;
        const std::string id = i < m_activity_ids.size() ? m_activity_ids[i] : std::string();
        // The best image is read only for a slot without an activity id. An id whose strip yields
        // no face leaves the entry's list empty.
        if (!id.empty()) {
            entry.faces = strip_images(id, ResultArt::ROUND_FACE);
        } else if (paths != nullptr) {
            if (auto best = FaceStripReader::load_best_image(paths->user_profile_dir(), entry.slot))
                entry.faces.push_back(ResultArt::masked(*best, ResultArt::ROUND_FACE));
        }
        m_entries.push_back(std::move(entry));
    }
    auto& celebration = add<Celebration>();
    celebration.set_rect({ 0, 0, W, H });
    m_celebration = &celebration;
    celebration.setup(m_entries, celebration_options());
}

CelebrationOptions ResultScreen::celebration_options()
{
    App& tree = *app();
    CelebrationOptions options;
    const Image face = ResultArt::image(tree, "Sprite/DefaultProfile.png");
    // The fallback is optional: without the default picture the option keeps its initial value.
    if (!face.is_empty())
        options.fallback_face = ResultArt::masked(face, ResultArt::ROUNDED_FACE);
    options.champion_icon = ResultArt::tex(tree, "Sprite/award.png");
    options.award_icon = options.champion_icon;
    options.capsule = ResultArt::tex(tree, "zozuradi/02_counters/counter_big_bg.png");
    options.star_icon = ResultArt::tex(tree, "Sprite/result_star.png");
    const std::pair<const char*, const char*> titles[] = { { "complete", "完成獎" }, { "champion", "冠軍獎" },
        { "energy", "活力獎" }, { "persist", "堅持獎" }, { "joy", "歡樂獎" } };
    // The key serves twice: "joy" files the title under "joy" and looks up the text
    // "result/award_joy", with the Chinese title as the fallback.
    for (const auto& [key, fallback] : titles)
        options.award_titles[key] = I18n::text(tree, std::string("result/award_") + key, fallback);
    options.score_suffix = I18n::text(tree, "result/score_suffix", "分");
    return options;
}

void ResultScreen::build_countdown()
{
    auto& countdown = add<AutoReturn>();
    countdown.set_rect({ 1201, 1032, 700, 40 });
    countdown.set_align(HAlign::RIGHT, VAlign::CENTER);
    countdown.set_font_size(30);
    countdown.set_text_color(COUNTDOWN_COLOR);
    countdown.set_pointer_policy(PointerPolicy::IGNORE);
    countdown.gap_time = m_prescription ? AutoReturn::GAP_TIME_PRESCRIPTION : AutoReturn::GAP_TIME_RESULT;
    countdown.refresh();
    countdown.timesup.connect(lifetime(), [this] {
        // Records that the countdown, not a button, asked to leave.
        m_autoreturn_fired = true;
        _go_gameroom();
    });
    m_countdown = &countdown;
}

void ResultScreen::build_cover()
{
    // With or without art the cover is created, because start_fades() uses m_cover unchecked.
    if (auto art = ResultArt::tex(*app(), "BackGroundImage/QuindrelCover.png"))
        m_cover = &picture(*this, "Cover", { 0, 0, W, H }, art, StretchMode::SCALE);
    else
        m_cover = &fill(*this, "Cover", { 0, 0, W, H }, { 0, 0, 0, 255 });
}

void ResultScreen::start_fades()
{
    Control* cover = m_cover;
    // Hidden once it is fully transparent, so the invisible cover no longer takes part in the
    // screen.
    Tween::create(*cover)->fade_to(0.0f, COVER_FADE_SEC).call([cover] { cover->hide(); });
    Tween::create(*m_board)->wait(COVER_FADE_SEC).fade_to(1.0f, BOARD_FADE_SEC);
}

void ResultScreen::animate_stars()
{
    // The clamp keeps the index inside the three stars: a count of 5 lights 3, and -1 lights none.
    const int64_t count = std::clamp<int64_t>(m_winner_stars, 0, 3);
    for (int64_t i = 0; i < count; ++i) {
        ImageRect& star = *m_star_nodes[static_cast<size_t>(i)];
        const float rest = STAR_SCALES[static_cast<size_t>(i)];
        star.set_scale({ 2.1f * rest, 2.1f * rest });
        // Each star waits for the cover and the board, then one step more than the star before it.
        // The fade takes 70 per cent of the pop time, so the star is opaque before it comes to
        // rest.
        Tween::create(star)
            ->wait(COVER_FADE_SEC + BOARD_FADE_SEC + STAR_STEP_SEC * static_cast<double>(i))
            .fade_to(1.0f, 0.7 * STAR_POP_SEC)
            .parallel()
            .scale_to({ rest, rest }, STAR_POP_SEC, BACK_OUT);
    }
}

void ResultScreen::start_music()
{
    const std::string path = ResultArt::find(*app(), "UIResultDisplay/Mr_Turtle.mp3");
    // Music is optional: a missing, too short or undecodable file leaves the screen silent and the
    // rest unaffected.
    if (path.empty())
        return;
    auto bytes = Files::read_bytes(path);
    if (!bytes || bytes->size() < MIN_MUSIC_BYTES)
        return;
    auto stream = AudioStream::from_mp3_bytes(std::move(*bytes));
    if (!stream || *stream == nullptr || (*stream)->duration() <= 0.0)
        return;
    auto& music = add<AudioPlayer>("Bgm", AudioRoute::MUSIC);
    music.set_stream(*stream);
    music.set_loop(true);
    // About 0.4 of full amplitude, since 10 to the power of -8/20 is 0.398.
    music.set_volume_db(-8.0);
    music.play();
    m_music = &music;
}

Task<void> ResultScreen::rotate_photos(int generation)
{
    // By then the photo's own fade is over, as it began half a board fade earlier and lasts one
    // second. Two tweens therefore do not work on the photo at once.
    co_await timer_seconds(COVER_FADE_SEC + BOARD_FADE_SEC + 1.0);
    size_t shown = 0;
    while (true) {
        co_await timer_seconds(PROFILE_SWAP_INTERVAL_SEC);
        // Checked after the wait, because on_exit() may have run while the coroutine was
        // suspended.
        if (m_left || generation != m_generation)
            co_return;
        // Starts from face 0, which build_winner_photo() has already put up; three faces go 1, 2,
        // 0, 1.
        shown = (shown + 1) % m_faces.size();
        m_photo_fade->set_texture(m_faces[shown]);
        m_photo_fade->set_opacity(0.0f);
        auto fade = Tween::create(*m_photo_fade);
        fade->fade_to(1.0f, PROFILE_SWAP_FADE_SEC);
        while (fade->is_running() && generation == m_generation)
            co_await next_frame();
        if (generation != m_generation)
            co_return;
        // The order hides the swap: the lower photo takes the new face while the upper one still
        // covers it, and only then does the upper one turn transparent. The other way round the
        // old face would flash up.
        m_photo->set_texture(m_faces[shown]);
        m_photo_fade->set_opacity(0.0f);
        ++m_photo_changes;
    }
}

Task<void> ResultScreen::test_ending()
{
    co_await timer_seconds(TEST_WAIT_SEC);
    if (m_left)
        co_return;
    if (auto* assets = app()->service<Assets>())
        co_await assets->shoot(gs().game_id + "_result");
    // Asked again because the shot suspends the coroutine, and the screen may have been left
    // meanwhile.
    if (m_left)
        co_return;
    // A prescription run goes on to its own screen through _go_gameroom(); a single test game ends
    // the program with exit code 0.
    if (!gs().prescription_setting_key.empty())
        _go_gameroom();
    else
        app()->quit(0);
}

void ResultScreen::_go_gameroom()
{
    // Several triggers lead here, so a click or a countdown that arrives after the screen was left
    // does nothing.
    if (m_left || !is_in_tree())
        return;
    App& tree = *app();
    if (!gs().prescription_setting_key.empty()) {
        if (auto* screens = tree.service<ScreenRegistry>())
            screens->open("prescription");
        // Returns even without a registry, so a prescription run does not end up in the game room.
        return;
    }
    SceneLoader::go(tree, "gameroom", I18n::tr(tree, "loader/going_gameroom"));
}

void ResultScreen::_go_redo()
{
    // The same guard as in _go_gameroom(), so a late click cannot open a game over the next
    // screen.
    if (m_left || !is_in_tree())
        return;
    if (auto* screens = app()->service<ScreenRegistry>())
        screens->open("game");
}

} // namespace tlw

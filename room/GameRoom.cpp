/*
 * Builds the screen where a game is chosen and leads a pick through the settings panel to the game
 * screen. The catalogue is read first, because the category buttons, the cards and their order all
 * come from it. Choosing a category replaces the cards, whose icons then arrive a few per frame
 * from a queue. The panel's start signal runs the launch, and m_launching turns away further picks
 * and launches from then on. In test mode the room drives itself, takes a screenshot and quits.
 */
#include "room/GameRoom.h"

#include "platform/Files.h"
#include "platform/ProgramArguments.h"
#include "room/BadgeTooltip.h"
#include "room/GameBadges.h"
#include "room/GameTaxonomy.h"
#include "room/GamesManifest.h"
#include "room/RoomCard.h"
#include "room/RoomCategories.h"
#include "room/RoomChrome.h"
#include "room/RoomScrollBar.h"
#include "room/SettingsPanel.h"
#include "runtime/App.h"
#include "runtime/GridContainer.h"
#include "runtime/ImageButton.h"
#include "runtime/ImageRect.h"
#include "runtime/Label.h"
#include "runtime/Log.h"
#include "runtime/ScrollContainer.h"
#include "runtime/SolidRect.h"
#include "runtime/TextTrim.h"
#include "runtime/Tween.h"
#include "shell/Assets.h"
#include "shell/GS.h"
#include "shell/I18n.h"
#include "shell/Paths.h"
#include "shell/ScreenRegistry.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tlw {

GameRoomSetup GameRoomSetup::from_system()
{
    GameRoomSetup setup;
    // test_run() looks for the word "intensity" among these.
    setup.arguments = ProgramArguments::own();
    return setup;
}

GameRoom::GameRoom(GameRoomSetup setup)
    : Control(KEY)
    , m_setup(std::move(setup))
    , m_filter(RoomCategories::ALL)
{
    set_size({ App::DESIGN_WIDTH, App::DESIGN_HEIGHT });
}

GameRoom::~GameRoom() = default;

// Needs the room to be in the tree and GS to be registered; unlike the services that are checked
// for null elsewhere in the room, this one has no fallback.
GS& GameRoom::gs() const
{
    GS* found = app()->service<GS>();
    assert(found && "the game room needs GS");
    return *found;
}

void GameRoom::on_enter()
{
    // Coming back into the tree keeps the cards, the filter and the buttons from the first time.
    if (m_built)
        return;
    m_built = true;
    build();
}

void GameRoom::build()
{
    App& tree = *app();
    RoomChrome::build_header(*this, tree);
    read_catalogue();
    RoomChrome::build_category_column(*this, tree);
    build_categories();
    build_caption_and_logo();
    build_grid();
    // Needs the grid from build_grid() and the topics from read_catalogue().
    _populate();
    check_art();
    // Added after the grid so that the message lies over the cards.
    m_toast = &RoomChrome::add_label(*this, "toast", "", { 0, 990, 1920, 50 }, 32);
    m_toast->set_text_color(TOAST_COLOR);
    m_toast->hide();
    Log::info("[TLW] GameRoom: %d topics", static_cast<int>(m_topics.size()));
    if (gs().test_mode)
        start(test_run());
}

void GameRoom::read_catalogue()
{
    App& tree = *app();
    const Paths* paths = tree.service<Paths>();
    if (paths)
        m_rec_index = paths->replay_index();
    auto records = GamesManifest::read(paths ? paths->manifest : std::string());
    // An unreadable manifest leaves the topic list empty; the room is still built, without cards.
    if (!records)
        return;
    m_topics = std::move(*records);
    // Sorted once here; _populate() walks the list in this order for every category.
    GamesManifest::sort(m_topics, m_rec_index,
        [paths](const std::string& id) { return paths && paths->has_extracted(id); });
    if (auto* taxonomy = tree.service<GameTaxonomy>()) {
        std::map<std::string, nlohmann::json> index;
        for (const TopicRecord& t : m_topics)
            index[t.id] = t.act; // of a repeated id, the last in sorted order
        taxonomy->set_action_index(index);
    }
}

void GameRoom::build_caption_and_logo()
{
    App& tree = *app();
    m_user_bar = &RoomChrome::add_label(*this, "user_bar", current_user_caption(), { 560, 1026, 800, 42 }, 24);
    // The flat logo comes first, the sprite is the substitute with its own place and size, and
    // with neither the corner stays empty.
    if (auto logo = RoomChrome::flat_art(tree, "Logo-Trillowen")) {
        auto& image = add<ImageRect>("logo", logo);
        image.set_rect({ 1520, 948, 400, 132 });
        image.set_pointer_policy(PointerPolicy::IGNORE);
    } else if (auto sprite = UiSkin::tex(tree, "Sprite", "Quindrel_logo")) {
        auto& image = add<ImageRect>("logo", sprite, StretchMode::KEEP_ASPECT_CENTERED);
        image.set_rect({ 1770, 935, 132, 132 });
        image.set_pointer_policy(PointerPolicy::IGNORE);
    }
}

std::string GameRoom::current_user_caption() const
{
    App& tree = *app();
    // Trimmed for the test alone, so a name made of spaces counts as no user; the caption shows
    // the name as it was stored.
    const std::string name(TextTrim::trimmed(gs().user_name, TextTrim::LINE_SPACES));
    if (name.empty() || gs().user_name.starts_with("NULLUSER_"))
        return I18n::text(tree, "dialog/no_user_selected", "(尚未選擇個案)");
    return I18n::text(tree, "toolbar/current_user_prefix", "個案：") + gs().user_name;
}

// ---- categories ----

void GameRoom::build_categories()
{
    // Decided before the buttons exist; hide_empty_categories() applies it after the loop has made
    // them all.
    update_empty_categories(m_topics);
    const auto& all = RoomCategories::all();
    for (size_t k = 0; k < all.size(); ++k) {
        const std::string key(all[k].key);
        auto& button = add<ImageButton>("category_" + key);
        RoomChrome::dress_category(button, *app(), k);
        // The key is captured by value, because the handler outlives this turn of the loop.
        button.pressed.connect(lifetime(), [this, key] { _set_filter(key); });
        m_cat_buttons[key] = &button;
    }
    hide_empty_categories();
}

void GameRoom::update_empty_categories(const std::vector<TopicRecord>& all_topics)
{
    // No topics says nothing about single categories. Going on would mark each one that has codes
    // as empty, and a missing manifest would hide their buttons.
    if (all_topics.empty())
        return;
    m_empty_cats.clear();
    for (const RoomCategory& category : RoomCategories::all()) {
        // A category that lists no codes is not tied to certain games, so it is never marked
        // empty.
        if (category.codes.empty())
            continue;
        const bool any = std::any_of(all_topics.begin(), all_topics.end(),
            [&](const TopicRecord& t) { return category.holds(t.act); });
        if (any)
            continue;
        m_empty_cats.insert(std::string(category.key));
        Log::info("[TLW] category '%s' has no games — button hidden", std::string(category.key).c_str());
    }
}

void GameRoom::hide_empty_categories()
{
    for (const std::string& key : m_empty_cats)
        if (auto it = m_cat_buttons.find(key); it != m_cat_buttons.end())
            it->second->hide();
    restack_categories();
}

// Closes the gaps that hidden buttons leave: y advances only past visible ones. With the second
// category hidden, the third stands one CATEGORY_STEP below CATEGORY_TOP.
void GameRoom::restack_categories()
{
    float y = RoomChrome::CATEGORY_TOP;
    for (const RoomCategory& category : RoomCategories::all()) {
        auto it = m_cat_buttons.find(std::string(category.key));
        if (it == m_cat_buttons.end() || !it->second->is_visible())
            continue;
        it->second->set_position({ RoomChrome::CATEGORY_X, y });
        y += RoomChrome::CATEGORY_STEP;
    }
}

Control* GameRoom::category_button(const std::string& key) const
{
    auto it = m_cat_buttons.find(key);
    return it == m_cat_buttons.end() ? nullptr : it->second;
}

// Choosing the current category again also rebuilds the cards and returns the list to the top.
void GameRoom::_set_filter(const std::string& key)
{
    m_filter = key;
    _populate();
}

// ---- grid ----

void GameRoom::build_grid()
{
    m_scroll = &add<ScrollContainer>("scroll");
    m_scroll->set_rect(SCROLL_RECT);
    m_scroll->set_scroll_axes(false, true);
    ScrollBarStyle style;
    style.thickness = RoomScrollBar::WIDTH;
    m_scroll->set_bar_style(style);
    m_scroll->set_bar_visible(false); // its slot stays; the room draws its own bar over it
    m_grid = &m_scroll->content().add<GridContainer>("grid", COLUMNS);
    m_grid->set_gaps(GAP, GAP);
    const float grid_w = COLUMNS * RoomCard::CELL.x + (COLUMNS - 1) * GAP;
    // Rounded down to a whole pixel so that the cards do not start between two: 101 spare pixels
    // give an offset of 50, not 50.5.
    m_grid->set_position({ std::floor((m_scroll->viewport_size().x - grid_w) / 2), 0 });
    m_bar = &add<RoomScrollBar>(*m_scroll);
}

void GameRoom::_populate()
{
    // Entries still waiting belong to the cards about to be freed.
    m_icon_queue.clear();
    for (const auto& child : m_grid->children()) {
        child->hide(); // out of the layout at once; freed at the frame's end
        child->free_later();
    }
    // The old cards leave at the frame's end; new ones go after them in child order.
    const Paths* paths = app()->service<Paths>();
    const RoomCategory& category = RoomCategories::of(m_filter);
    for (const TopicRecord& t : m_topics) {
        if (!category.holds(t.act))
            continue;
        // Without Paths no game counts as playable, and a pick then ends in the toast.
        const bool playable = paths && paths->has_extracted(t.id);
        auto& card = m_grid->add<RoomCard>(t, playable, GamesManifest::has_recordings(m_rec_index, t.id));
        if (paths) {
            const std::string icon = paths->icon(t.id);
            // Only the path is queued here; load_icons() reads the picture later. The handle is
            // weak because a change of category can free the card before its turn.
            if (!icon.empty() && Files::is_file(icon))
                m_icon_queue.emplace_back(card.face().weak_as<ImageRect>(), icon);
        }
        // The action badge and the description tooltip, whose bubble lives in
        // the room so that it can reach beyond the scrolling grid.
        GameBadges::Options badges;
        badges.tooltip_host = this;
        GameBadges::attach(&card, t.id, t.act, badges);
        auto weak = card.weak_as<RoomCard>();
        // The topic is read from the card at the moment of the pick, so the handler keeps no
        // reference to the loop's `t`.
        card.pressed.connect(card.lifetime(), [this, weak] {
            if (RoomCard* picked = weak.get())
                _on_pick(picked->topic(), picked->is_playable(), *picked);
        });
    }
    // The new set may be shorter than the old scroll offset, so it starts at the top.
    m_scroll->set_scroll({ 0, 0 });
}

std::vector<RoomCard*> GameRoom::cards() const
{
    std::vector<RoomCard*> found;
    if (!m_grid)
        return found;
    // Right after _populate() the grid still holds the old cards until the frame's end; they are
    // left out here.
    for (const auto& child : m_grid->children())
        if (auto* card = dynamic_cast<RoomCard*>(child.get()); card && !card->is_queued_for_free())
            found.push_back(card);
    return found;
}

void GameRoom::on_exit()
{
    // The shared description bubble goes with the room.
    if (auto* tooltips = app()->service<BadgeTooltip>())
        tooltips->reset();
}

void GameRoom::on_update(double)
{
    load_icons();
}

void GameRoom::load_icons()
{
    auto* assets = app()->service<Assets>();
    int taken = 0;
    // Spreads the loading over frames so that filling the room does not stall one of them. Entries
    // whose card is gone do not use up the frame's share.
    while (taken < ICONS_PER_FRAME && !m_icon_queue.empty()) {
        // Moved into local values first, because the erase destroys the queue's entry.
        auto [face, path] = std::move(m_icon_queue.front());
        m_icon_queue.erase(m_icon_queue.begin());
        ImageRect* image = face.get();
        if (!image || image->is_queued_for_free())
            continue; // its card is gone
        // Counted before the load is tried, so the queue also drains at the same pace when a
        // picture fails or Assets is absent.
        ++taken;
        if (!assets)
            continue;
        if (auto texture = assets->tex_path(path))
            image->set_texture(texture);
    }
}

// ---- picking and launching ----

void GameRoom::show_toast(const std::string& text)
{
    m_toast->set_text(text);
    m_toast->show();
    // The timer of an earlier toast would hide this one too soon, so each toast gets its full
    // TOAST_SECONDS.
    if (m_toast_timer_set)
        cancel_timer(m_toast_timer);
    m_toast_timer_set = true;
    m_toast_timer = after(TOAST_SECONDS, [this] {
        // The flag says that m_toast_timer is still pending; cleared here, so a timer that has
        // fired is not cancelled later.
        m_toast_timer_set = false;
        m_toast->hide();
    });
}

void GameRoom::_on_pick(const TopicRecord& t, bool playable, RoomCard& card)
{
    if (m_launching)
        return;
    if (!playable) {
        std::string text = I18n::text(*app(), "gameroom/not_extracted", "「{0}」尚未萃取素材");
        // The 3 is the length of "{0}". A translation without the placeholder is shown unchanged.
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, t.shown_name());
        show_toast(text);
        return;
    }
    // Scaling works around the pivot; from the middle the card shrinks and springs back in place.
    // The panel opens at once, without waiting for the animation.
    card.set_pivot({ RoomCard::CELL.x / 2, RoomCard::CELL.y / 2 });
    auto tween = Tween::create(card);
    tween->scale_to({ 0.9f, 0.9f }, 0.08, { Curve::SINE, EaseMode::EASE_IN_OUT })
        .scale_to({ 1, 1 }, 0.16, { Curve::BACK, EaseMode::EASE_OUT });
    _open_settings(t);
}

SettingsPanel& GameRoom::_open_settings(const TopicRecord& t, bool slide)
{
    auto& panel = add<SettingsPanel>();
    m_panel = panel.weak_as<SettingsPanel>();
    auto weak = m_panel;
    // Captures a copy of the topic: the reference passed in may belong to a card that is freed
    // while the panel is still open.
    panel.start_pressed.connect(panel.lifetime(), [this, t] { start(_launch(t)); });
    panel.back_pressed.connect(panel.lifetime(), [weak] {
        if (SettingsPanel* open = weak.get())
            open->close();
    });
    panel.open(t, t.act, slide);
    return panel;
}

// Takes the topic by value because a coroutine outlives its call: a reference parameter could
// dangle after the first co_await.
Task<void> GameRoom::_launch(TopicRecord t)
{
    if (m_launching)
        co_return;
    // Set before the first wait, so a second start or pick during the two frames below does
    // nothing.
    m_launching = true;
    gs().replay_file = "";
    // Replaces whatever the game before this one left in GS.
    gs().replay_file = GamesManifest::best_recording(m_rec_index, t.id);
    auto& scrim = add<SolidRect>("preparing", Color { 0, 0, 0, 140 });
    scrim.set_rect({ 0, 0, 1920, 1080 });
    // Covers the whole canvas and takes the pointer, so nothing under it can be pressed while the
    // game is prepared.
    scrim.set_pointer_policy(PointerPolicy::STOP);
    const std::string text = t.shown_name() + "\u3000" + I18n::text(*app(), "gameroom/preparing", "準備中…");
    RoomChrome::add_label(scrim, "message", text, { 560, 500, 800, 80 }, 52);
    // Two frames pass so that the message can be drawn before the change of screen begins.
    co_await next_frame_always();
    co_await next_frame_always();
    if (auto* screens = app()->service<ScreenRegistry>())
        screens->open("game");
}

// Returns a copy, or an empty record for an unknown id, which callers test with is_empty(). Of a
// repeated id the first one wins, whereas the action index keeps the last.
TopicRecord GameRoom::_find_topic(const std::string& id) const
{
    for (const TopicRecord& t : m_topics)
        if (t.id == id)
            return t;
    return {};
}

// ---- the art check and the test run ----

void GameRoom::check_art()
{
    App& tree = *app();
    // Two sample files stand for the whole set of art; if either is missing, the warning goes both
    // to the log and onto the screen.
    if (!UiSkin::file_path(tree, "Button", "Home_orange").empty()
        && !UiSkin::file_path(tree, "Textures", "star_outlined_colored").empty())
        return;
    Log::warn("[TLW] UI 素材根遺失（extracted_ui 未部署）——畫面會出現方塊/缺圖");
    auto& line = RoomChrome::add_label(*this, "assets_missing",
        I18n::text(tree, "gameroom/assets_missing", "UI 素材未部署（extracted_ui）——請重新安裝或推送素材包"),
        { 0, 8, 1920, 40 }, 26);
    line.set_text_color(ART_WARNING_COLOR);
    line.set_outline(6);
}

Task<void> GameRoom::test_run()
{
    if (gs().auto_settings) {
        co_await timer_seconds(AUTO_SETTINGS_DELAY);
        TopicRecord t = _find_topic(gs().game_id);
        // An id that is not in the catalogue falls back to the first topic. With no topics at all
        // no panel opens, but the screenshot is still requested.
        if (t.is_empty() && !m_topics.empty())
            t = m_topics.front();
        bool intensity = false;
        if (!t.is_empty()) {
            SettingsPanel& panel = _open_settings(t, false);
            // Depends on the argument alone, so the picture is named "settings_intensity" even
            // when the game has no such rows to open.
            intensity = std::find(m_setup.arguments.begin(), m_setup.arguments.end(), "intensity") != m_setup.arguments.end();
            if (intensity && !panel.open_intensity_rows())
                Log::info("[TLW] '%s' is not intensity-adjustable — panel stays hidden", t.id.c_str());
        }
        co_await timer_seconds(SETTINGS_SHOT_DELAY);
        co_await take_screenshot(intensity ? "settings_intensity" : "settings");
    } else {
        co_await timer_seconds(ROOM_SHOT_DELAY);
        co_await take_screenshot("gameroom");
    }
    // Reached from both branches, so a test run ends by itself.
    app()->quit(0);
}

Task<void> GameRoom::take_screenshot(std::string name)
{
    // A bubble left open by the mouse would make the picture depend on where the pointer rests.
    if (auto* tooltips = app()->service<BadgeTooltip>())
        tooltips->hide_current();
    // Without a display there is no picture to take; one frame still passes, so the caller is
    // suspended here as well.
    if (app()->is_headless()) {
        Log::info("[TLW] headless run: skipping screenshot '%s'", name.c_str());
        co_await next_frame_always();
        co_return;
    }
    if (auto* assets = app()->service<Assets>())
        co_await assets->shoot(name);
}

} // namespace tlw

#pragma once
// GameRoom: the screen on which a free-play game is chosen (key "gameroom").
// When it enters it reads the games manifest and the replays index once,
// sorts the topics (with recordings, then with extracted media, then
// manifest order), hands their action index to GameTaxonomy and shows a card
// per topic in a six-column scrolling grid, narrowed by five category
// buttons (a category without topics is hidden for the screen's life). A
// playable card opens a SettingsPanel; its Start writes GS and the room
// launches the game on the topic's best recording, straight to "game". A
// card whose media are not extracted is dimmed and only shows a toast.
//
// Icons are decoded lazily, at most ICONS_PER_FRAME a frame, through the
// Assets cache, so a grid of some 170 cards shows at once with placeholder
// faces. Every card carries its GameBadges overlay (the action badge and the
// description tooltip, whose one bubble lives in the room and is reset when
// the room is left). In test mode it hides the bubble and takes its
// screenshot (or, with auto_settings, opens the panel and takes the
// panel's) and ends the app with exit code 0.
// Mouse and touch only. Main thread only.

#include "room/TopicRecord.h"
#include "runtime/Control.h"
#include "runtime/Lifetime.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tlw {

class GS;
class ImageRect;
class Label;
class RoomCard;
class RoomScrollBar;
class ScrollContainer;
class GridContainer;
class SettingsPanel;

struct GameRoomSetup {
    std::vector<std::string> arguments; // the program's own arguments

    static GameRoomSetup from_system();
};

class GameRoom : public Control {
public:
    static constexpr const char* KEY = "gameroom";
    static constexpr int ICONS_PER_FRAME = 6;
    static constexpr int COLUMNS = 6;
    static constexpr float GAP = 10;
    static constexpr Rect SCROLL_RECT { 200, 280, 1510, 700 };
    static constexpr double TOAST_SECONDS = 2.5;
    static constexpr Color TOAST_COLOR { 255, 204, 77, 255 }; // 1, 0.8, 0.3
    static constexpr Color ART_WARNING_COLOR { 255, 89, 77, 255 }; // 1.0, 0.35, 0.3
    static constexpr double AUTO_SETTINGS_DELAY = 0.3;
    static constexpr double SETTINGS_SHOT_DELAY = 1.2;
    static constexpr double ROOM_SHOT_DELAY = 0.8;

    explicit GameRoom(GameRoomSetup setup = {});
    ~GameRoom() override;

    // The room's state, read once when it is built.
    const std::vector<TopicRecord>& topics() const { return m_topics; }
    const std::string& current_filter() const { return m_filter; }
    const std::set<std::string>& empty_cats() const { return m_empty_cats; }
    const nlohmann::json& rec_index() const { return m_rec_index; }

    // Recomputes the categories without topics; an empty list keeps the last verdict.
    void update_empty_categories(const std::vector<TopicRecord>& all_topics);
    // Hides the buttons of the empty categories and restacks the rest; never shows one again.
    void hide_empty_categories();
    std::string current_user_caption() const;

    void _set_filter(const std::string& key);
    SettingsPanel& _open_settings(const TopicRecord& t, bool slide = true);
    Task<void> _launch(TopicRecord t);
    // The first record with that id, or an empty record.
    TopicRecord _find_topic(const std::string& id) const;
    void _on_pick(const TopicRecord& t, bool playable, RoomCard& card);

    // For the tests and the test run.
    std::vector<RoomCard*> cards() const;
    Control* category_button(const std::string& key) const;
    size_t queued_icons() const { return m_icon_queue.size(); }
    Label* toast() const { return m_toast; }
    ScrollContainer* scroll_area() const { return m_scroll; }
    RoomScrollBar* scrollbar() const { return m_bar; }
    SettingsPanel* settings_panel() const { return m_panel.get(); }
    void show_toast(const std::string& text);

protected:
    void on_enter() override;
    void on_exit() override;
    void on_update(double dt) override;

private:
    GS& gs() const;
    void build();
    void read_catalogue();
    void build_caption_and_logo();
    void build_categories();
    void build_grid();
    void _populate();
    void load_icons();
    void check_art();
    void restack_categories();
    Task<void> test_run();
    Task<void> take_screenshot(std::string name);

    GameRoomSetup m_setup;
    bool m_built = false;
    std::vector<TopicRecord> m_topics;
    nlohmann::json m_rec_index = nlohmann::json::object();
    std::string m_filter;
    std::set<std::string> m_empty_cats;
    std::map<std::string, Control*> m_cat_buttons;
    std::vector<std::pair<Weak<ImageRect>, std::string>> m_icon_queue;
    ScrollContainer* m_scroll = nullptr;
    GridContainer* m_grid = nullptr;
    RoomScrollBar* m_bar = nullptr;
    Label* m_toast = nullptr;
    Label* m_user_bar = nullptr;
    Scheduler::TimerId m_toast_timer = 0;
    bool m_toast_timer_set = false;
    Weak<SettingsPanel> m_panel;
    bool m_launching = false;
};

} // namespace tlw

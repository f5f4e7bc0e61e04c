#pragma once
// Celebration: the award ceremony the result screen lays over its whole
// screen. Every player who scored (six at most) gets a puppet on a stage
// along the bottom edge, wearing the player's face in its head ring, in the
// colour of the player's slot, with the score on its body, one pip per star
// and, for the first place, a trophy. The puppets pop in from the last place
// to the first and then dance; the banner at the top centre shows each
// player's award title, score and face in turn (4.8 s each).
//
// setup() builds everything at once; afterwards a frame only sets each
// puppet's height and angle and its two arm angles. Part art ("Puppet" of the
// UI art pack, else the puppet folder) is looked up at most once per part and
// celebration, misses included, and shared by every puppet and the banner; a
// face inside the art's face mask is clipped to the mask's alpha on the CPU
// once. Without part art the puppets are drawn as capsules. The element never
// takes the mouse; when nobody scored it hides itself and builds nothing.
//
// The dance, the pops and the banner fades stand still under the pause; the
// waits between them go on. Leaving the screen raises the generation number,
// so no pending step runs. Main thread only.

#include "platform/Rng.h"
#include "runtime/Control.h"
#include "runtime/Image.h"
#include "runtime/Task.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class ImageRect;
class Label;
class Texture;

// One player who scored, as the result screen hands it over.
struct CelebrationEntry {
    int slot = 0;
    int64_t score = 0; // 0 or less: skipped
    int64_t stars = 0;
    std::vector<Image> faces; // best first
};

// Everything is optional; a missing picture or text takes its fallback.
struct CelebrationOptions {
    Image fallback_face;                         // for a participant without faces
    std::shared_ptr<Texture> champion_icon;      // trophy and banner icon of the first place; else award_icon
    std::shared_ptr<Texture> award_icon;         // banner icon of the other places
    std::shared_ptr<Texture> capsule;            // banner plate as a nine-patch when "award_banner" is missing
    std::shared_ptr<Texture> star_icon;          // a star pip; else drawn discs
    std::map<std::string, std::string> award_titles; // complete, champion, energy, persist, joy
    std::optional<std::string> score_suffix;     // "分" when missing
};

class Celebration : public Control {
public:
    static constexpr int MAX_PARTICIPANTS = 6;
    static constexpr double ENTRANCE_DELAY_SEC = 1.2;
    static constexpr double ENTRANCE_STEP_SEC = 0.45;
    static constexpr double POP_SEC = 0.55;
    static constexpr float POP_SCALE = 1.35f;
    static constexpr double BANNER_FADE_SEC = 0.4;
    static constexpr double BANNER_CYCLE_SEC = 4.0;
    static constexpr float DANCE_BOB_PX = 22.0f;
    static constexpr float DANCE_SWAY_DEG = 6.0f;
    static constexpr float DANCE_RATE = 3.2f;
    static constexpr float LEG_TINT = 0.9f;
    static constexpr float PUPPET_W = 200.0f;
    static constexpr float PUPPET_H = 262.0f;
    static constexpr float STAGE_MARGIN = 22.0f;
    static constexpr float HEAD_D = 112.0f;
    static constexpr float HEAD_RING = 6.0f;
    static constexpr float FACE_D = HEAD_D - 2 * HEAD_RING;
    static constexpr float BANNER_W = 566.0f;
    static constexpr float BANNER_H = 78.0f;
    static constexpr float BANNER_TOP = 14.0f;
    static constexpr float BANNER_FACE_D = 64.0f;

    static constexpr const char* PUPPET_GROUP = "celebration_puppet";
    static constexpr const char* PUPPET_CATEGORY = "Puppet";
    static constexpr const char* PART_BODY = "puppet_body";
    static constexpr const char* PART_ARM = "puppet_arm";
    static constexpr const char* PART_LEG = "puppet_leg";
    static constexpr const char* PART_HEAD = "puppet_head";
    static constexpr const char* PART_FACEMASK = "puppet_facemask";
    static constexpr const char* PART_BANNER = "award_banner";

    struct Rgb {
        float r, g, b;
    };
    static constexpr std::array<Rgb, 6> PLAYER_COLORS { { { 0.945f, 0.549f, 0.196f }, { 0.345f, 0.651f, 0.902f },
        { 0.55f, 0.8f, 0.35f }, { 0.9f, 0.45f, 0.6f }, { 0.7f, 0.55f, 0.9f }, { 0.95f, 0.75f, 0.25f } } };
    // The puppet colour of a slot, channels times `factor`, opaque.
    static Color player_color(int slot, float factor = 1.0f);

    // One kept entry.
    struct Participant {
        int slot = 0;
        int64_t score = 0;
        int stars = 0; // 0..3
        std::vector<Image> faces;
        int rank = 0; // 0: first place
        std::string title;
        std::shared_ptr<Texture> icon;
        Weak<Control> puppet;
        float base_y = 0; // resting top
        float lane_x = 0;
        double phase = 0;
        double speed = 1;
        Weak<Control> left_arm;
        Weak<Control> right_arm;
    };

    Celebration();
    ~Celebration() override;

    // Takes the entries and the options and builds everything; called once,
    // right after the element was added over the whole screen.
    void setup(const std::vector<CelebrationEntry>& entries, CelebrationOptions options = {});

    // The kept entries in rank order, with their titles, lanes and icons; pure.
    static std::vector<Participant> rank(const std::vector<CelebrationEntry>& entries, const CelebrationOptions& options,
        Rng& rng);
    // The lane of rank i of n on a stage of `width`.
    static float lane_x(int rank, int count, float width);

    // The part art of that name, cached for this celebration (misses too).
    std::shared_ptr<Texture> puppet_texture(const std::string& sprite);
    // The puppet folder: "Puppet" under the result art root.
    std::string puppet_dir();
    // How many part lookups went past the cache.
    int part_lookups() const { return m_part_lookups; }

    const std::vector<Participant>& participants() const { return m_participants; }
    // The live puppets of every celebration in the app's screen tree under a
    // group name (PUPPET_GROUP); empty for any other name.
    static std::vector<Control*> group(App& app, std::string_view name);
    std::vector<Control*> puppets() const;
    Control* banner() const { return m_banner; }
    Label* banner_text() const { return m_banner_text; }
    bool is_dancing() const { return m_dancing; }
    // How many times the banner has been shown for a participant.
    int banner_steps() const { return m_banner_steps; }

protected:
    void on_exit() override;
    void on_update(double dt) override;

private:
    Vec2 stage_size() const;
    void build_stage();
    void build_puppet(Participant& p);
    void build_banner();
    Control& part(Node& parent, const char* name, const char* sprite, Rect box, Color tint);
    // The participant's first face, else the fallback; empty when neither.
    const Image& face_of(const Participant& p) const;
    // The face fitted into a square of `side` and, with the mask art, clipped to its alpha.
    std::shared_ptr<Texture> face_texture(const Image& face, float side);
    const Image& mask_image();
    void show_in_banner(const Participant& p);
    Task<void> entrance(int generation);
    Task<void> cycle_banner(int generation);
    bool current(int generation) const;

    CelebrationOptions m_options;
    std::vector<Participant> m_participants;
    Rng m_rng { 20260101 };
    bool m_dancing = false;
    double m_dance_time = 0;
    int m_generation = 0;
    Control* m_banner = nullptr;
    ImageRect* m_banner_icon = nullptr;
    ImageRect* m_banner_face = nullptr;
    Label* m_banner_text = nullptr;
    std::vector<std::shared_ptr<Texture>> m_banner_faces; // per participant, rank order
    std::map<std::string, std::shared_ptr<Texture>> m_parts;
    std::map<std::string, std::string> m_part_paths;
    std::optional<Image> m_mask;
    int m_part_lookups = 0;
    int m_banner_steps = 0;
};

} // namespace tlw

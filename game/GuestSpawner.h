#pragma once
// GuestSpawner: one guest stream. It turns one guest definition of the
// per-game program into batches of targets (guests) on a parent element:
// at a fixed interval it replaces its batch with a new one laid out on a
// shuffled placement grid, each guest with a picture, a size, a movement, a
// lifetime and a score. A carrier stream moves one carrier picture with its
// riders on it; the bullet stream makes single shots on request.
//
// Per frame a stream runs its clock and its sine list; every other motion is
// a tween owned by a guest. Pictures come through the lookup, which caches
// them, so a batch decodes nothing after the first. Every random choice is
// drawn from the one generator handed to setup(). Main thread only.

#include "game/Guest.h"
#include "game/TProgram.h"
#include "platform/Rng.h"
#include "runtime/Lifetime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tlw {

class Node;
class Texture;

class GuestSpawner {
public:
    using TextureLookup = std::function<std::shared_ptr<Texture>(const std::string& name)>;

    static constexpr double W = 1920.0;
    static constexpr double H = 1080.0;
    static constexpr double POP_SEC = 0.2;
    static constexpr double FADE_OUT_SEC = 0.5;
    static constexpr double SWAY_GO_PERIOD = 0.5;
    static constexpr double SWAY_STATIC_PERIOD = 1.0;
    static constexpr double SHRINK_GO_SEC = 2.0;
    static constexpr double SHRINK_STATIC_SEC = 3.0;
    static constexpr double SHRINK_STATIC_TARGET = 0.1;
    static constexpr double SHRINK_FADE_SEC = 5.0;
    static constexpr double SHRINK_FADE_A = 0.2;
    static constexpr double SCALE_GO_SEC = 2.0;
    static constexpr double SCALE_STATIC_SEC = 3.0;
    static constexpr double SCALE_UP = 10.0;
    static constexpr double ROTA_BASE_DEG = 20.0;
    static constexpr double SPIN_PERIOD = 2.0;
    static constexpr double SIN_FREQ_HZ = 0.2;
    // A stream without a timed rhythm (interval 0 or less) makes its first
    // batch this long after activate(), then a new one only when the current
    // batch has no guest left.
    static constexpr double FIRST_BATCH_SEC = 0.5;

    GuestSpawner() = default;
    GuestSpawner(const GuestSpawner&) = delete;
    GuestSpawner& operator=(const GuestSpawner&) = delete;
    ~GuestSpawner();

    // Reads `def`, works out the carrier range and builds the placement
    // grid; true when the stream can spawn. Guests go onto `parent`; with no
    // `random` the stream draws from a generator of its own.
    bool setup(const TProgram::Value& def, Node& parent, TextureLookup texture_lookup, Rng* random = nullptr);

    bool has_carrier() const;
    bool can_spawn() const;
    // A movement name: a text's upper-case form when it names a movement, a
    // whole number's entry; "SWAY" for anything else.
    static std::string move_name(const TProgram::Value& m);

    void activate();
    bool is_active() const { return m_active; }
    void update(double delta);
    // A batch now. `pos` (centred frame, y up) is used by single shots only;
    // a single shot adds to the current batch instead of replacing it.
    void generate(Vec2 pos = {}, bool single_shot = false);
    void self_destroy(Guest& guest);
    // Guests of the current batch that exist and are alive, in creation
    // order; riders included, never the carrier.
    std::vector<Guest*> live_guests() const;
    // The same appended to `out`, for callers that keep one list for every stream.
    void append_live_guests(std::vector<Guest*>& out) const;
    size_t grid_size() const { return m_grid.size(); }
    const std::vector<Vec2>& grid() const { return m_grid; }
    // The next placement point (centred frame; a rider's carrier frame).
    Vec2 draw_point();
    Guest* carrier() const { return m_carrier.get(); }
    void finish();

    const std::string& type() const { return m_type; }
    int64_t number() const { return m_number; }
    double interval() const { return m_interval; }
    int64_t unit_score() const { return m_unit_score; }
    const std::string& movement() const { return m_movement; }

    int batches = 0;

private:
    struct Motion {
        std::string kind;
        ProgramPoint direction;
        double speed = 0.0;
        double duration = 0.0;
        Vec2 space;
    };

    void build_grid();
    Guest* make_guest(const std::string& name, const std::vector<ProgramPoint>& range, Vec2 space, Node& parent,
        bool carrier);
    void apply_motion(Guest& guest, const Motion& motion);
    void sway(Guest& guest, double half_swing, double low, int64_t swings);
    void spin(Guest& guest);
    void start_sine(Guest& guest);
    void clear_batch();
    void free_guest(Guest& guest);
    void generate_carrier_batch();
    bool batch_is_empty() const;
    std::string draw_name(const std::vector<std::string>& names);
    Rng& rng() { return m_random != nullptr ? *m_random : m_own_random; }

    Weak<Node> m_parent;
    TextureLookup m_lookup;
    Rng* m_random = nullptr;
    Rng m_own_random { 12345 };
    // A flag the guests' tween callbacks check, so none reaches a stream that is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::string m_type = "INTERACTIVE";
    int64_t m_number = 0;
    double m_interval = 5.0;
    int64_t m_unit_score = 1;
    std::string m_movement = "SWAY";
    double m_speed = 0.0;
    double m_duration = 6.0;
    ProgramPoint m_direction;
    std::vector<std::string> m_obj_images;
    std::vector<ProgramPoint> m_positions;
    std::vector<ProgramPoint> m_scales;
    double m_overlap = 0.0;
    std::vector<std::string> m_carrier_images;
    std::string m_carrier_movement = "LINE";
    ProgramPoint m_carrier_direction;
    std::vector<ProgramPoint> m_carrier_positions;
    std::vector<ProgramPoint> m_carrier_scales;
    double m_carrier_range = 100.0;
    Vec2 m_outline { 1920, 1080 };

    std::vector<Vec2> m_grid;
    std::vector<size_t> m_deck;
    std::vector<Weak<Guest>> m_batch;
    Weak<Guest> m_carrier;
    std::vector<Weak<Guest>> m_sine;
    double m_sine_clock = 0.0;
    double m_clock = 0.0;
    bool m_active = false;
};

} // namespace tlw

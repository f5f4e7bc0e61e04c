/*
 * Turns one guest definition into running targets: setup() parses it, activate() starts the clock,
 * and update() decides when generate() replaces the batch. A guest is built by make_guest(),
 * placed, and only then given its tweens by apply_motion(), because the movement reads the
 * position and needs the guest in the tree. The parent node owns the guests; the stream keeps weak
 * references, as a guest can be freed between frames. An ending guest first loses `alive`, which
 * takes it out of the hit tests, and is freed afterwards.
 */
#include "game/GuestSpawner.h"

#include "game/PlacementGrid.h"
#include "runtime/AsciiCase.h"
#include "runtime/Texture.h"
#include "runtime/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double DEG = std::numbers::pi / 180.0;

std::vector<ProgramPoint> points_of(const TProgram::Value& v)
{
    std::vector<ProgramPoint> points;
    for (const auto& entry : TProgram::list(v))
        points.push_back(TProgram::v2(entry));
    return points;
}

std::vector<std::string> names_of(const TProgram::Value& v)
{
    std::vector<std::string> names;
    for (const auto& entry : TProgram::list(v))
        names.push_back(TProgram::text(entry));
    return names;
}

// Ends a guest with a fade; nothing when it is gone or no longer alive.
void fade_out(Guest& guest)
{
    if (!guest.alive || guest.is_queued_for_free())
        return;
    // Cleared before the fade starts, so live_guests() drops the guest at once and a second call
    // during the fade returns at the check above.
    guest.alive = false;
    if (!guest.is_in_tree()) {
        guest.free_later();
        return;
    }
    auto tween = Tween::create(guest);
    Guest* self = &guest; // the tween ends with its owner, so the call never outlives it
    tween->fade_to(0.0f, GuestSpawner::FADE_OUT_SEC).call([self] { self->free_later(); });
}

// Steps that repeat `rounds` times (below 0: without end): `add` appends one
// round, and the next round is appended when this one ends, so a long count
// never builds a long list of steps up front.
void repeat(const std::shared_ptr<Tween>& tween, std::function<void(Tween&)> add, int64_t rounds)
{
    if (rounds == 0)
        return;
    // The callback is stored in the tween itself, so a shared pointer here would form a cycle and
    // keep the tween alive.
    std::weak_ptr<Tween> weak = tween;
    add(*tween);
    // With rounds = 3 the callbacks pass on 2, 1 and 0; the call with 0 appends nothing, so the
    // steps end after three rounds.
    tween->call([weak, add, rounds] {
        if (auto t = weak.lock())
            repeat(t, add, rounds < 0 ? rounds : rounds - 1);
    });
}

void repeat_forever(const std::shared_ptr<Tween>& tween, std::function<void(Tween&)> add)
{
    repeat(tween, std::move(add), -1);
}

} // namespace

GuestSpawner::~GuestSpawner() = default;

bool GuestSpawner::setup(const TProgram::Value& def, Node& parent, TextureLookup texture_lookup, Rng* random)
{
    m_parent = parent.weak();
    m_lookup = std::move(texture_lookup);
    m_random = random;

    using P = TProgram;
    m_type = P::text(P::field(def, "Type"), "INTERACTIVE");
    m_number = P::whole(P::field(def, "Number"), 0);
    m_interval = P::number(P::field(def, "RegenerateInterval"), 5.0);
    m_unit_score = P::whole(P::field(def, "Score"), 1);
    m_movement = move_name(P::field(def, "Movement"));
    m_speed = P::number(P::field(def, "Speed"), 0.0);
    m_duration = P::number(P::field(def, "Duration"), 6.0);
    m_direction = P::v2(P::field(def, "Direction"));
    m_obj_images = names_of(P::field(def, "ObjImage"));
    m_positions = points_of(P::field(def, "Position"));
    m_scales = points_of(P::field(def, "Scale"));
    m_overlap = P::number(P::field(def, "Overlap"), 0.0);
    m_carrier_images = names_of(P::field(def, "CarrierImage"));
    const auto& carrier_movement = P::field(def, "CarrierMovement");
    // The null check comes first because move_name() turns a missing value into SWAY, while a
    // carrier without a movement goes in a LINE.
    m_carrier_movement = carrier_movement.is_null() ? "LINE" : move_name(carrier_movement);
    m_carrier_direction = P::v2(P::field(def, "CarrierDirection"));
    m_carrier_positions = points_of(P::field(def, "CarrierPosition"));
    m_carrier_scales = points_of(P::field(def, "CarrierScale"));

    // The frame that grid percentages refer to: the screen, or for riders a frame enlarged by the
    // range, which generate_carrier_batch() scales back down. A range of 20 gives 38400 by 21600;
    // its right edge at 19200 becomes a rider offset of 10 * 19200 / 1920 = 100 pixels.
    m_outline = { static_cast<float>(W), static_cast<float>(H) };
    if (has_carrier()) {
        if (m_positions.size() >= 3)
            m_carrier_range = m_positions[2].x;
        else if (m_carrier_scales.size() >= 2)
            m_carrier_range = m_carrier_scales[1].x;
        else
            m_carrier_range = 100.0;
        m_outline = { static_cast<float>(W * m_carrier_range), static_cast<float>(H * m_carrier_range) };
    }
    // The deck holds indexes into the grid, so both are cleared together; an old deck could point
    // past a smaller grid.
    m_grid.clear();
    m_deck.clear();
    if (m_type != "BULLET")
        build_grid();
    return can_spawn();
}

bool GuestSpawner::has_carrier() const
{
    return m_type == "WithCARRIER" && !m_carrier_images.empty();
}

bool GuestSpawner::can_spawn() const
{
    if (m_number <= 0 || (m_obj_images.empty() && m_carrier_images.empty()))
        return false;
    return m_scales.size() >= 2 || has_carrier();
}

std::string GuestSpawner::move_name(const TProgram::Value& m)
{
    if (m.is_null())
        return "SWAY";
    if (m.is_string()) {
        const std::string name = AsciiCase::upper(m.get<std::string>());
        for (auto known : TProgram::MOVE_NAMES) {
            if (name == known)
                return name;
        }
        return "SWAY";
    }
    return TProgram::move_name(m.is_number() ? m : TProgram::Value(-1));
}

// Lays out points in the centred, y-up frame, beginning at the first position. On the 1920-wide
// outline a first x of 25 percent lies at -960 + 480 = -480, and a cell of 10 percent puts the
// next column at -288. Without positions, scales or cells the grid stays empty and draw_point()
// answers the centre.
void GuestSpawner::build_grid()
{
    if (m_positions.empty() || m_scales.empty())
        return;
    const ProgramPoint p0 = m_positions[0];
    const ProgramPoint p1 = m_positions.size() >= 2 ? m_positions[1] : p0;
    const PlacementGrid grid = PlacementGrid::measure(p0, p1, m_scales[0], m_overlap);
    if (!grid.has_cells())
        return;
    const double ox = m_outline.x;
    const double oy = m_outline.y;
    const double cw = grid.cell.x / 100.0 * ox;
    const double ch = grid.cell.y / 100.0 * oy;
    // Bounded so that a tiny cell cannot ask for millions of points.
    constexpr double MAX_SIDE = 4096.0;
    // Clamped while still a double, so the casts to int below stay in range.
    const double columns = std::min(grid.columns, MAX_SIDE);
    const double rows = std::min(grid.rows, MAX_SIDE);
    const double origin_x = -ox / 2.0 + p0.x / 100.0 * ox;
    const double origin_y = -oy / 2.0 + p0.y / 100.0 * oy;
    for (int j = 0; j < static_cast<int>(rows); ++j) {
        for (int i = 0; i < static_cast<int>(columns); ++i)
            m_grid.push_back({ static_cast<float>(origin_x + i * cw), static_cast<float>(origin_y + j * ch) });
    }
}

// Deals the grid like a pack of cards: each cell comes up once before a new shuffle. The deck
// lasts across batches; with 6 cells and 4 guests a batch, the second batch takes the 2 left over
// and 2 from a new shuffle, which may repeat a cell.
Vec2 GuestSpawner::draw_point()
{
    if (m_grid.empty())
        return {};
    if (m_deck.empty()) {
        m_deck.resize(m_grid.size());
        for (size_t i = 0; i < m_deck.size(); ++i)
            m_deck[i] = i;
        for (size_t i = m_deck.size() - 1; i >= 1; --i) {
            const auto j = static_cast<size_t>(rng().randi_range(0, static_cast<int64_t>(i)));
            std::swap(m_deck[i], m_deck[j]);
        }
        // Drawn from the back: reversed, the front of the shuffle comes first.
        std::reverse(m_deck.begin(), m_deck.end());
    }
    const size_t index = m_deck.back();
    m_deck.pop_back();
    return m_grid[index];
}

std::string GuestSpawner::draw_name(const std::vector<std::string>& names)
{
    if (names.empty())
        return "";
    return names[static_cast<size_t>(rng().randi_range(0, static_cast<int64_t>(names.size()) - 1))];
}

void GuestSpawner::activate()
{
    m_active = true;
    m_clock = m_interval > 0.0 ? m_interval - FIRST_BATCH_SEC : 0.0;
}

void GuestSpawner::update(double delta)
{
    // Runs before the active check, so shots made through generate() on a stream that is not
    // active still bob.
    if (!m_sine.empty()) {
        m_sine_clock += delta;
        // Dead references go first, because the loop below dereferences without a check.
        std::erase_if(m_sine, [](const Weak<Guest>& g) { return !g || g->is_queued_for_free(); });
        for (const auto& weak : m_sine) {
            Guest& g = *weak;
            if (g.img == nullptr)
                continue;
            // One clock serves the whole stream; at 0.2 Hz a wave takes 5 seconds, and the random
            // phases keep guests out of step. Only the picture moves, so the anchor and its hit
            // box stay on the path.
            const double offset = g.sin_amp * std::sin(TWO_PI * SIN_FREQ_HZ * m_sine_clock + g.sin_phase);
            g.img->set_position({ 0, static_cast<float>(offset) });
        }
    }
    if (!m_active)
        return;
    m_clock += delta;
    if (m_interval > 0.0) {
        if (m_clock > m_interval) {
            m_clock = 0.0;
            generate();
        }
        return;
    }
    // No timed rhythm: a new batch once the current one is gone.
    if (m_clock > FIRST_BATCH_SEC && (batches == 0 || batch_is_empty())) {
        // Restarting from zero spaces out retries: a batch that came out empty, say for want of a
        // picture, is followed by another about 0.5 seconds later.
        m_clock = 0.0;
        generate();
    }
}

// A fading guest still counts until it is queued for freeing, so the next batch waits for the
// fade. The carrier counts even after its riders are gone.
bool GuestSpawner::batch_is_empty() const
{
    if (m_carrier && !m_carrier->is_queued_for_free())
        return false;
    return std::none_of(m_batch.begin(), m_batch.end(),
        [](const Weak<Guest>& g) { return g && !g->is_queued_for_free(); });
}

// Ends a guest without a fade. The free is deferred, so hiding it and clearing `alive` take it off
// the screen and out of the hit tests first.
void GuestSpawner::free_guest(Guest& guest)
{
    guest.alive = false;
    guest.hide();
    guest.free_later();
}

void GuestSpawner::clear_batch()
{
    for (const auto& weak : m_batch) {
        if (weak)
            free_guest(*weak);
    }
    m_batch.clear();
    if (m_carrier)
        free_guest(*m_carrier);
    m_carrier = {};
    std::erase_if(m_sine, [](const Weak<Guest>& g) { return !g || g->is_queued_for_free(); });
}

void GuestSpawner::generate(Vec2 pos, bool single_shot)
{
    if (!can_spawn())
        return;
    // A shot cannot ride a carrier: the stream would lose the earlier carrier.
    if (single_shot && has_carrier())
        return;
    if (!single_shot)
        clear_batch();
    ++batches;
    if (has_carrier()) {
        generate_carrier_batch();
        return;
    }
    Node* parent = m_parent.get();
    if (parent == nullptr)
        return;
    // Sizes take W for both axes, so equal percentages give a square: 10 by 10 becomes 192 by 192
    // pixels.
    const Vec2 space { static_cast<float>(W), static_cast<float>(W) };
    Vec2 shot_point = pos;
    // For a shot the second position is an offset in pixels, not a percentage, and all its guests
    // start from the same point.
    if (single_shot && m_positions.size() >= 2) {
        shot_point.x += static_cast<float>(m_positions[1].x);
        shot_point.y += static_cast<float>(m_positions[1].y);
    }
    for (int64_t n = 0; n < m_number; ++n) {
        // Point, picture, size and movement are drawn in this order; another order would give
        // different batches from the same generator state. A guest without a usable picture has
        // still used up its grid point.
        const Vec2 point = single_shot ? shot_point : draw_point();
        Guest* guest = make_guest(draw_name(m_obj_images), m_scales, space, *parent, false);
        if (guest == nullptr)
            continue;
        // From the centred, y-up frame to screen pixels: (100, 200) becomes (1060, 340).
        guest->set_position({ static_cast<float>(W / 2 + point.x), static_cast<float>(H / 2 - point.y) });
        apply_motion(*guest, { m_movement, m_direction, m_speed, m_duration, space });
        m_batch.push_back(guest->weak_as<Guest>());
    }
}

// Makes the carrier first because the riders become its children and move and scale with it. If it
// cannot be made, there are no riders either.
void GuestSpawner::generate_carrier_batch()
{
    Node* parent = m_parent.get();
    if (parent == nullptr)
        return;
    const Vec2 space { static_cast<float>(W), static_cast<float>(W) };
    Guest* carrier = make_guest(draw_name(m_carrier_images), m_carrier_scales, space, *parent, true);
    if (carrier == nullptr)
        return;
    Vec2 point;
    if (!m_carrier_positions.empty()) {
        const auto& p = m_carrier_positions[static_cast<size_t>(
            rng().randi_range(0, static_cast<int64_t>(m_carrier_positions.size()) - 1))];
        point = { static_cast<float>(p.x * W / 100.0), static_cast<float>(p.y * H / 100.0) };
    }
    carrier->set_position({ static_cast<float>(W / 2 + point.x), static_cast<float>(H / 2 - point.y) });
    apply_motion(*carrier, { m_carrier_movement, m_carrier_direction, m_speed, m_duration, space });
    m_carrier = carrier->weak_as<Guest>();

    // Rider sizes are percentages of the carrier's second size entry: with 20 there the space is
    // 384 pixels wide, and a rider scale of 50 gives 192.
    Vec2 riders_space = space;
    if (m_carrier_scales.size() >= 2) {
        riders_space = { static_cast<float>(m_carrier_scales[1].x * W / 100.0),
            static_cast<float>(m_carrier_scales[1].y * W / 100.0) };
    }
    if (m_obj_images.empty())
        return;
    for (int64_t n = 0; n < m_number; ++n) {
        const Vec2 grid_point = draw_point();
        Guest* rider = make_guest(draw_name(m_obj_images), m_scales, riders_space, *carrier, false);
        if (rider == nullptr)
            continue;
        rider->carried = true;
        const Vec2 offset { static_cast<float>(10.0 * grid_point.x / W), static_cast<float>(10.0 * grid_point.y / H) };
        rider->set_position({ offset.x, -offset.y });
        // Speed 0 sends riders to the stationary branch of apply_motion(), since the carrier
        // supplies the travel.
        apply_motion(*rider, { m_movement, m_direction, 0.0, m_duration, riders_space });
        m_batch.push_back(rider->weak_as<Guest>());
    }
}

Guest* GuestSpawner::make_guest(const std::string& name, const std::vector<ProgramPoint>& range, Vec2 space,
    Node& parent, bool carrier)
{
    if (name.empty() || !m_lookup)
        return nullptr;
    std::shared_ptr<Texture> texture = m_lookup(name);
    if (!texture || texture->width() <= 0 || texture->height() <= 0)
        return nullptr;
    const ProgramPoint s0 = range.empty() ? ProgramPoint { 10, 10 } : range[0];
    const ProgramPoint s1 = range.empty() ? s0 : (range.size() >= 2 ? range[1] : range[0]);
    // One draw serves both axes, so width and height grow together: from 10 by 10 to 20 by 30, a
    // draw of 0.5 gives 15 by 20 percent.
    const double r = rng().randf();
    const Vec2 box { static_cast<float>((s0.x + r * (s1.x - s0.x)) * space.x / 100.0),
        static_cast<float>((s0.y + r * (s1.y - s0.y)) * space.y / 100.0) };
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(box.x > 0) || !(box.y > 0))
        return nullptr;

    auto owned = std::make_unique<Guest>(carrier ? "Carrier" : "Guest");
    Guest& guest = *owned;
    auto& img = guest.add<ImageRect>("Picture", texture, StretchMode::SCALE);
    img.set_pointer_policy(PointerPolicy::IGNORE);
    img.set_size(box);
    // The pivot lands on the position: the picture is centred on the anchor.
    img.set_pivot({ box.x / 2, box.y / 2 });
    img.set_scale({ 0.1f, 0.1f });
    guest.alive = true;
    guest.box = box;
    guest.score = m_unit_score;
    guest.hittable = !carrier && (m_type == "INTERACTIVE" || m_type == "WithCARRIER" || m_type == "BULLET");
    guest.carried = false;
    guest.img = &img;
    parent.add_child(std::move(owned));
    if (img.is_in_tree())
        Tween::create(img)->scale_to({ 1, 1 }, POP_SEC, { Curve::QUAD, EaseMode::EASE_OUT });
    return &guest;
}

// Gives a guest its movement and, in some cases, its end. With speed it travels and fades out on
// arrival. Without speed it acts on the spot, and only LINE, SPIN and LINESIN end by themselves;
// the others stay until self_destroy() or clear_batch(), which also holds back the next batch of
// an untimed stream.
void GuestSpawner::apply_motion(Guest& guest, const Motion& motion)
{
    if (!guest.is_in_tree())
        return;
    ProgramPoint dir = motion.direction;
    if (dir.x == -100.0)
        dir.x = rng().randf_range(-1.0, 1.0);
    const std::string& kind = motion.kind;
    if (motion.speed > 0.0) {
        if (kind == "LINESWAY")
            sway(guest, SWAY_GO_PERIOD, -5.0, -1);
        else if (kind == "LINESIN")
            start_sine(guest);
        else if (kind == "SPIN")
            spin(guest);
        else if (kind == "LINESHRINK") {
            Tween::create(guest)->scale_to({ 0, 0 }, SHRINK_GO_SEC).parallel().fade_to(static_cast<float>(SHRINK_FADE_A), SHRINK_FADE_SEC);
        } else if (kind == "LINESCALE") {
            const auto up = static_cast<float>(SCALE_UP);
            Tween::create(guest)->scale_to({ up, up }, SCALE_GO_SEC);
        }
        // The distance grows with the guest, and y is flipped because directions point up: x = 1
        // with a 192-pixel guest gives 1.5 * (1920 + 192) = 3168 pixels.
        const Vec2 from = guest.position();
        const Vec2 to { static_cast<float>(from.x + dir.x * 1.5 * (motion.space.x + guest.box.x)),
            static_cast<float>(from.y - dir.y * 1.5 * (motion.space.y + guest.box.y)) };
        // Speed and duration each give a time and the longer one wins: with a duration of 6, speed
        // 5 takes 10 seconds and speed 10 takes 6.
        const double travel = std::max(50.0 / motion.speed, motion.duration);
        Guest* self = &guest;
        Tween::create(guest)->move_to(to, travel, { Curve::QUAD, EaseMode::EASE_OUT }).call([self] { fade_out(*self); });
        return;
    }
    if (kind == "SWAY" || kind == "LINESWAY") {
        const double k = std::trunc(2.0 * motion.duration);
        // Duration 6 gives k = 12 and 6 rounds, each a 2-second swing across and back. A duration
        // of -0.5 or below sways without end. The cap keeps the cast to int64_t in range.
        const int64_t swings = k < 0 ? -1 : std::max<int64_t>(1, static_cast<int64_t>(std::ceil(std::min(k, 1.0e15) / 2.0)));
        sway(guest, SWAY_STATIC_PERIOD, -10.0, swings);
    } else if (kind == "LINESIN") {
        start_sine(guest);
    } else if (kind == "SPIN") {
        spin(guest);
    } else if (kind == "SHRINK" || kind == "LINESHRINK") {
        // The tween scales the anchor, not the picture, so the hit box shrinks too and the pop-in
        // is left alone.
        const auto target = static_cast<float>(SHRINK_STATIC_TARGET);
        Tween::create(guest)->scale_to({ target, target }, SHRINK_STATIC_SEC).parallel().fade_to(static_cast<float>(SHRINK_FADE_A), SHRINK_FADE_SEC);
    } else if (kind == "SCALE" || kind == "LINESCALE") {
        const auto up = static_cast<float>(SCALE_UP);
        Tween::create(guest)->scale_to({ up, up }, SCALE_STATIC_SEC);
    }
    if (kind == "LINE" || kind == "SPIN" || kind == "LINESIN") {
        Guest* self = &guest;
        // Duration 6 waits 5 seconds and then fades for 0.5; the floor keeps the wait positive for
        // durations of a second or less.
        Tween::create(guest)->wait(std::max(motion.duration - 1.0, 0.05)).call([self] { fade_out(*self); });
    }
}

// The angle is 20 degrees plus a draw from `low` to 5, so a `low` of -10 gives 10 to 25, and a
// random sign picks the starting side. The guest is set to -a first because a round goes to a and
// back to -a, so rounds join without a jump.
void GuestSpawner::sway(Guest& guest, double half_swing, double low, int64_t swings)
{
    const double v = rng().randf_range(low, 5.0);
    const double sign = rng().randf_range(-1.0, 1.0) < 0.0 ? -1.0 : 1.0;
    const auto a = static_cast<float>((ROTA_BASE_DEG + v) * DEG * sign);
    guest.set_rotation(-a);
    const Easing ease { Curve::SINE, EaseMode::EASE_IN_OUT };
    auto tween = Tween::create(guest);
    auto swing = [a, half_swing, ease](Tween& t) { t.rotate_to(a, half_swing, ease).rotate_to(-a, half_swing, ease); };
    repeat(tween, swing, swings);
}

void GuestSpawner::spin(Guest& guest)
{
    Guest* self = &guest;
    repeat_forever(Tween::create(guest), [self](Tween& t) {
        t.value([self](float angle) { self->set_rotation(angle); }, 0.0f, static_cast<float>(TWO_PI), SPIN_PERIOD);
    });
}

void GuestSpawner::start_sine(Guest& guest)
{
    guest.sin_amp = guest.box.y;
    guest.sin_phase = rng().randf_range(0.0, TWO_PI);
    m_sine.push_back(guest.weak_as<Guest>());
}

void GuestSpawner::self_destroy(Guest& guest)
{
    fade_out(guest);
}

std::vector<Guest*> GuestSpawner::live_guests() const
{
    std::vector<Guest*> out;
    append_live_guests(out);
    return out;
}

// Hands out raw pointers that dangle once a guest is freed, so a caller has to rebuild its list
// rather than keep it.
void GuestSpawner::append_live_guests(std::vector<Guest*>& out) const
{
    for (const auto& weak : m_batch) {
        Guest* g = weak.get();
        if (g != nullptr && g->alive && !g->is_queued_for_free())
            out.push_back(g);
    }
}

// Removes the guests without a fade. The definition and grid remain, so a later activate() starts
// the stream again.
void GuestSpawner::finish()
{
    m_active = false;
    clear_batch();
    m_sine.clear();
}

} // namespace tlw

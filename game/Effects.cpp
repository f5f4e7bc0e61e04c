/*
 * Builds short-lived hit effects out of particle bursts and plays their sounds. setup() fills the
 * buckets, each a kind with its picture names; play() then picks one by index, has build()
 * assemble the bursts and cue the sound, and hands the finished effect to the layer, which owns
 * it. This class keeps only weak handles to the layer, the effects and the audio players, so each
 * is checked before use. Pictures and sounds are cached by name, and random choices and burst
 * seeds come from one generator, so the order of its draws decides what appears.
 */
#include "game/Effects.h"

#include "runtime/AsciiCase.h"
#include "runtime/AudioPlayer.h"
#include "runtime/AudioStream.h"
#include "runtime/Log.h"
#include "runtime/ParticleBurst.h"
#include "runtime/Texture.h"
#include "shell/UiSkin.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

namespace tlw {

namespace {

constexpr float DEG = std::numbers::pi_v<float> / 180.0f;
constexpr const char* STAR_ART = "star_outlined_colored";

// Channels run from 0 to 1 and are clamped before scaling, so a value out of range cannot wrap in
// the byte. 0.671 gives 171.1, stored as 171.
Color rgb(double r, double g, double b, double a = 1.0)
{
    auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return { byte(r), byte(g), byte(b), byte(a) };
}

// Halves round up, and the sum is made in int so that 255 + 255 does not overflow a byte. Two
// whites therefore stay white: (255 + 255 + 1) / 2 = 255.
Color midpoint(Color a, Color b)
{
    auto mid = [](uint8_t x, uint8_t y) { return uint8_t((int(x) + int(y) + 1) / 2); };
    return { mid(a.r, b.r), mid(a.g, b.g), mid(a.b, b.b), mid(a.a, b.a) };
}

// The paired fields are the low and high ends of a range. Lives are in seconds; speeds and sizes
// are in units that make_burst multiplies by PX.
struct FireworksVariant {
    int amount;
    double life0, life1;
    double speed0, speed1;
    double size0, size1;
    Color ring;
    double flash_size;
    Color flash;
};

// add_fireworks draws an index from 0 to 4 into this table, so a change in the number of rows
// needs the same change there.
const std::array<FireworksVariant, 5>& fireworks_variants()
{
    static const std::array<FireworksVariant, 5> variants = { {
        { 70, 1.5, 2.0, 3.0, 3.0, 0.3, 0.4, rgb(0.992, 0.816, 0.247), 10.0, rgb(1, 1, 1) },
        { 70, 1.5, 2.0, 3.0, 3.0, 0.3, 0.4, rgb(0.992, 0.302, 1.0), 10.0, rgb(1, 0.302, 0.894) },
        { 70, 1.0, 1.5, 2.0, 5.5, 0.1, 0.3, rgb(1, 1, 1), 8.0, rgb(0.882, 0.553, 1, 0.761) },
        { 200, 2.0, 2.5, 2.0, 4.5, 0.3, 0.4, rgb(0.655, 1.0, 1.0), 8.0, rgb(0.553, 0.925, 1, 0.761) },
        { 200, 1.5, 2.5, 2.5, 4.5, 0.3, 0.8, rgb(1.0, 0.42, 0.42), 8.0, rgb(1, 0.553, 0.553, 0.761) },
    } };
    return variants;
}

} // namespace

// The recipe for one burst, in units and degrees; make_burst converts it to pixels and radians.
// The defaults describe a single motionless particle, so each caller sets only what differs.
struct Effects::BurstArgs {
    std::shared_ptr<Texture> picture;
    bool picture_given = false; // false: the UI star stands in
    int amount = 1;
    double life0 = 1, life1 = 1;
    double speed0 = 0, speed1 = 0;
    double size0 = 1, size1 = 1;
    double gravity = 0;
    Color color;
    std::vector<ColorStop> ramp; // empty: constant white, so the colour alone shows
    bool additive = false;
    bool over_life = false;
    float spread_deg = 45;
    Vec2 direction { 0, -1 };
    float radius = 0;
    float rotation0_deg = 0, rotation1_deg = 0;
};

// A generator passed in is borrowed and must outlive this object. Without one, m_rng points at the
// member m_own_rng, so that pointer holds only while this object stays where it is.
Effects::Effects(Weak<Node> fx_layer, TextureLookup texture_lookup, Rng* random)
    : m_layer(std::move(fx_layer))
    , m_lookup(std::move(texture_lookup))
    , m_rng(random != nullptr ? random : &m_own_rng)
{
}

Effects::~Effects() = default;

App* Effects::app() const
{
    return m_layer ? m_layer->app() : nullptr;
}

// Two draws make one 64-bit seed, and the final 1 keeps it odd and so never zero. The high half is
// drawn in its own statement to fix the order. Draws of 1 and 2 give 4294967299.
uint64_t Effects::next_seed()
{
    uint64_t high = m_rng->next_u32();
    return (high << 32) | m_rng->next_u32() | 1u;
}

// Bucket order matters, because play() selects by position. Entries of "Dic" that are not arrays
// still make a bucket, with no pictures, so the positions of later ones do not shift. Kinds are
// upper-cased here because build() compares them exactly. Effects already playing are left alone.
void Effects::setup(const TProgram::Value& program)
{
    m_buckets.clear();
    const TProgram::Value& effect = TProgram::field(program, "Effect");
    const TProgram::Value& dic = TProgram::field(effect, "Dic");
    if (dic.is_object()) {
        for (auto it = dic.begin(); it != dic.end(); ++it) {
            Bucket bucket;
            bucket.kind = AsciiCase::upper(it.key());
            if (it.value().is_array())
                for (const auto& image : it.value())
                    if (image.is_string())
                        bucket.images.push_back(image.get<std::string>());
            m_buckets.push_back(std::move(bucket));
        }
    }
    m_default_index = TProgram::whole(TProgram::field(TProgram::field(program, "User"), "EffectIndex"), 0);
}

std::vector<std::string> Effects::bucket_keys() const
{
    std::vector<std::string> keys;
    for (const Bucket& bucket : m_buckets)
        keys.push_back(bucket.kind);
    return keys;
}

// Counting also prunes the list. An effect already queued for freeing no longer takes up a place,
// even if it is still on the layer.
int Effects::active_count()
{
    std::erase_if(m_active, [](const Weak<Effect>& e) { return !e || e->is_queued_for_free(); });
    return int(m_active.size());
}

// Freeing is deferred, so the nodes may outlast this call, but the emptied list makes room for new
// effects at once.
void Effects::clear()
{
    for (auto& effect : m_active)
        if (effect)
            effect->free_later();
    m_active.clear();
}

// Gives nullptr when the layer is gone, the index has no bucket, the limit is reached or the kind
// cannot be built. The returned pointer is not owned by the caller and is good only until the
// effect is freed.
Effect* Effects::play(Vec2 pos, int effect_index)
{
    Node* layer = m_layer.get();
    if (layer == nullptr)
        return nullptr;
    // A negative argument asks for the program's default, which may itself be out of range and is
    // checked just the same.
    const int64_t index = effect_index >= 0 ? effect_index : m_default_index;
    if (index < 0 || index >= int64_t(m_buckets.size()))
        return nullptr;
    // The limit is tested before build(), so a refused effect makes no sound and uses no random
    // draws. Only refusals made here count as rejected.
    if (active_count() >= ACTIVE_MAX) {
        ++m_rejected;
        return nullptr;
    }
    const Bucket& bucket = m_buckets[size_t(index)];
    auto built = build(bucket.kind, bucket.images);
    if (!built)
        return nullptr;
    built->set_position(pos);
    // Ownership moves to the layer here. The cast holds because the node just added is the Effect
    // that build() made.
    Effect& effect = static_cast<Effect&>(layer->add_child(std::move(built)));
    effect.move_to_back();
    m_active.push_back(effect.weak_as<Effect>());
    ++m_played;
    // The timer holds a weak handle because clear() or the layer may have freed the effect before
    // the time is up.
    Weak<Effect> self = effect.weak_as<Effect>();
    effect.after(LIFETIME_SEC, [self] {
        if (self)
            self->free_later();
    });
    return &effect;
}

// Sounds start here, before the effect is on the layer; they play through voices on the layer
// itself, so they do not depend on the effect's life. An unknown kind gives nullptr, and the
// half-made effect is destroyed with its unique_ptr.
std::unique_ptr<Effect> Effects::build(const std::string& kind, const std::vector<std::string>& images)
{
    auto effect = std::make_unique<Effect>(kind);
    if (kind == "FIREWORKS") {
        add_fireworks(*effect);
        play_sound("se_burst01.mp3");
        // Two of the five values, 3 and 4, add the second sound.
        if (m_rng->randi_range(0, 4) >= 3)
            play_sound("se_spark01.mp3");
    } else if (kind == "STAR") {
        add_star_burst(*effect, ui_art(STAR_ART), rgb(1, 0.671, 0.082), rgb(0.984, 1.0, 0.0), 0.5, 2.0);
        add_poof(*effect);
        play_sound("poka01.mp3");
    } else if (kind == "CLEAN") {
        BurstArgs sparkle;
        sparkle.picture = ui_art("sparkle");
        sparkle.amount = 20;
        sparkle.life0 = 0.7, sparkle.life1 = 1.2;
        sparkle.size0 = 0.2, sparkle.size1 = 0.6;
        sparkle.color = rgb(1, 1, 1);
        sparkle.additive = true;
        sparkle.over_life = true;
        sparkle.radius = 50;
        effect->add_child(make_burst("Sparkle", sparkle));
    } else if (kind == "CUSTBURST") {
        if (images.empty())
            return nullptr;
        // The list is known not to be empty here, so the upper bound is at least 0 and the index
        // is valid.
        const std::string& name = images[size_t(m_rng->randi_range(0, int64_t(images.size()) - 1))];
        std::shared_ptr<Texture> picture = m_lookup ? m_lookup(name) : nullptr;
        if (!picture)
            picture = ui_art(STAR_ART);
        // The chosen name is recorded even when its picture was not found and the star is drawn
        // instead.
        effect->set_burst_image(name);
        add_star_burst(*effect, picture, rgb(1, 1, 1), rgb(1, 1, 1), 2.0, 4.0);
        add_poof(*effect);
        play_sound("poka01.mp3");
    } else if (kind == "CUSTDOWNWARD") {
        add_smoke(*effect, { 0, 1 });
        play_sound("poka01.mp3");
    } else if (kind == "CUSTBACKWARD") {
        // Equal parts make a diagonal of length 1. make_burst uses only its angle, atan2(k, k),
        // which is 45 degrees.
        const float k = 1.0f / std::sqrt(2.0f);
        add_smoke(*effect, { k, k });
        play_sound("poka01.mp3");
    } else {
        return nullptr;
    }
    return effect;
}

// Both bursts share one picture, drawn at random. If it is missing, par_2 is tried, and after that
// make_burst falls back to the star.
void Effects::add_fireworks(Effect& effect)
{
    const FireworksVariant& v = fireworks_variants()[size_t(m_rng->randi_range(0, 4))];
    static const std::array<std::string, 3> pictures = { "par_1", "par_2", "par_3" };
    std::shared_ptr<Texture> picture = ui_art(pictures[size_t(m_rng->randi_range(0, 2))]);
    if (!picture)
        picture = ui_art("par_2");

    BurstArgs ring;
    ring.picture = picture;
    ring.amount = v.amount;
    ring.life0 = v.life0, ring.life1 = v.life1;
    ring.speed0 = v.speed0, ring.speed1 = v.speed1;
    ring.size0 = v.size0, ring.size1 = v.size1;
    ring.color = v.ring;
    ring.additive = true;
    ring.spread_deg = 180;
    effect.add_child(make_burst("FireworkRing", ring));

    BurstArgs flash;
    flash.picture = picture;
    flash.amount = 4;
    flash.life0 = 0.2, flash.life1 = 0.3;
    // A flash size of 10 gives particles from 5 to 10 units wide.
    flash.size0 = v.flash_size / 2, flash.size1 = v.flash_size;
    flash.color = v.flash;
    flash.additive = true;
    effect.add_child(make_burst("FireworkFlash", flash));
}

void Effects::add_star_burst(
    Effect& effect, std::shared_ptr<Texture> picture, Color c0, Color c1, double u0, double u1)
{
    BurstArgs star;
    star.picture = std::move(picture);
    star.amount = 6;
    star.life0 = 1.3, star.life1 = 1.8;
    star.speed0 = u0, star.speed1 = u1;
    star.size0 = 0.2, star.size1 = 0.3;
    star.gravity = 0.1;
    // The burst gets both a tint and a colour ramp. For the STAR colours the tint is their
    // midpoint, (253, 213, 11); for a custom picture both ends are white, so the tint is white
    // too.
    star.color = midpoint(c0, c1);
    star.ramp = { { 0, c0 }, { 1, c1 } };
    star.spread_deg = 180;
    star.rotation0_deg = -70, star.rotation1_deg = 70;
    effect.add_child(make_burst("StarBurst", star));
}

void Effects::add_poof(Effect& effect)
{
    BurstArgs puff;
    puff.picture = ui_art("poof");
    puff.amount = 1;
    // Equal ends give a fixed life and size, so the one puff is the same each time.
    puff.life0 = 0.25, puff.life1 = 0.25;
    puff.size0 = 20, puff.size1 = 20;
    puff.color = rgb(0.072, 0.072, 0.096, 0.502);
    effect.add_child(make_burst("PoofPuff", puff));

    BurstArgs cloud;
    cloud.picture = ui_art("cloud2x2");
    cloud.amount = 8;
    cloud.life0 = 1.2, cloud.life1 = 1.7;
    cloud.speed0 = 1.2, cloud.speed1 = 3.0;
    cloud.size0 = 0.4, cloud.size1 = 1.0;
    cloud.color = rgb(0.161, 0.165, 0.227);
    cloud.spread_deg = 180;
    effect.add_child(make_burst("PoofCloud", cloud));
}

void Effects::add_smoke(Effect& effect, Vec2 direction)
{
    BurstArgs smoke;
    smoke.picture = ui_art("cloud2x2");
    smoke.amount = 14;
    smoke.life0 = 2.0, smoke.life1 = 2.0;
    smoke.speed0 = 0.5, smoke.speed1 = 0.5;
    smoke.size0 = 2.0, smoke.size1 = 2.0;
    smoke.gravity = 0.2;
    smoke.color = rgb(1, 1, 1, 0.102);
    smoke.over_life = true;
    smoke.spread_deg = 7.58f;
    smoke.direction = direction;
    smoke.rotation0_deg = 0, smoke.rotation1_deg = 360;
    effect.add_child(make_burst("Smoke", smoke));
}

// The only place where a recipe becomes ParticleSettings. Each call takes two random draws for the
// seed, so adding or reordering bursts changes later random choices.
std::unique_ptr<ParticleBurst> Effects::make_burst(const std::string& name, const BurstArgs& args)
{
    std::shared_ptr<Texture> picture = args.picture;
    if (!picture)
        picture = ui_art(STAR_ART);
    // These copies can be replaced when even the star is missing; the sizes in the recipe are
    // meant for a picture.
    double size0 = args.size0, size1 = args.size1;
    if (!picture)
        size0 = 0.004, size1 = 0.008; // the untextured soft dot: a faint speck

    ParticleSettings s;
    s.amount = std::max(1, args.amount);
    s.lifetime = std::max(0.05, args.life1);
    // The longest life is the base and this is the share that may be taken off it. Lives of 0.7 to
    // 1.2 give 1 - 0.7 / 1.2, about 0.417, and 1.2 shortened by that is 0.7 again. The 0.001 floor
    // prevents a division by zero.
    s.lifetime_randomness = std::clamp(1.0 - args.life0 / std::max(0.001, args.life1), 0.0, 1.0);
    s.direction = std::atan2(args.direction.y, args.direction.x);
    s.spread = args.spread_deg * DEG;
    s.speed_min = float(args.speed0 * PX);
    s.speed_max = float(args.speed1 * PX);
    s.gravity = { 0, float(args.gravity * GRAV * PX) };
    s.damping = 0;
    s.emission_radius = args.radius;
    // Each particle is drawn between size0 and size1 units wide; the picture
    // is stretched to that width, so its own width does not matter here.
    s.size = float(size0 * PX);
    s.size_max = float(size1 * PX);
    s.scale_start = 1;
    s.scale_end = 1;
    s.colors = args.ramp.empty() ? std::vector<ColorStop> { { 0, { 255, 255, 255, 255 } } } : args.ramp;
    s.tint = args.color;
    s.rotation_min = args.rotation0_deg * DEG;
    s.rotation_max = args.rotation1_deg * DEG;
    s.emit_over_life = args.over_life;
    s.additive = args.additive;
    s.seed = next_seed();
    auto burst = std::make_unique<ParticleBurst>(name, s);
    if (picture)
        burst->set_texture(picture);
    return burst;
}

// "Textures" is searched before "EffectPNG", so it wins when both hold the name. A name found in
// neither is stored as null, and later calls do not search again.
std::shared_ptr<Texture> Effects::ui_art(const std::string& name)
{
    if (auto it = m_art.find(name); it != m_art.end())
        return it->second;
    std::shared_ptr<Texture> found;
    if (App* a = app()) {
        found = UiSkin::tex(*a, "Textures", name);
        if (!found)
            found = UiSkin::tex(*a, "EffectPNG", name);
    }
    m_art[name] = found;
    return found;
}

// A file that is missing or cannot be decoded is cached as null, so it is read, and warned about,
// only once. The caller must expect null.
std::shared_ptr<const AudioStream> Effects::sound(const std::string& name)
{
    if (auto it = m_sounds.find(name); it != m_sounds.end())
        return it->second;
    App* a = app();
    if (a == nullptr)
        return nullptr; // not cached: the layer may enter the tree later
    ++m_sound_lookups;
    std::shared_ptr<const AudioStream> stream;
    const std::string path = UiSkin::file_path(*a, "Sound", name);
    std::error_code ec;
    // The error_code form reports a file system failure as false instead of throwing.
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto decoded = AudioStream::from_mp3_bytes(std::move(bytes));
        if (decoded)
            stream = *decoded;
        else
            Log::warn("[Effects] sound %s unreadable: %s", path.c_str(), decoded.error().c_str());
    }
    m_sounds[name] = stream;
    return stream;
}

// The players form a fixed pool used in turn. When all are busy, the next sound cuts off the one
// whose turn has come, so a burst of hits never adds more than VOICES players.
void Effects::play_sound(const std::string& name)
{
    Node* layer = m_layer.get();
    if (layer == nullptr)
        return;
    auto stream = sound(name);
    if (!stream)
        return;
    // Dead handles go first, then the pool is filled up again. This order leaves VOICES handles in
    // the list, which keeps the index below in range.
    std::erase_if(m_players, [](const Weak<AudioPlayer>& p) { return !p; });
    while (m_players.size() < size_t(VOICES)) {
        auto& player = layer->add<AudioPlayer>("EffectVoice" + std::to_string(m_players.size()), AudioRoute::EFFECT);
        m_players.push_back(player.weak_as<AudioPlayer>());
    }
    AudioPlayer* player = m_players[size_t(m_next_voice % VOICES)].get();
    ++m_next_voice;
    player->stop();
    player->set_stream(stream);
    player->play();
}

} // namespace tlw

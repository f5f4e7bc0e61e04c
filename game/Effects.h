#pragma once
// Effects: the game's hit effects. It reads the program's effect buckets
// (Effect.Dic, one per key in written order, kind = the key in upper case)
// and the default bucket (EffectIndex of User), builds each effect from
// one-shot particle bursts with fixed parameters, keeps at most ACTIVE_MAX
// effects at once, frees each one LIFETIME_SEC after it starts, and plays the
// effect sounds on a pool of up to six players on the effect layer.
//
// Art comes from the UI art pack ("Textures", else "EffectPNG"), a custom
// burst's pictures from the game's own texture lookup; pictures and sounds
// are looked up once per name, misses included. Every random choice comes
// from the generator given at creation. Main thread only.

#include "game/Effect.h"
#include "game/TProgram.h"
#include "platform/Rng.h"
#include "runtime/Geometry.h"
#include "runtime/Lifetime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class App;
class AudioPlayer;
class AudioStream;
class ParticleBurst;
class Texture;

class Effects {
public:
    using TextureLookup = std::function<std::shared_ptr<Texture>(const std::string&)>;

    static constexpr int ACTIVE_MAX = 30;
    static constexpr double LIFETIME_SEC = 5.0;
    static constexpr double PX = 50.0;
    static constexpr double GRAV = 9.81;
    static constexpr int VOICES = 6;
    static constexpr std::array<std::string_view, 6> EFFECT_TYPES = {
        "FIREWORKS", "STAR", "CLEAN", "CUSTBURST", "CUSTDOWNWARD", "CUSTBACKWARD",
    };

    struct Bucket {
        std::string kind;
        std::vector<std::string> images;
    };

    // `random` may be null: the object then draws from a generator of its own.
    Effects(Weak<Node> fx_layer, TextureLookup texture_lookup, Rng* random = nullptr);
    ~Effects();
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    // Reads the buckets and the default index of a loaded program.
    void setup(const TProgram::Value& program);
    // Plays bucket `effect_index` (below 0: the default) at `pos` of the
    // layer; the new effect, or null when nothing plays.
    Effect* play(Vec2 pos, int effect_index = -1);
    // An effect of `kind`, not yet placed; its sound starts now. Null when the
    // kind makes nothing.
    std::unique_ptr<Effect> build(const std::string& kind, const std::vector<std::string>& images);

    std::vector<std::string> bucket_keys() const;
    const std::vector<Bucket>& buckets() const { return m_buckets; }
    int active_count();
    void clear();
    int64_t played() const { return m_played; }
    int64_t rejected() const { return m_rejected; }
    int64_t default_index() const { return m_default_index; }

    // The sound pool, for checks: the players made so far and the next voice.
    const std::vector<Weak<AudioPlayer>>& players() const { return m_players; }
    int64_t next_voice() const { return m_next_voice; }
    // How many sound names were looked up on disk (each name at most once).
    int sound_lookups() const { return m_sound_lookups; }

private:
    struct BurstArgs;
    std::unique_ptr<ParticleBurst> make_burst(const std::string& name, const BurstArgs& args);
    void add_star_burst(Effect& effect, std::shared_ptr<Texture> picture, Color c0, Color c1, double u0, double u1);
    void add_poof(Effect& effect);
    void add_smoke(Effect& effect, Vec2 direction);
    void add_fireworks(Effect& effect);
    std::shared_ptr<Texture> ui_art(const std::string& name);
    std::shared_ptr<const AudioStream> sound(const std::string& name);
    void play_sound(const std::string& name);
    App* app() const;
    uint64_t next_seed();

    Weak<Node> m_layer;
    TextureLookup m_lookup;
    Rng m_own_rng { 12345 };
    Rng* m_rng;
    std::vector<Bucket> m_buckets;
    int64_t m_default_index = 0;
    std::vector<Weak<Effect>> m_active;
    int64_t m_played = 0;
    int64_t m_rejected = 0;
    std::map<std::string, std::shared_ptr<Texture>> m_art;
    std::map<std::string, std::shared_ptr<const AudioStream>> m_sounds;
    std::vector<Weak<AudioPlayer>> m_players;
    int64_t m_next_voice = 0;
    int m_sound_lookups = 0;
};

} // namespace tlw

#pragma once
// Audio: the global audio service on SDL_mixer. It plays AudioStreams as
// voices: one music voice at a time (streamed from its file or bytes) and any
// number of effect voices at once (decoded whole, cached per stream, each on
// a mixer channel of its own).
//
// Timing is the service's own: every frame's update(dt) advances each voice
// by the frame's delta, and a voice that is not looping ends when its
// stream's length has passed; its end notice is called then, in the update
// phase, on the main thread. So the notices come at the same frames whether
// a device plays the sound, SDL's dummy driver swallows it, or no device
// could be opened at all (then every voice is silent).
//
// A voice may have a holder node: while the holder is held by the whole-app
// pause the voice is paused (sound and clock), and when the holder is gone
// the voice stops. Voices without a holder keep playing through a pause.

#include "runtime/AudioStream.h"
#include "runtime/Lifetime.h"
#include "runtime/Service.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct _Mix_Music;
struct Mix_Chunk;

namespace tlw {

class Node;

enum class AudioRoute {
    MUSIC, // the one streamed music voice: a new one cuts off the old
    EFFECT, // decoded whole; many play at once
};

enum class AudioOutput {
    DEVICE, // the system's audio device; silent when none can be opened
    NONE, // never open a device (every voice silent, notices unchanged)
};

struct AudioConfig {
    AudioOutput output = AudioOutput::DEVICE;
    int sample_rate = 44100;
    int channels = 2;
    int mixer_channels = 16; // grows when every channel is busy
};

struct PlayOptions {
    AudioRoute route = AudioRoute::EFFECT;
    bool loop = false;
    double volume_db = 0; // 0 dB is full volume; louder is clamped to it
    Node* holder = nullptr; // see above; optional
};

class Audio : public Service {
public:
    using VoiceId = uint64_t;

    explicit Audio(AudioConfig config = {});
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Whether sound reaches a device (SDL's dummy driver counts as one).
    bool has_device() const { return m_open; }

    // Starts a voice and returns its id (never 0). `on_finished` is called
    // once when a voice that does not loop reaches its end; never after stop().
    VoiceId play(std::shared_ptr<const AudioStream> stream, const PlayOptions& options,
        std::function<void()> on_finished = {});
    void stop(VoiceId id); // no end notice
    void stop_all();
    bool is_playing(VoiceId id) const;
    // Seconds into the current play-through (a loop starts again at 0).
    double position(VoiceId id) const;
    void set_volume_db(VoiceId id, double volume_db);
    size_t playing_count() const { return m_voices.size(); }

    // 0 dB is 1; clamped to [0, 1].
    static double db_to_gain(double volume_db);

    void update(double dt) override;

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioStream> stream;
        AudioRoute route = AudioRoute::EFFECT;
        bool loop = false;
        double volume_db = 0;
        bool has_holder = false;
        Weak<Node> holder;
        double elapsed = 0;
        bool paused = false;
        int channel = -1; // EFFECT on a device
        _Mix_Music* music = nullptr; // MUSIC on a device
        std::function<void()> on_finished;
    };

    void start_sound(Voice& voice);
    void apply_volume(const Voice& voice);
    void set_paused(Voice& voice, bool paused);
    void release(Voice& voice);
    Mix_Chunk* chunk_for(const std::shared_ptr<const AudioStream>& stream);
    void prune_chunks();

    struct CachedChunk {
        std::weak_ptr<const AudioStream> stream;
        Mix_Chunk* chunk = nullptr;
    };

    AudioConfig m_config;
    bool m_sdl_audio = false;
    bool m_open = false;
    int m_mixer_channels = 0;
    VoiceId m_next_id = 1;
    std::vector<Voice> m_voices;
    std::unordered_map<uint64_t, CachedChunk> m_chunks;
};

} // namespace tlw

/*
 * Keeps a table of voices whose clocks run on the dt given to update(), and mirrors them onto
 * SDL_mixer where it can. play() adds an entry and tries to give it sound; update() pauses, ages
 * and removes entries, then calls the end notices it collected. A voice with neither music nor
 * channel is a silent one: it stays in the table and is timed like the others. Voices own their
 * music, while decoded effects belong to a cache that voices of the same stream share.
 */
#include "runtime/Audio.h"

#include "runtime/Log.h"
#include "runtime/Node.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {
// Ceiling for growth by doubling: the default 16 goes to 32, 64, 128 and 256, and after that an
// effect that finds no free channel stays silent.
constexpr int MAX_MIXER_CHANNELS = 256;
}

// Each step that succeeds sets its own flag, so the destructor undoes just what was done. If SDL's
// audio starts but the mixer cannot open, m_sdl_audio is true and m_open stays false.
Audio::Audio(AudioConfig config)
    : m_config(config)
{
    if (m_config.output == AudioOutput::NONE) {
        Log::info("[Audio] no audio output asked for; playing silently");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warn("[Audio] no audio device (%s); playing silently", SDL_GetError());
        return;
    }
    m_sdl_audio = true;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(m_config.sample_rate, AUDIO_S16SYS, m_config.channels, 1024) != 0) {
        Log::warn("[Audio] no audio device (%s); playing silently", Mix_GetError());
        return;
    }
    m_open = true;
    // The mixer returns the count it really allocated, and that is what is stored. A configured 0
    // asks for 1 channel, 1000 asks for 256.
    m_mixer_channels = Mix_AllocateChannels(std::clamp(m_config.mixer_channels, 1, MAX_MIXER_CHANNELS));
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::info("[Audio] device open (%s), %d mixer channels", driver ? driver : "?", m_mixer_channels);
}

Audio::~Audio()
{
    if (m_open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // Teardown goes from users to owners: the voices, then the chunks they played, then the mixer,
    // then SDL's audio. Pending end notices are dropped uncalled.
    for (auto& voice : m_voices)
        release(voice);
    m_voices.clear();
    for (auto& [id, cached] : m_chunks)
        if (cached.chunk)
            Mix_FreeChunk(cached.chunk);
    m_chunks.clear();
    if (m_open)
        Mix_CloseAudio();
    if (m_sdl_audio) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

double Audio::db_to_gain(double volume_db)
{
    // Minus infinity gives silence and plus infinity full volume; NaN fails the comparison and so
    // gives silence too.
    if (!std::isfinite(volume_db))
        return volume_db > 0 ? 1.0 : 0.0;
    // Minus 20 dB gives 0.1; plus 6 dB would give about 2 and is cut to 1.
    return std::clamp(std::pow(10.0, volume_db / 20.0), 0.0, 1.0);
}

Audio::VoiceId Audio::play(
    std::shared_ptr<const AudioStream> stream, const PlayOptions& options, std::function<void()> on_finished)
{
    if (!stream) {
        Log::warn("[Audio] play() without a stream");
        return 0;
    }
    if (options.route == AudioRoute::MUSIC) {
        // One music voice: the newest cuts off the one before, without a notice.
        for (auto& voice : m_voices)
            if (voice.route == AudioRoute::MUSIC)
                release(voice);
        // Erasing comes after release() because a Voice has no destructor that frees its music.
        std::erase_if(m_voices, [](const Voice& v) { return v.route == AudioRoute::MUSIC; });
    }
    Voice voice;
    voice.id = m_next_id++;
    voice.stream = std::move(stream);
    voice.route = options.route;
    voice.loop = options.loop;
    voice.volume_db = options.volume_db;
    // The flag is kept beside the weak reference so that update() can tell a voice that never had
    // a holder from one whose holder is gone.
    if (options.holder) {
        voice.has_holder = true;
        voice.holder = options.holder->weak();
    }
    voice.on_finished = std::move(on_finished);
    if (m_open)
        start_sound(voice);
    VoiceId id = voice.id;
    m_voices.push_back(std::move(voice));
    return id;
}

// On failure the voice keeps channel -1 and null music, which the other methods take as silent;
// play() still adds it to the table.
void Audio::start_sound(Voice& voice)
{
    const AudioStream& stream = *voice.stream;
    if (voice.route == AudioRoute::MUSIC) {
        // SDL_RWFromConstMem does not copy, and music is decoded as it plays, so the voice's
        // shared stream must outlive the music. The final 1 lets the mixer close the reader
        // itself.
        Mix_Music* music = stream.format() == AudioFormat::OGG_VORBIS
            ? Mix_LoadMUS(stream.path().c_str())
            : Mix_LoadMUS_RW(SDL_RWFromConstMem(stream.bytes().data(), int(stream.bytes().size())), 1);
        if (!music || Mix_PlayMusic(music, voice.loop ? -1 : 0) != 0) {
            Log::warn("[Audio] the music cannot play (%s); it goes on silently", Mix_GetError());
            if (music)
                Mix_FreeMusic(music);
            return;
        }
        voice.music = music;
        apply_volume(voice);
        return;
    }
    Mix_Chunk* chunk = chunk_for(voice.stream);
    if (!chunk)
        return;
    int channel = Mix_PlayChannel(-1, chunk, voice.loop ? -1 : 0);
    // More channels only when every one is busy: a chunk the mixer refuses
    // (a damaged file decoded to nothing) would fail on any channel.
    if (channel < 0 && Mix_Playing(-1) >= m_mixer_channels && m_mixer_channels < MAX_MIXER_CHANNELS) {
        m_mixer_channels = Mix_AllocateChannels(std::min(m_mixer_channels * 2, MAX_MIXER_CHANNELS));
        channel = Mix_PlayChannel(-1, chunk, voice.loop ? -1 : 0);
    }
    if (channel < 0) {
        Log::warn("[Audio] a sound cannot play (%s); it goes on silently", Mix_GetError());
        return;
    }
    // A channel the device finished before our clock did may be handed out
    // again: the older voice gives it up.
    for (auto& other : m_voices)
        if (other.channel == channel)
            other.channel = -1;
    voice.channel = channel;
    // A mixer channel keeps the volume of its previous sound, so it is set at every start.
    apply_volume(voice);
}

// The cache holds its stream weakly and so does not keep it alive. A null result may come from the
// cache, for a stream that failed before.
Mix_Chunk* Audio::chunk_for(const std::shared_ptr<const AudioStream>& stream)
{
    prune_chunks();
    auto it = m_chunks.find(stream->id());
    if (it != m_chunks.end())
        return it->second.chunk;
    Mix_Chunk* chunk = stream->format() == AudioFormat::OGG_VORBIS
        ? Mix_LoadWAV(stream->path().c_str())
        : Mix_LoadWAV_RW(SDL_RWFromConstMem(stream->bytes().data(), int(stream->bytes().size())), 1);
    if (!chunk)
        Log::warn("[Audio] a sound cannot be decoded (%s); it plays silently", Mix_GetError());
    // A failure is remembered too, so that it is reported once per stream.
    m_chunks.emplace(stream->id(), CachedChunk { stream, chunk });
    return chunk;
}

// A voice shares ownership of its stream, so a chunk cannot expire while its voice is in the
// table.
void Audio::prune_chunks()
{
    for (auto it = m_chunks.begin(); it != m_chunks.end();) {
        if (it->second.stream.expired()) {
            if (it->second.chunk)
                Mix_FreeChunk(it->second.chunk); // halts a channel still finishing it
            it = m_chunks.erase(it);
        } else {
            ++it;
        }
    }
}

void Audio::apply_volume(const Voice& voice)
{
    // The mixer's full volume is 128: minus 20 dB gives 12.8, rounded to 13.
    int volume = int(std::lround(db_to_gain(voice.volume_db) * MIX_MAX_VOLUME));
    if (voice.music)
        Mix_VolumeMusic(volume);
    else if (voice.channel >= 0)
        Mix_Volume(voice.channel, volume);
}

void Audio::set_paused(Voice& voice, bool paused)
{
    // update() calls this each frame; the mixer is told only when the state changes.
    if (voice.paused == paused)
        return;
    voice.paused = paused;
    if (voice.music)
        paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    else if (voice.channel >= 0)
        paused ? Mix_Pause(voice.channel) : Mix_Resume(voice.channel);
}

// Resets both handles, so a second call does nothing. The table entry is left for the caller to
// erase.
void Audio::release(Voice& voice)
{
    if (voice.music) {
        Mix_FreeMusic(voice.music); // halts it
        voice.music = nullptr;
    }
    if (voice.channel >= 0) {
        Mix_HaltChannel(voice.channel);
        voice.channel = -1;
    }
}

void Audio::stop(VoiceId id)
{
    auto it = std::find_if(m_voices.begin(), m_voices.end(), [id](const Voice& v) { return v.id == id; });
    if (it == m_voices.end())
        return;
    release(*it);
    m_voices.erase(it);
}

void Audio::stop_all()
{
    for (auto& voice : m_voices)
        release(voice);
    m_voices.clear();
}

// Being in the table is the test, so paused and silent voices count as playing.
bool Audio::is_playing(VoiceId id) const
{
    return std::any_of(m_voices.begin(), m_voices.end(), [id](const Voice& v) { return v.id == id; });
}

double Audio::position(VoiceId id) const
{
    for (auto& voice : m_voices) {
        if (voice.id != id)
            continue;
        double length = voice.stream->duration();
        // A loop's clock is never wound back: at 9.5 seconds a 4 second loop is at 1.5. The length
        // check avoids fmod by zero.
        if (voice.loop && length > 0)
            return std::fmod(voice.elapsed, length);
        return std::min(voice.elapsed, length);
    }
    return 0;
}

void Audio::set_volume_db(VoiceId id, double volume_db)
{
    for (auto& voice : m_voices)
        if (voice.id == id) {
            voice.volume_db = volume_db;
            apply_volume(voice);
        }
}

void Audio::update(double dt)
{
    std::vector<std::function<void()>> notices;
    // Erasing moves the next voice into slot i, so i advances only when the voice stays.
    for (size_t i = 0; i < m_voices.size();) {
        Voice& voice = m_voices[i];
        if (voice.has_holder && !voice.holder) {
            release(voice);
            m_voices.erase(m_voices.begin() + std::ptrdiff_t(i));
            continue;
        }
        bool held = voice.has_holder && !voice.holder->can_process();
        set_paused(voice, held);
        if (!held)
            voice.elapsed += dt;
        // The margin absorbs rounding: ten steps of 0.1 sum to just under 1.0, and a one second
        // sound would otherwise end a frame late.
        if (!voice.loop && voice.elapsed + 1e-9 >= voice.stream->duration()) {
            // The device ends the sound by itself; music is freed at once.
            if (voice.music) {
                Mix_FreeMusic(voice.music);
                voice.music = nullptr;
            }
            // Moved out first, because the erase below destroys the voice.
            if (voice.on_finished)
                notices.push_back(std::move(voice.on_finished));
            m_voices.erase(m_voices.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
    // Called after the table is settled: a notice may start or stop voices.
    for (auto& notice : notices)
        notice();
}

} // namespace tlw

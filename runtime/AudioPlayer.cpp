/*
 * Wraps one voice of the Audio service at a time: play() drops the earlier voice, starts a new one
 * with this node as holder, and stores its id together with the service that issued it. Later
 * calls use that stored pair, which is set and cleared as one.
 */
#include "runtime/AudioPlayer.h"

#include "runtime/App.h"
#include "runtime/Log.h"

namespace tlw {

AudioPlayer::AudioPlayer(std::string name, AudioRoute route)
    : Node(std::move(name))
    , m_route(route)
{
}

AudioPlayer::~AudioPlayer() { stop(); }

Audio* AudioPlayer::audio() const { return app() ? app()->service<Audio>() : nullptr; }

void AudioPlayer::set_volume_db(double volume_db)
{
    m_volume_db = volume_db;
    if (m_audio && m_voice)
        m_audio->set_volume_db(m_voice, volume_db);
}

bool AudioPlayer::play()
{
    // Runs before the checks, so a play() that fails still ends the earlier sound.
    stop();
    Audio* service = audio();
    if (!m_stream || !service) {
        Log::warn("[Audio] player '%s' cannot play: %s", name().c_str(),
            !m_stream ? "no stream" : (app() ? "no audio service" : "not in the tree"));
        return false;
    }
    PlayOptions options;
    options.route = m_route;
    options.loop = m_loop;
    options.volume_db = m_volume_db;
    options.holder = this;
    // Held weakly because update() collects notices before calling them, and an earlier notice may
    // destroy this player.
    Weak<AudioPlayer> self = weak_as<AudioPlayer>();
    // Only the current play can call back: stop() takes a voice's notice with it.
    Audio::VoiceId voice = service->play(m_stream, options, [self]() {
        AudioPlayer* player = self.get();
        if (!player)
            return;
        // Cleared before the signal, so a handler that calls play() keeps its new voice.
        player->m_voice = 0;
        player->m_audio = nullptr;
        player->finished.emit();
        if (player->m_free_when_finished)
            player->free_later();
    });
    // Stored in time, since notices come from update() and not from inside play().
    m_voice = voice;
    m_audio = service;
    return m_voice != 0;
}

void AudioPlayer::stop()
{
    if (m_audio && m_voice)
        m_audio->stop(m_voice);
    m_voice = 0;
    m_audio = nullptr;
}

bool AudioPlayer::is_playing() const { return m_audio && m_voice && m_audio->is_playing(m_voice); }

double AudioPlayer::position() const { return is_playing() ? m_audio->position(m_voice) : 0; }

void AudioPlayer::on_exit() { stop(); }

} // namespace tlw

#pragma once
// AudioPlayer: a node that plays one AudioStream through the App's Audio
// service, as music (streamed, one at a time) or as an effect (many at once).
// The player is the voice's holder: the whole-app pause holds the sound when
// the player does not keep running, and the sound stops when the player
// leaves the tree. `finished` is emitted once per play that reaches its end;
// a looping play never ends, and stop() ends a play without the notice.
// Without an Audio service play() logs a line and does nothing.

#include "runtime/Audio.h"
#include "runtime/Node.h"
#include "runtime/Signal.h"

#include <memory>
#include <string>

namespace tlw {

class AudioPlayer : public Node {
public:
    explicit AudioPlayer(std::string name = "audio", AudioRoute route = AudioRoute::EFFECT);
    ~AudioPlayer() override;

    void set_stream(std::shared_ptr<const AudioStream> stream) { m_stream = std::move(stream); }
    const std::shared_ptr<const AudioStream>& stream() const { return m_stream; }
    void set_route(AudioRoute route) { m_route = route; }
    AudioRoute route() const { return m_route; }
    void set_loop(bool loop) { m_loop = loop; }
    bool is_looping() const { return m_loop; }
    void set_volume_db(double volume_db);
    double volume_db() const { return m_volume_db; }
    // A one-shot player: it frees itself after its play has finished.
    void set_free_when_finished(bool free) { m_free_when_finished = free; }

    // Plays from the start, cutting off this player's earlier play. False
    // without a stream, outside the tree or without an Audio service.
    bool play();
    void stop();
    bool is_playing() const;
    double position() const; // seconds into the current play-through

    Signal<> finished;

protected:
    void on_exit() override;

private:
    Audio* audio() const;

    std::shared_ptr<const AudioStream> m_stream;
    AudioRoute m_route;
    bool m_loop = false;
    double m_volume_db = 0;
    bool m_free_when_finished = false;
    Audio::VoiceId m_voice = 0;
    Audio* m_audio = nullptr; // the service of the current voice
};

} // namespace tlw

// make_voice_clips: synthesises the packaged voice clips. Every required key
// is spoken as its translation, and every per-game program's tutorial hint as
// the sentence the tutorial shows in that locale, by the runtime's espeak-ng
// engine; each is encoded as Ogg Vorbis and written where Voice looks for it
// (<out>/voice/<locale>/<name>.clip, named by Voice::clip_path and text_key).
// Usage: make_voice_clips TRANSLATIONS_CSV CONTENT_BASE OUT_FOLDER

#include "content/tools/appside/ProgramHints.h"
#include "content/tools/appside/VoiceClipKeys.h"
#include "content/tools/appside/VorbisWriter.h"
#include "platform/CsvReader.h"
#include "platform/Files.h"
#include "runtime/SpeechEngine.h"
#include "shell/Voice.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

namespace {

using namespace tlw;

using Table = std::map<std::string, std::map<std::string, std::string>>; // locale -> key -> text

// Gives nullopt both when the file cannot be opened and when its header is wrong; main reports the
// two alike.
std::optional<Table> read_table(const std::filesystem::path& path)
{
    auto reader = CsvReader::open(path);
    if (!reader)
        return std::nullopt;
    auto header = reader->next_record();
    // The first column must be headed "keys" and at least one locale column must follow, since the
    // header cells become the outer keys of the table.
    if (!header || header->size() < 2 || (*header)[0] != "keys")
        return std::nullopt;
    Table table;
    while (auto line = reader->next_record()) {
        // Stops at the shorter of row and header, so short rows are accepted and surplus cells
        // ignored. Empty cells are not stored: with header keys,en,tw the row ok,Yes, fills just
        // table["en"]["ok"], and a lookup under "tw" finds nothing. For a repeated key the later
        // non-empty text wins.
        for (size_t i = 1; i < line->size() && i < header->size(); ++i)
            if (!(*line)[i].empty())
                table[(*header)[i]][(*line)[0]] = (*line)[i];
    }
    return table;
}

// The voice Voice would choose for the locale: its tags in order (a tag also
// finds narrower ones), then the first two letters ("zh" also finds "cmn").
std::string voice_for(const std::vector<SpeechVoice>& voices, const std::string& locale)
{
    // The tag loop is outermost, so an earlier tag beats a later one whatever the order of the
    // voices; among voices matching the same tag the first listed wins.
    for (const std::string& tag : Voice::lang_tags(locale)) {
        std::string want = SpeechVoice::normalised_tag(tag);
        for (const SpeechVoice& v : voices)
            for (const std::string& language : v.languages) {
                std::string have = SpeechVoice::normalised_tag(language);
                // The added "-" keeps the prefix match on whole subtags: "en" accepts "en-us" but
                // not "eng".
                if (have == want || have.rfind(want + "-", 0) == 0)
                    return v.id;
            }
    }
    std::string two = SpeechVoice::normalised_tag(locale.substr(0, 2));
    for (const SpeechVoice& v : voices) {
        std::string language = SpeechVoice::normalised_tag(v.language);
        if (language.starts_with(two) || (two == "zh" && language.starts_with("cmn")))
            return v.id;
    }
    // The empty id means no voice fits; main stops on it.
    return "";
}

// Turns the engine's callback into a blocking call. speak posts one request and sleeps until the
// callback has filled m_result, the single slot they share under m_mutex, so it serves one caller
// at a time.
class Synthesiser {
public:
    Synthesiser()
        : m_engine([this](SynthesisResult result) {
            std::lock_guard lock(m_mutex);
            m_result = std::move(result);
            m_wake.notify_all();
        })
    {
    }
    // The end of the wait alone does not prove success, so the state must also be READY.
    bool start() { return m_engine.wait_until_started(30) && m_engine.state() == SpeechEngine::State::READY; }
    std::vector<SpeechVoice> voices() const { return m_engine.voices(); }

    std::optional<SynthesisResult> speak(const std::string& text, const std::string& voice)
    {
        SynthesisRequest request;
        request.job = ++m_job;
        request.text = text;
        request.voice_id = voice;
        request.volume = 100;
        {
            std::lock_guard lock(m_mutex);
            // Must come before synthesise. A result left from the previous call would end the wait
            // at once with the wrong audio, and clearing after the request could discard a fast
            // answer.
            m_result.reset();
        }
        m_engine.synthesise(std::move(request));
        std::unique_lock lock(m_mutex);
        // The predicate covers a result that arrives before the wait begins, as well as spurious
        // wake-ups.
        m_wake.wait(lock, [&] { return m_result.has_value(); });
        // Moving from an optional leaves it engaged, which is another reason for the reset at the
        // start of each call.
        return std::move(m_result);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<SynthesisResult> m_result;
    uint64_t m_job = 0;
    // Being last also means it is built after the mutex, the condition variable and the slot that
    // its callback uses.
    SpeechEngine m_engine; // last: its worker stops first
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_voice_clips TRANSLATIONS_CSV CONTENT_BASE OUT_FOLDER\n");
        // Exit code 2 marks wrong usage; failures of the work itself return 1.
        return 2;
    }
    std::filesystem::path table_path = argv[1], content = argv[2], out = argv[3];
    auto table = read_table(table_path);
    if (!table) {
        std::fprintf(stderr, "make_voice_clips: cannot read the translations table %s\n", argv[1]);
        return 1;
    }
    if (!SpeechEngine::is_built()) {
        std::fprintf(stderr, "make_voice_clips: this build has no speech engine\n");
        return 1;
    }
    Synthesiser speech;
    if (!speech.start()) {
        std::fprintf(stderr, "make_voice_clips: the speech engine did not start\n");
        return 1;
    }
    auto voices = speech.voices();
    int written = 0;
    for (const std::string& locale : tools::clip_locales()) {
        std::string voice = voice_for(voices, locale);
        if (voice.empty()) {
            std::fprintf(stderr, "make_voice_clips: no voice for %s\n", locale.c_str());
            return 1;
        }
        // (clip key, sentence) pairs of this locale.
        std::vector<std::pair<std::string, std::string>> clips;
        for (const std::string& key : tools::required_clip_keys()) {
            // operator[] adds an empty map for a locale without a column, so that case ends in the
            // missing text message below. All keys are checked before this locale's folder is
            // touched, though earlier locales are already written by then.
            auto it = (*table)[locale].find(key);
            if (it == (*table)[locale].end()) {
                std::fprintf(stderr, "make_voice_clips: %s has no %s text for \"%s\"\n", argv[1], locale.c_str(),
                    key.c_str());
                return 1;
            }
            clips.emplace_back(key, it->second);
        }
        // The key is derived from the sentence, so programs sharing a hint share one clip path;
        // the clip is then written again and counted again.
        for (const auto& hint : tools::program_hints(content, locale))
            clips.emplace_back(Voice::text_key(hint.sentence), hint.sentence);
        auto folder = out / "voice" / locale;
        if (!Files::make_folders(folder)) {
            std::fprintf(stderr, "make_voice_clips: cannot make %s\n", folder.string().c_str());
            return 1;
        }
        // Clips of keys and hints no longer listed are removed, so none goes stale.
        std::vector<std::string> kept;
        // Names come from the same clip_path as the writing below, so the comparison matches what
        // is really written.
        for (const auto& clip : clips)
            kept.push_back((out / Voice::clip_path(locale, clip.first)).filename().string());
        if (auto entries = Files::list(folder))
            for (const auto& entry : *entries)
                if (entry.name.ends_with(".clip") && std::find(kept.begin(), kept.end(), entry.name) == kept.end())
                    std::filesystem::remove(folder / entry.name);
        for (const auto& [key, sentence] : clips) {
            auto result = speech.speak(sentence, voice);
            // A result marked ok but without samples also counts as a failure, so no silent clip
            // is packaged.
            if (!result || !result->ok || result->samples.empty()) {
                std::fprintf(stderr, "make_voice_clips: \"%s\" was not spoken: %s\n", key.c_str(),
                    result ? result->error.c_str() : "no result");
                return 1;
            }
            auto bytes = tools::encode_vorbis(result->samples, result->sample_rate);
            auto path = out / Voice::clip_path(locale, key);
            // Empty bytes are taken as a failed encoding and reported like a failed write.
            if (bytes.empty() || !Files::write_bytes(path, bytes)) {
                std::fprintf(stderr, "make_voice_clips: cannot write %s\n", path.string().c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("make_voice_clips: %d clips in %s\n", written, (out / "voice").string().c_str());
    return 0;
}

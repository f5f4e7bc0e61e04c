// make_sounds: synthesises the demo content's short sound cues and encodes
// them as MP3 files with the `lame` encoder (a developer's tool, not needed
// by the build or the tests: the MP3s are committed). Each cue is made from
// sine sweeps and filtered noise with a fixed seed, so a run makes the same
// sound again; nothing is recorded or copied.
//   se_burst01  a firework's burst: a falling thump under a noisy crack
//   se_spark01  the crackle of sparks, thinning out
//   poka01      a short rising pop
// A cue is written to a temporary WAV file, encoded to a temporary MP3 file
// beside its final name and renamed over it.
// Usage: make_sounds OUT_FOLDER [CUE...]   (content/extracted_ui/Sound; all cues by default)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int RATE = 44100;
constexpr double TWO_PI = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

// A small deterministic noise source (xorshift), the same on every machine.
class Noise {
public:
    explicit Noise(uint64_t seed)
        : m_state(seed)
    {
    }
    // Uniform in -1..1.
    double next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ULL << 52) - 1.0;
    }
    // Uniform in 0..1.
    double unit() { return (next() + 1.0) * 0.5; }

private:
    uint64_t m_state;
};

size_t samples_for(double seconds) { return static_cast<size_t>(seconds * RATE); }

// Scales the cue to the given peak and fades its last 10 ms out.
void finish(Samples& s, double peak)
{
    double top = 0;
    for (double v : s)
        top = std::max(top, std::fabs(v));
    if (top > 0)
        for (double& v : s)
            v *= peak / top;
    const size_t fade = std::min(s.size(), samples_for(0.01));
    for (size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
}

// A falling thump (110 to 45 Hz) under a crack of low-passed noise and a
// softer rumble that dies away.
Samples burst()
{
    Samples s(samples_for(0.9));
    Noise noise(0x5eb0125eULL);
    double phase = 0, crack = 0, rumble = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double freq = 45.0 + 65.0 * std::exp(-t / 0.08);
        phase += TWO_PI * freq / RATE;
        const double attack = std::min(1.0, t / 0.003);
        const double n = noise.next();
        crack += 0.35 * (n - crack);
        rumble += 0.04 * (n - rumble);
        s[i] = attack
            * (0.9 * std::sin(phase) * std::exp(-t / 0.12) + 0.8 * crack * std::exp(-t / 0.18)
                + 1.6 * rumble * std::exp(-t / 0.35));
    }
    finish(s, 0.8);
    return s;
}

// Sixty short grains of bright noise, crowded at first and thinning out.
Samples sparks()
{
    Samples s(samples_for(0.75));
    Noise noise(0x59a4c01ULL);
    const size_t grain = samples_for(0.006);
    for (int g = 0; g < 60; ++g) {
        // Start times crowd towards the beginning.
        const double at = 0.65 * std::pow(noise.unit(), 1.8);
        const double loud = (0.4 + 0.6 * noise.unit()) * std::exp(-at / 0.3);
        const size_t start = samples_for(at);
        double last = 0;
        for (size_t k = 0; k < grain && start + k < s.size(); ++k) {
            const double n = noise.next();
            const double bright = n - last; // a first difference: the high end of the noise
            last = n;
            s[start + k] += loud * bright * std::exp(-static_cast<double>(k) / (grain / 4.0));
        }
    }
    finish(s, 0.85);
    return s;
}

// A sine that rises from 380 to 1100 Hz in a few tens of milliseconds and
// fades fast, with a little of its octave.
Samples pop()
{
    Samples s(samples_for(0.2));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double freq = 1100.0 - 720.0 * std::exp(-t / 0.02);
        phase += TWO_PI * freq / RATE;
        const double envelope = std::min(1.0, t / 0.002) * std::exp(-t / 0.045);
        s[i] = envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase));
    }
    finish(s, 0.7);
    return s;
}

void put16(std::ofstream& out, uint16_t v)
{
    const char bytes[2] = { static_cast<char>(v & 0xff), static_cast<char>(v >> 8) };
    out.write(bytes, 2);
}

void put32(std::ofstream& out, uint32_t v)
{
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// A 16-bit mono PCM WAV file.
bool write_wav(const fs::path& path, const Samples& s)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const auto data_bytes = static_cast<uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, RATE);
    put32(out, RATE * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, data_bytes);
    for (double v : s)
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
    return static_cast<bool>(out.flush());
}

// Runs lame on the WAV file without a shell; true when it exits with 0.
bool encode(const fs::path& wav, const fs::path& mp3)
{
    const std::string in = wav.string(), out = mp3.string();
    std::vector<const char*> args { "lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", in.c_str(), out.c_str(),
        nullptr };
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        execvp("lame", const_cast<char* const*>(args.data()));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        std::fprintf(stderr, "make_sounds: lame was not found (apt-get install lame)\n");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool make_cue(const fs::path& folder, const std::string& name, const Samples& samples)
{
    const fs::path wav = folder / ("." + name + ".wav.tmp");
    const fs::path mp3 = folder / ("." + name + ".mp3.tmp");
    const fs::path final_path = folder / (name + ".mp3");
    std::error_code ignored;
    bool ok = write_wav(wav, samples) && encode(wav, mp3);
    if (ok) {
        std::error_code error;
        fs::rename(mp3, final_path, error);
        ok = !error;
    }
    fs::remove(wav, ignored);
    fs::remove(mp3, ignored);
    if (!ok)
        std::fprintf(stderr, "make_sounds: cannot make %s\n", final_path.string().c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sounds OUT_FOLDER [CUE...]\n");
        return 2;
    }
    const std::map<std::string, std::function<Samples()>> cues {
        { "se_burst01", burst },
        { "se_spark01", sparks },
        { "poka01", pop },
    };
    std::vector<std::string> wanted(argv + 2, argv + argc);
    if (wanted.empty())
        for (const auto& [name, make] : cues)
            wanted.push_back(name);
    for (const auto& name : wanted) {
        if (!cues.contains(name)) {
            std::fprintf(stderr, "make_sounds: no cue named %s\n", name.c_str());
            return 2;
        }
    }
    const fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make_sounds: cannot make %s\n", folder.string().c_str());
        return 1;
    }
    for (const auto& name : wanted) {
        if (!make_cue(folder, name, cues.at(name)()))
            return 1;
    }
    std::printf("make_sounds: %zu cues in %s\n", wanted.size(), folder.string().c_str());
    return 0;
}

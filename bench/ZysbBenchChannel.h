/*
 * The constructor does all the setup: it loads the library from beside the executable, opens the
 * writer before the reader, then fills one frame that callers can send repeatedly. Any failure on
 * the way prints to stderr and ends the process, so a constructed object has both ends open.
 */
#pragma once
// ZysbBenchChannel: the real sensing library for the channel benchmarks: a
// zyt writer and reader on a channel of the benchmark's own, and a frame of
// six people with a 1280x720 colour picture.

#include "zysb/ZysbLoader.h"
#include "zysb/zysb.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace tlw::bench {

class ZysbBenchChannel {
public:
    static constexpr int PEOPLE = 6;
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 720;

    ZysbBenchChannel()
    {
        // The process id keeps two benches running at once on different names: process 4242 gets
        // "bench4242_". The variable is set before the library is loaded and the channel opened.
        std::string prefix = "bench" + std::to_string(getpid()) + "_";
        setenv("ZYSB_CHANNEL_PREFIX", prefix.c_str(), 1);
        std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
        std::string error;
        auto factory = zysb::ZysbLoader::load(folder, &error);
        if (!factory) {
            std::fprintf(stderr, "[bench] %s\n", error.c_str());
            std::exit(1);
        }
        m_factory = *factory;
        writer = m_factory.make<zysb::ZysbLiveWriter>("ZysbZytWriter");
        reader = m_factory.make<zysb::ZysbZytSensor>("ZysbZytSensor");
        zysb::WriterInfo info;
        info.max_users = PEOPLE;
        info.crop_size = zysb::Size { 128, 128 };
        info.capture_size = zysb::Size { WIDTH, HEIGHT };
        if (!writer->open("", info) || !reader->open("")) {
            std::fprintf(stderr, "[bench] cannot open the channel: %s\n", writer->last_error().c_str());
            std::exit(1);
        }
        colour.width = WIDTH;
        colour.height = HEIGHT;
        // Widening to size_t first keeps the product out of int; it comes to 3,686,400 bytes, with
        // alpha at 128 like the colours.
        colour.rgba.assign(size_t(WIDTH) * HEIGHT * 4, 128);
        for (int p = 0; p < PEOPLE; ++p) {
            zysb::LivePerson person;
            person.slot = p;
            person.id = 100 + p;
            for (int j = 0; j < zysb::JOINT_COUNT; ++j) {
                person.screen[size_t(j)] = zysb::Vec2 { 0.1f + 0.13f * float(p), 0.1f + 0.03f * float(j) };
                person.world[size_t(j)] = zysb::Vec3 { 0.3f * float(p), 0.07f * float(j), 2.8f };
                person.confidence[size_t(j)] = 0.9f;
            }
            person.crop_rect = zysb::Rect { 0.1f * float(p), 0.1f, 0.12f, 0.8f };
            frame.people.push_back(person);
        }
        // This points into the object itself, so a copied frame still refers to this object's
        // picture and must not outlive it.
        frame.color = &colour;
        frame.matte_in_alpha = true;
    }

    ~ZysbBenchChannel()
    {
        // Members are destroyed in reverse order of declaration, so m_factory would go before the
        // writer and reader; resetting them here releases both while it still exists.
        writer.reset();
        reader.reset();
        unsetenv("ZYSB_CHANNEL_PREFIX");
    }

    zysb::ObjectPtr<zysb::ZysbLiveWriter> writer { nullptr, {} };
    zysb::ObjectPtr<zysb::ZysbZytSensor> reader { nullptr, {} };
    zysb::Image colour;
    zysb::LiveFrame frame;

private:
    zysb::ZysbFactory m_factory;
};

} // namespace tlw::bench

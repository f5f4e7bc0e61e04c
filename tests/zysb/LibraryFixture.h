#pragma once
// LibraryFixture: the real sensing library for a test. It loads
// libzysb_gd.so from the test executable's folder (where the build puts it),
// gives every test channel names of its own through ZYSB_CHANNEL_PREFIX and
// offers a manual heartbeat clock that the test moves by hand.

#include "zysb/ZysbLoader.h"
#include "zysb/zysb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace tlw::test {

// Seconds that only move when the test says so; safe to read from the
// core's worker thread.
class ManualClock {
public:
    explicit ManualClock(double start = 1000.0)
        : m_now(std::make_shared<std::atomic<double>>(start))
    {
    }
    double now() const { return m_now->load(); }
    void advance(double seconds) { m_now->store(m_now->load() + seconds); }
    void set(double seconds) { m_now->store(seconds); }
    zysb::ClockFn fn() const
    {
        auto now = m_now;
        return [now] { return now->load(); };
    }

private:
    std::shared_ptr<std::atomic<double>> m_now;
};

inline std::string executable_folder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter { 0 };
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_prefix = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_"
            + std::string(info->name()).substr(0, 20) + "_";
        setenv("ZYSB_CHANNEL_PREFIX", m_prefix.c_str(), 1);
        std::string error;
        auto factory = zysb::ZysbLoader::load(executable_folder(), &error);
        ASSERT_TRUE(factory.has_value()) << error;
        m_factory = *factory;
    }

    void TearDown() override { unsetenv("ZYSB_CHANNEL_PREFIX"); }

    template<typename T>
    zysb::ObjectPtr<T> make(const char* class_name, bool with_clock = true)
    {
        auto object = m_factory.make<T>(class_name);
        if (object && with_clock)
            object->set_clock(m_clock.fn());
        return object;
    }

    // Polls `done` every few milliseconds until it holds or `seconds` pass.
    static bool eventually(const std::function<bool()>& done, double seconds = 10.0)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    zysb::ZysbFactory m_factory;
    ManualClock m_clock;
    std::string m_prefix;
};

// A standing person whose joints are spread over the frame, y up.
inline zysb::LivePerson make_person(int slot, int id, float x_offset = 0.0f)
{
    zysb::LivePerson person;
    person.slot = slot;
    person.id = id;
    for (int j = 0; j < zysb::JOINT_COUNT; ++j) {
        person.screen[j] = zysb::Vec2 { 0.4f + x_offset + 0.008f * float(j), 0.1f + 0.03f * float(j) };
        person.world[j] = zysb::Vec3 { 0.01f * float(j), 0.05f * float(j), 2.5f };
        person.confidence[j] = 0.9f;
    }
    person.crop_rect = zysb::Rect { 0.3f, 0.1f, 0.4f, 0.8f };
    person.head_viewport = person.screen[3];
    return person;
}

inline zysb::Image make_image(int width, int height, uint8_t seed = 7)
{
    zysb::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = uint8_t(i * 31 + seed);
    return image;
}

} // namespace tlw::test

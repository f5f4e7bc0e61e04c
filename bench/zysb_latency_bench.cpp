// Latency from a publish on the zyt live channel to a reader's poll seeing
// the frame, as median and 99th percentile. A writer thread publishes six
// people and a 1280x720 colour frame at 30 frames a second, the way the
// core does; the reader polls (a) as fast as it can and (b) once per 60 Hz
// app frame, copying the colour frame each time.
//
// Usage: zysb_latency_bench [frames per case, default 300]
#include "bench/BenchStats.h"
#include "bench/ZysbBenchChannel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using tlw::bench::ZysbBenchChannel;

struct Result {
    double median_ms;
    double p99_ms;
    size_t samples;
};

Result measure(ZysbBenchChannel& channel, int frames, Clock::duration poll_period)
{
    // The writer stamps each frame's number into a joint and notes when its
    // publish began.
    std::vector<Clock::time_point> published(size_t(frames) + 1);
    std::atomic<bool> done { false };
    std::thread writer([&] {
        auto next = Clock::now();
        for (int n = 1; n <= frames && !done.load(); ++n) {
            channel.frame.people[0].world[0].x = float(n);
            published[size_t(n)] = Clock::now();
            channel.writer->publish(channel.frame);
            next += std::chrono::microseconds(33333);
            std::this_thread::sleep_until(next);
        }
        done.store(true);
    });
    std::vector<double> latencies;
    auto next_poll = Clock::now();
    while (!done.load()) {
        if (poll_period > Clock::duration::zero()) {
            next_poll += poll_period;
            std::this_thread::sleep_until(next_poll);
        }
        if (!channel.reader->poll())
            continue;
        auto seen = Clock::now();
        auto world = channel.reader->get_world(0);
        int n = world.empty() ? 0 : int(world[0].x);
        if (n >= 1 && n <= frames)
            latencies.push_back(std::chrono::duration<double, std::milli>(seen - published[size_t(n)]).count());
    }
    writer.join();
    if (latencies.empty())
        return { -1.0, -1.0, 0 };
    auto at = [&](double q) { return tlw::bench::quantile(latencies, q); };
    return { at(0.5), at(0.99), latencies.size() };
}

} // namespace

int main(int argc, char** argv)
{
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    ZysbBenchChannel channel;
    channel.reader->set_copy_color(true);
    struct Case {
        const char* name;
        Clock::duration poll_period;
    };
    const Case cases[] = {
        { "spinning reader", Clock::duration::zero() },
        // Slightly off 60 Hz, as a display drifts against the camera, so the
        // two clocks do not lock in one phase.
        { "reader polling once per ~60 Hz frame", std::chrono::microseconds(16400) },
    };
    std::printf("publish -> poll latency, 6 people + 1280x720 colour at 30 fps, %d frames per case\n", frames);
    for (const Case& c : cases) {
        Result r = measure(channel, frames, c.poll_period);
        std::printf("%-40s median %7.3f ms   p99 %7.3f ms   (%zu frames seen)\n", c.name, r.median_ms, r.p99_ms,
            r.samples);
    }
    return 0;
}

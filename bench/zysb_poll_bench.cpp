// The cost of one reader poll of the zyt live channel with six people and a
// 1280x720 colour frame: without image copies (what every frame costs until
// a caller asks for a picture), with the colour frame, and with colour and
// crops. Each iteration takes in one new frame; publishing is not timed.
#include "bench/ZysbBenchChannel.h"

#include <benchmark/benchmark.h>

namespace {

using tlw::bench::ZysbBenchChannel;

void poll_new_frame(benchmark::State& state, bool colour, bool crops)
{
    ZysbBenchChannel channel;
    channel.reader->set_copy_color(colour);
    channel.reader->set_copy_crops(crops);
    for (auto _ : state) {
        state.PauseTiming();
        channel.writer->publish(channel.frame);
        state.ResumeTiming();
        bool taken = channel.reader->poll();
        benchmark::DoNotOptimize(taken);
        if (!taken)
            state.SkipWithError("the reader missed a frame");
    }
}

void BM_PollPeopleOnly(benchmark::State& state) { poll_new_frame(state, false, false); }
void BM_PollWithColour(benchmark::State& state) { poll_new_frame(state, true, false); }
void BM_PollWithColourAndCrops(benchmark::State& state) { poll_new_frame(state, true, true); }

// A poll that finds no new frame: what a reader costs between frames.
void BM_PollNothingNew(benchmark::State& state)
{
    ZysbBenchChannel channel;
    channel.reader->set_copy_color(true);
    channel.writer->publish(channel.frame);
    channel.reader->poll();
    for (auto _ : state)
        benchmark::DoNotOptimize(channel.reader->poll());
}

} // namespace

BENCHMARK(BM_PollPeopleOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollWithColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollWithColourAndCrops)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollNothingNew)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

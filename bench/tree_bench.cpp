// The cost of one headless frame over a tree of plain nodes: the update walk,
// the scheduler and the deferred phase, without drawing.
#include "runtime/App.h"

#include <benchmark/benchmark.h>

namespace {

class Ticking : public tlw::Node {
protected:
    void on_update(double dt) override { m_time += dt; }

private:
    double m_time = 0;
};

void frame_with_nodes(benchmark::State& state)
{
    tlw::ManualClock clock;
    tlw::AppConfig config;
    config.display = tlw::DisplayMode::HEADLESS;
    config.fixed_delta = 1.0 / 60;
    config.clock = &clock;
    auto app = std::move(*tlw::App::create(config));
    for (int i = 0; i < state.range(0); ++i)
        app->screen()->add<Ticking>();
    for (auto _ : state)
        app->step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(frame_with_nodes)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();

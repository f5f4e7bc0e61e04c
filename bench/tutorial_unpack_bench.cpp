// The wizard's demonstration pack unpacked at a size of use: 3,000 small
// PNG-sized entries and the manifest, through TutorialPack (entry by entry,
// one frame drawn after every 60 files). Prints the time in all and the
// longest frame; the goal is no frame longer than 100 ms.
//   tutorial_unpack_bench [files]
#include "lab/TutorialPack.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace tlw;
using namespace tlw::test;

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    TempDir dir;
    std::vector<ZipBuilderEntry> entries;
    entries.push_back({ "tutorial/manifest.json", "{\"classic\":{}}" });
    for (int i = 0; i < files; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "tutorial/Clip%02d/Clip%02d_%03d.png", i / 100, i / 100, i % 100);
        std::string bytes(2048 + (i % 7) * 300, static_cast<char>('a' + i % 26));
        entries.push_back({ name, std::move(bytes) });
    }
    if (!ZipBuilder::write(dir / "pack.zip", entries)) {
        std::fprintf(stderr, "the archive could not be written\n");
        return 1;
    }
    AppHarness h;
    TutorialPackSetup setup;
    setup.private_data = dir / "private";
    auto& pack = h.screen().add<TutorialPack>(setup);
    std::optional<Result<size_t>> out;
    pack.start(pack.unpack(dir / "pack.zip"), [&out](Result<size_t> result) { out = std::move(result); });
    double longest = 0;
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    while (!out) {
        const auto before = std::chrono::steady_clock::now();
        h.step();
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!*out) {
        std::fprintf(stderr, "the unpacking failed: %s\n", out->error().c_str());
        return 1;
    }
    std::printf("unpacked %zu files in %.2f s over %d frames; longest frame %.1f ms (goal: at most 100 ms)\n",
        out->value(), seconds, frames, longest * 1000.0);
    return 0;
}

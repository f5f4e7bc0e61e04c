/*
 * Runs a background picture loader inside an application harness and checks its progress reports,
 * its result and the moment of delivery. The tests write small PNG files into a temporary
 * directory, queue them under names, call start() and then run frames so that callbacks can
 * arrive. Completion is seen through on_finished or by a coroutine awaiting finished(); both hand
 * over a LoadedImages with textures by name and a list of failures. Handlers must be connected
 * before start(), since frames run from there on.
 */
#include "runtime/BackgroundLoader.h"
#include "runtime/Image.h"
#include "tests/support/AppHarness.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tlw::test {

namespace {

// Writes `count` PNG files of distinct sizes and returns their paths.
std::vector<std::string> write_pictures(const TempDir& dir, int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        std::string path = (dir / ("picture" + std::to_string(i) + ".png")).string();
        // Size and red channel both follow the index, so a texture can be matched to its file:
        // picture 3 is 11x7 with red 120. The red value fits a byte up to index 6 (240); the
        // largest set here stops at index 5.
        Image image(8 + i, 4 + i, { uint8_t(i * 40), 100, 200, 255 });
        EXPECT_TRUE(image.save_png(path).ok());
        paths.push_back(path);
    }
    return paths;
}

} // namespace

TEST(BackgroundLoader, ReportsRisingFractionsAndDeliversOnTheMainThread)
{
    AppHarness h;
    TempDir dir;
    auto paths = write_pictures(dir, 5);
    BackgroundLoader loader(h.app());
    for (size_t i = 0; i < paths.size(); ++i)
        loader.add_image("image" + std::to_string(i), paths[i]);
    // The test body runs on the main thread, so this id is the reference for both callbacks.
    const std::thread::id main_thread = std::this_thread::get_id();
    std::vector<float> fractions;
    bool reported_elsewhere = false;
    loader.progress_changed.connect([&](float f) {
        fractions.push_back(f);
        // Or-ing keeps one wrong report visible even when later ones arrive on the right thread.
        reported_elsewhere |= std::this_thread::get_id() != main_thread;
    });
    std::optional<LoadedImages> result;
    std::thread::id delivered_on;
    loader.on_finished = [&](const LoadedImages& images) {
        result = images;
        delivered_on = std::this_thread::get_id();
    };
    EXPECT_FLOAT_EQ(loader.progress(), 0);
    // The handlers are in place by now, so the first report cannot be missed.
    loader.start();
    ASSERT_TRUE(pump_until(h, [&] { return result.has_value(); }));

    EXPECT_EQ(delivered_on, main_thread);
    EXPECT_FALSE(reported_elsewhere);
    ASSERT_EQ(fractions.size(), paths.size()) << "one report a picture";
    // With five pictures the reports must be 0.2, 0.4, 0.6, 0.8 and 1.0, in that order, whichever
    // file was decoded first.
    for (size_t i = 0; i < fractions.size(); ++i)
        EXPECT_FLOAT_EQ(fractions[i], float(i + 1) / float(paths.size()));
    EXPECT_TRUE(loader.is_finished());
    EXPECT_FLOAT_EQ(loader.progress(), 1);
    EXPECT_TRUE(result->failed.empty());
    ASSERT_EQ(result->textures.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        auto texture = result->texture("image" + std::to_string(i));
        ASSERT_NE(texture, nullptr);
        // The size proves that each name got its own picture: "image2" has to be 10x6.
        EXPECT_EQ(texture->width(), int(8 + i));
        EXPECT_EQ(texture->height(), int(4 + i));
    }
}

TEST(BackgroundLoader, CountsAnUnreadablePictureAsDoneAndListsIt)
{
    AppHarness h;
    TempDir dir;
    auto paths = write_pictures(dir, 2);
    BackgroundLoader loader(h.app());
    loader.add_image("good", paths[0]);
    // Nothing was written under this path, so the load fails. It is queued between two good
    // pictures to show that a failure does not stop the ones after it.
    loader.add_image("missing", (dir / "missing.png").string());
    loader.add_image("also good", paths[1]);
    std::optional<LoadedImages> result;
    loader.on_finished = [&](const LoadedImages& images) { result = images; };
    loader.start();
    ASSERT_TRUE(pump_until(h, [&] { return result.has_value(); }));
    EXPECT_EQ(result->failed, (std::vector<std::string> { "missing" }));
    EXPECT_NE(result->texture("good"), nullptr);
    EXPECT_NE(result->texture("also good"), nullptr);
    EXPECT_EQ(result->texture("missing"), nullptr);
}

TEST(BackgroundLoader, ATaskAwaitsTheResultAndAnEmptyLoaderFinishesNextFrame)
{
    AppHarness h;
    TempDir dir;
    auto paths = write_pictures(dir, 3);
    BackgroundLoader loader(h.app());
    for (size_t i = 0; i < paths.size(); ++i)
        loader.add_image(std::to_string(i), paths[i]);
    std::optional<size_t> awaited;
    // The loader and the output come in as parameters, not captures: the lambda object is a
    // temporary that is gone after this statement, while the parameters live on in the coroutine
    // frame across co_await.
    h.screen().start([](BackgroundLoader& l, std::optional<size_t>& out) -> Task<void> {
        LoadedImages images = co_await l.finished();
        out = images.textures.size();
    }(loader, awaited));
    // The task was started first, so it is the awaiting side that gets resumed when loading ends.
    loader.start();
    ASSERT_TRUE(pump_until(h, [&] { return awaited.has_value(); }));
    EXPECT_EQ(*awaited, 3u);

    BackgroundLoader empty(h.app());
    bool finished = false;
    empty.on_finished = [&](const LoadedImages& images) { finished = images.textures.empty(); };
    empty.start();
    // Even with nothing to load, on_finished must not run inside start(); it comes with the next
    // frame, so callers see the same order as with real pictures.
    EXPECT_FALSE(finished);
    h.step();
    EXPECT_TRUE(finished);
}

TEST(BackgroundLoader, DestroyedWhileLoadingDeliversNothing)
{
    AppHarness h;
    TempDir dir;
    auto paths = write_pictures(dir, 6);
    // Declared outside the block because it is read after the loader has been destroyed.
    int calls = 0;
    {
        BackgroundLoader loader(h.app());
        for (size_t i = 0; i < paths.size(); ++i)
            loader.add_image(std::to_string(i), paths[i]);
        loader.progress_changed.connect([&](float) { ++calls; });
        loader.on_finished = [&](const LoadedImages&) { ++calls; };
        loader.start();
    }
    // Ten frames give late results a chance to arrive. The loader died before the first of them,
    // so neither handler may have run.
    h.step(10);
    EXPECT_EQ(calls, 0);
}

TEST(BackgroundLoader, HeadlessDecodesButMakesNoTextures)
{
    AppHarness h(HarnessOptions { .display = DisplayMode::HEADLESS });
    TempDir dir;
    auto paths = write_pictures(dir, 2);
    BackgroundLoader loader(h.app());
    loader.add_image("a", paths[0]);
    loader.add_image("b", paths[1]);
    std::optional<LoadedImages> result;
    loader.on_finished = [&](const LoadedImages& images) { result = images; };
    loader.start();
    ASSERT_TRUE(pump_until(h, [&] { return result.has_value(); }));
    // Both names still have an entry, but the texture behind "a" is null, and being without a
    // texture does not count as a failure.
    EXPECT_EQ(result->textures.size(), 2u);
    EXPECT_EQ(result->texture("a"), nullptr);
    EXPECT_TRUE(result->failed.empty());
}

} // namespace tlw::test

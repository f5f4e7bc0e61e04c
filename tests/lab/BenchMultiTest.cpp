/*
 * Checks the parts of the bench that work without a running core: finding its folder, reading
 * options from a JSON record, and turning options, people and frames into text, colours and screen
 * positions. The functions are called directly with small inputs and their results compared with
 * fixed values, so the tests share no state and need no rig. Only the folder test touches the disk
 * and the environment, and it does so inside a temporary home.
 */
#include "lab/BenchMulti.h"
#include "lab/BenchCanvas.h"
#include "lab/BenchOptions.h"
#include "lab/BenchPanelText.h"
#include "lab/BenchTables.h"

#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tlw;
using namespace tlw::test;

// The first bench= argument wins over later ones, and trailing slashes are dropped except where
// the slash is the whole path. Without such an argument the folder is Documents/bench in the home
// folder.
TEST(BenchMulti, TheFirstBenchArgumentNamesTheFolder)
{
    TempDir home;
    ScopedEnvironment env;
    env.set("HOME", home.path().string());
    // Both variables point into the temporary folder, so the home and desktop settings of whoever
    // runs the test do not decide where Documents is.
    env.set("XDG_CONFIG_HOME", (home / "config").string());
    struct Case {
        std::vector<std::string> arguments;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        { { "bench=/data/b//", "bench=/other" }, "/data/b" },
        { { "test", "bench=rel/dir/" }, "rel/dir" },
        { { "bench=/" }, "/" },
        { { "test" }, home / "Documents" / "bench" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BenchMulti::bench_root_of(c.arguments), c.folder);

    EXPECT_FALSE(BenchMulti::plan_exists());
    std::filesystem::create_directories(home / "Documents" / "bench");
    // The stream is a temporary, so the file is closed at the end of this statement, before
    // plan_exists() looks for it in the default folder.
    std::ofstream(home / "Documents" / "bench" / "plan.json") << "{}";
    EXPECT_TRUE(BenchMulti::plan_exists());
}

TEST(BenchOptions, AbsentFieldsTakeTheirDefaultsAndTheRecordRoundTrips)
{
    auto defaults = BenchOptions::from_record(nlohmann::json::object());
    EXPECT_EQ(defaults.seg, "square");
    EXPECT_EQ(defaults.max_users, 1);
    EXPECT_EQ(defaults.w, 640);
    EXPECT_EQ(defaults.h, 480);
    EXPECT_DOUBLE_EQ(defaults.det, 0.5);
    EXPECT_FALSE(defaults.pose_masks);

    auto options = BenchOptions::from_record({ { "replay", "/r" }, { "max_users", 3 }, { "matte", -1 }, { "w", "wide" }, { "hands", true } });
    EXPECT_EQ(options.replay, "/r");
    EXPECT_EQ(options.max_users, 3);
    EXPECT_EQ(options.matte, -1);
    EXPECT_EQ(options.w, 640); // a field of another kind is ignored
    EXPECT_TRUE(options.hands);
    // Records are compared after one trip, so the text given for w has already been replaced by
    // 640 on both sides.
    auto again = BenchOptions::from_record(options.to_record());
    EXPECT_EQ(again.to_record(), options.to_record());
}

TEST(BenchOptions, TheHostsPartIsReadFromTheRecordWithTheHostsDefaults)
{
    EXPECT_EQ(static_cast<const BenchStart&>(BenchOptions {}), BenchStart {});
    auto options = BenchOptions::from_record({ { "name", "r1" }, { "replay", "/r" }, { "realtime", true },
        { "seg", "none" }, { "det", 0.7 }, { "h", 720 }, { "lite", true }, { "seconds", 12.5 } });
    // Binds to the BenchStart base inside the options without copying it. The name and the seconds
    // were given in the record too, yet the part equals one built without them: they are the
    // bench's own fields.
    const BenchStart& start = options;
    BenchStart expected;
    expected.replay = "/r";
    expected.realtime = true;
    expected.seg = "none";
    expected.det = 0.7;
    expected.h = 720;
    expected.lite = true;
    EXPECT_EQ(start, expected);
    EXPECT_EQ(options.name, "r1");
    EXPECT_DOUBLE_EQ(options.seconds, 12.5);
}

TEST(BenchTables, TheOneLineDescriptionOfARun)
{
    // Delegates out of range are clamped, so pose_delegate 9 reads like 2 (NPU) and mat_delegate
    // -4 ends at GPU, while an unknown matte shows as a question mark. Negative mattes have no
    // delegate after them. A model given as a path is named by its file's stem, as in the case
    // with matte 3 and mat_engine 1; the last case has the same path with matte 1 and no engine,
    // and its line leaves the model out.
    struct Case {
        nlohmann::json options;
        const char* line;
    } cases[] = {
        { nlohmann::json::object(), "上限 1 人 · full@GPU · 偵測 0.50 · 去背 聯集裁切@GPU" },
        { { { "lite", true }, { "max_users", 3 }, { "det", 0.7 } }, "上限 3 人 · lite@GPU · 偵測 0.70 · 去背 聯集裁切@GPU" },
        { { { "pose_delegate", 2 }, { "mat_delegate", 1 } }, "上限 1 人 · full@NPU · 偵測 0.50 · 去背 聯集裁切@GPU" },
        { { { "pose_delegate", 9 }, { "mat_delegate", -4 } }, "上限 1 人 · full@NPU · 偵測 0.50 · 去背 聯集裁切@GPU" },
        { { { "matte", 7 } }, "上限 1 人 · full@GPU · 偵測 0.50 · 去背 ?@GPU" },
        { { { "matte", -1 } }, "上限 1 人 · full@GPU · 偵測 0.50 · 去背 原圖" },
        { { { "matte", -2 }, { "hands", true } }, "上限 1 人 · full@GPU · 偵測 0.50 · 去背 彩色關 · 手部" },
        { { { "seg", "landscape" }, { "matte", 2 } }, "上限 1 人 · full@GPU · 偵測 0.50 · 去背 全幅 · 橫式模型@GPU" },
        { { { "seg", "/m/seg_v2.tflite" }, { "mat_engine", 1 }, { "matte", 3 } },
            "上限 1 人 · full@GPU · 偵測 0.50 · 去背 姿勢遮罩 · seg_v2@GPU" },
        { { { "seg", "/m/seg_v2.tflite" }, { "matte", 1 } }, "上限 1 人 · full@GPU · 偵測 0.50 · 去背 每人裁切@GPU" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BenchTables::describe(BenchOptions::from_record(c.options)), c.line) << c.options.dump();
}

TEST(BenchTables, PeopleKeepTheirColourByIdModuloSix)
{
    // Ids wrap round the six colours: 7 gives 7 - 6 = 1, and 11 gives 5.
    EXPECT_EQ(BenchTables::person_color(7), BenchTables::PERSON_COLORS[1]);
    EXPECT_EQ(BenchTables::person_color(0), BenchTables::PERSON_COLORS[0]);
    EXPECT_EQ(BenchTables::person_color(11), BenchTables::PERSON_COLORS[5]);
    EXPECT_EQ(BenchTables::BENCH_BONES.size(), 20u);
    // Bones are pairs of joint indices, and 20 is the highest index allowed, so 21 joints are
    // enough for the whole table.
    for (const auto& [a, b] : BenchTables::BENCH_BONES)
        EXPECT_TRUE(a <= 20 && b <= 20);
}

TEST(BenchCanvas, TheFrameIsFittedCentredAndMirroredForTheLiveCamera)
{
    EXPECT_EQ(BenchCanvas::fit({ 640, 480 }), (Rect { 0, 0, 1440, 1080 }));
    // The smaller of the two scales wins: 1440 / 1280 = 1.125 against 1080 / 720 = 1.5. The height
    // becomes 720 * 1.125 = 810, and the 270 left over are split into 135 above and below.
    EXPECT_EQ(BenchCanvas::fit({ 1280, 720 }), (Rect { 0, 135, 1440, 810 }));
    EXPECT_EQ(BenchCanvas::fit({ 480, 640 }), (Rect { 315, 0, 810, 1080 }));
    const Rect r { 0, 135, 1440, 810 };
    // Positions run from 0 to 1 with y upwards, so y = 1 is the top edge at 135 and y = 0 the
    // bottom at 135 + 810 = 945. Mirroring turns x = 0.25 into 0.75, which is 1080 of 1440.
    EXPECT_EQ(BenchCanvas::place(r, { 0.25f, 1.0f }, false), (Vec2 { 360, 135 }));
    EXPECT_EQ(BenchCanvas::place(r, { 0.25f, 0.0f }, true), (Vec2 { 1080, 945 }));

    // Confidences present and under 0.3 hide a joint, and a bone with either end.
    const std::vector<float> confidence { 0.9f, 0.2f, 0.3f };
    EXPECT_TRUE(BenchCanvas::sure(confidence, 0));
    EXPECT_FALSE(BenchCanvas::sure(confidence, 1));
    // The limit itself still counts as sure.
    EXPECT_TRUE(BenchCanvas::sure(confidence, 2));
    EXPECT_TRUE(BenchCanvas::sure(confidence, 5)); // not covered
    EXPECT_FALSE(BenchCanvas::bone_sure(confidence, 0, 1));
    EXPECT_TRUE(BenchCanvas::bone_sure(confidence, 0, 2));
    // Joint 1 is under the limit, but joint 7 has no confidence at all, and a bone is judged only
    // when both of its ends are covered.
    EXPECT_TRUE(BenchCanvas::bone_sure(confidence, 1, 7)); // the list covers only one end
}

// A replay is named by the last folder of its path, with or without a trailing slash, and its
// angle is not shown. For a camera the angle is rounded, 78.4 to 78, and an empty id gives an
// empty line.
TEST(BenchPanelText, TheCameraLineNamesAReplayByItsFolder)
{
    EXPECT_EQ(BenchPanelText::camera_text("replay:/data/bench/replays/two_people", 60), "錄影 two_people");
    EXPECT_EQ(BenchPanelText::camera_text("replay:/data/one/", 60), "錄影 one");
    EXPECT_EQ(BenchPanelText::camera_text("0", 78.4), "相機 0（水平 78°）");
    EXPECT_EQ(BenchPanelText::camera_text("", 60), "");
}

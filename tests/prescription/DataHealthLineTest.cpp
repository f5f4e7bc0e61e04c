/*
 * Holds the one-line state of the content packs against a table of cases, each with a fresh DayRig
 * whose private data folder has just the files the case names. Off Android the files do not count;
 * on Android a missing manifest outranks any receipts, and receipts that are missing, empty,
 * broken or a list give the USB line. The number shown is that of the receipts' members: base,
 * games and ui make 3.
 */
#include "prescription/DataHealthLine.h"

#include "tests/prescription/DayRig.h"

#include <gtest/gtest.h>

using namespace tlw;
using namespace tlw::test;

TEST(DataHealthLine, TellsTheStateOfTheContentPacks)
{
    struct Case {
        const char* name;
        const char* os;
        bool manifest; // data/Setting/_trillowen.json in the private data folder
        const char* receipts; // data/.packs.json; nullptr for none
        const char* line;
    };
    const Case cases[] = {
        { "a development build off Android", "Linux", true, R"({"a":{},"b":{},"c":{}})",
            "資料包：開發模式（讀取本機資料夾）" },
        { "Android without the games manifest", "Android", false, R"({"a":{}})",
            "資料包：⚠ 不完整——請重新安裝或聯絡工程" },
        { "receipts of three packs", "Android", true, R"({"base":{"v":1},"games":{"v":2},"ui":{"v":1}})",
            "資料包：完整（3 個內容包）" },
        { "no receipts", "Android", true, nullptr, "資料包：完整（USB 佈機內容）" },
        { "empty receipts", "Android", true, "{}", "資料包：完整（USB 佈機內容）" },
        { "broken receipts", "Android", true, "{\"a\":", "資料包：完整（USB 佈機內容）" },
        { "receipts that are a list", "Android", true, "[1,2]", "資料包：完整（USB 佈機內容）" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DayRig rig;
        if (c.manifest)
            rig.write("data/Setting/_trillowen.json", R"({"Topics":[]})");
        if (c.receipts)
            rig.write("data/.packs.json", c.receipts);
        // The lambda keeps its own copy of the name and stands in for the platform query.
        const std::string os = c.os;
        EXPECT_EQ(DataHealthLine::line(rig.h.app(), [os] { return os; }), c.line);
    }
}

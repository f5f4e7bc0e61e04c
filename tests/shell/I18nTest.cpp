/*
 * Loads small translation tables from a temporary folder and checks parsing, the choice of
 * language and the two levels of text lookup. I18n reads the table and holds the current locale;
 * LocalText asks its registry first and then falls back to a built-in word table. One test reads
 * the packaged table from TLW_SOURCE_DIR instead.
 */
#include "platform/Environment.h"
#include "platform/Files.h"
#include "runtime/Log.h"
#include "shell/I18n.h"
#include "shell/LocalText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// An empty `csv` writes no file, which is how a missing table is set up. `stored` stands for the
// saved language and is captured by value, so the setup can outlive this call. EXPECT is used
// because ASSERT cannot return from a function that has a result.
I18nSetup with_table(const TempDir& dir, const std::string& csv, std::vector<std::string> args = {},
    std::string stored = "", const char* file = "translations.csv")
{
    EXPECT_TRUE(Files::make_folders(dir / "i18n"));
    if (!csv.empty()) {
        EXPECT_TRUE(Files::write_text(dir / "i18n" / file, csv));
    }
    return I18nSetup { dir.path(), std::move(args), [stored] { return stored; } };
}

// Each row tests a parsing rule: a comma, doubled quotes or a line break inside quotes, a row
// shorter than the header, a key without cells, an empty line and a blank key. The last three give
// no term, which leaves 5.
const char* TABLE = "keys,zh_TW,en,zh_SG,th\n"
                    "boot/loading,載入中,\"Loading, please wait\",,กำลังโหลด\n"
                    "quote/line,\"說 \"\"嗨\"\"\",\"two\nlines\",新加坡,\n"
                    "only/sg,,,自己,\n"
                    "short/line,短\n"
                    "key/alone\n"
                    "\n"
                    "  ,blank key\n"
                    "setting/advanced,進階,Expert,,\n";

} // namespace

TEST(I18n, LoadsQuotedCellsShortLinesAndZhSgBorrowing)
{
    TempDir dir;
    LogCapture log;
    I18n i18n(with_table(dir, TABLE));
    EXPECT_TRUE(log.contains("[I18n] 5 terms, 4 locales"));
    EXPECT_EQ(i18n.locales, (std::vector<std::string> { "zh_TW", "en", "zh_SG", "th" }));
    const auto& reg = i18n.registry();
    EXPECT_EQ(reg.table("en")->at("boot/loading"), "Loading, please wait");
    EXPECT_EQ(reg.table("zh_TW")->at("quote/line"), "說 \"嗨\"");
    EXPECT_EQ(reg.table("en")->at("quote/line"), "two\nlines");
    // An empty zh_SG cell takes the zh_TW text. It does not work the other way round: "only/sg"
    // stays absent from zh_TW.
    EXPECT_EQ(reg.table("zh_SG")->at("boot/loading"), "載入中"); // borrowed
    EXPECT_EQ(reg.table("zh_SG")->at("quote/line"), "新加坡"); // its own
    EXPECT_EQ(reg.table("zh_SG")->at("only/sg"), "自己");
    EXPECT_FALSE(reg.table("zh_TW")->contains("only/sg"));
    EXPECT_EQ(reg.table("zh_TW")->at("short/line"), "短");
    // An empty or missing cell leaves the key out of that locale's table, so a lookup can tell it
    // from a real text.
    EXPECT_FALSE(reg.table("en")->contains("short/line"));
    EXPECT_FALSE(reg.table("th")->contains("quote/line"));
    EXPECT_EQ(i18n.locale(), "zh_TW");
    EXPECT_EQ(i18n.tr("boot/loading"), "載入中");
    // An unknown key comes back unchanged, so plain text can be passed through tr().
    EXPECT_EQ(i18n.tr("no/such"), "no/such");
}

TEST(I18n, WithoutAZhTwColumnEmptyZhSgCellsStayEmpty)
{
    TempDir dir;
    // Borrowing is from zh_TW alone; the English text is not used to fill the gap.
    I18n i18n(with_table(dir, "keys,en,zh_SG\na/b,A,\n"));
    EXPECT_FALSE(i18n.registry().table("zh_SG")->contains("a/b"));
}

TEST(I18n, FallsBackToTheTxtCopyAndReportsMissingOrBadTables)
{
    TempDir txt;
    I18n from_txt(with_table(txt, "keys,en\na/b,A\n", {}, "", "translations.txt"));
    EXPECT_EQ(from_txt.term_count, 1);

    TempDir none;
    LogCapture log;
    // Even without a table the stored language is taken over, and lookups give back their keys.
    I18n missing(with_table(none, "", {}, "en"));
    EXPECT_TRUE(log.contains("[I18n] missing translations (csv/txt)"));
    EXPECT_EQ(missing.locale(), "en");
    EXPECT_EQ(missing.tr("boot/loading"), "boot/loading");

    TempDir bad;
    // The first header cell must be exactly "keys"; the capital letter is enough to have the whole
    // table refused.
    I18n bad_header(with_table(bad, "Keys,en\na/b,A\n"));
    EXPECT_TRUE(log.contains("[I18n] bad translations.csv header"));
    EXPECT_TRUE(bad_header.locales.empty());
}

TEST(I18n, TheLastLangArgumentWinsElseTheStoredLanguage)
{
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string stored;
        std::string locale;
    };
    // An empty last `lang=` does not bring back the earlier `lang=en`; it hands over to the stored
    // language, and with none stored to zh_TW. "ja" is accepted although the table has no such
    // column.
    const Case cases[] = {
        { { "lang=en", "lang=th" }, "", "th" },
        { { "lang=en", "lang=" }, "ja", "ja" },
        { { "lang=en", "lang=" }, "", "zh_TW" },
        { {}, "en", "en" },
        { {}, "", "zh_TW" },
        { { "language=en" }, "", "zh_TW" },
    };
    for (const auto& c : cases) {
        I18n i18n(with_table(dir, TABLE, c.args, c.stored));
        EXPECT_EQ(i18n.locale(), c.locale);
    }
}

TEST(I18n, LanguageAliasesAndDataCodes)
{
    // Case, outer spaces and the choice of "-" or "_" do not matter, and a language that is not
    // supported becomes zh_TW. "ch" and "cn" are different: the first is zh_SG, the second zh_CN.
    const std::pair<const char*, const char*> aliases[] = {
        { "zh-TW", "zh_TW" }, { "  ZH_tw ", "zh_TW" }, { "zh-Hant", "zh_TW" }, { "", "zh_TW" }, { "ch", "zh_SG" },
        { "zh-Hans", "zh_CN" }, { "cn", "zh_CN" }, { "en-US", "en" }, { "en_gb", "en" }, { "JP", "ja" },
        { "kr", "ko" }, { "th", "th" }, { "vn", "vi" }, { "de-DE", "de_DE" }, { "es_ES", "es" }, { "pt", "zh_TW" },
        { "fr", "zh_TW" },
    };
    for (auto [in, out] : aliases)
        EXPECT_EQ(I18n::map_lang(in), out) << in;
    EXPECT_EQ(I18n::data_code("zh_TW"), "tw");
    // Data codes are coarser than locales: zh_SG and zh_CN share "cn".
    EXPECT_EQ(I18n::data_code("zh_SG"), "cn");
    EXPECT_EQ(I18n::data_code("zh_CN"), "cn");
    EXPECT_EQ(I18n::data_code("de_DE"), "de");
    EXPECT_EQ(I18n::data_code("th"), "th");
}

TEST(I18n, ThePackagedTableHoldsTheShellsKeysInItsFourLanguages)
{
    std::string source = Environment::get("TLW_SOURCE_DIR");
    // Stops here when the variable is not set, before an empty path is used as the resource
    // folder.
    ASSERT_FALSE(source.empty());
    I18n i18n(I18nSetup { source, {}, {} });
    for (const char* key : { "boot/loading", "boot/title", "boot/retry", "boot/connecting", "boot/comparing",
             "boot/downloading", "boot/up_to_date", "loader/going_gameroom", "loader/loading_scene",
             "loader/building", "placeholder/not_ready", "placeholder/leave" }) {
        for (const char* locale : { "zh_TW", "en", "ja", "th" }) {
            const auto* table = i18n.registry().table(locale);
            ASSERT_NE(table, nullptr) << locale;
            EXPECT_TRUE(table->contains(key)) << key << " " << locale;
        }
    }
    for (const char* locale : { "zh_TW", "en", "ja", "th" }) {
        // The ASSERT above ends the test if a table is null, so it can be dereferenced here. Each
        // translation must keep the three marks, or a value filled in at run time would have no
        // place to go.
        const std::string& downloading = i18n.registry().table(locale)->at("boot/downloading");
        for (const char* mark : { "{0}", "{1}", "{2}" })
            EXPECT_NE(downloading.find(mark), std::string::npos) << locale << " " << mark;
    }
}

class LocalTextTest : public ::testing::Test {
protected:
    // googletest builds a fresh fixture for each test, so each gets a folder and a table of its
    // own.
    TempDir dir;
};

TEST_F(LocalTextTest, WordsByLocaleColumn)
{
    I18n i18n(with_table(dir, TABLE));
    const auto& reg = i18n.registry();
    // None of these keys is in the table, so the words come from the built-in list. The Chinese
    // locales share one word, and locales without a column, such as ko, get the English one.
    const std::pair<const char*, const char*> mobility[] = {
        { "zh_TW", "活動度" }, { "ja", "可動域" }, { "th", "เคลื่อนไหว" }, { "en", "ROM" }, { "zh_CN", "活動度" },
        { "zh_SG", "活動度" }, { "de_DE", "ROM" }, { "ko", "ROM" },
    };
    for (auto [locale, word] : mobility) {
        i18n.apply_lang(locale);
        EXPECT_EQ(LocalText::text(reg, "traintag/mobility", "?"), word) << locale;
    }
    i18n.apply_lang("en");
    EXPECT_EQ(LocalText::text(reg, "traintag/mobility_full", "?"), "Mobility");
    EXPECT_EQ(LocalText::text(reg, "no/such/key", "caller-fallback"), "caller-fallback");
    // Columns are read by index, and 2 is Japanese. An empty column or an unknown key gives an
    // empty text.
    EXPECT_EQ(LocalText::table_value("action/squatup", 2), "立ち座り");
    EXPECT_EQ(LocalText::table_value("action/squatup", 4), "");
    EXPECT_EQ(LocalText::table_value("no/key", 0), "");
    // Has to be changed along with the word list when an entry is added or removed.
    EXPECT_EQ(LocalText::table().size(), 33u);
}

TEST_F(LocalTextTest, TheTableOutranksTheWordsButNeverLendsAnotherLocale)
{
    I18n i18n(with_table(dir, TABLE));
    const auto& reg = i18n.registry();
    i18n.apply_lang("en");
    EXPECT_EQ(LocalText::text(reg, "setting/advanced"), "Expert");
    // i2() looks in the loaded table alone. text() goes on to the word list, which is why the two
    // differ once a locale has no cell.
    EXPECT_EQ(LocalText::i2(reg, "setting/advanced"), "Expert");
    i18n.apply_lang("th"); // th leaves the cell empty: the word table's th word
    EXPECT_EQ(LocalText::text(reg, "setting/advanced"), "ตั้งค่าขั้นสูง");
    i18n.apply_lang("ja"); // no ja table at all: the word table, not English
    EXPECT_EQ(LocalText::text(reg, "setting/advanced"), "詳細設定");
    EXPECT_EQ(LocalText::i2(reg, "boot/loading"), "");
    i18n.apply_lang("en"); // the locale is the service's, read afresh on every call
    EXPECT_EQ(LocalText::locale(reg), "en");
    EXPECT_EQ(LocalText::text(reg, "setting/advanced"), "Expert");
}

TEST_F(LocalTextTest, DescriptionLinesAndPunctuation)
{
    I18n i18n(with_table(dir, TABLE));
    const auto& reg = i18n.registry();
    // Two parts are joined: group and movement, then the goal with its tags. Without tags the
    // second part is dropped, and without a movement the first goes, group included, so both
    // missing gives an empty text.
    EXPECT_EQ(LocalText::format_description(reg, "上肢", "飛翔舉手", "訓練目的", { "肌力", "活動度" }),
        "上肢・飛翔舉手\u3000訓練目的：肌力、活動度");
    EXPECT_EQ(LocalText::format_description(reg, "上肢", "碰觸", "訓練目的", {}), "上肢・碰觸");
    EXPECT_EQ(LocalText::format_description(reg, "上肢", "", "訓練目的", { "肌力" }), "訓練目的：肌力");
    EXPECT_EQ(LocalText::format_description(reg, "上肢", "", "訓練目的", {}), "");
    i18n.apply_lang("en");
    // Outside Chinese and Japanese the separators are half-width, with three spaces between the
    // parts.
    EXPECT_EQ(LocalText::format_description(reg, "Upper", "Fly", "Goal", { "Strength", "Mobility" }),
        "Upper · Fly   Goal: Strength, Mobility");
    i18n.apply_lang("th");
    EXPECT_FALSE(LocalText::is_cjk(reg));
    EXPECT_EQ(LocalText::punctuation(reg).colon, ": ");
    i18n.apply_lang("ja");
    EXPECT_TRUE(LocalText::is_cjk(reg));
}

} // namespace tlw::test

/*
 * Checks the cardio texts from two sides: keys quoted in the cardio sources must have a text in
 * the four languages listed, and so must the cardio keys that any one of those languages holds.
 * The first set is read from the .cpp files at run time, so the test needs the source tree as well
 * as the translation table behind the rig's I18n service. The last test covers placeholder
 * filling, which needs no rig.
 */
#include "cardio/CardioText.h"

#include "shell/I18n.h"
#include "tests/cardio/CardioRig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace tlw;
using namespace tlw::test;

namespace {

// Every "cardio/..." key named in the cardio sources; a key the code completes
// with a number ("cardio/screen_q" + 1..4, "cardio/feel_name_" + 0..2) is
// given whole.
std::set<std::string> keys_in_use()
{
    std::set<std::string> keys;
    // The closing quote is part of the pattern and capitals and dots are not, so an include such
    // as "cardio/CardioText.h" is not taken for a key.
    const std::regex literal("\"(cardio/[a-z0-9_]+)\"");
    for (const auto& entry : std::filesystem::directory_iterator(source_dir() / "cardio")) {
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The text needs a name of its own because the regex iterators point into it for the whole
        // loop.
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it)
            keys.insert((*it)[1].str());
    }
    const std::pair<const char*, std::vector<const char*>> completed[] = {
        { "cardio/screen_q", { "1", "2", "3", "4" } },
        { "cardio/feel_name_", { "0", "1", "2" } },
    };
    for (const auto& [stem, ends] : completed) {
        // The scan picks up the bare stem as if it were a key; it has no text itself, so it is
        // swapped for its completed forms.
        EXPECT_TRUE(keys.erase(stem)) << stem << " is no longer completed in the code";
        for (const char* end : ends)
            keys.insert(std::string(stem) + end);
    }
    return keys;
}

} // namespace

TEST(CardioText, EveryCardioKeyInUseHasATextInEveryLanguage)
{
    CardioRig rig;
    const auto keys = keys_in_use();
    // Guards against a scan that finds almost nothing: the completed stems alone would still leave
    // seven keys to pass the loop below.
    EXPECT_GE(keys.size(), 50u);
    const I18n* i18n = rig.h.app().service<I18n>();
    ASSERT_NE(i18n, nullptr);
    for (const char* locale : { "zh_TW", "en", "ja", "th" }) {
        const auto* table = i18n->registry().table(locale);
        ASSERT_NE(table, nullptr) << locale;
        for (const std::string& key : keys) {
            auto it = table->find(key);
            EXPECT_TRUE(it != table->end() && !it->second.empty()) << locale << " has no text for " << key;
        }
    }
    // The spoken summary line of a finished day is the prescription screen's, in use here too.
    EXPECT_NE(CardioText::tr(&rig.h.app(), "prescription/finish_dialog"), "prescription/finish_dialog");
}

TEST(CardioText, TheTableHoldsSixtyCardioKeysWithTextsInEveryLanguage)
{
    CardioRig rig;
    const I18n* i18n = rig.h.app().service<I18n>();
    ASSERT_NE(i18n, nullptr);
    // Every "cardio/" key that any language names.
    std::set<std::string> keys;
    // The union over the languages is what exposes a gap: a key present only in "en" enters the
    // set and then fails for the other three.
    for (const char* locale : { "zh_TW", "en", "ja", "th" }) {
        if (const auto* table = i18n->registry().table(locale))
            for (const auto& [key, text] : *table)
                if (key.rfind("cardio/", 0) == 0)
                    keys.insert(key);
    }
    EXPECT_GE(keys.size(), 60u);
    for (const char* locale : { "zh_TW", "en", "ja", "th" }) {
        const auto* table = i18n->registry().table(locale);
        ASSERT_NE(table, nullptr) << locale;
        for (const std::string& key : keys) {
            auto it = table->find(key);
            EXPECT_TRUE(it != table->end() && !it->second.empty()) << locale << " has no text for " << key;
        }
    }
}

TEST(CardioText, PlaceholdersAreFilledByPosition)
{
    EXPECT_EQ(CardioText::fill("{0} min {1} s, {0}", { "2", "30" }), "2 min 30 s, 2");
    // One value fills only {0}, so {1} has nothing to take and stays as written.
    EXPECT_EQ(CardioText::fill("{1} left", { "a" }), "{1} left");
    EXPECT_EQ(CardioText::fill("{0}", { "{0}{0}" }), "{0}{0}") << "values are not filled again";
    EXPECT_EQ(CardioText::tr(nullptr, "cardio/none"), "cardio/none");
}

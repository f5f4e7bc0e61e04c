#pragma once
// I18n: the translation service. At start it loads the packaged translations
// table (i18n/translations.csv, else its copy translations.txt) into the
// registry, one message table per locale column, and chooses the locale: the
// last "lang=" argument, else the stored language (a provider that app/ wires
// to action tuning), else Traditional Chinese. Screens then look keys up in
// the current locale (text()); I18n only changes the locale on request and
// maps locale codes to the language codes of the game data.
//
// The table: CSV with standard quoting; header "keys", then locale codes;
// one term per line, key first. An empty cell means no text; an empty zh_SG
// cell borrows the line's zh_TW text. Lines with fewer than two cells or a
// blank key are skipped.

#include "runtime/Service.h"
#include "shell/TranslationRegistry.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class App;

struct I18nSetup {
    std::filesystem::path resources; // the folder holding i18n/
    std::vector<std::string> arguments; // the program's own arguments
    std::function<std::string()> stored_lang; // "" when none is stored; may be empty

    static I18nSetup from_system(std::function<std::string()> stored_lang);
};

class I18n : public Service {
public:
    static constexpr std::string_view DEFAULT_LOCALE = "zh_TW";

    explicit I18n(const I18nSetup& setup);

    std::vector<std::string> locales; // header locale codes in column order
    int term_count = 0;

    // Sets the current locale to map_lang(lang).
    void apply_lang(const std::string& lang);
    const std::string& locale() const { return m_registry.locale(); }
    const TranslationRegistry& registry() const { return m_registry; }

    // The current locale's text, or the key itself.
    std::string tr(std::string_view key) const { return m_registry.translate(key); }
    // The visible text of a key: the translation, or `fallback` when the
    // translation is empty or is the key (also when there is no I18n).
    static std::string text(App& app, std::string_view key, std::string_view fallback = {});
    // The current translation of a key with no fallback of the caller's own.
    static std::string tr(App& app, std::string_view key);

    // A language code or alias to its locale; anything unknown gives zh_TW.
    static std::string map_lang(std::string_view lang);
    // The game-data language code of a locale ("tw", "cn", "de", or the locale itself).
    static std::string data_code(std::string_view locale);
    std::string data_code() const { return data_code(locale()); }

    // Loads a table file into `registry` (what start-up does); false when it
    // could not be read or its header is bad (logged).
    bool load_table(const std::filesystem::path& i18n_folder);

private:
    TranslationRegistry m_registry;
};

} // namespace tlw

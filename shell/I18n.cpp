/*
 * Loads the translations table into one message table per locale, then sets the current locale
 * from the arguments or the stored language. A failed load does not stop start-up: a locale is
 * still set, only without texts behind it. The static text() and tr() reach the service through
 * the app and still answer when it is absent, while map_lang() and data_code() are pure
 * conversions between kinds of language code.
 */
#include "shell/I18n.h"

#include "platform/AppFolders.h"
#include "platform/CsvReader.h"
#include "platform/Files.h"
#include "platform/ProgramArguments.h"
#include "runtime/App.h"
#include "runtime/AsciiCase.h"
#include "runtime/Log.h"
#include "runtime/TextTrim.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace tlw {

I18nSetup I18nSetup::from_system(std::function<std::string()> stored_lang)
{
    return I18nSetup { AppFolders::resources(), ProgramArguments::own(), std::move(stored_lang) };
}

I18n::I18n(const I18nSetup& setup)
{
    load_table(setup.resources / "i18n");
    std::string lang;
    // The loop runs to the end so that the last match wins. A last "lang=" with nothing after it
    // clears an earlier choice and leads on to the stored language.
    for (const auto& arg : setup.arguments)
        if (arg.starts_with("lang="))
            lang = arg.substr(5);
    if (lang.empty() && setup.stored_lang)
        lang = setup.stored_lang();
    apply_lang(lang);
}

bool I18n::load_table(const std::filesystem::path& folder)
{
    std::optional<std::string> text;
    // A csv file that exists but cannot be read also leads on to the txt copy.
    for (const char* name : { "translations.csv", "translations.txt" }) {
        if (!Files::is_file(folder / name))
            continue;
        if (auto read = Files::read_text(folder / name)) {
            text = std::move(*read);
            break;
        }
    }
    if (!text) {
        Log::warn("[I18n] missing translations (csv/txt)");
        return false;
    }
    CsvReader reader(std::move(*text));
    auto header = reader.next_record();
    if (!header || header->size() < 2 || (*header)[0] != "keys") {
        Log::warn("[I18n] bad translations.csv header");
        return false;
    }
    locales.assign(header->begin() + 1, header->end());
    std::vector<TranslationRegistry::Table> tables(locales.size());
    // The zh_TW column as counted in a record, where the key is column 0: the header
    // "keys,en,zh_TW" gives 2.
    std::optional<size_t> zh_tw_cell;
    if (auto it = std::find(locales.begin(), locales.end(), "zh_TW"); it != locales.end())
        zh_tw_cell = static_cast<size_t>(it - locales.begin()) + 1;
    term_count = 0;
    while (auto line = reader.next_record()) {
        // Trimming serves only this blank test; the key is stored as written, so spaces around it
        // are part of it.
        if (line->size() < 2 || TextTrim::trimmed((*line)[0]).empty())
            continue;
        // This counts lines, so a key that appears twice counts twice.
        ++term_count;
        const std::string& key = (*line)[0];
        for (size_t i = 0; i < locales.size(); ++i) {
            // A line shorter than the header reads as having empty cells at its end.
            std::string cell = i + 1 < line->size() ? (*line)[i + 1] : std::string();
            if (cell.empty() && locales[i] == "zh_SG" && zh_tw_cell && *zh_tw_cell < line->size())
                cell = (*line)[*zh_tw_cell];
            // Empty cells make no entry, so a repeated key overwrites only the locales that its
            // later line fills.
            if (!cell.empty())
                tables[i][key] = cell;
        }
    }
    for (size_t i = 0; i < locales.size(); ++i)
        m_registry.add_table(locales[i], std::move(tables[i]));
    Log::info("[I18n] %d terms, %d locales", term_count, static_cast<int>(locales.size()));
    return true;
}

void I18n::apply_lang(const std::string& lang) { m_registry.set_locale(map_lang(lang)); }

std::string I18n::text(App& app, std::string_view key, std::string_view fallback)
{
    auto* i18n = app.service<I18n>();
    if (!i18n)
        return std::string(fallback);
    std::string found = i18n->tr(key);
    if (found.empty() || found == key)
        return std::string(fallback);
    return found;
}

std::string I18n::tr(App& app, std::string_view key)
{
    auto* i18n = app.service<I18n>();
    return i18n ? i18n->tr(key) : std::string(key);
}

std::string I18n::map_lang(std::string_view lang)
{
    std::string code(TextTrim::trimmed(lang));
    // Case and hyphens do not matter: " EN-us " becomes "en_us" and gives "en".
    for (char& c : code)
        c = c == '-' ? '_' : AsciiCase::lower(c);
    static const std::unordered_map<std::string, std::string> aliases = {
        { "", "zh_TW" }, { "tw", "zh_TW" }, { "zh_tw", "zh_TW" }, { "zh_hant", "zh_TW" },
        { "ch", "zh_SG" }, { "zh_sg", "zh_SG" },
        { "cn", "zh_CN" }, { "zh_cn", "zh_CN" }, { "zh_hans", "zh_CN" },
        { "en", "en" }, { "en_us", "en" }, { "en_gb", "en" },
        { "ja", "ja" }, { "jp", "ja" },
        { "ko", "ko" }, { "kr", "ko" },
        { "th", "th" },
        { "vi", "vi" }, { "vn", "vi" },
        { "de", "de_DE" }, { "de_de", "de_DE" },
        { "es", "es" }, { "es_es", "es" },
    };
    auto it = aliases.find(code);
    return it == aliases.end() ? std::string(DEFAULT_LOCALE) : it->second;
}

std::string I18n::data_code(std::string_view locale)
{
    if (locale == "zh_TW")
        return "tw";
    // zh_SG reads the zh_CN game data, although load_table() fills its empty texts from zh_TW.
    if (locale == "zh_CN" || locale == "zh_SG")
        return "cn";
    if (locale == "de_DE")
        return "de";
    return std::string(locale);
}

} // namespace tlw

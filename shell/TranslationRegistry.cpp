/*
 * Keeps the tables in an ordered map, so locales() comes out sorted and lookups by string_view
 * build no temporary string.
 */
#include "shell/TranslationRegistry.h"

namespace tlw {

void TranslationRegistry::add_table(const std::string& locale, Table table) { m_tables[locale] = std::move(table); }

const TranslationRegistry::Table* TranslationRegistry::table(std::string_view locale) const
{
    auto it = m_tables.find(locale);
    return it == m_tables.end() ? nullptr : &it->second;
}

std::vector<std::string> TranslationRegistry::locales() const
{
    std::vector<std::string> out;
    for (const auto& [locale, table] : m_tables)
        out.push_back(locale);
    return out;
}

std::string TranslationRegistry::translate(std::string_view key) const
{
    if (const Table* current = table(m_locale)) {
        auto it = current->find(key);
        // An empty text counts as missing, so an untranslated entry shows its key and not a blank.
        if (it != current->end() && !it->second.empty())
            return it->second;
    }
    return std::string(key);
}

} // namespace tlw

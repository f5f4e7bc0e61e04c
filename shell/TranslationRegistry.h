#pragma once
// TranslationRegistry: one message table per locale and a current locale.
// translate() looks a key up in the current locale's table only and gives
// the key itself when that table has no text for it; there is no fallback to
// another locale (the callers supply their own fallback text).

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

class TranslationRegistry {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    // Registers (or replaces) the table of a locale.
    void add_table(const std::string& locale, Table table);
    // The table of exactly this locale, or null.
    const Table* table(std::string_view locale) const;
    std::vector<std::string> locales() const;

    void set_locale(std::string locale) { m_locale = std::move(locale); }
    const std::string& locale() const { return m_locale; }

    // The current locale's text for the key, or the key itself.
    std::string translate(std::string_view key) const;

private:
    std::map<std::string, Table, std::less<>> m_tables;
    std::string m_locale;
};

} // namespace tlw

// PrescriptionStore: the execution ledger, exec_ledger.json (compact):
// setting key -> date text.

#include "prescription/PrescriptionStore.h"

#include "prescription/StoreFile.h"

#include <algorithm>

namespace tlw {

namespace {

constexpr const char* LEDGER_FILE = "exec_ledger.json";

void write_ledger(const PrescriptionStore::Ledger& ledger)
{
    // Starting from object() makes an empty ledger write {} and not null.
    nlohmann::json value = nlohmann::json::object();
    for (const auto& [key, date] : ledger)
        value[key] = date;
    StoreFile::write(LEDGER_FILE, value);
}

} // namespace

PrescriptionStore::Ledger PrescriptionStore::ledger_load()
{
    Ledger ledger;
    const auto value = StoreFile::read(LEDGER_FILE, nlohmann::json::object());
    // Entries whose value is not a text are skipped. Since ledger_mark and ledger_prune write back
    // what was loaded here, such entries also leave the file at the next write.
    for (const auto& [key, date] : value.items())
        if (date.is_string())
            ledger[key] = date.get<std::string>();
    return ledger;
}

void PrescriptionStore::ledger_mark(const std::string& setting_key, const std::string& date_text)
{
    Ledger ledger = ledger_load();
    // The date is replaced without a comparison: the last call wins, even with an earlier date.
    ledger[setting_key] = date_text;
    write_ledger(ledger);
}

void PrescriptionStore::ledger_prune(const std::vector<std::string>& valid_keys)
{
    Ledger ledger = ledger_load();
    // An empty `valid_keys` matches nothing and so empties the ledger; {A, B} pruned with [B]
    // keeps only B.
    std::erase_if(ledger, [&](const auto& entry) {
        return std::find(valid_keys.begin(), valid_keys.end(), entry.first) == valid_keys.end();
    });
    write_ledger(ledger);
}

} // namespace tlw

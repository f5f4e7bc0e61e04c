// PrescriptionStore: the setting update queue, pending_settings.json
// (compact): [{"exeDate": ..., "key": ...}], oldest first.

#include "prescription/PrescriptionStore.h"

#include "platform/JsonField.h"
#include "prescription/StoreFile.h"

namespace tlw {

namespace {

constexpr const char* PENDING_SETTINGS_FILE = "pending_settings.json";

// The file spells the date key "exeDate", unlike the field `exe_date`; load_pending_settings must
// use the same spelling, or dates read back as "".
void write_pending(const std::vector<PendingSetting>& pending)
{
    nlohmann::json value = nlohmann::json::array();
    for (const auto& entry : pending)
        value.push_back({ { "key", entry.key }, { "exeDate", entry.exe_date } });
    StoreFile::write(PENDING_SETTINGS_FILE, value);
}

} // namespace

std::vector<PendingSetting> PrescriptionStore::load_pending_settings()
{
    std::vector<PendingSetting> pending;
    // The value from read() is itself the loop's range and so lives until the loop ends; a further
    // call chained onto it might not keep it alive.
    for (const auto& entry : StoreFile::read(PENDING_SETTINGS_FILE, nlohmann::json::array()))
        if (entry.is_object() && entry.contains("key"))
            pending.push_back({ json_field<std::string>(entry, "key", ""), json_field<std::string>(entry, "exeDate", "") });
    return pending;
}

void PrescriptionStore::queue_setting_update(const std::string& setting_key, const std::string& date_text)
{
    auto pending = load_pending_settings();
    // Erasing before the append keeps one entry per key: [A, B] updated with A becomes [B, A],
    // with A's new date.
    std::erase_if(pending, [&](const PendingSetting& entry) { return entry.key == setting_key; });
    pending.push_back({ setting_key, date_text });
    write_pending(pending);
}

void PrescriptionStore::remove_pending_setting(const std::string& setting_key)
{
    auto pending = load_pending_settings();
    std::erase_if(pending, [&](const PendingSetting& entry) { return entry.key == setting_key; });
    // The queue is written even when the key was not in it, which also drops the entries that
    // loading skipped.
    write_pending(pending);
}

} // namespace tlw

// PrescriptionStore: the wipe of the patient data this device holds.

#include "prescription/PrescriptionStore.h"

#include "platform/Files.h"
#include "prescription/StoreFile.h"
#include "runtime/Log.h"

namespace tlw {

void PrescriptionStore::wipe_local_data()
{
    for (const char* name : { "rehab_auth.dat", "prescription_cache.json", "pending_activities.json", "exec_ledger.json",
             "pending_settings.json", "recent_users.json" })
        StoreFile::remove(name);
    // Activity queues once moved aside as broken hold the same patients' records.
    if (auto listing = Files::list(StoreFile::path("")); listing)
        for (const auto& file : *listing)
            if (!file.is_folder && file.name.rfind("pending_activities.json.broken-", 0) == 0)
                StoreFile::remove(file.name);
    for (const char* folder : { "faces", "results" })
        if (auto removed = Files::remove_tree(StoreFile::path(folder)); !removed)
            Log::warn("[PrescriptionStore] cannot delete %s: %s", folder, removed.error().c_str());
    Log::info("[PrescriptionStore] local data wiped");
}

} // namespace tlw

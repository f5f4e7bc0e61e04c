// PrescriptionStore: the recent patients, recent_users.json (compact):
// therapist account -> [{"key", "name", "ts"}], newest first.

#include "prescription/PrescriptionStore.h"

#include "platform/JsonField.h"
#include "prescription/StoreFile.h"

namespace tlw {

namespace {

constexpr const char* RECENT_FILE = "recent_users.json";

std::vector<RecentPatient> patients_of(const nlohmann::json& list)
{
    std::vector<RecentPatient> patients;
    if (!list.is_array())
        return patients;
    // Entries that are not objects are dropped, but one without a key or name stays, with "" in
    // its place. The time is read as a double, which holds whole seconds exactly up to 2^53, and
    // then cut to an integer.
    for (const auto& entry : list)
        if (entry.is_object())
            patients.push_back({ json_field<std::string>(entry, "key", ""), json_field<std::string>(entry, "name", ""),
                static_cast<std::int64_t>(json_field<double>(entry, "ts", 0.0)) });
    return patients;
}

} // namespace

std::vector<RecentPatient> PrescriptionStore::recent_users(const std::string& account)
{
    const auto file = StoreFile::read(RECENT_FILE, nlohmann::json::object());
    auto it = file.find(account);
    return it == file.end() ? std::vector<RecentPatient> {} : patients_of(*it);
}

void PrescriptionStore::recent_touch(
    const std::string& account, const std::string& patient_key, const std::string& name, const Clock& clock)
{
    nlohmann::json file = StoreFile::read(RECENT_FILE, nlohmann::json::object());
    auto patients = file.contains(account) ? patients_of(file[account]) : std::vector<RecentPatient> {};
    // Taking the patient out first turns the insert into a move to the front and refreshes name
    // and time: [A, B, C] touched with C becomes [C, A, B]. Without it C would be listed twice.
    std::erase_if(patients, [&](const RecentPatient& p) { return p.key == patient_key; });
    patients.insert(patients.begin(), { patient_key, name, clock.unix_seconds() });
    // The cut comes after the insert, so with 12 patients stored a new one pushes out the last,
    // while touching a known one loses nobody.
    if (patients.size() > RECENT_KEEP)
        patients.resize(RECENT_KEEP);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : patients)
        list.push_back({ { "key", p.key }, { "name", p.name }, { "ts", p.ts } });
    // Only this account's list is replaced; the lists of other therapists go back as they were
    // read.
    file[account] = std::move(list);
    StoreFile::write(RECENT_FILE, file);
}

} // namespace tlw

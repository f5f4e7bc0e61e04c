#pragma once
// LoginCredential: who is logged in to the cloud. The prescription screen
// fills it at login, the store saves it encrypted, the cloud client builds
// the prescription query from it, and GS keeps a copy (as JSON, since the
// shell cannot name this type) for the app's run.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace tlw {

struct LoginCredential {
    std::string role; // "user" (a patient) or "manager" (a therapist); empty counts as "user"
    std::string account; // the account id typed at login, trimmed
    std::string password; // exactly as typed
    std::string user_key; // the patient's cloud key (a therapist's picked patient)
    std::string user_name; // the name shown
    std::string manager_key; // the therapist's cloud key
    std::string user_account; // the picked patient's account id
    std::int64_t expires_unix = 0; // set by the store when saved

    bool is_manager() const { return role == "manager"; }
    bool is_empty() const { return *this == LoginCredential {}; }
    bool operator==(const LoginCredential&) const = default;

    // Every field by its own name; expires_unix only when set.
    nlohmann::json to_json() const;
    // Missing fields, and fields of another kind, read as empty.
    static LoginCredential from_json(const nlohmann::json& record);
};

} // namespace tlw

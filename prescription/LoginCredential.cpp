/*
 * Turns a login into a flat JSON record and back, so that a record written by to_json() reads back
 * as an equal credential.
 */
#include "prescription/LoginCredential.h"

#include "platform/JsonField.h"

#include <cmath>

namespace tlw {

nlohmann::json LoginCredential::to_json() const
{
    nlohmann::json record = {
        { "role", role },
        { "account", account },
        { "password", password },
        { "user_key", user_key },
        { "user_name", user_name },
        { "manager_key", manager_key },
        { "user_account", user_account },
    };
    // Zero means no expiry has been set; the key is then left out, and from_json() gives zero
    // again.
    if (expires_unix != 0)
        record["expires_unix"] = expires_unix;
    return record;
}

LoginCredential LoginCredential::from_json(const nlohmann::json& record)
{
    LoginCredential cred;
    cred.role = json_field<std::string>(record, "role", "");
    cred.account = json_field<std::string>(record, "account", "");
    cred.password = json_field<std::string>(record, "password", "");
    cred.user_key = json_field<std::string>(record, "user_key", "");
    cred.user_name = json_field<std::string>(record, "user_name", "");
    cred.manager_key = json_field<std::string>(record, "manager_key", "");
    cred.user_account = json_field<std::string>(record, "user_account", "");
    const double expires = json_field<double>(record, "expires_unix", 0.0);
    // Casting a double outside the integer's range is undefined, so NaN, infinities and sizes from
    // 9e15 up become 0. Below that a double holds whole numbers exactly; a fraction is cut off.
    cred.expires_unix = std::isfinite(expires) && std::abs(expires) < 9e15 ? static_cast<std::int64_t>(expires) : 0;
    return cred;
}

} // namespace tlw

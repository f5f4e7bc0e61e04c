// PrescriptionStore: the saved login, rehab_auth.dat.

#include "prescription/PrescriptionStore.h"

#include "platform/DeviceInfo.h"
#include "platform/EncryptedFile.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"
#include "prescription/StoreFile.h"
#include "runtime/Log.h"

namespace tlw {

namespace {

constexpr const char* AUTH_FILE = "rehab_auth.dat";

// The prefix and this device's id: a file opens only on the device that wrote it.
std::string pass_phrase() { return PrescriptionStore::auth_prefix() + DeviceInfo::unique_id(); }

} // namespace

bool PrescriptionStore::save_credentials(const LoginCredential& cred, int days, const Clock& clock)
{
    // The expiry is set on a copy, so the caller's credential keeps its own `expires_unix`.
    LoginCredential saved = cred;
    // `days` is widened before the multiplication, since a 32-bit product would overflow from
    // 24856 days on. The default 30 days add 2592000 seconds.
    saved.expires_unix = clock.unix_seconds() + std::int64_t(days) * 86400;
    const std::string text = JsonFile::dump(saved.to_json(), JsonIndent::COMPACT);
    if (auto written = EncryptedFile::write(StoreFile::path(AUTH_FILE), pass_phrase(), text); !written) {
        Log::warn("[PrescriptionStore] cannot save the login: %s", written.error().c_str());
        return false;
    }
    return true;
}

LoginCredential PrescriptionStore::load_credentials(const Clock& clock)
{
    const auto path = StoreFile::path(AUTH_FILE);
    const auto text = EncryptedFile::read(path, pass_phrase());
    if (!text)
        return {};
    const auto record = JsonFile::parse(*text);
    if (!record || !record->is_object())
        return {};
    LoginCredential cred = LoginCredential::from_json(*record);
    // This comes before the expiry test, so a record without an account reads as empty but its
    // file is not deleted, whatever its expiry.
    if (cred.account.empty())
        return {};
    // The comparison is strict, so the login still holds in its last second: saved at 1000000 for
    // one day, it loads up to 1086400 and is deleted by the first load from 1086401 on.
    if (cred.expires_unix < clock.unix_seconds()) {
        Log::info("[PrescriptionStore] the saved login expired; deleted");
        clear_credentials();
        return {};
    }
    return cred;
}

void PrescriptionStore::clear_credentials() { StoreFile::remove(AUTH_FILE); }

} // namespace tlw

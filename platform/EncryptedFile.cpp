/*
 * Seals a content string into header, ciphertext and tag, and gives it back only when the tag
 * verifies. write() bounds the size, calls seal() and passes the result to Files; read() loads the
 * file and calls open_sealed(), which checks the header before paying for a key derivation. seal()
 * and open_sealed() use the same header offsets, so a layout change must be made in both. The
 * scrypt parameters are taken from the file, so changing the constants for new files leaves old
 * ones readable.
 */
#include "platform/EncryptedFile.h"

#include "platform/Files.h"
#include "runtime/Log.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tlw {

namespace {

constexpr char MAGIC[4] = { 'T', 'L', 'W', 'E' };
constexpr std::uint8_t VERSION = 1;
constexpr std::uint8_t KDF_SCRYPT = 1;
constexpr std::uint8_t LOG2_N = 15;
constexpr std::uint8_t BLOCK_R = 8;
constexpr std::uint8_t PARALLEL_P = 1;
constexpr size_t SALT_BYTES = 16;
constexpr size_t NONCE_BYTES = 12;
constexpr size_t TAG_BYTES = 16;
constexpr size_t KEY_BYTES = 32;
// 4 bytes of magic, 5 single-byte fields (version, KDF, log2 N, r, p), 16 of salt and 12 of nonce:
// 37 bytes.
constexpr size_t HEADER_BYTES = sizeof MAGIC + 5 + SALT_BYTES + NONCE_BYTES;
// Files asking for more scrypt memory than this are refused, so that a
// damaged header cannot make a read take gigabytes.
constexpr std::uint64_t MAX_KDF_MEMORY = 64ULL << 20;

// salt and nonce point into the sealed buffer and are not owned, so that buffer must outlive the
// Header and must not be reallocated.
struct Header {
    std::uint8_t log2_n = LOG2_N;
    std::uint8_t r = BLOCK_R;
    std::uint8_t p = PARALLEL_P;
    const unsigned char* salt = nullptr;
    const unsigned char* nonce = nullptr;
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Holds the derived key and wipes it on destruction, so each return path of seal() and
// open_sealed() clears it.
class Key {
public:
    ~Key() { OPENSSL_cleanse(m_bytes.data(), m_bytes.size()); }
    unsigned char* data() { return m_bytes.data(); }

private:
    std::array<unsigned char, KEY_BYTES> m_bytes {};
};

std::uint64_t kdf_memory(const Header& header)
{
    // With the written parameters, 128 * 8 * 1 * 32768 bytes is 32 MiB. The shift needs log2_n
    // below 64, which open_sealed() checks first.
    return 128ULL * header.r * header.p * (1ULL << header.log2_n);
}

bool derive_key(std::string_view pass_phrase, const Header& header, Key& key)
{
    // OpenSSL counts small work buffers on top of this figure, so the limit passed below has 1 MiB
    // to spare; the exact figure would be refused.
    std::uint64_t memory = kdf_memory(header);
    return EVP_PBE_scrypt(pass_phrase.data(), pass_phrase.size(), header.salt, SALT_BYTES, 1ULL << header.log2_n,
               header.r, header.p, memory + (1 << 20), key.data(), KEY_BYTES)
        == 1;
}

std::optional<std::string> open_sealed(std::string_view pass_phrase, const std::string& sealed)
{
    // The size test comes first, because the fixed offsets below are read without further checks.
    // The smallest sealed file, with empty contents, has 37 + 16 = 53 bytes.
    if (sealed.size() < HEADER_BYTES + TAG_BYTES || std::memcmp(sealed.data(), MAGIC, sizeof MAGIC) != 0)
        return std::nullopt;
    auto bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    if (bytes[4] != VERSION || bytes[5] != KDF_SCRYPT)
        return std::nullopt;
    // Bytes 6 to 8 hold the scrypt parameters, the salt starts at 9 and the nonce at 25.
    Header header { bytes[6], bytes[7], bytes[8], bytes + 9, bytes + 9 + SALT_BYTES };
    // The range of log2_n is tested before kdf_memory() shifts by it. With r 8 and p 1, a log2_n
    // of 16 needs exactly 64 MiB and passes, while 17 is refused.
    if (header.log2_n < 10 || header.log2_n > 20 || header.r == 0 || header.p == 0 || kdf_memory(header) > MAX_KDF_MEMORY)
        return std::nullopt;
    size_t cipher_bytes = sealed.size() - HEADER_BYTES - TAG_BYTES;
    // Also keeps the length within int, which the decrypt call takes.
    if (cipher_bytes > EncryptedFile::MAX_CONTENT_BYTES)
        return std::nullopt;

    Key key;
    if (!derive_key(pass_phrase, header, key))
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string plain(cipher_bytes, '\0');
    auto out = reinterpret_cast<unsigned char*>(plain.data());
    int length = 0;
    // The chain stops at the first failure, and its order matters: the nonce length is set before
    // the nonce, and the header goes in before the ciphertext. The update with a null output feeds
    // the header as authenticated data only, so a changed header byte fails the tag.
    bool ok = context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_BYTES, nullptr) == 1
        && EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), header.nonce) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &length, bytes, HEADER_BYTES) == 1
        && EVP_DecryptUpdate(context.get(), out, &length, bytes + HEADER_BYTES, static_cast<int>(cipher_bytes)) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TAG_BYTES,
               const_cast<unsigned char*>(bytes + HEADER_BYTES + cipher_bytes))
            == 1;
    int final_length = 0;
    // The tag is verified here; until this succeeds, plain holds unauthenticated bytes.
    ok = ok && EVP_DecryptFinal_ex(context.get(), out + length, &final_length) == 1;
    if (!ok) {
        // Unverified contents are wiped and never reach the caller.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

Result<std::string> seal(std::string_view pass_phrase, std::string_view content)
{
    // Allocated at full size once, since bytes, header and out all point into it.
    std::string sealed(HEADER_BYTES + content.size() + TAG_BYTES, '\0');
    auto bytes = reinterpret_cast<unsigned char*>(sealed.data());
    std::memcpy(bytes, MAGIC, sizeof MAGIC);
    bytes[4] = VERSION;
    bytes[5] = KDF_SCRYPT;
    bytes[6] = LOG2_N;
    bytes[7] = BLOCK_R;
    bytes[8] = PARALLEL_P;
    Header header { LOG2_N, BLOCK_R, PARALLEL_P, bytes + 9, bytes + 9 + SALT_BYTES };
    // Salt and nonce lie side by side, so one call fills all 28 bytes. It must run before the key
    // is derived from the salt. A fresh salt gives each write a new key, so a key and nonce pair
    // is not reused.
    if (RAND_bytes(bytes + 9, SALT_BYTES + NONCE_BYTES) != 1)
        return make_error("no random bytes for the salt");

    Key key;
    if (!derive_key(pass_phrase, header, key))
        return make_error("key derivation failed");
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int final_length = 0;
    unsigned char* out = bytes + HEADER_BYTES;
    // The header bytes must be final by now, as they are authenticated first. The tag can be
    // fetched only after EVP_EncryptFinal_ex, and goes right behind the ciphertext.
    bool ok = context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_BYTES, nullptr) == 1
        && EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), header.nonce) == 1
        && EVP_EncryptUpdate(context.get(), nullptr, &length, bytes, HEADER_BYTES) == 1
        && EVP_EncryptUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(content.data()),
               static_cast<int>(content.size()))
            == 1
        && EVP_EncryptFinal_ex(context.get(), out + length, &final_length) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TAG_BYTES, out + content.size()) == 1;
    if (!ok)
        return make_error("encryption failed");
    return sealed;
}

} // namespace

Result<void> EncryptedFile::write(const std::filesystem::path& path, std::string_view pass_phrase, std::string_view content)
{
    // Refused before the costly key derivation, and by the same limit open_sealed() applies, so
    // what is written can be read back.
    if (content.size() > MAX_CONTENT_BYTES)
        return make_error("too large to encrypt: " + path.string());
    auto sealed = seal(pass_phrase, content);
    if (!sealed) {
        Log::warn("[EncryptedFile] cannot write %s: %s", path.string().c_str(), sealed.error().c_str());
        return make_error(sealed.error());
    }
    // The file is touched only once sealing has succeeded; an earlier failure leaves an existing
    // file as it was.
    return Files::write_text(path, sealed.value(), FileMode::OWNER_ONLY);
}

std::optional<std::string> EncryptedFile::read(const std::filesystem::path& path, std::string_view pass_phrase)
{
    if (!Files::exists(path))
        return std::nullopt;
    auto sealed = Files::read_text(path);
    if (!sealed) {
        Log::warn("[EncryptedFile] cannot read %s", sealed.error().c_str());
        return std::nullopt;
    }
    auto plain = open_sealed(pass_phrase, sealed.value());
    // A failed tag does not tell a wrong pass phrase from damage, so one message covers both,
    // along with headers that were refused.
    if (!plain)
        Log::warn("[EncryptedFile] cannot open %s: wrong pass phrase or damaged file", path.string().c_str());
    return plain;
}

} // namespace tlw

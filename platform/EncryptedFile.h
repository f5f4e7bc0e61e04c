#pragma once
// EncryptedFile: a small file sealed with a pass phrase. AES-256-GCM with a
// key derived by scrypt from the pass phrase and a fresh random salt per
// write; the header (format, scrypt parameters, salt, nonce) is authenticated
// with the contents. A wrong pass phrase, a damaged or a truncated file all
// read as no file, with a warning tagged [EncryptedFile]; a missing file reads
// as no file quietly. Writes replace the file atomically and owner-only, its
// temporary file included. The pass phrase is never logged. Each read or write costs one key derivation (about 32 MiB and
// a few tens of milliseconds): for small secrets, not for bulk data.
//
// Layout: "TLWE", version 1, KDF 1 (scrypt), log2 N, r, p, 16-byte salt,
// 12-byte nonce, ciphertext, 16-byte tag.

#include "runtime/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tlw {

class EncryptedFile {
public:
    // Contents larger than this are refused.
    static constexpr size_t MAX_CONTENT_BYTES = 16u << 20;

    static Result<void> write(const std::filesystem::path& path, std::string_view pass_phrase, std::string_view content);
    static std::optional<std::string> read(const std::filesystem::path& path, std::string_view pass_phrase);
};

} // namespace tlw

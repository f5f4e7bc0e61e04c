#pragma once
// SkeletonCompressor: an LZMA-compressed copy of a recording beside it
// (<path>.lzma, in the .xz container with a CRC64 check), written through a
// temporary file and renamed into place. The source stays.

#include <string>

namespace tlw::zysb {

class SkeletonCompressor {
public:
    // The compressed copy's path; "" with the reason in `error` on failure.
    static std::string compress(const std::string& path, std::string& error);
};

} // namespace tlw::zysb

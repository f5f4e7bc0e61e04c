#pragma once
// SkeletonCompressor: an LZMA-compressed copy of a recording beside it
// (<path>.lzma, in the LZMA-alone format that `xz --format=lzma` reads),
// streamed a chunk at a time into a temporary file and renamed into place.
// The source stays.

#include <string>

namespace tlw::zysb {

class SkeletonCompressor {
public:
    // The compressed copy's path; "" with the reason in `error` on failure.
    static std::string compress(const std::string& path, std::string& error);
};

} // namespace tlw::zysb

#include "zysb/SkeletonCompressor.h"

#include <lzma.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace tlw::zysb {

namespace {

constexpr uint32_t PRESET = 6;

bool encode(const std::string& input, std::vector<uint8_t>& output)
{
    output.resize(lzma_stream_buffer_bound(input.size()));
    size_t written = 0;
    lzma_ret result = lzma_easy_buffer_encode(PRESET, LZMA_CHECK_CRC64, nullptr,
        reinterpret_cast<const uint8_t*>(input.data()), input.size(), output.data(), &written, output.size());
    if (result != LZMA_OK)
        return false;
    output.resize(written);
    return true;
}

} // namespace

std::string SkeletonCompressor::compress(const std::string& path, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        error = "no recording at " + path;
        return "";
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        error = "cannot read " + path;
        return "";
    }
    std::vector<uint8_t> packed;
    if (!encode(text.str(), packed)) {
        error = "LZMA compression failed for " + path;
        return "";
    }
    std::string target = path + ".lzma";
    std::string temporary = target + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        error = "cannot write " + temporary;
        return "";
    }
    bool ok = std::fwrite(packed.data(), 1, packed.size(), out) == packed.size();
    ok = std::fclose(out) == 0 && ok;
    if (ok) {
        fs::rename(temporary, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temporary, ec);
        error = "cannot write " + target;
        return "";
    }
    return target;
}

} // namespace tlw::zysb

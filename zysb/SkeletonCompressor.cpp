/*
 * Packs a file into an LZMA copy through liblzma, holding only one input and one output chunk in
 * memory. The packed bytes go to a temporary file, which is flushed, closed and only then renamed
 * to the final name. A failure in any of these steps removes the temporary file and gives an empty
 * path with a reason.
 */
#include "zysb/SkeletonCompressor.h"

#include <lzma.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tlw::zysb {

namespace {

constexpr uint32_t PRESET = 6;
constexpr size_t CHUNK = 64 * 1024;

// Closes its file when it goes out of scope.
struct File {
    // Owned by this struct; null means there is nothing left to close.
    std::FILE* f = nullptr;
    ~File()
    {
        if (f)
            std::fclose(f);
    }
    // Flushed to the disk before it is closed, so that a power cut after the
    // rename never leaves an empty packed file behind.
    bool close()
    {
        // fflush hands the C library's buffer to the system and fsync then sends it to the disk;
        // in the other order the buffered tail would miss the sync.
        bool ok = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
        // fclose stands first so that it runs even when the flush failed.
        ok = std::fclose(f) == 0 && ok;
        // Keeps the destructor from closing the same file twice.
        f = nullptr;
        return ok;
    }
};

// Streams `in` through the LZMA-alone encoder into `out`, a chunk at a time.
bool encode(std::FILE* in, std::FILE* out)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, PRESET))
        return false;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        return false;
    std::vector<uint8_t> input(CHUNK);
    std::vector<uint8_t> output(CHUNK);
    bool ok = true;
    lzma_action action = LZMA_RUN;
    stream.next_out = output.data();
    stream.avail_out = output.size();
    while (ok) {
        // Reads again only once the encoder has used up its input. A file of 150000 bytes arrives
        // as 65536, 65536 and 18928; the short third read sets end-of-file and switches the action
        // to LZMA_FINISH, which must then stay.
        if (stream.avail_in == 0 && action == LZMA_RUN) {
            stream.next_in = input.data();
            stream.avail_in = std::fread(input.data(), 1, input.size(), in);
            if (std::ferror(in))
                ok = false;
            else if (std::feof(in))
                action = LZMA_FINISH;
        }
        lzma_ret result = lzma_code(&stream, action);
        // Output is written when the chunk is full or the stream has ended, so the last write is
        // usually a partial one.
        if (stream.avail_out == 0 || result == LZMA_STREAM_END) {
            size_t bytes = output.size() - stream.avail_out;
            if (std::fwrite(output.data(), 1, bytes, out) != bytes)
                ok = false;
            stream.next_out = output.data();
            stream.avail_out = output.size();
        }
        // The end code differs from LZMA_OK too, so it has to be handled before the error test
        // below.
        if (result == LZMA_STREAM_END)
            break;
        if (result != LZMA_OK)
            ok = false;
    }
    lzma_end(&stream);
    return ok;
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
    File in { std::fopen(path.c_str(), "rb") };
    if (!in.f) {
        error = "cannot read " + path;
        return "";
    }
    std::string target = path + ".lzma";
    std::string temporary = target + ".tmp";
    File out { std::fopen(temporary.c_str(), "wb") };
    if (!out.f) {
        error = "cannot write " + temporary;
        return "";
    }
    bool packed = encode(in.f, out.f);
    // close() comes before `packed` because && would otherwise skip it after a failed encoding.
    bool ok = out.close() && packed;
    if (ok) {
        fs::rename(temporary, target, ec);
        ok = !ec;
    }
    if (!ok) {
        // This call overwrites `ec`, which is why the rename's outcome was already saved in `ok`.
        fs::remove(temporary, ec);
        error = packed ? "cannot write " + target : "LZMA compression failed for " + path;
        return "";
    }
    return target;
}

} // namespace tlw::zysb

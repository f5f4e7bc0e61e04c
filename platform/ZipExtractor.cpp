/*
 * Holds the name rules shared with ZipExtraction and the calls that run a whole extraction in one
 * go. refusal() judges one entry from its fields alone, without looking at the disk, and splits
 * the name with name_parts(), as the writing code does, so both see the same parts. Both extract()
 * overloads end in the same loop over ZipExtraction::step().
 */
#include "platform/ZipExtractor.h"

#include "platform/ZipExtraction.h"
#include "runtime/Log.h"

#include <cctype>

namespace tlw {

namespace fs = std::filesystem;

// "a//./b.txt" gives "a" and "b.txt"; "a/" gives only "a". A ".." part is kept, so that refusal()
// can see it.
std::vector<std::string> ZipExtractor::name_parts(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

std::optional<std::string> ZipExtractor::refusal(const ZipEntry& entry)
{
    const std::string& name = entry.name;
    if (entry.is_link)
        return "a symbolic link";
    if (name.empty())
        return "an empty name";
    if (name.find('\\') != std::string::npos)
        return "a back slash in the name";
    if (name.front() == '/')
        return "an absolute name";
    if (name.find('\0') != std::string::npos)
        return "a zero byte in the name";
    auto parts = name_parts(name);
    for (auto& part : parts) {
        // Only a whole part counts: "a..b" passes.
        if (part == "..")
            return "a \"..\" part";
        // On Windows a part like "C:" or "C:x" names another drive.
        if (part.size() >= 2 && std::isalpha(static_cast<unsigned char>(part[0])) && part[1] == ':')
            return "a drive letter";
    }
    // Names such as "." or "./" leave no parts, and the writing code needs at least one.
    if (parts.empty())
        return "no file name";
    return std::nullopt;
}

Result<size_t> ZipExtractor::extract(const ZipArchive& archive, const fs::path& target, const ZipLimits& limits)
{
    auto extraction = ZipExtraction::open(archive, target, limits);
    if (!extraction)
        return make_error(extraction.error());
    // An archive without entries is finished at once and gives 0.
    while (!extraction.value()->finished())
        if (auto stepped = extraction.value()->step(); !stepped)
            return make_error(stepped.error());
    return extraction.value()->files_written();
}

Result<size_t> ZipExtractor::extract(const fs::path& archive_path, const fs::path& target, const ZipLimits& limits)
{
    auto archive = ZipArchive::open(archive_path);
    if (!archive) {
        Log::warn("[Zip] %s", log_safe(archive.error()).c_str());
        return make_error(archive.error());
    }
    return extract(archive.value(), target, limits);
}

} // namespace tlw

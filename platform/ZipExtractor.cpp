#include "platform/ZipExtractor.h"

#include "platform/Files.h"
#include "runtime/Log.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace tlw {

namespace fs = std::filesystem;

namespace {

// The non-empty parts of a name between "/", without "." parts.
std::vector<std::string> name_parts(const std::string& name)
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

bool is_inside(const fs::path& path, const fs::path& folder)
{
    auto mismatch = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return mismatch.first == folder.end();
}

// Makes the folders of `parts` below `root` one by one, refusing any that is a link.
Result<fs::path> make_inside(const fs::path& root, const std::vector<std::string>& parts, size_t count)
{
    fs::path at = root;
    for (size_t i = 0; i < count; ++i) {
        at /= parts[i];
        std::error_code ec;
        auto status = fs::symlink_status(at, ec);
        if (fs::is_symlink(status))
            return make_error("a link lies in the way: " + at.string());
        if (!fs::exists(status)) {
            fs::create_directory(at, ec);
            if (ec)
                return make_error("cannot make folder " + at.string() + ": " + ec.message());
        } else if (!fs::is_directory(status)) {
            return make_error("not a folder: " + at.string());
        }
    }
    return at;
}

} // namespace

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
        if (part == "..")
            return "a \"..\" part";
        // On Windows a part like "C:" or "C:x" names another drive.
        if (part.size() >= 2 && std::isalpha(static_cast<unsigned char>(part[0])) && part[1] == ':')
            return "a drive letter";
    }
    if (parts.empty())
        return "no file name";
    return std::nullopt;
}

Result<size_t> ZipExtractor::extract(const ZipArchive& archive, const fs::path& target)
{
    for (auto& entry : archive.entries()) {
        if (auto reason = refusal(entry)) {
            Log::warn("[Zip] refused the entry \"%s\": %s; nothing extracted", entry.name.c_str(), reason->c_str());
            return make_error("refused the entry \"" + entry.name + "\": " + *reason);
        }
    }
    if (auto made = Files::make_folders(target); !made)
        return make_error(made.error());
    std::error_code ec;
    fs::path root = fs::canonical(target, ec);
    if (ec)
        return make_error("cannot resolve " + target.string() + ": " + ec.message());

    size_t written = 0;
    const auto& entries = archive.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        auto parts = name_parts(entry.name);
        size_t folders = entry.is_folder ? parts.size() : parts.size() - 1;
        auto folder = make_inside(root, parts, folders);
        if (!folder)
            return make_error(folder.error());
        fs::path real_folder = fs::canonical(folder.value(), ec);
        if (ec || !is_inside(real_folder, root))
            return make_error("the entry \"" + entry.name + "\" would leave " + root.string());
        if (entry.is_folder)
            continue;

        fs::path destination = real_folder / parts.back();
        if (fs::is_directory(fs::symlink_status(destination, ec)))
            return make_error("a folder lies in the way: " + destination.string());
        auto bytes = archive.read(i);
        if (!bytes)
            return make_error(bytes.error());
        // Atomic replace renames over a link at the destination rather than writing through it.
        if (auto saved = Files::write_text(destination, bytes.value()); !saved)
            return make_error(saved.error());
        ++written;
    }
    return written;
}

Result<size_t> ZipExtractor::extract(const fs::path& archive_path, const fs::path& target)
{
    auto archive = ZipArchive::open(archive_path);
    if (!archive) {
        Log::warn("[Zip] %s", archive.error().c_str());
        return make_error(archive.error());
    }
    return extract(archive.value(), target);
}

} // namespace tlw

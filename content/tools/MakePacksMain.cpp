// make_packs: turns folders of a content base into content-pack archives and
// their manifest packs.json, as the operations server serves them.
//
//   make_packs OUT_FOLDER CONTENT_BASE NAME:VERSION:PROBE:FOLDER[,FOLDER...] ...
//
// Each pack becomes OUT_FOLDER/NAME.zip holding every file of its folders
// under "data/" (the content base of the private data folder), and a record
// {"name", "version", "probe": "data/" + PROBE, "bytes", "file"} in
// OUT_FOLDER/packs.json. The probe must name a file or folder inside the
// pack, so that a device can tell the pack's content is there.

#include <nlohmann/json.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One command-line pack, filled by parse; probe and folders are relative to the content base,
// without the "data/" prefix that archive entries get.
struct PackSpec {
    std::string name;
    std::string version;
    std::string probe;
    std::vector<std::string> folders;
};

// Keeps empty parts and returns at least one: "a,,b" gives three parts and an empty text gives one
// empty part. parse relies on this to count fields and to notice blank ones.
std::vector<std::string> split(const std::string& text, char mark)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(mark, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool parse(const std::string& arg, PackSpec& spec)
{
    auto parts = split(arg, ':');
    // Exactly four fields are accepted, so none of them can itself contain a colon.
    if (parts.size() != 4 || parts[0].empty() || parts[1].empty() || parts[2].empty() || parts[3].empty())
        return false;
    spec = { parts[0], parts[1], parts[2], split(parts[3], ',') };
    return true;
}

// The relative names of every file below `folder` of `base`, sorted.
std::vector<std::string> files_of(const fs::path& base, const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(base / folder))
        if (item.is_regular_file())
            names.push_back(fs::relative(item.path(), base).generic_string());
    // Directory iteration has no specified order; sorting makes the entry order within a folder
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool write_archive(const fs::path& path, const fs::path& base, const std::vector<std::string>& names)
{
    int error = 0;
    // ZIP_TRUNCATE drops the contents of an archive left by an earlier run instead of adding to
    // them.
    zip_t* zip = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const std::string& name : names) {
        // The source only refers to the file; libzip reads the data in zip_close, so the files
        // must stay in place until then.
        zip_source_t* source = zip_source_file(zip, (base / name).string().c_str(), 0, -1);
        // Without an overwrite flag a repeated name is an error, so a pack whose folders overlap
        // fails here.
        if (!source || zip_file_add(zip, ("data/" + name).c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A successful add hands the source to the archive; after a failed one it still
            // belongs to this function and must be freed.
            if (source)
                zip_source_free(source);
            std::fprintf(stderr, "make_packs: cannot add %s: %s\n", name.c_str(), zip_strerror(zip));
            zip_discard(zip);
            return false;
        }
    }
    // A failed close leaves the archive open, so it must still be discarded, after zip_strerror
    // has read its message.
    if (zip_close(zip) != 0) {
        std::fprintf(stderr, "make_packs: cannot write %s: %s\n", path.string().c_str(), zip_strerror(zip));
        zip_discard(zip);
        return false;
    }
    return true;
}

nlohmann::json version_value(const std::string& text)
{
    // At most nine digits become a number, which always fits an int: "12" gives 12, while "1.2"
    // and "1234567890" stay text. Leading zeros are lost, so "007" gives 7.
    bool digits = !text.empty() && text.size() < 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? nlohmann::json(std::stoi(text)) : nlohmann::json(text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_packs OUT_FOLDER CONTENT_BASE NAME:VERSION:PROBE:FOLDER[,FOLDER...] ...\n");
        return 2;
    }
    fs::path out = argv[1];
    fs::path base = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);
    nlohmann::json packs = nlohmann::json::array();
    // Packs are built in argument order. Exit code 2 means a malformed argument and 1 a failure
    // with content or output; either way packs.json is not rewritten, though archives of earlier
    // packs already are.
    for (int i = 3; i < argc; ++i) {
        PackSpec spec;
        if (!parse(argv[i], spec)) {
            std::fprintf(stderr, "make_packs: a pack is NAME:VERSION:PROBE:FOLDERS, none empty: %s\n", argv[i]);
            return 2;
        }
        std::vector<std::string> names;
        for (const std::string& folder : spec.folders) {
            if (!fs::is_directory(base / folder)) {
                std::fprintf(stderr, "make_packs: no folder %s in %s\n", folder.c_str(), base.string().c_str());
                return 1;
            }
            auto found = files_of(base, folder);
            names.insert(names.end(), found.begin(), found.end());
        }
        bool probe_inside = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            // The added slash keeps the match to whole path parts: "ui" matches "ui/a.png" but not
            // "ui2/a.png". As names lists only files, an empty folder cannot serve as a probe.
            return name == spec.probe || name.rfind(spec.probe + "/", 0) == 0;
        });
        if (!probe_inside) {
            std::fprintf(stderr, "make_packs: the probe %s is not in the pack %s\n", spec.probe.c_str(), spec.name.c_str());
            return 1;
        }
        fs::path archive = out / (spec.name + ".zip");
        if (!write_archive(archive, base, names))
            return 1;
        // Must follow write_archive, since the file has its final size only after zip_close.
        packs.push_back({ { "name", spec.name }, { "version", version_value(spec.version) },
            { "probe", "data/" + spec.probe }, { "bytes", fs::file_size(archive) }, { "file", spec.name + ".zip" } });
        std::printf("make_packs: %s: %zu files, %ju bytes\n", spec.name.c_str(), names.size(),
            static_cast<std::uintmax_t>(fs::file_size(archive)));
    }
    std::ofstream manifest(out / "packs.json", std::ios::binary | std::ios::trunc);
    manifest << nlohmann::json { { "packs", packs } }.dump(2) << "\n";
    return manifest ? 0 : 1;
}

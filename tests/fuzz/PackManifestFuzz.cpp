// Fuzzes the content-pack manifest reader over any bytes, as a pack server
// sends packs.json: the body is parsed as the sync parses it and handed to
// PackRecord. Checks: no crash, no exception and no sanitizer report; a
// manifest reads exactly when it has a pack list; every record kept has a
// name and file that are one plain file-name component each (so
// "dl_<name>.zip" stays one file of its folder), a usable version and a
// probe that stays below its folder.
#include "shell/PackRecord.h"
#include "platform/SafeName.h"
#include "tests/fuzz/FuzzFolder.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tlw::fuzz::silence_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tlw::PackRecord;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto manifest = nlohmann::json::parse(body, nullptr, false);
    const auto packs = PackRecord::read_manifest(manifest);
    TLW_FUZZ_CHECK(packs.has_value() == PackRecord::has_pack_list(manifest));
    if (!packs)
        return 0;
    for (const PackRecord& pack : *packs) {
        TLW_FUZZ_CHECK(tlw::SafeName::is_component(pack.name));
        TLW_FUZZ_CHECK(tlw::SafeName::is_component(pack.file));
        const std::filesystem::path archive("dl_" + pack.name + ".zip");
        TLW_FUZZ_CHECK(!archive.has_parent_path() && archive.is_relative());
        TLW_FUZZ_CHECK(pack.version.is_number() || (pack.version.is_string() && !pack.version.get<std::string>().empty()));
        TLW_FUZZ_CHECK(!PackRecord::version_text(pack.version).empty());
        TLW_FUZZ_CHECK(PackRecord::is_safe_probe(pack.probe));
        if (!pack.probe.empty()) {
            const std::filesystem::path probe(pack.probe);
            TLW_FUZZ_CHECK(probe.is_relative() && !probe.has_root_name());
            for (const auto& part : probe)
                TLW_FUZZ_CHECK(part != "..");
        }
    }
    return 0;
}

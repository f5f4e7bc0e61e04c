/*
 * Turns the JSON of a pack manifest into records whose texts can be joined into paths.
 * read_manifest checks the shape of the list, then hands each element to read, which returns a
 * record or logs a reason and drops it, so one bad element does not cost the others. No state is
 * shared between the calls.
 */
#include "shell/PackRecord.h"

#include "runtime/Log.h"
#include "platform/SafeName.h"

namespace tlw {

std::string PackRecord::version_text(const nlohmann::json& version)
{
    // A dump would put quotes round a text, so a text is taken as it is; the number 3 and the text
    // "3" then give the same result.
    if (version.is_string())
        return version.get<std::string>();
    return version.dump();
}

bool PackRecord::is_safe_probe(std::string_view probe)
{
    if (probe.empty())
        return true;
    if (probe.front() == '/' || probe.find('\\') != std::string_view::npos || probe.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Walks the parts between slashes: for "a/b" start goes 0, 2, 4 and the loop ends past size 3.
    // Only a whole part ".." is refused, so "a..b" passes.
    while (start <= probe.size()) {
        size_t end = probe.find('/', start);
        if (end == std::string_view::npos)
            end = probe.size();
        std::string_view part = probe.substr(start, end - start);
        if (part == "..")
            return false;
        // "C:" names another drive on Windows.
        if (start == 0 && part.size() >= 2 && part[1] == ':')
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<PackRecord> PackRecord::read(const nlohmann::json& record, size_t index)
{
    auto skip = [&](const char* why) -> std::optional<PackRecord> {
        Log::warn("[dl] 分包記錄 #%zu 略過：%s", index + 1, why);
        return std::nullopt;
    };
    if (!record.is_object())
        return skip("not an object");
    PackRecord pack;
    auto name = record.find("name");
    if (name == record.end() || !name->is_string() || !SafeName::is_component(name->get<std::string>()))
        return skip("no usable \"name\"");
    pack.name = name->get<std::string>();
    auto version = record.find("version");
    if (version == record.end() || !(version->is_number() || (version->is_string() && !version->get<std::string>().empty())))
        return skip("no usable \"version\"");
    pack.version = *version;
    auto file = record.find("file");
    if (file == record.end() || !file->is_string() || !SafeName::is_component(file->get<std::string>()))
        return skip("no usable \"file\"");
    pack.file = file->get<std::string>();
    if (auto probe = record.find("probe"); probe != record.end() && probe->is_string())
        pack.probe = probe->get<std::string>();
    if (!is_safe_probe(pack.probe))
        return skip("an unsafe \"probe\"");
    if (auto bytes = record.find("bytes"); bytes != record.end()) {
        // The JSON parser stores a whole number without a minus sign as unsigned; a signed value
        // above zero is converted. A negative, fractional or non-number size leaves 0.
        if (bytes->is_number_unsigned())
            pack.bytes = bytes->get<std::uint64_t>();
        else if (bytes->is_number_integer() && bytes->get<std::int64_t>() > 0)
            pack.bytes = static_cast<std::uint64_t>(bytes->get<std::int64_t>());
    }
    return pack;
}

bool PackRecord::has_pack_list(const nlohmann::json& manifest)
{
    return manifest.is_object() && manifest.contains("packs") && manifest["packs"].is_array();
}

std::optional<std::vector<PackRecord>> PackRecord::read_manifest(const nlohmann::json& manifest)
{
    // Without a list the answer is nullopt, while a list whose records were all dropped gives an
    // empty vector, so a caller can tell the two apart.
    if (!has_pack_list(manifest))
        return std::nullopt;
    auto packs = manifest.find("packs");
    std::vector<PackRecord> records;
    for (size_t i = 0; i < packs->size(); ++i)
        if (auto pack = read((*packs)[i], i))
            records.push_back(std::move(*pack));
    return records;
}

} // namespace tlw

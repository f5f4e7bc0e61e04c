// OpsBeacon: the build record and the build's version numbers.

#include "prescription/OpsBeacon.h"

#include "platform/BuildFeatures.h"
#include "platform/Files.h"
#include "platform/JsonFile.h"

namespace tlw {

namespace {

std::int64_t integer_of(const nlohmann::json& record, const char* key)
{
    auto value = record.find(key);
    return value != record.end() && value->is_number_integer() ? value->get<std::int64_t>() : 0;
}

} // namespace

nlohmann::json OpsBeacon::read_build_record(const std::filesystem::path& path)
{
    // A build without its record is a developer's build: no warning for it.
    if (!Files::is_file(path))
        return nlohmann::json::object();
    return JsonFile::read(path, nlohmann::json::object());
}

std::int64_t OpsBeacon::version_code() const { return integer_of(m_version, "versionCode"); }

std::int64_t OpsBeacon::lab_version_code() const { return integer_of(m_version, "labVersionCode"); }

bool OpsBeacon::is_lab() const { return force_lab || BuildFeatures::has(BuildFeatures::LABORATORY); }

} // namespace tlw

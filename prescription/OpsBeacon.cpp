#include "prescription/OpsBeacon.h"

#include "platform/AppFolders.h"
#include "platform/IniFile.h"
#include "platform/JsonFile.h"
#include "prescription/PrescriptionStore.h"
#include "runtime/Log.h"

#include <algorithm>

namespace tlw {

OpsBeacon::OpsBeacon(std::filesystem::path build_record, Clock clock)
    : m_build_record(build_record.empty() ? AppFolders::resources() / "data" / "version.json" : std::move(build_record))
    , m_clock(std::move(clock))
    , m_version(read_build_record(m_build_record))
{
}

std::vector<std::string> OpsBeacon::candidates() const
{
    std::vector<std::string> list;
    auto add = [&list](const std::string& url) {
        if (!url.empty() && std::find(list.begin(), list.end(), url) == list.end())
            list.push_back(url);
    };
    const IniFile config = IniFile::load(PrescriptionStore::config_path());
    add(config.get_text("ops", "url"));
    add(config.get_text("ops", "last_good"));
    const auto record = JsonFile::read(m_build_record, nlohmann::json::object());
    if (auto urls = record.find("ops_urls"); urls != record.end() && urls->is_array()) {
        for (const auto& url : *urls)
            if (url.is_string())
                add(url.get<std::string>());
    }
    if (auto url = record.find("ops_url"); url != record.end() && url->is_string())
        add(url->get<std::string>());
    return list;
}

void OpsBeacon::remember_good(const std::string& url)
{
    const auto path = PrescriptionStore::config_path();
    IniFile config = IniFile::load(path);
    if (config.has_key("ops", "last_good") && config.get_text("ops", "last_good") == url)
        return;
    if (!config.set_text("ops", "last_good", url))
        return;
    if (auto saved = config.save(path, FileMode::OWNER_ONLY); !saved)
        Log::warn("[OpsBeacon] cannot store the good address in %s: %s", path.string().c_str(), saved.error().c_str());
}

} // namespace tlw

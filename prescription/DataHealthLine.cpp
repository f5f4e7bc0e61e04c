/*
 * Picks the one line that tells how complete the content packs are. Off Android it gives the
 * development text without looking at any file; on Android a missing games manifest decides first,
 * and then the number of receipts chooses between the two "complete" texts.
 */
#include "prescription/DataHealthLine.h"

#include "platform/AppFolders.h"
#include "platform/DeviceInfo.h"
#include "platform/Files.h"
#include "shell/I18n.h"

#include <nlohmann/json.hpp>

namespace tlw {

namespace {

constexpr const char* GAMES_MANIFEST = "data/Setting/_trillowen.json";
constexpr const char* PACK_RECEIPTS = "data/.packs.json";

// The receipts' entry count; 0 when missing, unreadable or not an object.
size_t receipt_count(const std::filesystem::path& file)
{
    auto text = Files::read_text(file);
    if (!text)
        return 0;
    // The last argument turns exceptions off: bad JSON gives a discarded value, which is no object
    // and so counts as 0.
    auto receipts = nlohmann::json::parse(*text, nullptr, false);
    return receipts.is_object() ? receipts.size() : 0;
}

// Replaces the first "{0}" only; a translation without it is returned unchanged.
std::string filled(std::string text, const std::string& value)
{
    const auto at = text.find("{0}");
    if (at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

} // namespace

std::string DataHealthLine::line(App& app, const OsName& os_name)
{
    // A caller can pass its own `os_name` to choose the branch; an empty one falls back to the
    // device.
    const std::string os = os_name ? os_name() : DeviceInfo::os_name();
    if (os != "Android")
        return I18n::text(app, "prescription/packs_dev", "資料包：開發模式（讀取本機資料夾）");
    const auto data = AppFolders::private_data();
    if (!Files::is_file(data / GAMES_MANIFEST))
        return I18n::text(app, "prescription/packs_broken", "資料包：⚠ 不完整——請重新安裝或聯絡工程");
    // A count of 0, also from an unreadable receipts file, falls through to the USB text.
    if (const size_t packs = receipt_count(data / PACK_RECEIPTS); packs > 0)
        return filled(I18n::text(app, "prescription/packs_ok", "資料包：完整（{0} 個內容包）"), std::to_string(packs));
    return I18n::text(app, "prescription/packs_usb", "資料包：完整（USB 佈機內容）");
}

} // namespace tlw

#pragma once
// DataHealthLine: the one-line state of the device's content packs that the
// update dialog shows: a development build off Android reads its content
// from a folder; on Android the games manifest must have been unpacked into
// the private data folder, and the content-pack sync's receipts
// (data/.packs.json) tell how many packs it installed, else the content came
// over USB.

#include <functional>
#include <string>

namespace tlw {

class App;

class DataHealthLine {
public:
    using OsName = std::function<std::string()>;

    // The visible line; `os_name` is DeviceInfo::os_name unless a test gives its own.
    static std::string line(App& app, const OsName& os_name = {});
};

} // namespace tlw

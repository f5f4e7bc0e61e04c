#pragma once
// TutorialPack: the wizard's demonstration pack, kept unpacked below
// data/extracted_ui in the private data folder and present once
// tutorial/manifest.json lies there. An element with no visible part that
// the wizard makes as its child, so its download and unpacking stop with it.
//
// download() tries the operations-server candidates of OpsBeacon in their
// own order: GET <base>/tlw/tutorial.zip straight into tutorial_dl.zip, with
// the byte count shown every PROGRESS_SECONDS, then unpacks it; the file is
// deleted once the pack is in place. unpack() writes the entries one by one
// through ZipExtractor's guard, streamed (never a whole entry in memory):
// refused names (links, absolute, "..", back slashes, drive letters) are
// skipped with a warning and the others go on; tutorial/manifest.json goes
// last, so a pack cut short leaves no presence mark. After every
// FILES_PER_FRAME files one frame is drawn.

#include "platform/HttpClient.h"
#include "platform/ZipExtractor.h"
#include "runtime/Node.h"
#include "runtime/Result.h"
#include "runtime/Task.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tlw {

struct TutorialPackSetup {
    std::filesystem::path private_data;
    HttpSettings http;
    double timeout_seconds = 300; // the whole download, per base
    double progress_seconds = 0.3;
    ZipLimits limits;
};

class TutorialPack : public Node {
public:
    static constexpr std::string_view ROOT = "data/extracted_ui";
    static constexpr std::string_view MANIFEST = "tutorial/manifest.json";
    static constexpr std::string_view DOWNLOAD_FILE = "tutorial_dl.zip";
    static constexpr size_t FILES_PER_FRAME = 60;

    explicit TutorialPack(TutorialPackSetup setup);
    ~TutorialPack() override;

    std::filesystem::path root() const { return m_setup.private_data / ROOT; }
    std::filesystem::path download_file() const { return m_setup.private_data / DOWNLOAD_FILE; }
    bool is_present() const;

    // True once a base delivered a pack that unpacked.
    Task<bool> download();
    // The number of files written, or why the unpacking failed.
    Task<Result<size_t>> unpack(std::filesystem::path archive);

    // The progress lines ("下載中… %d MB", "解壓中… %d/%d").
    std::function<void(const std::string&)> on_message;

private:
    void message(const std::string& text);
    HttpClient& http();

    TutorialPackSetup m_setup;
    std::unique_ptr<HttpClient> m_http;
};

} // namespace tlw

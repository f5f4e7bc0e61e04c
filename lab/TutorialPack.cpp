/*
 * Fetches a zip and unpacks it under root() in coroutines that give way to the app's frames as
 * they go. download tries the beacon's addresses in order until one both downloads and unpacks;
 * unpack filters the entries and writes the manifest last. is_present relies on that order, as it
 * looks for the manifest alone.
 */
#include "lab/TutorialPack.h"

#include "platform/Files.h"
#include "platform/ZipArchive.h"
#include "prescription/OpsBeacon.h"
#include "runtime/App.h"
#include "runtime/Log.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace tlw {

namespace fs = std::filesystem;

namespace {

} // namespace

TutorialPack::TutorialPack(TutorialPackSetup setup)
    : Node("tutorial_pack")
    , m_setup(std::move(setup))
{
}

TutorialPack::~TutorialPack() = default;

bool TutorialPack::is_present() const { return Files::is_file(root() / MANIFEST); }

void TutorialPack::message(const std::string& text)
{
    if (on_message)
        on_message(text);
}

HttpClient& TutorialPack::http()
{
    // Made at first use because it needs app(). download gets here only with an address from a
    // beacon that it found through app(), so the pointer was set by then.
    if (!m_http)
        m_http = std::make_unique<HttpClient>(*app(), m_setup.http);
    return *m_http;
}

Task<bool> TutorialPack::download()
{
    const OpsBeacon* beacon = app() ? app()->service<OpsBeacon>() : nullptr;
    // Without a beacon the list is empty, and the result is false with no request made.
    const std::vector<std::string> bases = beacon ? beacon->candidates() : std::vector<std::string> {};
    for (const std::string& base : bases) {
        auto bytes = std::make_shared<std::uint64_t>(0);
        std::optional<HttpResult> reply;
        HttpDownload request;
        request.url = base + "/tlw/tutorial.zip";
        request.path = download_file().string();
        request.timeout_seconds = m_setup.timeout_seconds;
        request.on_progress = [bytes](std::uint64_t so_far, std::uint64_t) { *bytes = so_far; };
        // The progress callback shares ownership of its counter, but reply is captured by
        // reference; that holds because the loop below stays in this scope until reply is set.
        http().download(std::move(request), lifetime().observe(), [&reply](const HttpResult& result) { reply = result; });
        while (!reply) {
            // Shifting by 20 divides by 1048576, so 5242880 bytes show as 5 MB.
            message(strf("下載中… %d MB", static_cast<int>(*bytes >> 20)));
            co_await wait_seconds(m_setup.progress_seconds);
        }
        if (!reply->ok() || reply->status != 200) {
            Log::warn("[wizard] 示範動畫下載失敗（%s）：%d %s", base.c_str(), reply->status, reply->error.c_str());
            continue;
        }
        const Result<size_t> unpacked = co_await unpack(download_file());
        if (!unpacked) {
            Log::warn("[wizard] 示範動畫解壓失敗（%s）：%s", base.c_str(), unpacked.error().c_str());
            continue;
        }
        (void)Files::remove_file(download_file());
        co_return true;
    }
    co_return false;
}

// The path is taken by value so that the coroutine keeps its own copy across suspensions.
Task<Result<size_t>> TutorialPack::unpack(fs::path archive_path)
{
    auto opened = ZipArchive::open(archive_path);
    if (!opened)
        co_return make_error(opened.error());
    const ZipArchive archive = std::move(opened.value());
    const auto& entries = archive.entries();
    // Every file the guard lets through, the manifest last.
    std::vector<size_t> order;
    std::optional<size_t> manifest;
    std::uint64_t declared = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        if (entry.name.ends_with("/"))
            continue;
        if (auto reason = ZipExtractor::refusal(entry)) {
            Log::warn("[wizard] 略過不安全的檔名 \"%s\"：%s", log_safe(entry.name).c_str(), reason->c_str());
            continue;
        }
        // Only entries that passed the tests above are added up, and the sum is checked before the
        // first file is written.
        declared += entry.size;
        // Should the name occur twice, the later entry is the one written.
        if (entry.name == MANIFEST)
            manifest = i;
        else
            order.push_back(i);
    }
    if (manifest)
        order.push_back(*manifest);
    if (m_setup.limits.max_total_bytes && declared > *m_setup.limits.max_total_bytes)
        co_return make_error("the pack declares " + std::to_string(declared) + " bytes, beyond the limit");
    size_t written = 0;
    for (size_t index : order) {
        auto file = ZipExtractor::write_entry(archive, index, root(), m_setup.limits);
        // Files written so far stay in place, but with the manifest still to come a first
        // unpacking that stops here does not count as present.
        if (!file)
            co_return make_error(file.error());
        ++written;
        if (written % FILES_PER_FRAME == 0) {
            message(strf("解壓中… %d/%d", static_cast<int>(written), static_cast<int>(entries.size())));
            co_await next_frame();
        }
    }
    Log::info("[wizard] 示範動畫就緒：%d 檔", static_cast<int>(written));
    co_return written;
}

} // namespace tlw

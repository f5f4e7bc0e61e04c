/*
 * Runs the pack sync as coroutines that report to the download screen. Each pass of sync_packs
 * fetches the manifest, sorts the packs with decide and hands the needed ones to dl_packs, which
 * downloads, unpacks and writes a receipt pack by pack. fetch_packs_manifest must run before any
 * download, since it sets the base address the pack URLs are built on. Progress survives a failure
 * through two kinds of file: the receipts of installed packs, and the small record beside a
 * finished archive. A failed pass waits for Retry and starts again from the manifest.
 */
#include "shell/PackSync.h"

#include "platform/Files.h"
#include "platform/HttpWait.h"
#include "platform/JsonFile.h"
#include "platform/PercentEncoded.h"
#include "platform/ZipExtraction.h"
#include "runtime/App.h"
#include "runtime/Log.h"
#include "shell/DownloadScreen.h"
#include "shell/FilledPlaceholders.h"
#include "shell/I18n.h"

#include <algorithm>
#include <memory>

namespace tlw {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t MEBIBYTE = 1048576;

// The share of part in total as 0 to 100, so 30 of 40 gives 75. A total of 0 gives 0 instead of a
// division by zero, and the cap holds when more bytes arrive than the manifest announced.
double percent(std::uint64_t part, std::uint64_t total)
{
    if (total == 0)
        return 0;
    return std::min(100.0, static_cast<double>(part) / static_cast<double>(total) * 100.0);
}

} // namespace

// m_http is built from m_setup.http, not from the parameter, which has been moved from by then.
// This relies on m_setup being declared before m_http in the class.
PackSync::PackSync(App& app, PackSyncSetup setup)
    : m_app(app)
    , m_setup(std::move(setup))
    , m_http(app, m_setup.http)
{
}

fs::path PackSync::archive_path(const PackRecord& pack) const
{
    return m_setup.private_data / ("dl_" + pack.name + ".zip");
}

fs::path PackSync::archive_record_path(const PackRecord& pack) const
{
    return m_setup.private_data / ("dl_" + pack.name + ".zip.json");
}

void PackSync::show(DownloadScreen& screen, const std::string& key, const std::vector<std::string>& values,
    std::optional<double> bar) const
{
    // Without a bar value only the message changes and the bar stays where it was.
    screen.msg().set_text(filled_placeholders(I18n::tr(m_app, key), values));
    if (bar)
        screen.bar().set_value(*bar);
}

nlohmann::json PackSync::load_receipts() const
{
    auto text = Files::read_text(m_setup.private_data / RECEIPTS);
    if (!text)
        return nlohmann::json::object();
    // With exceptions turned off, broken JSON yields a discarded value, which is not an object and
    // so counts as no receipts.
    auto parsed = nlohmann::json::parse(text.value(), nullptr, false);
    if (!parsed.is_object())
        return nlohmann::json::object();
    return parsed;
}

Result<void> PackSync::save_receipts(const nlohmann::json& receipts) const
{
    // RECEIPTS lies inside "data", which may not exist before the first pack is unpacked.
    if (auto made = Files::make_folders(m_setup.private_data / "data"); !made)
        return made;
    return Files::write_text(m_setup.private_data / RECEIPTS, receipts.dump());
}

// A receipt decides alone, and the probe is not looked at: receipt 3 against manifest "3" is
// CURRENT, against 4 it is NEEDED. Only a pack without a receipt can be adopted through its probe.
PackDecision PackSync::decide(const PackRecord& pack, const nlohmann::json& receipts) const
{
    auto receipt = receipts.find(pack.name);
    if (receipt != receipts.end())
        return PackRecord::version_text(*receipt) == PackRecord::version_text(pack.version) ? PackDecision::CURRENT
                                                                                           : PackDecision::NEEDED;
    if (!pack.probe.empty() && Files::exists(m_setup.private_data / pack.probe))
        return PackDecision::ADOPT;
    return PackDecision::NEEDED;
}

Task<bool> PackSync::sync_packs(DownloadScreen& screen)
{
    show(screen, "boot/connecting", {}, 8);
    if (auto made = Files::make_folders(m_setup.private_data); !made)
        Log::warn("[dl] %s", made.error().c_str());
    for (;;) {
        std::optional<nlohmann::json> manifest = co_await fetch_packs_manifest();
        if (!manifest) {
            // The marker shows that content is already installed. Without it there is nothing to
            // start with, so the pass waits for Retry.
            if (Files::exists(m_setup.private_data / OFFLINE_MARKER)) {
                Log::info("[dl] 拿不到分包清單，核心資料在 → 離線開機");
                co_return true;
            }
            show(screen, "boot/first_install_needs_net", {});
            co_await dl_wait_retry(screen);
            continue;
        }

        show(screen, "boot/comparing", {}, 45);
        // fetch_packs_manifest returns only manifests that pass has_pack_list, so read_manifest
        // has a value here.
        std::vector<PackRecord> packs = *PackRecord::read_manifest(*manifest);
        nlohmann::json receipts = load_receipts();
        std::vector<PackRecord> needed;
        int adopted = 0;
        for (const PackRecord& pack : packs) {
            switch (decide(pack, receipts)) {
            case PackDecision::CURRENT:
                break;
            case PackDecision::ADOPT:
                // Adopted content gets the manifest's version as its receipt, though its real
                // version is unknown. The change stays in memory until the single save after the
                // loop.
                receipts[pack.name] = pack.version;
                ++adopted;
                break;
            case PackDecision::NEEDED:
                needed.push_back(pack);
                break;
            }
        }
        if (adopted > 0) {
            if (auto saved = save_receipts(receipts); !saved)
                Log::warn("[dl] 收據寫入失敗：%s", saved.error().c_str());
            Log::info("[dl] 認領既有內容 %d 包", adopted);
        }
        if (needed.empty()) {
            Log::info("[dl] 分包同步：全部最新（%zu 包）", packs.size());
            show(screen, "boot/up_to_date", {}, 100);
            co_await wait_seconds(0.2);
            co_return true;
        }

        screen.bar().set_value(0);
        std::uint64_t megabytes = 0;
        // Each size is rounded down before adding, so two packs of 1.5 MiB are logged as 2. The
        // figure serves the log only.
        for (const PackRecord& pack : needed)
            megabytes += pack.bytes / MEBIBYTE;
        Log::info("[dl] 需下載 %zu 包，共 %llu MB", needed.size(), static_cast<unsigned long long>(megabytes));
        // Taken before needed is moved into dl_packs, because the ready message still wants the
        // number.
        size_t count = needed.size();
        if (co_await dl_packs(screen, std::move(needed))) {
            show(screen, "boot/ready_packs", { std::to_string(count) }, 100);
            co_await wait_seconds(0.6);
            co_return true;
        }
        // dl_packs has already shown why it failed, and that message stays up beside the button.
        // The next pass finds receipts for the packs that were finished and skips them.
        co_await dl_wait_retry(screen);
    }
}

Task<std::optional<nlohmann::json>> PackSync::fetch_packs_manifest()
{
    // Cleared first, so that base() is empty when no candidate answers and never holds the address
    // of an earlier pass.
    m_base.clear();
    std::vector<std::string> candidates = m_setup.candidates ? m_setup.candidates() : std::vector<std::string> {};
    if (candidates.empty()) {
        Log::info("[dl] App 未烘入運維位址");
        co_return std::nullopt;
    }
    for (const std::string& candidate : candidates) {
        HttpResult reply = co_await m_http.fetch(
            HttpRequest::get(candidate + "/tlw/packs.json").with_timeout(m_setup.manifest_timeout_seconds));
        if (reply.outcome == HttpOutcome::BAD_REQUEST)
            continue; // the request could not even start
        if (reply.ok() && reply.status == 200) {
            auto manifest = nlohmann::json::parse(reply.body, nullptr, false);
            // Status 200 is not enough: a page that is not JSON, or JSON without a pack list,
            // moves on to the next candidate.
            if (PackRecord::has_pack_list(manifest)) {
                m_base = candidate;
                if (m_setup.remember_good)
                    m_setup.remember_good(candidate);
                Log::info("[dl] 運維位址：%s", log_safe(candidate).c_str());
                co_return manifest;
            }
        }
        Log::info("[dl] 候選位址無回應：%s", log_safe(candidate).c_str());
    }
    co_return std::nullopt;
}

// The record is written only after a complete download, so an archive cut off midway has none and
// is refused. Version and size must both equal the manifest's; otherwise an archive of an older
// version would be unpacked and receipted as the new one.
bool PackSync::leftover_matches(const PackRecord& pack) const
{
    auto text = Files::read_text(archive_record_path(pack));
    if (!text)
        return false;
    auto record = nlohmann::json::parse(text.value(), nullptr, false);
    if (!record.is_object() || !record.contains("version") || !record.contains("bytes"))
        return false;
    const auto& bytes = record["bytes"];
    return PackRecord::version_text(record["version"]) == PackRecord::version_text(pack.version)
        && bytes.is_number_unsigned() && bytes.get<std::uint64_t>() == pack.bytes;
}

void PackSync::delete_archive(const PackRecord& pack) const
{
    // The error_code overloads do not throw, so a file that is already gone or cannot be removed
    // does not stop the sync.
    std::error_code ec;
    fs::remove(archive_path(pack), ec);
    fs::remove(archive_record_path(pack), ec);
}

Task<bool> PackSync::dl_packs(DownloadScreen& screen, std::vector<PackRecord> needed)
{
    // The bar covers all needed packs together: total is their sum, and done grows only when a
    // pack is fully installed.
    std::uint64_t total = 0;
    for (const PackRecord& pack : needed)
        total += pack.bytes;
    std::uint64_t done = 0;
    for (size_t i = 0; i < needed.size(); ++i) {
        const PackRecord& pack = needed[i];
        std::string label = strf("%zu/%zu %s", i + 1, needed.size(), pack.name.c_str());
        fs::path archive = archive_path(pack);

        bool leftover = Files::is_file(archive);
        if (leftover && !leftover_matches(pack)) {
            Log::info("[dl] %s 舊的下載檔版本不符，重新下載", pack.name.c_str());
            delete_archive(pack);
            leftover = false;
        }
        // A matching leftover skips the download and goes straight to unpacking.
        if (!leftover && !co_await download(screen, pack, label, done, total))
            co_return false;

        int written = co_await dl_extract(screen, archive, label);
        bool probe_ok = pack.probe.empty() || Files::exists(m_setup.private_data / pack.probe);
        // -1 is an error and 0 an archive that wrote no file; a probe still missing afterwards
        // also counts as failure. The archive is deleted so that Retry downloads it again rather
        // than unpacking the same file.
        if (written <= 0 || !probe_ok) {
            Log::warn("[dl] %s 解壓失敗（%d）", pack.name.c_str(), written);
            delete_archive(pack);
            show(screen, "boot/unpack_failed", { pack.name });
            co_return false;
        }
        delete_archive(pack);
        // Saved after each pack, so a failure at pack 3 keeps the receipts of packs 1 and 2.
        nlohmann::json receipts = load_receipts();
        receipts[pack.name] = pack.version;
        if (auto saved = save_receipts(receipts); !saved)
            Log::warn("[dl] 收據寫入失敗：%s", saved.error().c_str());
        done += pack.bytes;
        if (total > 0)
            screen.bar().set_value(percent(done, total));
    }
    co_return true;
}

Task<bool> PackSync::download(
    DownloadScreen& screen, const PackRecord& pack, const std::string& label, std::uint64_t done, std::uint64_t total)
{
    struct State {
        bool finished = false;
        HttpResult result;
        std::uint64_t received = 0;
    };
    // The callbacks hold shared ownership of the state, so it stays valid for them even if this
    // coroutine's frame is gone.
    auto state = std::make_shared<State>();
    Lifetime waiting;
    HttpDownload request;
    request.url = m_base + "/tlw/packs/" + percent_encoded(pack.file);
    request.path = archive_path(pack).string();
    // A large pack on a slow line may take any length of time; only the stall limit ends it.
    request.timeout_seconds = HttpDownload::NO_TIMEOUT;
    request.stall_seconds = m_setup.stall_seconds;
    request.on_progress = [state](std::uint64_t so_far, std::uint64_t) { state->received = so_far; };
    m_http.download(std::move(request), waiting.observe(), [state](const HttpResult& result) {
        state->result = result;
        state->finished = true;
    });

    std::string pack_mib = std::to_string(pack.bytes / MEBIBYTE);
    for (;;) {
        if (!state->finished) {
            // With 30 MiB done, 10 received and 80 in total the bar stands at 50. When the
            // manifest gave no sizes, total is 0 and the bar is left alone.
            if (total > 0)
                screen.bar().set_value(percent(done + state->received, total));
            show(screen, "boot/downloading", { label, std::to_string(state->received / MEBIBYTE), pack_mib });
        }
        // Tested before the wait, so a request that has already ended does not cost another poll
        // interval.
        if (state->finished)
            break;
        co_await wait_seconds(m_setup.download_poll_seconds);
    }

    const HttpResult& result = state->result;
    if (result.outcome == HttpOutcome::BAD_REQUEST) {
        Log::warn("[dl] %s 無法開始下載：%s", pack.name.c_str(), log_safe(result.error).c_str());
        delete_archive(pack);
        show(screen, "boot/request_failed", {});
        co_return false;
    }
    if (!result.ok()) {
        // An error page is no archive: the client keeps no file for it.
        Log::warn("[dl] %s 下載失敗 result=%d", pack.name.c_str(), static_cast<int>(result.outcome));
        delete_archive(pack);
        show(screen, "boot/download_interrupted", {});
        co_return false;
    }
    // Holds the manifest's version and size, the values leftover_matches compares later. If
    // writing it fails, this run still unpacks the archive; only a later run would have to
    // download it again.
    nlohmann::json record { { "version", pack.version }, { "bytes", pack.bytes } };
    if (auto saved = Files::write_text(archive_record_path(pack), record.dump()); !saved)
        Log::warn("[dl] 下載記錄寫入失敗：%s", saved.error().c_str());
    co_return true;
}

// Counts the steps that wrote a file. An error on opening or in any step gives -1, and files
// already written stay in the folder.
Task<int> PackSync::dl_extract(DownloadScreen& screen, fs::path archive, std::string label)
{
    auto opened = ZipExtraction::open(archive, m_setup.private_data);
    if (!opened) {
        Log::warn("[dl] 無法解壓 %s：%s", log_safe(archive.filename().string()).c_str(), log_safe(opened.error()).c_str());
        co_return -1;
    }
    ZipExtraction& extraction = *opened.value();
    std::string total = std::to_string(extraction.entry_count());
    int written = 0;
    while (!extraction.finished()) {
        auto stepped = extraction.step();
        if (!stepped) {
            Log::warn("[dl] 寫檔失敗：%s", log_safe(stepped.error()).c_str());
            co_return -1;
        }
        if (!stepped.value())
            continue;
        ++written;
        // Messages come at files 1, 50, 100 and so on. The coroutine gives way to the next frame
        // only then, so the screen can redraw without every small file costing a frame.
        if (written == 1 || written % UNPACK_MESSAGE_EVERY == 0) {
            show(screen, "boot/unpacking", { label, std::to_string(written), total });
            co_await next_frame();
        }
    }
    co_return written;
}

Task<void> PackSync::dl_wait_retry(DownloadScreen& screen)
{
    auto presses = std::make_shared<int>(0);
    Lifetime waiting;
    // Connected before the button is shown, so that no press is missed. The handler only counts;
    // the loop below notices the press at its next poll.
    screen.retry().pressed.connect(waiting, [presses] { ++*presses; });
    screen.retry().show();
    while (*presses == 0)
        co_await wait_seconds(m_setup.retry_poll_seconds);
    screen.retry().hide();
}

} // namespace tlw

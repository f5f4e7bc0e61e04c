#pragma once
// LabUploader: the laboratory build's upload queue (`lab_uploader`), an
// element with no visible part that each user (the upload dialog, the
// data-collection wizard) makes as its own child. `sweep` packs the action
// lab's raw motion recordings (motion_rec/*.csv) and moves them into the
// outbox (lab_outbox); `drain` uploads every file of the outbox, one at a
// time and in name order, to POST <base>/lab/upload of the operations server
// and deletes a file only once a base answered 200 for it (or it was empty).
//
// Bases come from `candidates` of the OpsBeacon service, worked out afresh
// for every file: the last good base when it is a secure (https://) one, the
// secure candidates, then the others. Every request carries the lab key of
// LabSettings (never logged) and waits at most REQ_TIMEOUT seconds. The queue
// keeps no state on disk besides the two folders; `_good_base` lives with the
// instance. Main thread only; one drain at a time, and `cancel` acts between
// files.

#include "platform/HttpClient.h"
#include "runtime/Node.h"
#include "runtime/Task.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tlw {

struct LabUploaderSetup {
    std::filesystem::path private_data;
    // The client's settings (tests trust their loopback certificate through
    // extra_ca_file); each request's own time-out is REQ_TIMEOUT.
    HttpSettings http;
};

class LabUploader : public Node {
public:
    static constexpr std::string_view OUTBOX = "lab_outbox";
    static constexpr std::string_view MOTION_REC = "motion_rec";
    static constexpr double REQ_TIMEOUT = 12.0;

    struct DrainResult {
        int sent = 0; // stored (or empty) and deleted during the drain
        int left = 0; // still in the outbox
        std::string base; // `_good_base` at the end; "" when nothing was ever stored
    };
    // Called before each file's upload: index from 1, total, file name.
    using Progress = std::function<void(int index, int total, const std::string& name)>;

    explicit LabUploader(LabUploaderSetup setup);
    ~LabUploader() override;

    // Packs and moves every raw recording into the outbox; how many were moved.
    int sweep();
    // Files in the outbox now; 0 when it is missing.
    int pending_count() const;
    // Uploads every file of the outbox.
    Task<DrainResult> drain(std::string collector, Progress progress = {});
    // The bases the next file will try, in order.
    std::vector<std::string> base_order() const;

    std::filesystem::path outbox() const { return m_setup.private_data / OUTBOX; }
    std::filesystem::path motion_rec() const { return m_setup.private_data / MOTION_REC; }

    // Set by a user to stop a running drain before its next file.
    bool cancel = false;
    // The base that last stored a file for this instance; a user may preset it.
    std::string _good_base;

private:
    std::vector<std::string> outbox_files() const;
    // Whether the file counts as stored (and may be deleted).
    Task<bool> upload(std::string name, std::string collector);
    HttpClient& http();

    LabUploaderSetup m_setup;
    std::unique_ptr<HttpClient> m_http;
};

} // namespace tlw

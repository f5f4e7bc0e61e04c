#pragma once
// A harness app for the lab upload queue: a private data folder of its own
// (TLW_PRIVATE_DATA), the lab key in its lab.cfg, an OpsBeacon whose build
// record lists the candidate bases, and loopback upload servers (a plain
// local one and two HTTPS ones, A and B) whose replies the test scripts per
// file. Every upload that reached a server is kept in arrival order.

#include "lab/LabSettings.h"
#include "lab/LabUploader.h"
#include "prescription/OpsBeacon.h"
#include "tests/shell/EnvGuard.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tlw::test {

// One upload as a server received it.
struct UploadHit {
    std::string server;
    std::string collector;
    std::string name;
    std::string key;
    bool has_key = false;
    std::string content_type;
    std::string body;
};

class UploadLog {
public:
    void add(UploadHit hit)
    {
        std::lock_guard lock(m_mutex);
        m_hits.push_back(std::move(hit));
    }
    std::vector<UploadHit> hits() const
    {
        std::lock_guard lock(m_mutex);
        return m_hits;
    }
    size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_hits.size();
    }
    // "server:name" of every hit, in order.
    std::vector<std::string> trail() const
    {
        std::vector<std::string> out;
        for (const UploadHit& hit : hits())
            out.push_back(hit.server + ":" + hit.name);
        return out;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_hits.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<UploadHit> m_hits;
};

// A loopback server with POST /lab/upload; `status` picks the reply per file name.
class UploadBase {
public:
    UploadBase(std::string label, bool tls, UploadLog& log)
        : server(HttpTestServerOptions { tls })
        , m_label(std::move(label))
    {
        server.route("POST", "/lab/upload", [this, &log](const httplib::Request& request, httplib::Response& response) {
            UploadHit hit { m_label, request.get_param_value("collector"), request.get_param_value("name"),
                request.get_header_value("X-Lab-Key"), request.has_header("X-Lab-Key"),
                request.get_header_value("Content-Type"), request.body };
            log.add(hit);
            double delay = 0;
            int status = 500;
            {
                std::lock_guard lock(m_mutex);
                status = m_status ? m_status(hit.name) : 500;
                delay = hit.name == m_slow_name ? m_slow_seconds : 0;
            }
            if (delay > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(delay));
            response.status = status;
            response.set_content("reply\n", "text/plain");
        });
    }

    void answer(std::function<int(const std::string& name)> status)
    {
        std::lock_guard lock(m_mutex);
        m_status = std::move(status);
    }
    void answer_all(int status)
    {
        answer([status](const std::string&) { return status; });
    }
    void slow(std::string name, double seconds)
    {
        std::lock_guard lock(m_mutex);
        m_slow_name = std::move(name);
        m_slow_seconds = seconds;
    }
    std::string base() const { return server.url(""); }

    HttpTestServer server;

private:
    std::string m_label;
    std::mutex m_mutex;
    std::function<int(const std::string&)> m_status;
    std::string m_slow_name;
    double m_slow_seconds = 0;
};

struct UploadRig {
    static constexpr const char* KEY = "LABKY_0123456789abcdef01234567";

    TempDir dir;
    EnvGuard data { "TLW_PRIVATE_DATA", (dir / "private").string() };
    AppHarness h;
    UploadLog log;
    UploadBase local { "local", false, log };
    UploadBase a { "A", true, log };
    UploadBase b { "B", true, log };
    LabUploader* uploader = nullptr;

    UploadRig() { set_candidates({ local.base(), a.base(), b.base() }); }

    std::filesystem::path private_data() const { return dir / "private"; }
    std::filesystem::path outbox() const { return private_data() / LabUploader::OUTBOX; }

    // The trusted CA file: both HTTPS servers' certificates.
    HttpSettings http_settings()
    {
        const auto ca = dir / "ca.pem";
        std::ofstream(ca) << file_text(a.server.certificate_file()) << file_text(b.server.certificate_file());
        HttpSettings settings;
        settings.extra_ca_file = ca.string();
        return settings;
    }

    // A fresh OpsBeacon and queue over these candidates; the key is set.
    void set_candidates(const std::vector<std::string>& candidates)
    {
        std::filesystem::create_directories(private_data());
        LabSettings(private_data()).set_lab_key(KEY);
        const auto record = dir / "version.json";
        std::ofstream(record) << nlohmann::json { { "ops_urls", candidates } }.dump();
        if (!h.app().service<OpsBeacon>())
            h.app().add_service<OpsBeacon>(record);
        if (!uploader)
            uploader = &h.screen().add<LabUploader>(LabUploaderSetup { private_data(), http_settings() });
    }

    void queue(const std::string& name, const std::string& bytes = "x") { write_file(outbox() / name, bytes); }

    LabUploader::DrainResult drain(const std::string& collector = "amy", LabUploader::Progress progress = {},
        const std::function<void()>& each_frame = {})
    {
        std::optional<LabUploader::DrainResult> out;
        uploader->start(uploader->drain(collector, std::move(progress)),
            [&out](LabUploader::DrainResult result) { out = result; });
        EXPECT_TRUE(pump_until(
            h,
            [&] {
                if (each_frame)
                    each_frame();
                return out.has_value();
            },
            60))
            << "the drain did not end";
        return out.value_or(LabUploader::DrainResult { -1, -1, "" });
    }
};

} // namespace tlw::test

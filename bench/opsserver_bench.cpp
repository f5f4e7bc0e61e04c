// The operations server's beacon throughput: 8 clients posting real-sized
// beacons for 10 s against a server on 127.0.0.1 with its SQLite store in a
// temporary folder. Goal: at least 500 beacons a second with p99 under 50 ms.

#include "bench/BenchStats.h"
#include "opsserver/OpsServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Each client posts under its own device name, and seq rises with each post, so no two bodies in a
// run are alike.
std::string beacon_body(int client, int seq)
{
    // The keys and sizes of a device's beacon.
    nlohmann::json body = { { "ae_fps_range", { 15, 30 } }, { "android", "" }, { "battery", 85 },
        { "battery_temp", 31.2 }, { "boots", 3 }, { "capture_fps", 29.8 }, { "charging", true },
        { "device", "bench-" + std::to_string(client) }, { "disk_free_mb", 20480 }, { "fps", 60 },
        { "games_today", 4 }, { "ips", { "192.168.1.23" } }, { "lab", false }, { "lab_outbox", 0 },
        { "last_exit", "clean" }, { "last_game_ago_min", 10 }, { "live", true }, { "locale", "zh_TW" },
        { "mem_static_mb", 512 }, { "model", "Bench Tablet 10" }, { "os", "Linux 6.1" },
        { "pending_activities", 0 }, { "pending_skeletons", 1 }, { "prescription", true },
        { "reason", "periodic" }, { "scene", "game:03Lantern" }, { "screen", { 1920, 1080 } }, { "seq", seq },
        { "uptime_s", 3600 }, { "user", "王小明" }, { "versionCode", 42 }, { "versionName", "1.4.2" } };
    return body.dump();
}

} // namespace

int main()
{
    // The process id keeps two benchmarks running at once out of each other's store; the removal
    // clears what an earlier process with the same id may have left.
    auto folder = fs::temp_directory_path() / ("opsserver_bench_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    tlw::ops::ServeOptions options;
    options.data = folder;
    options.port = 0;
    auto server = tlw::ops::OpsServer::open(options);
    if (!server) {
        std::fprintf(stderr, "opsserver_bench: %s\n", server.error().c_str());
        return 1;
    }
    auto& ops = *server.value();
    // run() holds its thread until stop() is called, so it gets one of its own while main drives
    // the clients.
    std::thread serving([&ops] { ops.run(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    constexpr int CLIENTS = 8;
    const auto run_for = std::chrono::seconds(10);
    // One list per client, all made before the threads start: each thread appends only to its own,
    // so no lock is needed, and main reads them after the joins.
    std::vector<std::vector<double>> latencies(CLIENTS);
    std::atomic<int> failures { 0 };
    auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        // c is copied because the loop goes on changing it; the rest is captured by reference and
        // outlives the threads, which main joins.
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", ops.port());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // The time is checked only between posts, so one begun at 9.99 s still finishes and
            // counts. The rate therefore divides by the measured seconds, not by 10.
            for (int seq = 0; Clock::now() - start < run_for; ++seq) {
                auto body = beacon_body(c, seq);
                auto sent = Clock::now();
                auto reply = client.Post("/beacon", body, "application/json");
                // Recorded before the reply is looked at, so failed posts also count in the total
                // and the percentiles.
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!reply || reply->status != 200)
                    ++failures;
            }
        });
    }
    for (auto& client : clients)
        client.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ops.stop();
    serving.join();

    std::vector<double> all;
    for (const auto& list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    auto at = [&](double q) { return tlw::bench::quantile(all, q); };
    // Read while the server object still exists; -1 means the count could not be had.
    auto stored = ops.store().beacon_count().value_or(-1);
    std::printf("%zu beacons in %.1f s with %d clients, %d failed, %lld stored\n", all.size(), seconds, CLIENTS,
        failures.load(), static_cast<long long>(stored));
    std::printf("goal: at least 500 beacons/s with p99 under 50 ms\n");
    // Destroys the server before its data folder is deleted; ops dangles from here on.
    server.value().reset();
    fs::remove_all(folder);
    std::printf("beacons/s %.0f p50 %.2f p99 %.2f\n", static_cast<double>(all.size()) / seconds, at(0.50), at(0.99));
    // Only failed posts change the exit status; a missed goal shows in the printed figures alone.
    return failures.load() == 0 ? 0 : 1;
}

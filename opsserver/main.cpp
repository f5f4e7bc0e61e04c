// opsserver: the operations server the devices report to (see README.md).

#include "opsserver/OpsServer.h"
#include "runtime/Log.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

using namespace tlw;

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments.front() != "serve") {
        std::fprintf(stderr, "%s\n", ops::ServeOptions::usage());
        return 2;
    }
    auto options = ops::ServeOptions::parse({ arguments.begin() + 1, arguments.end() });
    if (!options) {
        Log::error("[opsserver] %s", options.error().c_str());
        std::fprintf(stderr, "%s\n", ops::ServeOptions::usage());
        return 2;
    }

    // SIGINT and SIGTERM are taken by one watcher thread (blocked everywhere
    // else, so the server's threads inherit the mask), which stops the server.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    auto server = ops::OpsServer::open(options.value());
    if (!server) {
        Log::error("[opsserver] %s", server.error().c_str());
        return 1;
    }
    auto& ops_server = *server.value();
    std::thread watcher([&ops_server, stop_signals] {
        int signal = 0;
        sigwait(&stop_signals, &signal);
        if (signal != 0) {
            Log::info("[opsserver] stopping on %s", signal == SIGINT ? "SIGINT" : "SIGTERM");
            ops_server.stop();
        }
    });
    Log::info("[opsserver] listening on %s", ops_server.address().c_str());
    bool served = ops_server.run();
    if (!served) {
        Log::error("[opsserver] the listener failed");
        // Wake the watcher so the thread can be joined.
        pthread_kill(watcher.native_handle(), SIGTERM);
    }
    watcher.join();
    Log::info("[opsserver] stopped");
    return served ? 0 : 1;
}

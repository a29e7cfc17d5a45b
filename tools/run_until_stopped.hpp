#pragma once
// A loopback server of the tools (emberpath-serve, emberpath-collector) run until SIGINT or
// SIGTERM. The signals wait for one thread, which stops the server: nothing runs in a signal
// handler.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace emberpath::tools {

// Called first in main, before any thread starts: every thread then leaves the stop signals to
// the waiter. A shell starts a background job with SIGINT ignored, and sigwait never sees an
// ignored signal, so both are set back to their defaults.
inline sigset_t HoldStopSignals() {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    return stopping;
}

// Runs the bound `server` (its Run and Stop) until a stop signal or its own end; `announce` runs
// just before it listens.
template <class Server, class Announce>
void RunUntilStopped(Server& server, const sigset_t& stopping, Announce&& announce) {
    std::atomic<bool> finished{false};
    std::thread waiter([&] {
        int received = 0;
        sigwait(&stopping, &received);
        // A stop that comes before the server listens is lost: ask until it has stopped.
        while (!finished) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    announce();
    server.Run();
    finished = true;
    pthread_kill(waiter.native_handle(), SIGTERM);  // it stopped by itself: the waiter is done
    waiter.join();
}

}  // namespace emberpath::tools

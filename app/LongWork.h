#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/Progress.h"

namespace tavelo {

// One piece of long work at a time (a backup, a restore) on a thread of its own, so the window
// keeps drawing while it runs. The window asks how far it has come with Poll; the work's outcome
// is handed back there, on the window's thread, once it has ended.
class LongWork {
public:
    // Does the work and returns what to tell the person; throws to say why it failed.
    using Job = std::function<std::string(IProgress& progress)>;

    struct Ended {
        bool ok = false;
        bool cancelled = false;
        std::string message;  // the job's outcome or why it failed, in the person's words
    };
    struct State {
        bool running = false;
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        std::optional<Ended> ended;  // set once, by the Poll that follows the end
    };

    LongWork() = default;
    // Asks running work to stop and waits for it.
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // Starts the job; false when other work is still running or not yet polled.
    bool Start(Job job);
    // Asks the running work to stop at its next step.
    void Cancel() { m_cancel = true; }
    // How far the work has come; the end is reported once, after which new work may start.
    State Poll();
    // Waits until the work has ended (for tests and for closing the window).
    void Wait();

private:
    class Counter;

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<std::uint64_t> m_total{0};
    std::mutex m_lock;
    Ended m_ended;
};

}  // namespace tavelo

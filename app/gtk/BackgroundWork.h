#pragma once

#include <glib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "services/Progress.h"

namespace tavelo {

// Long work (an export, an import, a backup) run on a thread of its own, so the window keeps
// answering while it goes on; its progress reaches the main loop a few times a second and its end
// once, and the person can stop it.
class BackgroundWork {
public:
    struct Outcome {
        enum class Kind { Done, Cancelled, Failed };
        Kind kind = Kind::Done;
        // What the work answered when done, or why it failed, in the user's words.
        std::string message;
    };
    // Runs on the worker thread; answers what to tell the person. Throwing WorkCancelled (or any
    // exception after a cancel) ends as cancelled, any other exception as failed with its text.
    using Work = std::function<std::string(IProgress&)>;

    BackgroundWork(std::function<void(std::uint64_t done, std::uint64_t total)> onProgress,
                   std::function<void(const Outcome&)> onDone)
        : m_onProgress(std::move(onProgress)), m_onDone(std::move(onDone)) {}
    // Asks work under way to stop and waits for it; its end is then not reported.
    ~BackgroundWork();

    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Starts the work; false, doing nothing, while other work is under way.
    bool Start(Work work);
    // Asks the work under way to stop at its next step.
    void Cancel() { m_cancel = true; }
    bool Busy() const { return m_thread.joinable(); }

private:
    class Reporter final : public IProgress {
    public:
        explicit Reporter(BackgroundWork& owner) : m_owner(owner) {}
        bool Step(std::uint64_t done, std::uint64_t total) override;

    private:
        BackgroundWork& m_owner;
    };

    static gboolean OnTick(gpointer self);
    static gboolean OnEnded(gpointer self);
    void ReportProgress();

    std::function<void(std::uint64_t, std::uint64_t)> m_onProgress;
    std::function<void(const Outcome&)> m_onDone;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<std::uint64_t> m_total{0};
    std::uint64_t m_shownDone = UINT64_MAX;
    std::uint64_t m_shownTotal = UINT64_MAX;
    guint m_tick = 0;
    // Written by the worker before it schedules OnEnded, read only there.
    Outcome m_outcome;
};

}  // namespace tavelo

#pragma once

#include <glib.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/LongWork.h"

namespace tavelo {

// Long work (an export, an import) on a thread of its own, followed from the main loop: its
// progress is handed on a few times a second and its end once, so a page can be told as it goes
// without asking.
class BackgroundWork {
public:
    struct Outcome {
        enum class Kind { Done, Cancelled, Failed };
        Kind kind = Kind::Done;
        // What the work answered when done, or why it failed, in the user's words.
        std::string message;
    };

    BackgroundWork(std::function<void(std::uint64_t done, std::uint64_t total)> onProgress,
                   std::function<void(const Outcome&)> onDone)
        : m_onProgress(std::move(onProgress)), m_onDone(std::move(onDone)) {}
    // Asks work under way to stop and waits for it; its end is then not reported.
    ~BackgroundWork();

    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Starts the work; false, doing nothing, while other work is under way.
    bool Start(LongWork::Job work);
    // Asks the work under way to stop at its next step.
    void Cancel() { m_work.Cancel(); }
    bool Busy() const { return m_tick != 0; }

private:
    static gboolean OnTick(gpointer self);

    std::function<void(std::uint64_t, std::uint64_t)> m_onProgress;
    std::function<void(const Outcome&)> m_onDone;
    std::uint64_t m_shownDone = 0;
    std::uint64_t m_shownTotal = 0;
    guint m_tick = 0;
    LongWork m_work;
};

}  // namespace tavelo

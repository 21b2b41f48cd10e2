#pragma once

#include <glib.h>

#include <functional>
#include <thread>

#include "storage/DeepCheck.h"

namespace tavelo {

// Runs the deep check of the database (every page, then the day's backup) on a thread of its own,
// so that start-up does not wait for it, and hands the verdict back to the main loop.
class DeepCheckRunner {
public:
    explicit DeepCheckRunner(std::function<void(DeepCheck::Verdict)> onDone)
        : m_onDone(std::move(onDone)) {}
    // Stops a check under way and waits for its thread; a verdict not yet handed over is dropped.
    ~DeepCheckRunner();

    // Starts the check once; later calls do nothing.
    void Start();

private:
    static gboolean OnDone(gpointer self);

    std::function<void(DeepCheck::Verdict)> m_onDone;
    DeepCheck m_check;
    DeepCheck::Verdict m_verdict = DeepCheck::Verdict::kUnknown;
    std::thread m_thread;
};

}  // namespace tavelo

/*
 * Runs a single job on a worker thread and hands its end back to the thread that polls. Progress
 * goes through Counter into atomics that Poll reads without a lock. The outcome is stored under
 * m_lock and then flagged by m_finished. Poll joins the thread before taking the outcome, which is
 * what lets the next Start be accepted.
 */
#include "app/LongWork.h"

namespace tavelo {

// The job's progress, kept where the window's thread can read it.
class LongWork::Counter final : public IProgress {
public:
    explicit Counter(LongWork& work) : m_work(work) {}
    // Answers false once Cancel has been called; stopping is left to the job, for example by
    // throwing WorkCancelled.
    bool Step(std::uint64_t done, std::uint64_t total) override {
        m_work.m_done = done;
        m_work.m_total = total;
        return !m_work.m_cancel;
    }

private:
    LongWork& m_work;
};

LongWork::~LongWork() {
    // The flag is set before the join, so a job that keeps calling Step sees the cancel and ends
    // instead of blocking the destructor.
    m_cancel = true;
    Wait();
}

bool LongWork::Start(Job job) {
    // m_finished still true means the work ended but no Poll has taken its end yet, so new work
    // waits for that Poll.
    if (m_thread.joinable() || m_finished) {
        return false;
    }
    m_cancel = false;
    m_finished = false;
    m_done = 0;
    m_total = 0;
    m_thread = std::thread([this, job = std::move(job)] {
        Ended ended;
        // Every exception is caught on the worker thread, because one escaping the thread function
        // would end the process.
        try {
            Counter counter(*this);
            ended.message = job(counter);
            ended.ok = true;
        } catch (const WorkCancelled& e) {
            ended.cancelled = true;
            ended.message = e.what();
        } catch (const std::exception& e) {
            ended.message = e.what();
        }
        // m_ended is stored before m_finished is set, so a Poll that sees the flag finds the
        // outcome ready.
        std::lock_guard<std::mutex> hold(m_lock);
        m_ended = std::move(ended);
        m_finished = true;
    });
    return true;
}

LongWork::State LongWork::Poll() {
    State state;
    state.done = m_done;
    state.total = m_total;
    if (!m_finished) {
        state.running = m_thread.joinable();
        return state;
    }
    // The worker has already set m_finished, so this join only waits for the thread to return.
    Wait();
    std::lock_guard<std::mutex> hold(m_lock);
    state.ended = std::move(m_ended);
    // The flag is cleared so that the end is reported by just one Poll.
    m_finished = false;
    return state;
}

void LongWork::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace tavelo

#include "app/gtk/BackgroundWork.h"

#include <exception>

namespace tavelo {

namespace {
// How often the shown progress follows the work.
constexpr guint kTickMs = 100;
}  // namespace

BackgroundWork::~BackgroundWork() {
    m_cancel = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_tick != 0) {
        g_source_remove(m_tick);
    }
    // The end the worker may have scheduled is dropped with it.
    g_idle_remove_by_data(this);
}

bool BackgroundWork::Start(Work work) {
    if (m_thread.joinable()) {
        return false;
    }
    m_cancel = false;
    m_done = 0;
    m_total = 0;
    m_shownDone = m_shownTotal = UINT64_MAX;
    m_outcome = {};
    m_tick = g_timeout_add(kTickMs, &BackgroundWork::OnTick, this);
    m_thread = std::thread([this, work = std::move(work)] {
        Outcome outcome;
        Reporter reporter(*this);
        try {
            outcome.message = work(reporter);
            // Work that ignored a late cancel still finished: its result stands.
        } catch (const WorkCancelled& e) {
            outcome = {Outcome::Kind::Cancelled, e.what()};
        } catch (const std::exception& e) {
            outcome = {m_cancel ? Outcome::Kind::Cancelled : Outcome::Kind::Failed, e.what()};
            if (m_cancel) {
                outcome.message = WorkCancelled().what();
            }
        } catch (...) {
            outcome = {Outcome::Kind::Failed, "出现了未知的错误。"};
        }
        m_outcome = std::move(outcome);
        g_idle_add(&BackgroundWork::OnEnded, this);
    });
    return true;
}

bool BackgroundWork::Reporter::Step(std::uint64_t done, std::uint64_t total) {
    m_owner.m_done = done;
    m_owner.m_total = total;
    return !m_owner.m_cancel;
}

void BackgroundWork::ReportProgress() {
    const std::uint64_t done = m_done;
    const std::uint64_t total = m_total;
    if ((done != m_shownDone || total != m_shownTotal) && m_onProgress) {
        m_shownDone = done;
        m_shownTotal = total;
        m_onProgress(done, total);
    }
}

gboolean BackgroundWork::OnTick(gpointer self) {
    static_cast<BackgroundWork*>(self)->ReportProgress();
    return G_SOURCE_CONTINUE;
}

gboolean BackgroundWork::OnEnded(gpointer self) {
    auto* work = static_cast<BackgroundWork*>(self);
    work->m_thread.join();
    if (work->m_tick != 0) {
        g_source_remove(work->m_tick);
        work->m_tick = 0;
    }
    const Outcome outcome = std::move(work->m_outcome);
    if (outcome.kind == Outcome::Kind::Done) {
        work->ReportProgress();
    }
    if (work->m_onDone) {
        work->m_onDone(outcome);
    }
    return G_SOURCE_REMOVE;
}

}  // namespace tavelo

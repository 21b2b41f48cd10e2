/*
 * Runs a LongWork job and polls it from a GLib timeout every 100 ms. Start arms the timeout; each
 * tick reports progress that has changed and, once the job has ended, reports its outcome and
 * removes the timeout. A nonzero m_tick is what marks work as under way.
 */
#include "app/gtk/BackgroundWork.h"

namespace tavelo {

namespace {
// How often the shown progress follows the work.
constexpr guint kTickMs = 100;
}  // namespace

// Removing the timeout keeps a pending tick from reaching a destroyed object.
BackgroundWork::~BackgroundWork() {
    if (m_tick != 0) {
        g_source_remove(m_tick);
    }
}

bool BackgroundWork::Start(LongWork::Job work) {
    if (m_tick != 0 || !m_work.Start(std::move(work))) {
        return false;
    }
    m_shownDone = m_shownTotal = 0;
    m_tick = g_timeout_add(kTickMs, &BackgroundWork::OnTick, this);
    return true;
}

gboolean BackgroundWork::OnTick(gpointer self) {
    auto* work = static_cast<BackgroundWork*>(self);
    LongWork::State state = work->m_work.Poll();
    if ((state.done != work->m_shownDone || state.total != work->m_shownTotal) &&
        work->m_onProgress) {
        work->m_shownDone = state.done;
        work->m_shownTotal = state.total;
        work->m_onProgress(state.done, state.total);
    }
    if (!state.ended) {
        return G_SOURCE_CONTINUE;
    }
    // m_tick is cleared before m_onDone so that Busy is false inside the callback and it can Start
    // new work; that new timeout has its own id, which this tick's G_SOURCE_REMOVE leaves alone.
    work->m_tick = 0;
    // ok outranks cancelled, and anything else is Failed.
    const Outcome outcome{state.ended->ok          ? Outcome::Kind::Done
                          : state.ended->cancelled ? Outcome::Kind::Cancelled
                                                   : Outcome::Kind::Failed,
                          std::move(state.ended->message)};
    if (work->m_onDone) {
        work->m_onDone(outcome);
    }
    return G_SOURCE_REMOVE;
}

}  // namespace tavelo

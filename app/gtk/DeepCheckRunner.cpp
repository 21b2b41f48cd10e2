#include "app/gtk/DeepCheckRunner.h"

#include <ctime>

namespace tavelo {

DeepCheckRunner::~DeepCheckRunner() {
    m_check.Stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    g_idle_remove_by_data(this);
}

void DeepCheckRunner::Start() {
    if (m_thread.joinable()) {
        return;
    }
    m_thread = std::thread([this] {
        // The verdict is read on the main loop only after the idle source that carries it runs.
        m_verdict = m_check.Run(std::time(nullptr));
        g_idle_add(&DeepCheckRunner::OnDone, this);
    });
}

gboolean DeepCheckRunner::OnDone(gpointer self) {
    auto* runner = static_cast<DeepCheckRunner*>(self);
    if (runner->m_onDone) {
        runner->m_onDone(runner->m_verdict);
    }
    return G_SOURCE_REMOVE;
}

}  // namespace tavelo

/*
 * Slides a window over past reload times, dropping those kWindowMs old, and records only the
 * reloads it allows.
 */
#include "app/ReloadGuard.h"

namespace tavelo {

bool ReloadGuard::MayReload(std::int64_t nowMs) {
    while (!m_reloads.empty() && nowMs - m_reloads.front() >= kWindowMs) {
        m_reloads.pop_front();
    }
    if (static_cast<int>(m_reloads.size()) >= kMaxReloads) {
        return false;
    }
    m_reloads.push_back(nowMs);
    return true;
}

}  // namespace tavelo

#pragma once

#include <cstdint>
#include <deque>

namespace tavelo {

// Decides whether pages are loaded again after their process died: a process that keeps dying
// at once would otherwise be restarted for ever while the window shows nothing.
class ReloadGuard {
public:
    // At most kMaxReloads reloads within kWindowMs; the times are monotonic milliseconds.
    static constexpr int kMaxReloads = 3;
    static constexpr std::int64_t kWindowMs = 30000;

    // Records a death at nowMs; true when the pages may be loaded again.
    bool MayReload(std::int64_t nowMs);

private:
    std::deque<std::int64_t> m_reloads;
};

}  // namespace tavelo

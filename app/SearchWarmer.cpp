#include "app/SearchWarmer.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <exception>

#include "services/SearchIndex.h"

namespace tavelo {

SearchWarmer::SearchWarmer() : m_thread([this] { Run(); }) {}

SearchWarmer::~SearchWarmer() {
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void SearchWarmer::Nudge() {
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_nudged = true;
    }
    m_changed.notify_all();
}

int SearchWarmer::Readings() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_readings;
}

bool SearchWarmer::WaitForReadings(int count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_readings >= count; });
}

void SearchWarmer::Run() {
    // The window's own work comes first; on Linux a thread has a priority of its own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_nudged || m_stopping; });
        if (m_stopping) {
            return;
        }
        m_nudged = false;
        lock.unlock();
        try {
            SearchIndex::Current();
        } catch (const std::exception&) {
            // A file that cannot be read is told by the search that needs it, in its own words.
        }
        lock.lock();
        ++m_readings;
        m_changed.notify_all();
    }
}

}  // namespace tavelo

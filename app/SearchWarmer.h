#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tavelo {

// Reads the search index again in the background whenever it is nudged (the first page on show,
// a write by this program or another), so a search rarely waits for the reading of a large file.
// The reading runs on a thread of its own at a lower priority; a search asked for meanwhile
// waits for it rather than reading twice.
class SearchWarmer {
public:
    SearchWarmer();
    // Waits for a reading under way to end.
    ~SearchWarmer();
    SearchWarmer(const SearchWarmer&) = delete;
    SearchWarmer& operator=(const SearchWarmer&) = delete;

    void Nudge();

    // How many readings have finished, for tests.
    int Readings() const;
    // Waits until `count` readings have finished; false after `timeoutMs` without.
    bool WaitForReadings(int count, int timeoutMs) const;

private:
    void Run();

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_nudged = false;
    bool m_stopping = false;
    int m_readings = 0;
    std::thread m_thread;
};

}  // namespace tavelo

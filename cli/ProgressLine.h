#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "services/Progress.h"

namespace tavelo {

// Long work's progress on a terminal: one line on stderr ("导出中… 45%") redrawn in place with
// \r at most ten times a second, and cleared when the work ends. On a pipe or a file it draws
// nothing. While it lives, Ctrl+C asks the work to stop (Step returns false), so the work can
// remove what it had half written instead of being killed in the middle of it.
class ProgressLine final : public IProgress {
public:
    // `label` comes before the percentage, e.g. "导出中…"; `isTerminal` says whether `err` is one.
    ProgressLine(std::ostream& err, bool isTerminal, std::string label);
    // Clears the line and gives Ctrl+C back its usual meaning.
    ~ProgressLine() override;

    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool Step(std::uint64_t done, std::uint64_t total) override;

    // Clears the line now, before the work's result is printed.
    void Clear();

    // Whether Ctrl+C was pressed since the line was made (also set by tests).
    static bool Interrupted();
    static void Interrupt();

private:
    std::ostream& m_err;
    bool m_isTerminal;
    std::string m_label;
    bool m_drawn = false;
    std::string m_last;
    std::chrono::steady_clock::time_point m_nextDraw{};
    struct sigaction m_previous{};
    bool m_handling = false;
};

}  // namespace tavelo

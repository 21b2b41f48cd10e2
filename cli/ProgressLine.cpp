/*
 * Implements the progress line with a process-wide flag set by a SIGINT handler. The constructor
 * clears the flag and installs the handler, saving the previous one. Step reads the flag on every
 * call, and the destructor clears the line and restores the saved handler.
 */
#include "cli/ProgressLine.h"

#include <csignal>

namespace tavelo {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void NoteInterrupt(int) { g_interrupted = 1; }

constexpr std::chrono::milliseconds kRedrawEvery{100};

}  // namespace

ProgressLine::ProgressLine(std::ostream& err, bool isTerminal, std::string label)
    : m_err(err), m_isTerminal(isTerminal), m_label(std::move(label)) {
    g_interrupted = 0;
    struct sigaction action{};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    // The saved handler is restored later only if this call succeeded.
    m_handling = sigaction(SIGINT, &action, &m_previous) == 0;
}

ProgressLine::~ProgressLine() {
    Clear();
    if (m_handling) {
        sigaction(SIGINT, &m_previous, nullptr);
    }
}

bool ProgressLine::Interrupted() { return g_interrupted != 0; }

void ProgressLine::Interrupt() { g_interrupted = 1; }

bool ProgressLine::Step(std::uint64_t done, std::uint64_t total) {
    // An interrupt is reported even when nothing is drawn, so work stops the same way when stderr
    // is a pipe.
    if (g_interrupted != 0) {
        return false;
    }
    if (!m_isTerminal) {
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextDraw) {
        return true;
    }
    m_nextDraw = now + kRedrawEvery;
    const std::string text =
        total == 0 ? m_label + " " + std::to_string(done)
                   : m_label + " " + std::to_string(done >= total ? 100 : done * 100 / total) + "%";
    // The line is redrawn only when its text changes, so repeated steps at the same percentage
    // write nothing.
    if (text != m_last) {
        // \x1b[K erases what a longer line before it left behind.
        m_err << '\r' << text << "\x1b[K" << std::flush;
        m_last = text;
        m_drawn = true;
    }
    return true;
}

void ProgressLine::Clear() {
    if (m_drawn) {
        m_err << "\r\x1b[K" << std::flush;
        m_drawn = false;
        m_last.clear();
    }
}

}  // namespace tavelo

#pragma once

#include <cstdint>
#include <stdexcept>

namespace tavelo {

// Told how far a long piece of work (an export, an import, a backup) has come, so a bar or a
// terminal line can follow it and the person can stop it.
class IProgress {
public:
    virtual ~IProgress() = default;

    // `done` of `total` steps so far (total 0 when not known yet). Returning false asks the work
    // to stop; it then leaves nothing half-written and reports that it was cancelled.
    virtual bool Step(std::uint64_t done, std::uint64_t total) = 0;
};

// Thrown by work that stopped because its progress asked it to.
class WorkCancelled : public std::runtime_error {
public:
    WorkCancelled() : std::runtime_error("已取消") {}
};

// For callers that neither show progress nor cancel.
class NoProgress final : public IProgress {
public:
    bool Step(std::uint64_t, std::uint64_t) override { return true; }
};

}  // namespace tavelo

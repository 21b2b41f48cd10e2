#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/gtk/ScriptBridge.h"

namespace tavelo {

// Opens files, folders and web addresses with the desktop's default handler, without waiting for
// the handler to start.
class TargetOpener : public ITargetOpener {
public:
    // Told of a target whose handler was found but failed to start, with the reason in plain
    // words; the answer of OpenTarget has been given by then.
    using LateFailure = std::function<void(const std::string& target, const std::string& reason)>;

    TargetOpener() : m_lateFailure(std::make_shared<LateFailure>()) {}

    void OnLateFailure(LateFailure sink) { *m_lateFailure = std::move(sink); }

    // Checks the target first (a file that is not there, an address that is not one, nothing
    // to open it with) and answers why it cannot be opened; empty when its handler is starting.
    std::string OpenTarget(const std::string& target) override;

    // Why the URI cannot be opened, found without starting anything; empty when it can be.
    static std::string Problem(const std::string& uri);

    // The URI a target stands for, from its text alone (the target is never looked at): a URI
    // unchanged; a web address without a scheme ("www.example.org", "example.org/x") as http; a
    // path as a file URI (relative paths from the working directory). Empty for an empty target.
    static std::string TargetUri(const std::string& target);

    // Whether a target without a scheme names a web site rather than a relative path: it starts
    // with "www." or a dotted host name followed by a port or a path.
    static bool IsWebAddress(const std::string& target);

    static constexpr const char* kMissing = "文件或文件夹不存在";
    static constexpr const char* kNoHandler = "没有可以打开它的程序";
    static constexpr const char* kBadAddress = "网址无效";
    static constexpr const char* kNothing = "没有要打开的位置";

private:
    // Shared with launches still under way, which hold it weakly: a launch that ends after the
    // opener is gone reports to nobody.
    std::shared_ptr<LateFailure> m_lateFailure;
};

}  // namespace tavelo

#pragma once

#include <string>

#include "app/gtk/ScriptBridge.h"

namespace tavelo {

// Opens files, folders and web addresses with the desktop's default handler, without waiting for
// the handler to start.
class CTargetOpener : public ITargetOpener {
public:
    void OpenTarget(const std::string& target) override;

    // The URI a target stands for, from its text alone (the target is never looked at): a URI
    // unchanged; a web address without a scheme ("www.example.org", "example.org/x") as http; a
    // path as a file URI (relative paths from the working directory). Empty for an empty target.
    static std::string TargetUri(const std::string& target);

    // Whether a target without a scheme names a web site rather than a relative path: it starts
    // with "www." or a dotted host name followed by a port or a path.
    static bool IsWebAddress(const std::string& target);
};

}  // namespace tavelo

#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

namespace tavelo {

// What a native file dialog asks: a file to read or where to write one.
struct FileQuestion {
    bool save = false;
    const char* title = "";
    const char* accept = "";  // the button that takes the file, with its mnemonic
    const char* filterName = "";
    std::vector<const char*> patterns;
    std::string suggested;  // the name offered for a file to write
};

// Asks through the desktop's file dialog, starting in the home folder, with the file's kind as the
// first filter and every file as the second; a file to write that exists is replaced only after
// the person says so. Nothing when the person cancels; "" when the choice is not a local file.
std::optional<std::string> AskForFile(GtkWindow* parent, const FileQuestion& question);

}  // namespace tavelo

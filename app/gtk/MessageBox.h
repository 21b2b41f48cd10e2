#pragma once

#include <gtk/gtk.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "storage/Parameters.h"

namespace tavelo {

// A modal message with an OK button over the program's window.
class MessageBox : public IMessageBox {
public:
    explicit MessageBox(GtkWindow* parent) : m_parent(parent) {}
    void ShowMessage(const std::string& text) override;
    // Asks with OK and Cancel; true for OK.
    bool Confirm(const std::string& text);
    // Asks with two buttons named by the caller, the first the default: 1 or 2 for the button
    // pressed, 0 when the box was closed or taken down without an answer.
    int Choose(const std::string& text, const char* first, const char* second);
    // Asks for a password with a field that shows dots, OK and Cancel; nothing when cancelled or
    // left empty.
    std::optional<std::string> AskSecret(const std::string& text);
    // Takes down every message on show, as if dismissed, and shows none from then on: the
    // program is ending and nobody is there to answer.
    static void EndAll();

private:
    int Run(GtkMessageType type, GtkButtonsType buttons, const std::string& text,
            std::initializer_list<const char*> labels = {}, std::string* secret = nullptr);

    GtkWindow* m_parent;
    static std::vector<GtkWidget*> s_open;
    static bool s_ending;
};

}  // namespace tavelo

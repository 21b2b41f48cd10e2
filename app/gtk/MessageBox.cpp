#include "app/gtk/MessageBox.h"

#include <cstdio>

namespace tavelo {

int CMessageBox::Run(GtkMessageType type, GtkButtonsType buttons, const std::string& text) {
    GtkWidget* dialog =
        gtk_message_dialog_new(m_parent, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Tavelo 提示");
    // Tests read what each message said, which the screen shows only as pixels.
    if (g_getenv("TAVELO_REPORT_MESSAGES") != nullptr) {
        std::string line = text;
        for (char& c : line) {
            if (c == '\n') {
                c = '|';
            }
        }
        std::printf("message %s\n", line.c_str());
        std::fflush(stdout);
    }
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return response;
}

void CMessageBox::ShowMessage(const std::string& text) {
    Run(GTK_MESSAGE_INFO, GTK_BUTTONS_OK, text);
}

bool CMessageBox::Confirm(const std::string& text) {
    return Run(GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, text) == GTK_RESPONSE_OK;
}

}  // namespace tavelo

#include "app/gtk/MessageBox.h"

#include <algorithm>
#include <cstdio>

#include "app/gtk/FocusReturn.h"

namespace tavelo {

std::vector<GtkWidget*> MessageBox::s_open;
bool MessageBox::s_ending = false;

int MessageBox::Run(GtkMessageType type, GtkButtonsType buttons, const std::string& text,
                    std::initializer_list<const char*> labels) {
    if (s_ending) {
        return GTK_RESPONSE_NONE;
    }
    GtkWidget* dialog =
        gtk_message_dialog_new(m_parent, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Tavelo 提示");
    int id = 0;
    for (const char* label : labels) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), label, ++id);
    }
    if (id > 0) {
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
    }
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
    const FocusReturn focus(m_parent);
    // Held so that the box stays a valid object when EndAll destroys it during the run.
    g_object_ref(dialog);
    s_open.push_back(dialog);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    std::erase(s_open, dialog);
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    if (!s_ending) {
        focus.Restore();
    }
    return response;
}

void MessageBox::ShowMessage(const std::string& text) {
    Run(GTK_MESSAGE_INFO, GTK_BUTTONS_OK, text);
}

void MessageBox::EndAll() {
    s_ending = true;
    // A destroyed box ends its run with no answer, which every caller reads as a dismissal.
    for (GtkWidget* dialog : std::vector<GtkWidget*>(s_open)) {
        gtk_widget_destroy(dialog);
    }
}

bool MessageBox::Confirm(const std::string& text) {
    return Run(GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, text) == GTK_RESPONSE_OK;
}

int MessageBox::Choose(const std::string& text, const char* first, const char* second) {
    const int response = Run(GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, text, {first, second});
    return response == 1 || response == 2 ? response : 0;
}

}  // namespace tavelo

#include "app/gtk/MessageBox.h"

#include <algorithm>
#include <cstdio>

#include "app/gtk/FocusReturn.h"

namespace tavelo {

std::vector<GtkWidget*> MessageBox::s_open;
bool MessageBox::s_ending = false;

int MessageBox::Run(GtkMessageType type, GtkButtonsType buttons, const std::string& text,
                    std::initializer_list<const char*> labels, std::string* secret) {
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
    GtkWidget* entry = nullptr;
    if (secret != nullptr) {
        // Typed text is shown as dots, and Enter answers with the default button.
        entry = gtk_entry_new();
        gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
        gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_PASSWORD);
        gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
        gtk_box_pack_end(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))), entry, FALSE,
                         FALSE, 0);
        gtk_widget_show(entry);
        gtk_widget_grab_focus(entry);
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
    if (entry != nullptr && response == 1) {
        *secret = gtk_entry_get_text(GTK_ENTRY(entry));
    }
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

std::optional<std::string> MessageBox::AskSecret(const std::string& text) {
    std::string secret;
    const int response = Run(GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, text, {"确定", "取消"}, &secret);
    if (response != 1 || secret.empty()) {
        return std::nullopt;
    }
    return secret;
}

}  // namespace tavelo

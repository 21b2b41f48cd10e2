#include "app/gtk/MessageBox.h"

namespace tavelo {

int CMessageBox::Run(GtkMessageType type, GtkButtonsType buttons, const std::string& text) {
    GtkWidget* dialog =
        gtk_message_dialog_new(m_parent, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Tavelo 提示");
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

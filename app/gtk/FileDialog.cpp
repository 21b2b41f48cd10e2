/*
 * Builds a native file chooser from a FileQuestion, runs it modally over the parent, and turns the
 * answer into an optional path.
 */
#include "app/gtk/FileDialog.h"

#include "app/gtk/GHandles.h"

namespace tavelo {

std::optional<std::string> AskForFile(GtkWindow* parent, const FileQuestion& question) {
    // Only the cancel label is fixed here; the title, the action and the accept label come from
    // the question.
    GObjectPtr<GtkFileChooserNative> chooser(gtk_file_chooser_native_new(
        question.title, parent,
        question.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        question.accept, "取消(_C)"));
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser.get());
    GtkFileFilter* kind = gtk_file_filter_new();
    gtk_file_filter_set_name(kind, question.filterName);
    for (const char* pattern : question.patterns) {
        gtk_file_filter_add_pattern(kind, pattern);
    }
    gtk_file_chooser_add_filter(files, kind);
    // The second filter lets the person pick any file that the pattern filter hides.
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "所有文件");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(files, all);
    gtk_file_chooser_set_current_folder(files, g_get_home_dir());
    if (question.save) {
        gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
        gtk_file_chooser_set_current_name(files, question.suggested.c_str());
    }
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get())) != GTK_RESPONSE_ACCEPT) {
        return std::nullopt;
    }
    // A choice that is not a local file gives null here. It is returned as an empty string, so
    // callers can tell it apart from cancelling, which gives nullopt.
    g_autofree char* path = gtk_file_chooser_get_filename(files);
    return path != nullptr ? std::string(path) : std::string();
}

}  // namespace tavelo

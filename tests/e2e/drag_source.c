/* A small window that offers a dragged list of addresses (text/uri-list, and the same as
   text), as a file manager offers files; the end-to-end checks drag from it with the pointer.
   Usage: drag_source <uri>...   The window is titled "drag source". */
#include <gtk/gtk.h>
#include <string.h>

static gchar** uris;

static void on_get(GtkWidget* w, GdkDragContext* c, GtkSelectionData* data, guint info,
                   guint time, gpointer unused) {
    (void)w; (void)c; (void)time; (void)unused;
    if (info == 0) {
        gtk_selection_data_set_uris(data, uris);
    } else {
        gchar* text = g_strjoinv("\r\n", uris);
        gtk_selection_data_set_text(data, text, -1);
        g_free(text);
    }
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    uris = argv + 1;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 120, 120);
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkTargetEntry targets[] = {{(gchar*)"text/uri-list", 0, 0},
                                {(gchar*)"text/plain", 0, 1},
                                {(gchar*)"UTF8_STRING", 0, 1}};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, targets, 3, GDK_ACTION_COPY | GDK_ACTION_LINK);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(on_get), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

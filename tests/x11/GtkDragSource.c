/* A GTK 3 program to drag from, as the user would from a GTK browser or file manager. It
 * covers the primary monitor, full screen, in the same flat colour as the Qt drag source, and
 * a left-button drag starts a drag carrying exactly the given bytes as text/uri-list, offering
 * copy and move. Prints "ready" once on screen and "result copy", "result move" or
 * "result none" when a drag ends.
 *     tovik_gtkdragsource --uri-list TEXT
 *     tovik_gtkdragsource --uri-list-file PATH
 */

#include <gtk/gtk.h>

#include <stdio.h>
#include <string.h>

static gchar *uri_list;
static gsize uri_list_length;
static gboolean drag_failed;
static gboolean shown;

static void say(const char *line)
{
    printf("%s\n", line);
    fflush(stdout);
}

static gboolean say_ready(gpointer data)
{
    (void)data;
    say("ready");
    return G_SOURCE_REMOVE;
}

static gboolean on_draw(GtkWidget *widget, cairo_t *cr, gpointer data)
{
    (void)widget;
    (void)data;
    cairo_set_source_rgb(cr, 0x2E / 255.0, 0x8B / 255.0, 0x57 / 255.0);
    cairo_paint(cr);
    if (!shown) {
        shown = TRUE;
        g_timeout_add(50, say_ready, NULL);
    }
    return TRUE;
}

static void on_drag_data_get(GtkWidget *widget, GdkDragContext *context, GtkSelectionData *data, guint info,
                             guint time, gpointer user_data)
{
    (void)widget;
    (void)context;
    (void)info;
    (void)time;
    (void)user_data;
    /* The bytes as given: gtk_selection_data_set_uris would rewrite them. */
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, (const guchar *)uri_list,
                           (gint)uri_list_length);
}

static gboolean on_drag_failed(GtkWidget *widget, GdkDragContext *context, GtkDragResult result, gpointer data)
{
    (void)widget;
    (void)context;
    (void)result;
    (void)data;
    drag_failed = TRUE;
    /* No slide-back animation: the drag ends at once. */
    return TRUE;
}

static void on_drag_end(GtkWidget *widget, GdkDragContext *context, gpointer data)
{
    (void)widget;
    (void)data;
    const GdkDragAction action = drag_failed ? 0 : gdk_drag_context_get_selected_action(context);
    drag_failed = FALSE;
    say(action == GDK_ACTION_COPY ? "result copy" : action == GDK_ACTION_MOVE ? "result move" : "result none");
}

int main(int argc, char *argv[])
{
    gtk_init(&argc, &argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "--uri-list") == 0) {
            uri_list = g_strdup(argv[i + 1]);
            uri_list_length = strlen(uri_list);
        } else if (strcmp(argv[i], "--uri-list-file") == 0) {
            GError *error = NULL;
            if (!g_file_get_contents(argv[i + 1], &uri_list, &uri_list_length, &error)) {
                fprintf(stderr, "%s\n", error->message);
                return 1;
            }
        }
    }
    if (!uri_list) {
        fprintf(stderr, "usage: %s --uri-list TEXT | --uri-list-file PATH\n", argv[0]);
        return 2;
    }

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GdkRectangle screen;
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), screen.x, screen.y);
    gtk_window_set_default_size(GTK_WINDOW(window), screen.width, screen.height);
    gtk_widget_set_app_paintable(window, TRUE);
    g_signal_connect(window, "draw", G_CALLBACK(on_draw), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    static const GtkTargetEntry targets[] = {{(gchar *)"text/uri-list", 0, 0}};
    gtk_drag_source_set(window, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY | GDK_ACTION_MOVE);
    g_signal_connect(window, "drag-data-get", G_CALLBACK(on_drag_data_get), NULL);
    g_signal_connect(window, "drag-failed", G_CALLBACK(on_drag_failed), NULL);
    g_signal_connect(window, "drag-end", G_CALLBACK(on_drag_end), NULL);

    gtk_window_fullscreen(GTK_WINDOW(window));
    gtk_widget_show(window);
    gtk_main();
    return 0;
}

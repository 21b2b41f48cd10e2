/*
 * Gives a GTK toplevel window a frame drawn by the program and makes it behave like a decorated
 * window. The window's own press, release, motion and crossing signals are hit-tested against
 * FrameGeometry; they feed the hover and tooltip state, caption buttons that act on release, drags
 * by the title bar and the system menu. Placement goes through LayerShellPlacement when m_layer is
 * set and through the window manager otherwise, so Position, MoveTo, dragging and maximising each
 * have two paths. Maximising keeps the earlier place and size in m_restored for the way back.
 * Handlers get this as their data and are disconnected in DestroyWindow before the widget is
 * destroyed.
 */
#include "app/gtk/frame/FramedWindow.h"

#include <cstdlib>

#include "app/gtk/frame/DesktopAttachment.h"

namespace tavelo {

namespace {

// An event type left out of this mask is not delivered to the window, so every handler connected
// in the constructor depends on it.
constexpr GdkEventMask kFrameEvents = static_cast<GdkEventMask>(
    GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
    GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);

// Appends one system-menu item: a prebuilt item, such as a check item, may be passed in; otherwise
// a mnemonic item is made from label. The swapped connection hands the callback data as its only
// argument. An insensitive item still shows but cannot be chosen.
void AddMenuItem(GtkWidget* menu, const char* label, bool sensitive, GCallback activate,
                 gpointer data, GtkWidget* item = nullptr) {
    if (item == nullptr) {
        item = gtk_menu_item_new_with_mnemonic(label);
    }
    gtk_widget_set_sensitive(item, sensitive);
    g_signal_connect_swapped(item, "activate", activate, data);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

}  // namespace

FramedWindow::FramedWindow() {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The object keeps its own reference, so the pointer stays valid until DestroyWindow drops it
    // after gtk_widget_destroy.
    g_object_ref_sink(m_window);
    // With no decorations from the window manager, the caption, buttons and borders exist only as
    // OnDraw paints them and OnPress reads them.
    gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
    gtk_widget_add_events(m_window, kFrameEvents);
    // Connected after the default handler, so the frame is painted over the background GTK drew;
    // the client's margins keep the frame's area free of it.
    g_signal_connect_after(m_window, "draw", G_CALLBACK(&FramedWindow::OnDraw), this);
    g_signal_connect(m_window, "button-press-event", G_CALLBACK(&FramedWindow::OnPress), this);
    g_signal_connect(m_window, "button-release-event", G_CALLBACK(&FramedWindow::OnRelease), this);
    g_signal_connect(m_window, "motion-notify-event", G_CALLBACK(&FramedWindow::OnMotion), this);
    g_signal_connect(m_window, "enter-notify-event", G_CALLBACK(&FramedWindow::OnCrossing), this);
    g_signal_connect(m_window, "leave-notify-event", G_CALLBACK(&FramedWindow::OnCrossing), this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(&FramedWindow::OnWindowState),
                     this);
    g_signal_connect(m_window, "notify::is-active", G_CALLBACK(&FramedWindow::OnActiveChanged),
                     this);
}

FramedWindow::~FramedWindow() {
    // The pending check's callback holds this pointer, so it is removed before the object goes.
    if (m_minimizeCheck != 0) {
        g_source_remove(m_minimizeCheck);
    }
    DestroyWindow();
}

void FramedWindow::DestroyWindow() {
    // The tooltip is hidden before the null check, so a second call still puts it away.
    m_tooltip.Hide();
    if (m_window == nullptr) {
        return;
    }
    // Disconnecting first keeps the handlers from running with this while the window is being
    // destroyed.
    g_signal_handlers_disconnect_by_data(m_window, this);
    if (m_client != nullptr) {
        g_signal_handlers_disconnect_by_data(m_client, this);
    }
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
    m_window = nullptr;
    // The client was a child of the window and went with it; clearing the pointer keeps a later
    // call from disconnecting from it again.
    m_client = nullptr;
}

void FramedWindow::SetClient(GtkWidget* client) {
    m_client = client;
    // The margins leave the caption strip on top and a border on the other sides free for the
    // frame, matching what Geometry hit-tests as frame.
    gtk_widget_set_margin_top(client, FrameGeometry::kCaptionHeight);
    gtk_widget_set_margin_start(client, FrameGeometry::kBorder);
    gtk_widget_set_margin_end(client, FrameGeometry::kBorder);
    gtk_widget_set_margin_bottom(client, FrameGeometry::kBorder);
    gtk_container_add(GTK_CONTAINER(m_window), client);
    gtk_widget_add_events(client, GDK_BUTTON_PRESS_MASK);
    // This press handler only takes focus and returns FALSE, so the client still handles its own
    // clicks.
    g_signal_connect(client, "button-press-event", G_CALLBACK(&FramedWindow::OnClientPress), this);
}

void FramedWindow::AttachToDesktop() {
    // Must run before the window is first shown, as LayerShellPlacement makes the window a layer
    // surface.
    if (LayerShellPlacement::Supported()) {
        m_layer = std::make_unique<LayerShellPlacement>(Window());
    } else {
        DesktopAttachment::Attach(Window());
    }
}

void FramedWindow::Position(int& left, int& top) const {
    if (m_layer) {
        m_layer->Position(left, top);
    } else {
        // Under a layer surface the place is worked out from its margins instead.
        gtk_window_get_position(Window(), &left, &top);
    }
}

void FramedWindow::MoveTo(int left, int top) {
    if (m_layer) {
        int width = 0;
        int height = 0;
        gtk_window_get_size(Window(), &width, &height);
        m_layer->MoveTo(left, top, width, height);
        // A layer surface's move brings no configure event, so subclasses are told here; the
        // window-manager path gets none of this call.
        OnPlaceChanged();
    } else {
        gtk_window_move(Window(), left, top);
    }
}

void FramedWindow::SetCaption(const std::string& caption) {
    m_caption = caption;
    RedrawCaption();
}

void FramedWindow::SetMenuPages(std::initializer_list<MenuPage> pages) { m_menuPages = pages; }

void FramedWindow::AddMenuAction(const char* label, std::function<void()> run) {
    m_menuActions.push_back({label, std::move(run), {}, {}});
}

void FramedWindow::AddMenuCheck(const char* label, std::function<bool()> isOn,
                                std::function<void()> run) {
    m_menuActions.push_back({label, std::move(run), std::move(isOn), {}});
}

void FramedWindow::AddMenuStatus(std::function<std::string()> label, std::function<void()> run) {
    m_menuActions.push_back({"", std::move(run), {}, std::move(label)});
}

FrameGeometry FramedWindow::Geometry() const {
    return FrameGeometry(gtk_widget_get_allocated_width(m_window),
                         gtk_widget_get_allocated_height(m_window));
}

FrameLook FramedWindow::Look() const {
    return {m_hover.Hovered(), m_maximized, gtk_window_is_active(Window()) != FALSE, m_caption};
}

// Only the caption strip, the full width by kCaptionHeight, is invalidated; the check lets it be
// called after DestroyWindow.
void FramedWindow::RedrawCaption() {
    if (m_window != nullptr) {
        gtk_widget_queue_draw_area(m_window, 0, 0, gtk_widget_get_allocated_width(m_window),
                                   FrameGeometry::kCaptionHeight);
    }
}

void FramedWindow::RestoredPosition(int& left, int& top) const {
    // While maximised the window's current place is the work area, so the place saved by
    // ToggleMaximize is given instead.
    if (m_maximized) {
        left = m_restored.x;
        top = m_restored.y;
    } else {
        Position(left, top);
    }
}

gboolean FramedWindow::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* dlg = static_cast<FramedWindow*>(self);
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    dlg->m_painter.Paint(cr, FrameGeometry(width, height), width, height, dlg->Look());
    return FALSE;
}

void FramedWindow::Hover(FrameButton button, int rootX, int rootY) {
    // When m_hover.MoveTo reports no change, nothing is redrawn and the tooltip's wait is not
    // restarted, so motion inside one button keeps its tooltip.
    if (!m_hover.MoveTo(button)) {
        return;
    }
    RedrawCaption();
    if (button == FrameButton::None) {
        m_tooltip.Hide();
    } else {
        // The text is chosen with m_maximized, so the maximise button can tell of restoring when
        // the window is maximised.
        m_tooltip.Arm(Window(), ButtonTooltip(button, m_maximized), rootX, rootY);
    }
}

gboolean FramedWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto* dlg = static_cast<FramedWindow*>(self);
    // While a drag is armed or a layer drag runs, motion moves the window instead of hovering, and
    // TRUE ends its handling here.
    if (dlg->m_dragArmed) {
        dlg->MaybeStartDrag(event);
        return TRUE;
    }
    if (dlg->m_layerDragging) {
        // A release that OnRelease never saw shows as button 1 missing from the state, which ends
        // the layer drag.
        if ((event->state & GDK_BUTTON1_MASK) == 0) {
            dlg->m_layerDragging = false;
        } else if (dlg->m_layer->DragTo(static_cast<int>(event->x), static_cast<int>(event->y))) {
            dlg->OnPlaceChanged();
        }
        return TRUE;
    }
    const int x = static_cast<int>(event->x);
    const int y = static_cast<int>(event->y);
    dlg->Hover(dlg->Geometry().HitButton(x, y), static_cast<int>(event->x_root),
               static_cast<int>(event->y_root));
    return FALSE;
}

gboolean FramedWindow::OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self) {
    auto* dlg = static_cast<FramedWindow*>(self);
    // The pointer can come onto a button straight from the pages, with no motion over the frame;
    // leaving the frame, into the pages or off the window, ends the hover.
    const bool onFrame = event->type == GDK_ENTER_NOTIFY &&
                         event->window == gtk_widget_get_window(dlg->m_window);
    // A leave, or an enter reported for another GdkWindow such as the client's, counts as no
    // button, which hides the tooltip.
    dlg->Hover(onFrame ? dlg->Geometry().HitButton(static_cast<int>(event->x),
                                                   static_cast<int>(event->y))
                       : FrameButton::None,
               static_cast<int>(event->x_root), static_cast<int>(event->y_root));
    return FALSE;
}

void FramedWindow::FocusOnClick(guint32 time) {
    // Window managers that keep desktop windows from taking focus on a click still give it when
    // the window asks; the entry dialogs need the keyboard.
    if (!gtk_window_is_active(Window())) {
        // The GdkWindow exists only once the widget is realised.
        GdkWindow* window = gtk_widget_get_window(m_window);
        if (window != nullptr) {
            gdk_window_focus(window, time);
        }
    }
}

gboolean FramedWindow::OnClientPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    static_cast<FramedWindow*>(self)->FocusOnClick(event->time);
    return FALSE;
}

gboolean FramedWindow::OnPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* dlg = static_cast<FramedWindow*>(self);
    // Presses on child GdkWindows reach this handler too; their coordinates are not the frame's,
    // so they are passed on.
    if (event->window != gtk_widget_get_window(dlg->m_window)) {
        return FALSE;
    }
    dlg->m_tooltip.Hide();
    dlg->FocusOnClick(event->time);
    const int x = static_cast<int>(event->x);
    const int y = static_cast<int>(event->y);
    const FrameGeometry frame = dlg->Geometry();
    const FramePart part = frame.HitTest(x, y);
    // FALSE lets the widgets in the client area have the click.
    if (part == FramePart::Client) {
        return FALSE;
    }
    // A right click opens the menu anywhere on the frame except on a button; there it is swallowed
    // by the check below.
    if (event->button == GDK_BUTTON_SECONDARY && part != FramePart::Button) {
        dlg->PopupSystemMenu(reinterpret_cast<GdkEvent*>(event));
        return TRUE;
    }
    if (event->button != GDK_BUTTON_PRIMARY) {
        return TRUE;
    }
    // Cleared on each primary press, so a button pressed in an earlier click cannot act on this
    // release.
    dlg->m_pressed = FrameButton::None;
    if (part == FramePart::Button) {
        // A button acts on its release.
        dlg->m_pressed = frame.HitButton(x, y);
    } else if (part == FramePart::SystemMenu && event->type == GDK_BUTTON_PRESS) {
        dlg->PopupSystemMenu(reinterpret_cast<GdkEvent*>(event));
    } else if (event->type == GDK_2BUTTON_PRESS && part == FramePart::Caption) {
        dlg->ToggleMaximize();
    } else if (event->type == GDK_BUTTON_PRESS && !dlg->m_maximized) {
        // A drag starts once the pointer has moved a little, so a click only activates.
        dlg->m_dragFrom = {static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
        dlg->m_dragArmed = true;
        if (dlg->m_layer) {
            // Stores where in the window the pointer took hold, for DragTo.
            dlg->m_layer->BeginDrag(x, y);
        }
    }
    return TRUE;
}

gboolean FramedWindow::OnRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* dlg = static_cast<FramedWindow*>(self);
    if (event->button != GDK_BUTTON_PRIMARY || event->window != gtk_widget_get_window(dlg->m_window)) {
        return FALSE;
    }
    // Any primary release ends an armed or running drag.
    dlg->m_dragArmed = false;
    dlg->m_layerDragging = false;
    const FrameButton pressed = dlg->m_pressed;
    dlg->m_pressed = FrameButton::None;
    const FrameButton released =
        dlg->Geometry().HitButton(static_cast<int>(event->x), static_cast<int>(event->y));
    // A press that slides off its button before the release is taken back.
    if (released != FrameButton::None && released == pressed) {
        // Pressing Close, sliding onto the caption and releasing gives released None: nothing
        // runs. Sliding back onto Close before the release closes.
        dlg->PressButton(released);
        return TRUE;
    }
    return FALSE;
}

void FramedWindow::MaybeStartDrag(const GdkEventMotion* event) {
    // A release that was missed shows as button 1 gone from the state, which disarms the drag.
    if ((event->state & GDK_BUTTON1_MASK) == 0) {
        m_dragArmed = false;
        return;
    }
    // Pressed at root (100, 50): motion to (103, 52) stays under the threshold on both axes and
    // waits; motion to (104, 50) starts the drag, as 4 is not below 4.
    const int threshold = 4;
    if (std::abs(static_cast<int>(event->x_root) - m_dragFrom.x) < threshold &&
        std::abs(static_cast<int>(event->y_root) - m_dragFrom.y) < threshold) {
        return;
    }
    m_dragArmed = false;
    if (m_layer) {
        // No compositor moves a layer surface: the window follows the pointer itself.
        m_layerDragging = true;
        return;
    }
    // The window manager moves the window, so it snaps to edges and keeps off panels.
    gtk_window_begin_move_drag(Window(), GDK_BUTTON_PRIMARY, m_dragFrom.x, m_dragFrom.y,
                               event->time);
}

void FramedWindow::PressButton(FrameButton button) {
    // The tooltip is hidden first, as the button's action may change or cover the window.
    m_tooltip.Hide();
    switch (button) {
        case FrameButton::About:
            OnAboutButton();
            break;
        case FrameButton::Maximize:
            ToggleMaximize();
            break;
        case FrameButton::Close:
            OnCloseButton();
            break;
        case FrameButton::None:
            break;
    }
}

void FramedWindow::ToggleMaximize() {
    GtkWindow* window = Window();
    GdkWindow* gdkWindow = gtk_widget_get_window(m_window);
    // An unrealised window has no monitor to fill and no size to save.
    if (gdkWindow == nullptr) {
        return;
    }
    // The window fills the work area of its monitor itself: window managers that keep desktop
    // windows from being maximised still let a window place itself.
    if (m_layer) {
        // A layer surface is sized by the compositor to fill its monitor; its margins stay for
        // the way back.
        m_maximized = !m_maximized;
        // The place and size are read before FillMonitor, while the margins still give the
        // unfilled place.
        if (m_maximized) {
            Position(m_restored.x, m_restored.y);
            gtk_window_get_size(window, &m_restored.width, &m_restored.height);
        }
        m_layer->FillMonitor(m_maximized);
        if (!m_maximized) {
            // Gives back the size the window had before filling, which the layer surface then asks
            // for.
            gtk_window_resize(window, m_restored.width, m_restored.height);
        }
    } else if (!m_maximized) {
        Position(m_restored.x, m_restored.y);
        gtk_window_get_size(window, &m_restored.width, &m_restored.height);
        // The work area leaves out panels, unlike the monitor's full geometry.
        GdkRectangle area{};
        GdkMonitor* monitor =
            gdk_display_get_monitor_at_window(gtk_widget_get_display(m_window), gdkWindow);
        gdk_monitor_get_workarea(monitor, &area);
        m_maximized = true;
        gtk_window_move(window, area.x, area.y);
        gtk_window_resize(window, area.width, area.height);
    } else {
        m_maximized = false;
        gtk_window_move(window, m_restored.x, m_restored.y);
        gtk_window_resize(window, m_restored.width, m_restored.height);
    }
    // After the size changes the button under the pointer is unknown, so the hover is cleared and
    // the next motion sets it again.
    m_hover.MoveTo(FrameButton::None);
    gtk_widget_queue_draw(m_window);
}

void FramedWindow::Minimize() {
    // A minimised window needs a place in the task bar, or nothing could bring it back; window
    // managers refuse to minimise a window that has none.
    gtk_window_set_skip_taskbar_hint(Window(), FALSE);
    gtk_window_iconify(Window());
    // A refusal leaves the window in view: it then leaves the task bar again.
    if (m_minimizeCheck != 0) {
        g_source_remove(m_minimizeCheck);
    }
    // A check already pending is replaced, so only the latest minimise is checked; after two
    // seconds, a window that is not iconified leaves the task bar again.
    m_minimizeCheck = g_timeout_add_seconds(2, +[](gpointer self) -> gboolean {
        auto* dlg = static_cast<FramedWindow*>(self);
        GdkWindow* window = dlg->m_window != nullptr ? gtk_widget_get_window(dlg->m_window) : nullptr;
        if (window != nullptr && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED) == 0) {
            gtk_window_set_skip_taskbar_hint(dlg->Window(), TRUE);
        }
        // Cleared so the destructor does not remove a source that has already run.
        dlg->m_minimizeCheck = 0;
        return G_SOURCE_REMOVE;
    }, this);
}

gboolean FramedWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* dlg = static_cast<FramedWindow*>(self);
    // Only a change from iconified to shown is acted on: the window leaves the task bar Minimize
    // put it into.
    if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) != 0 &&
        (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) == 0) {
        gtk_window_set_skip_taskbar_hint(dlg->Window(), TRUE);
    }
    return FALSE;
}

void FramedWindow::OnActiveChanged(GObject*, GParamSpec*, gpointer self) {
    // The caption is repainted since Look reports whether the window is active.
    static_cast<FramedWindow*>(self)->RedrawCaption();
}

void FramedWindow::PopupSystemMenu(const GdkEvent* trigger) {
    m_tooltip.Hide();
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_attach_to_widget(GTK_MENU(menu), m_window, nullptr);
    // The menu is made for one showing and goes when it closes.
    g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkWidget* m, gpointer) {
                         // The destroy waits for an idle callback, so it comes after the menu has
                         // finished closing and a chosen item has run.
                         g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, +[](gpointer w) -> gboolean {
                             gtk_widget_destroy(GTK_WIDGET(w));
                             return G_SOURCE_REMOVE;
                         }, m, nullptr);
                     }),
                     nullptr);
    // Restore can be chosen only while maximised and Maximise only while not.
    AddMenuItem(menu, "还原(_R)", m_maximized, G_CALLBACK(+[](gpointer self) {
                    static_cast<FramedWindow*>(self)->ToggleMaximize();
                }), this);
    // A layer surface moves only by a drag of its title bar, and cannot be minimised.
    AddMenuItem(menu, "移动(_M)", !m_maximized && !m_layer, G_CALLBACK(+[](gpointer self) {
                    auto* dlg = static_cast<FramedWindow*>(self);
                    gint x = 0;
                    gint y = 0;
                    dlg->Position(x, y);
                    // Button 0 asks the window manager for a move by keyboard.
                    gtk_window_begin_move_drag(dlg->Window(), 0, x + 40, y + 12,
                                               gtk_get_current_event_time());
                }), this);
    // Minimise needs the window-manager path, and DesktopAttachment must say the window may be
    // minimised.
    AddMenuItem(menu, "最小化(_N)", !m_layer && DesktopAttachment::MayMinimize(Window()), G_CALLBACK(+[](gpointer self) {
                    static_cast<FramedWindow*>(self)->Minimize();
                }), this);
    AddMenuItem(menu, "最大化(_X)", !m_maximized, G_CALLBACK(+[](gpointer self) {
                    static_cast<FramedWindow*>(self)->ToggleMaximize();
                }), this);
    if (!m_menuPages.empty()) {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        for (const MenuPage& page : m_menuPages) {
            GtkWidget* item = gtk_menu_item_new_with_mnemonic(page.label);
            // Each item carries its page id as object data, so one callback serves every page.
            g_object_set_data(G_OBJECT(item), "tavelo-page", GINT_TO_POINTER(page.id));
            g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* it, gpointer self) {
                                 static_cast<FramedWindow*>(self)->OnPageChosen(
                                     GPOINTER_TO_INT(g_object_get_data(G_OBJECT(it), "tavelo-page")));
                             }),
                             this);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        }
    }
    for (MenuAction& action : m_menuActions) {
        GtkWidget* item = nullptr;
        // labelNow is asked each time the menu opens, so a status item shows how things stand at
        // that moment.
        const std::string label = action.labelNow ? action.labelNow() : std::string(action.label);
        if (action.isOn) {
            // The tick is set before the handler is connected, so showing it runs nothing.
            item = gtk_check_menu_item_new_with_mnemonic(action.label);
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), action.isOn());
        }
        // The action runs once the menu has gone, so a dialog it opens is not under the menu.
        AddMenuItem(menu, label.c_str(), true, G_CALLBACK(+[](gpointer run) {
                        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, +[](gpointer r) -> gboolean {
                            (*static_cast<std::function<void()>*>(r))();
                            return G_SOURCE_REMOVE;
                        }, run, nullptr);
                    }), &action.run, item);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
    AddMenuItem(menu, "关闭(_C)", true, G_CALLBACK(+[](gpointer self) {
                    static_cast<FramedWindow*>(self)->OnCloseButton();
                }), this);
    gtk_widget_show_all(menu);
    // The menu opens at the pointer of the press that asked for it.
    gtk_menu_popup_at_pointer(GTK_MENU(menu), trigger);
}

}  // namespace tavelo

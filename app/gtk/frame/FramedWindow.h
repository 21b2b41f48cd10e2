#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/FrameGeometry.h"
#include "app/gtk/frame/FramePainter.h"
#include "app/gtk/frame/FrameTooltip.h"
#include "app/gtk/frame/LayerShellPlacement.h"

namespace tavelo {

// The program's window with the frame it draws itself: a title bar with the logo, the caption and
// the about, maximize and close buttons, thin borders, and the pages' view filling the rest. It
// sits on the desktop below ordinary windows.
class FramedWindow {
public:
    // The pages the system menu leads to, with their captions.
    struct MenuPage {
        const char* label;
        int id;
    };

    FramedWindow();
    virtual ~FramedWindow();
    FramedWindow(const FramedWindow&) = delete;
    FramedWindow& operator=(const FramedWindow&) = delete;

    GtkWindow* Window() const { return GTK_WINDOW(m_window); }
    bool IsMaximized() const { return m_maximized; }
    // The place the window has, or would have once restored from being maximised.
    void RestoredPosition(int& left, int& top) const;
    // The place of the window's top-left corner in the desktop's coordinates, and a move there.
    void Position(int& left, int& top) const;
    void MoveTo(int left, int top);
    // The frame's share of the window's width and height.
    static int FrameWidth() { return FrameGeometry::kFrameWidth; }
    static int FrameHeight() { return FrameGeometry::kFrameHeight; }

    // What a button release or the system menu would do.
    void PressButton(FrameButton button);
    void ToggleMaximize();
    void Minimize();
    // Opens the system menu at the pointer.
    void PopupSystemMenu(const GdkEvent* trigger);

protected:
    // Puts the view that shows the pages in the client area.
    void SetClient(GtkWidget* client);
    // Sets the window's hints for its place on the desktop; before the window is first shown.
    void AttachToDesktop();
    void SetCaption(const std::string& caption);
    void SetMenuPages(std::initializer_list<MenuPage> pages);
    // Adds an item the system menu shows after the pages, running `run` when chosen.
    void AddMenuAction(const char* label, std::function<void()> run);
    // Adds a check item after the actions: ticked as `isOn` says each time the menu opens, and
    // running `run` when chosen.
    void AddMenuCheck(const char* label, std::function<bool()> isOn, std::function<void()> run);
    // An item whose words are asked for each time the menu opens, as they say how things stand.
    void AddMenuStatus(std::function<std::string()> label, std::function<void()> run);
    // Destroys the window; the object stays usable but shows nothing.
    void DestroyWindow();

    virtual void OnAboutButton() {}
    virtual void OnPageChosen(int) {}
    // The close button and the menu's close: a close request, as the window manager sends.
    virtual void OnCloseButton() { gtk_window_close(Window()); }
    // The window was moved where no configure event tells of it: a layer surface's margins.
    virtual void OnPlaceChanged() {}

    GtkWidget* m_window = nullptr;

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnRelease(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
    static gboolean OnClientPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static void OnActiveChanged(GObject*, GParamSpec*, gpointer self);

    FrameGeometry Geometry() const;
    FrameLook Look() const;
    void Hover(FrameButton button, int rootX, int rootY);
    void RedrawCaption();
    void FocusOnClick(guint32 time);
    void MaybeStartDrag(const GdkEventMotion* event);

    FramePainter m_painter;
    FrameHover m_hover;
    FrameTooltip m_tooltip;
    std::string m_caption;
    std::vector<MenuPage> m_menuPages;
    struct MenuAction {
        const char* label;
        std::function<void()> run;
        std::function<bool()> isOn;
        std::function<std::string()> labelNow;
    };
    std::vector<MenuAction> m_menuActions;
    FrameButton m_pressed = FrameButton::None;
    bool m_dragArmed = false;
    bool m_layerDragging = false;
    guint m_minimizeCheck = 0;
    GdkPoint m_dragFrom{};
    bool m_maximized = false;
    GdkRectangle m_restored{};
    GtkWidget* m_client = nullptr;
    // Set on a Wayland desktop that offers layer surfaces, where the window places itself.
    std::unique_ptr<LayerShellPlacement> m_layer;
};

}  // namespace tavelo

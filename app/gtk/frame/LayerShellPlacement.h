#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "app/frame/LayerPlacement.h"

namespace tavelo {

// Puts the window on the desktop of a Wayland compositor that offers layer surfaces: on the
// bottom layer, under every ordinary window and kept when the desktop is shown, at margins from
// its monitor's top-left corner. Such a surface cannot ask to be moved by the compositor, so a
// drag follows the pointer and sets the margins itself.
class LayerShellPlacement {
public:
    // Whether the window is on Wayland and the compositor offers layer surfaces.
    static bool Supported();

    // Makes the window a layer surface; call before the window is first shown.
    explicit LayerShellPlacement(GtkWindow* window);
    ~LayerShellPlacement();
    LayerShellPlacement(const LayerShellPlacement&) = delete;
    LayerShellPlacement& operator=(const LayerShellPlacement&) = delete;

    // The window's place in the desktop's coordinates.
    void Position(int& left, int& top) const;
    // Puts the top-left corner of a window of the given size at a place in the desktop's
    // coordinates, on the monitor that holds it.
    void MoveTo(int left, int top, int width, int height);
    // Stretches the window over its whole monitor, or gives it back the size it asks for; its
    // margins are kept for when it is given back.
    void FillMonitor(bool fill);

    // A drag by the title bar, from the pointer's place in the window.
    void BeginDrag(int windowX, int windowY);
    // Moves the window by the pointer's motion since the last step; false when nothing moved.
    bool DragTo(int windowX, int windowY);

private:
    // A move under way: new margins reach the compositor with the next frame, and until it has
    // shown that frame the pointer's place in the window may still count from the old margins.
    enum class MoveState { Settled, Waiting, Sent };

    std::vector<ScreenRect> Monitors() const;
    void Apply();
    void WatchFrames();
    static void OnBeforePaint(GdkFrameClock*, gpointer self);
    static void OnAfterPaint(GdkFrameClock*, gpointer self);

    GtkWindow* m_window;
    LayerMargins m_margins;
    GdkPoint m_grab{};
    MoveState m_move = MoveState::Settled;
    bool m_filling = false;
    GdkFrameClock* m_clock = nullptr;
};

}  // namespace tavelo

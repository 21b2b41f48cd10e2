/*
 * Picks the GDK backends before GTK starts. It allows only X11 unless a Wayland display is named
 * and a test connection to it sees the layer-shell global; then Wayland comes first, with X11 as
 * the fallback.
 */
#include "app/gtk/DisplayBackend.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef TAVELO_LAYER_SHELL
#include <wayland-client.h>
#endif

namespace tavelo {

const char* DisplayBackend::Choose() {
    // A socket handed over by the compositor serves one connection, which asking it would use up.
    if (std::getenv("WAYLAND_SOCKET") != nullptr) {
        return "x11";
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Without TAVELO_LAYER_SHELL the probe is always false, so only x11 is allowed.
    if (wayland != nullptr && *wayland != '\0' && CompositorOffersLayerShell()) {
        return "wayland,x11";
    }
    return "x11";
}

bool DisplayBackend::CompositorOffersLayerShell() {
#ifdef TAVELO_LAYER_SHELL
    const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(
        wl_display_connect(nullptr), &wl_display_disconnect);
    if (!display) {
        return false;
    }
    // Declared after display, the registry is destroyed first.
    const std::unique_ptr<wl_registry, decltype(&wl_registry_destroy)> registry(
        wl_display_get_registry(display.get()), &wl_registry_destroy);
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void* found, wl_registry*, uint32_t, const char* interface, uint32_t) {
            // Only the handler for announced globals acts; removals are ignored.
            if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) {
                *static_cast<bool*>(found) = true;
            }
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry.get(), &listener, &offered);
    // One round trip brings every global the compositor announces.
    if (wl_display_roundtrip(display.get()) < 0) {
        // A failed round trip counts as not offered.
        return false;
    }
    return offered;
#else
    return false;
#endif
}

}  // namespace tavelo

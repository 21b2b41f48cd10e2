#pragma once

namespace tavelo {

// Chooses how the window reaches the screen, before the toolkit starts. The window belongs on
// the desktop: under Wayland that takes a compositor offering layer surfaces; any other Wayland
// compositor runs the window through its X11 server, where the desktop hints still apply.
class DisplayBackend {
public:
    // The toolkit backends to allow, for gdk_set_allowed_backends.
    static const char* Choose();

    // Whether the Wayland compositor named by the environment offers layer surfaces; false when
    // there is none or it cannot be reached.
    static bool CompositorOffersLayerShell();
};

}  // namespace tavelo

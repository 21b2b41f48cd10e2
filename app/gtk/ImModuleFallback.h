#pragma once

namespace tavelo {

// Gives the text fields GTK's simple input context when the module GTK would pick for them is
// its X Input Method module and no input-method server is there to serve it: in that state the
// web view stops drawing as soon as a field takes the focus. A working Fcitx or IBus module, or
// an XIM server that is running, is left as it is.
class ImModuleFallback {
public:
    // Called once GTK is initialised and before the first window exists.
    static void Apply();
};

}  // namespace tavelo

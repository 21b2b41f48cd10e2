#pragma once

#include <string>

namespace tavelo {

// Shows a message to the user and waits until it is dismissed; the window supplies it.
class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace tavelo

#pragma once

#include <ostream>

#include "storage/IMessageBox.h"

namespace tavelo {

// Tells what the file's checks found (a file set aside, indexes rebuilt) on a stream instead of a
// dialog, since a terminal command has no window and must not wait for a click.
class StreamMessageBox : public IMessageBox {
public:
    explicit StreamMessageBox(std::ostream& stream) : m_stream(stream) {}
    void ShowMessage(const std::string& text) override;

private:
    std::ostream& m_stream;
};

}  // namespace tavelo

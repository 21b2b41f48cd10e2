/*
 * Writes each message as one prefixed, flushed line on the stream.
 */
#include "cli/StreamMessageBox.h"

namespace tavelo {

void StreamMessageBox::ShowMessage(const std::string& text) {
    m_stream << "tavelo: " << text << "\n" << std::flush;
}

}  // namespace tavelo

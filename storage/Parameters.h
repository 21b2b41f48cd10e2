#pragma once

#include <string>
#include <vector>

#include "storage/IMessageBox.h"
#include "storage/Records.h"

namespace tavelo {

// Reads the parameter rows matching the where fragment (UTF-8), after the start-up check of the
// database file (created, repaired or set aside as needed; throws DatabaseCreationError when
// none could be created). When readFailed is given it tells an unreadable table from one without
// matching rows.
std::vector<ParameterRecord> LoadParameters(const std::string& where, IMessageBox& messages,
                                            bool* readFailed = nullptr);

// Stores the window's left and top as the row "pos".
void SaveWindowPosition(double left, double top);

}  // namespace tavelo

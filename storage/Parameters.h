#pragma once

#include <string>
#include <vector>

#include "storage/IMessageBox.h"
#include "storage/Records.h"

struct sqlite3;

namespace tavelo {

// Reads the parameter rows matching the where fragment (UTF-8), after the start-up check of the
// database file (created, repaired or set aside as needed; throws DatabaseCreationError when
// none could be created). When readFailed is given it tells an unreadable table from one without
// matching rows.
std::vector<ParameterRecord> LoadParameters(const std::string& where, IMessageBox& messages,
                                            bool* readFailed = nullptr);

// The first value of the parameter row `name` on an open connection; empty when there is none.
std::string ParameterValue(sqlite3* db, const std::string& name);
// Sets the first value of the row `name`, adding the row when missing. Throws StorageError.
void SetParameterValue(sqlite3* db, const std::string& name, const std::string& value);

// Stores the window's left and top as the row "pos".
void SaveWindowPosition(double left, double top);

}  // namespace tavelo

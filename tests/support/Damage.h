#pragma once

#include <string>
#include <vector>

namespace tavelo::test {

// Overwrites `count` bytes at `offset` of the leaf page that is the `nth` of the table or index
// `name` in taveloDB.db, as a failing disk would. Returns the page's number.
long ZeroInLeafPage(const std::string& name, int nth, int offset, int count);

// The file's bytes.
std::string FileBytes(const std::string& file);

// Every row of the entries and of the quick-launch board, one text per row, in id order.
std::vector<std::string> AllEntries();

}  // namespace tavelo::test

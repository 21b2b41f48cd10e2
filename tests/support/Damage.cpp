/*
 * Helpers for damage tests that work on taveloDB.db in the current working directory: one
 * overwrites bytes inside a chosen leaf page found through the dbstat table, and the others read a
 * file's raw bytes or dump every row of the entry and board tables as text through Rows.
 */
#include "tests/support/Damage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/TempDir.h"

namespace tavelo::test {

long ZeroInLeafPage(const std::string& name, int nth, int offset, int count) {
    const std::vector<std::string> pages = Rows(
        "select pageno from dbstat where name='" + name + "' and pagetype='leaf' order by pageno");
    const std::vector<std::string> size = Rows("pragma page_size");
    if (pages.size() <= static_cast<size_t>(nth) || size.empty()) {
        ADD_FAILURE() << name << " has no leaf page " << nth;
        return 0;
    }
    const long page = std::stol(pages[nth]);
    std::fstream file("taveloDB.db", std::ios::in | std::ios::out | std::ios::binary);
    // Pages are numbered from 1, so page 3 with 4096-byte pages starts at byte 8192 of the file.
    file.seekp((page - 1) * std::stol(size[0]) + offset);
    file << std::string(count, '\0');
    return page;
}

std::string FileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> AllEntries() {
    std::vector<std::string> rows = Rows("select * from shzl order by id");
    for (const std::string& row : Rows("select * from rjbqhItem order by itemID")) {
        rows.push_back("item " + row);
    }
    for (const std::string& row : Rows("select * from rjbqhNode order by nodeID")) {
        rows.push_back("node " + row);
    }
    return rows;
}

}  // namespace tavelo::test

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/Records.h"

namespace tavelo {

// The quick-launch board: categories (items) holding targets (nodes). All texts are UTF-8; node
// names and paths are kept with their backslashes doubled, as the router stores them.

// Every item as rows ['id','name']; "[]" when there is none.
std::string QuickLaunchListItems();

// The nodes of the first item as rows ['id','name','path']; "[]" when there is none.
// firstItemId is set to the first item's id, or 0 when there is no item.
std::string QuickLaunchListFirstItemNodes(int64_t& firstItemId);

// The nodes of one item; "[]" when there is none.
std::string QuickLaunchListNodes(int64_t itemId);

// Throws StorageError when nothing was stored.
void QuickLaunchAddItem(const std::string& name);

// Adds a node to the item with the id (decimal digits, as the page sends it) and returns the id
// the database gave the node; throws ServiceError when the item id is not an id and StorageError
// when nothing was stored.
std::optional<int64_t> QuickLaunchAddNode(const std::string& itemId, const std::string& name,
                                          const std::string& path);

// The node with the id (texts in UTF-8), or an empty record when none has it or the text is not
// an id.
QuickLaunchNodeRecord QuickLaunchGetNode(const std::string& nodeId);

// The longest name a category or target may have, in characters.
inline constexpr size_t kQuickLaunchMaxNameChars = 64;

// The changes below take the ids as the page sends them and throw ServiceError, saying why in a
// sentence for the person, before anything is written when an id is not one, names no row, or a
// name is blank, longer than kQuickLaunchMaxNameChars or holds a NUL; StorageError when the file
// refused the change.

void QuickLaunchRenameItem(const std::string& itemId, const std::string& name);

// The name is stored with its backslashes doubled, as a new target's is.
void QuickLaunchRenameNode(const std::string& nodeId, const std::string& name);

void QuickLaunchMoveNode(const std::string& nodeId, const std::string& itemId);

// How many targets the category holds (0 for an id that names none).
int64_t QuickLaunchCountNodes(const std::string& itemId);

// Deletes the category with every target it holds, in one step, and returns the ids of the
// targets that went, so their icons can go too.
std::vector<int64_t> QuickLaunchDeleteItem(const std::string& itemId);

void QuickLaunchDeleteNode(const std::string& nodeId);

}  // namespace tavelo

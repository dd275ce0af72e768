#pragma once
#include <string>

// The output folder kept in the user defaults: its path under "OutputPath", and, in place of a
// security-scoped bookmark (which Linux has no use for), the same path under the key of the
// folder's file URL.

// The user-defaults key of a folder's bookmark: the absolute string of its file URL.
std::string outputFolderBookmarkKey(const std::string& path);

// Stores a chosen output folder.
void storeOutputFolder(const std::string& path);

// The stored output folder when both entries are present and the bookmarked folder still
// exists; otherwise documentsFolder.
std::string restoreOutputFolder(const std::string& documentsFolder);

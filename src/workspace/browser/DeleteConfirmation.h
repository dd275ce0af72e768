#pragma once
#include <string>
#include <vector>

// The texts of the question asked before files go to the trash: one file is named in the
// message with a sentence under it; several get one sentence and nothing under it.
struct DeleteConfirmation {
  std::string messageText;
  std::string informativeText;
};

// selectedTitles: the names of the selected files, at least one.
DeleteConfirmation deleteConfirmationFor(const std::vector<std::string>& selectedTitles);

/*
 * Words the delete question by the number of titles alone: exactly one is quoted as it is, while
 * zero or several get the plural sentence.
 */
#include "workspace/browser/DeleteConfirmation.h"

#include "platform/foundation/LocalizedStrings.h"

DeleteConfirmation deleteConfirmationFor(const std::vector<std::string>& selectedTitles) {
  if (selectedTitles.size() == 1)
    return {selectedTitles.front(), platform::localizedString("Are you sure you want to delete selected file")};
  return {platform::localizedString("Are you sure you want to delete selected files"), ""};
}

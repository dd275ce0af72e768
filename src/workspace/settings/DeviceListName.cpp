#include "workspace/settings/DeviceListName.h"

std::string nameWithoutListNumber(const std::string& listName) {
  static const std::string separator = " : ";
  const std::size_t at = listName.find(separator);
  if (at == std::string::npos) return listName;
  const std::size_t start = at + separator.size();
  // A name that itself holds " : " is cut there, as splitting the list name at each " : " does.
  const std::size_t end = listName.find(separator, start);
  return listName.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

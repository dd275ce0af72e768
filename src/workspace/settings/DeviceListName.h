#pragma once
#include <string>

// A camera's name as the device list gives it, "<number> : <name>", without the number: the
// text between the first " : " and the next one. A name without " : " is shown whole.
std::string nameWithoutListNumber(const std::string& listName);

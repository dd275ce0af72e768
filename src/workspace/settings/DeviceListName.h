#pragma once
#include <string>

// A camera's name as the device list gives it, "<number> : <name>", without the number: the
// piece after the first " : ". A name without " : " is shown whole.
std::string nameWithoutListNumber(const std::string& listName);

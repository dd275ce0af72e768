#pragma once
#include <string>

// Threads of this process whose kernel name (its first 15 characters) is `name`: how a test sees
// that a named thread has ended.
int threadsNamed(const std::string& name);

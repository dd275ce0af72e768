#pragma once
// A named pipe with nobody at its other end, where a file is expected: opening it for reading
// without O_NONBLOCK waits until someone opens it for writing, that is for good.
#include <functional>
#include <string>

// Runs `call` on this thread while a watch lets a reader waiting at the pipe go, should the call
// wait longer than any test waits, by opening the pipe's other end; whether the watch had to.
// The call then goes on, so that the test fails instead of hanging.
bool hadToLetGoOfAPipe(const std::string& pipe, const std::function<void()>& call);

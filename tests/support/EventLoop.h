#pragma once
#include <chrono>
#include <functional>

// Runs the main event loop until done() holds or the time is up; returns done().
bool runEventLoopUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));

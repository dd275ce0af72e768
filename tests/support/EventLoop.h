#pragma once
#include <chrono>
#include <functional>

// Runs the main event loop until done() holds or the time is up; returns done(). The default
// limit only bounds a failing test: a loaded machine may take seconds for a large canvas.
bool runEventLoopUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(60));

// Waits until done() holds or the time is up, the event loop left unturned meanwhile (for a
// test whose main thread must serve nobody while it waits); returns done().
bool waitOffTheEventLoopUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = std::chrono::seconds(60));

// Runs the main event loop until every event posted to it before the call has been handled:
// a step wrongly queued earlier has run by the time this returns true.
bool runPostedEvents();

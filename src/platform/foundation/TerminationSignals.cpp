/*
 * Carries a signal from the handler, where hardly any call is allowed, to the Qt event loop: the
 * handler writes the signal number to one end of a socket pair, and a notifier on the other end
 * logs it and requests the quit.
 */
#include "platform/foundation/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "platform/foundation/QuitRequest.h"
#include "platform/foundation/SystemLog.h"

namespace platform {

namespace {

int g_signalPipe[2] = {-1, -1};

// Async-signal-safe: one write, errno kept for the code the signal interrupted.
void writeToPipe(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  // A write refused because the buffer is full loses nothing that matters: the bytes waiting there
  // already ask to quit.
  [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void quitOnTerminationSignals() {
  // A valid descriptor doubles as the mark that the setup was done.
  if (g_signalPipe[0] >= 0 || !QCoreApplication::instance()) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
    systemLog("<* Termination signals: no pipe; a signal ends the program at once *>");
    return;
  }
  // A burst of signals must never block the handler.
  ::fcntl(g_signalPipe[1], F_SETFL, ::fcntl(g_signalPipe[1], F_GETFL) | O_NONBLOCK);
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char byte = 0;
    if (::read(g_signalPipe[0], &byte, 1) == 1)
      systemLog("<* Signal " + std::to_string(static_cast<int>(byte)) + ": quitting *>");
    requestQuit();
  });
  // Installed last, so that the handler finds the pipe ready.
  struct sigaction action {};
  action.sa_handler = writeToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace platform

// The program itself, started on a damaged settings file: its alert comes before the main window,
// and a termination signal must end it there as anywhere else.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <ostream>
#include <string>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"

namespace {

struct Signal {
  int number;
  const char* name;
};

void PrintTo(const Signal& signal, std::ostream* out) { *out << signal.name; }

class QuitBeforeTheMainWindow : public ::testing::TestWithParam<Signal> {};

// Reads what the program writes until the text appears; false when it ends, or the minute that
// only a failure reaches passes, first.
bool readUntil(QProcess& program, std::string& output, const std::string& text) {
  const QDeadlineTimer limit(60000);
  while (output.find(text) == std::string::npos) {
    if (limit.hasExpired() || !program.waitForReadyRead(static_cast<int>(limit.remainingTime()))) return false;
    output += program.readAll().toStdString();
  }
  return true;
}

}  // namespace

TEST_P(QuitBeforeTheMainWindow, ASignalWhileTheSettingsAlertIsOpenEndsTheProgram) {
  ASSERT_TRUE(platform::createDirectories(platform::publicFolder()));
  ASSERT_TRUE(platform::writeFileAtomically(platform::publicFolder() + "/Settings.plist", "no property list"));
  QProcess program;
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(VZ_PROGRAM, {"--simulated-devices"});
  ASSERT_TRUE(program.waitForStarted());
  std::string output;
  ASSERT_TRUE(readUntil(program, output, "<* Alert: ")) << output;

  ::kill(static_cast<pid_t>(program.processId()), GetParam().number);
  const bool ended = program.waitForFinished(60000);
  output += program.readAll().toStdString();
  if (!ended) program.kill();
  ASSERT_TRUE(ended) << output;
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_NE(output.find("<* Quitting *>"), std::string::npos) << output;
  // The main window never opened: its view was never laid out.
  EXPECT_EQ(output.find("Current ClipView"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitBeforeTheMainWindow,
                         ::testing::Values(Signal{SIGTERM, "Sigterm"}, Signal{SIGINT, "Sigint"},
                                           Signal{SIGHUP, "Sighup"}),
                         [](const ::testing::TestParamInfo<Signal>& info) { return std::string(info.param.name); });

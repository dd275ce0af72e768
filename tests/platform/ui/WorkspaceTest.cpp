/*
 * Moves real files to the trash inside the test's home folder and checks the outcome on disk: the
 * content, the information file beside it, and the cases where trashing must fail. The trash is
 * found through XDG_DATA_HOME, so that variable has to point into the home. The last test replaces
 * the opener, so that no program is started.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <cstdlib>

#include "platform/foundation/Paths.h"
#include "platform/ui/Workspace.h"

using platform::Workspace;

namespace {

// The parent folders come first, because opening a file for writing does not create them. The file
// closes on return, and the path is handed back so that a call can be nested in trashItem.
QString makeFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(content);
  return path;
}

}  // namespace

TEST(Workspace, TrashMovesTheFileIntoTheUsersTrashWithItsInformation) {
  const QString home = QString::fromStdString(platform::homeFolder());
  const QString file = makeFile(home + "/Documents/Visualizer/snap 1.jpg", "picture bytes");
  ASSERT_TRUE(Workspace::trashItem(file.toStdString()));

  EXPECT_FALSE(QFileInfo::exists(file));
  // The freedesktop.org trash of the home's data folder, which the test's home holds.
  const QString trash = QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + "/Trash";
  ASSERT_TRUE(trash.startsWith(home));
  QFile trashed(trash + "/files/snap 1.jpg");
  ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
  EXPECT_EQ(trashed.readAll(), "picture bytes");

  QSettings info(trash + "/info/snap 1.jpg.trashinfo", QSettings::IniFormat);
  info.beginGroup("Trash Info");
  EXPECT_FALSE(info.value("DeletionDate").toString().isEmpty());
  // The information file is read a second time as plain text, since QSettings would hide the exact
  // header line and the encoding of the path.
  QFile raw(trash + "/info/snap 1.jpg.trashinfo");
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(raw.readAll());
  EXPECT_TRUE(text.startsWith("[Trash Info]\n")) << text.toStdString();
  // The original place (the layout percent-encodes it; decoding a plain path leaves it as it is).
  const qsizetype at = text.indexOf("\nPath=");
  ASSERT_GE(at, 0) << text.toStdString();
  // "\nPath=" is 6 characters long, so the value starts at at + 6. The search for its end starts
  // at at + 1 to skip the newline that begins the match.
  const QString written = text.mid(at + 6, text.indexOf('\n', at + 1) - at - 6);
  EXPECT_EQ(QUrl::fromPercentEncoding(written.toUtf8()), file);
}

TEST(Workspace, TrashingTwoFilesOfOneNameKeepsBoth) {
  const QString home = QString::fromStdString(platform::homeFolder());
  ASSERT_TRUE(Workspace::trashItem(makeFile(home + "/a/x.png", "first").toStdString()));
  ASSERT_TRUE(Workspace::trashItem(makeFile(home + "/b/x.png", "second").toStdString()));
  const QDir files(QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + "/Trash/files");
  // One file would mean that the second x.png had overwritten the first.
  EXPECT_EQ(files.entryList(QDir::Files).size(), 2);
}

TEST(Workspace, WithoutATrashTheFileStaysWhereItIs) {
  const QString home = QString::fromStdString(platform::homeFolder());
  const QString file = makeFile(home + "/out/keep.jpg", "picture bytes");
  // A data folder that cannot be made: its parent is a plain file.
  makeFile(home + "/blocked", "");
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", (home + "/blocked/share").toLocal8Bit());
  const QString workingFolder = QDir::currentPath();
  // A move to a relative "files" folder would land here, where the last check looks for it.
  QDir::setCurrent(home + "/out");

  // The check does not stop the test on failure, so the working folder and the variable, which
  // belong to the whole process, are restored either way.
  EXPECT_FALSE(Workspace::trashItem(file.toStdString()));

  QDir::setCurrent(workingFolder);
  qputenv("XDG_DATA_HOME", dataHome);
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_FALSE(QFileInfo::exists(home + "/out/files")) << "nothing is moved into the working folder";
}

TEST(Workspace, TrashOfAMissingFileFails) {
  EXPECT_FALSE(Workspace::trashItem(platform::homeFolder() + "/nothing.jpg"));
}

TEST(Workspace, AnOpenerTakesThePathsToOpen) {
  std::vector<std::string> opened;
  Workspace::setOpener([&](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  EXPECT_TRUE(Workspace::openURL("/tmp/a b.mov"));
  // The opener holds a reference to the local vector, so it is removed before the test ends.
  Workspace::setOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"/tmp/a b.mov"});
}

/*
 * Runs FindMyOutput over real files in a folder under the platform's home folder. The tests write
 * small files with chosen ages, call findFilesIn, and compare the published list by title, so both
 * filtering and age order are checked.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "platform/foundation/Paths.h"
#include "workspace/output/FindMyOutput.h"

namespace {

// The file time is set through an open QFile, hence the second open. A larger secondsAgo means an
// older file.
void makeFile(const QString& path, qint64 secondsAgo) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  // Dated after the write, which would otherwise stamp it again.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
}

std::vector<std::string> titles(FindMyOutput& output) {
  std::vector<std::string> out;
  for (const auto& file : output.arrayOutputPathFile.get()) out.push_back(file->title);
  return out;
}

}  // namespace

TEST(FindMyOutput, ListsPicturesAndMoviesDirectlyInTheFolderOldestFirst) {
  const QString folder = QString::fromStdString(platform::homeFolder()) + "/out";
  // One mkpath call makes both levels. The inner one is a directory with a picture's name, which
  // must not be listed.
  ASSERT_TRUE(QDir().mkpath(folder + "/sub.jpg"));
  makeFile(folder + "/new.PNG", 10);
  makeFile(folder + "/old.mov", 300);
  makeFile(folder + "/mid.tiff", 100);
  makeFile(folder + "/notes.txt", 50);
  // Expected in the list although it ends in .txt, whereas notes.txt is not.
  makeFile(folder + "/a.jpg.txt", 20);
  makeFile(folder + "/sub.jpg/inner.jpg", 5);

  FindMyOutput output;
  output.findFilesIn(folder.toStdString());
  EXPECT_EQ(titles(output), (std::vector<std::string>{"old.mov", "mid.tiff", "a.jpg.txt", "new.PNG"}));
  EXPECT_EQ(output.arrayOutputPathFile.get().front()->fileWithPath, folder.toStdString() + "/old.mov");
}

TEST(FindMyOutput, AMissingFolderEmptiesTheList) {
  const QString folder = QString::fromStdString(platform::homeFolder()) + "/out";
  ASSERT_TRUE(QDir().mkpath(folder));
  makeFile(folder + "/a.jpg", 1);
  FindMyOutput output;
  output.findFilesIn(folder.toStdString());
  // Without a filled list first, the emptiness check below would prove nothing.
  ASSERT_EQ(output.arrayOutputPathFile.get().size(), 1u);
  output.findFilesIn(folder.toStdString() + "/missing");
  EXPECT_TRUE(output.arrayOutputPathFile.get().empty());
}

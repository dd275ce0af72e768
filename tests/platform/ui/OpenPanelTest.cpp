#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/ui/OpenPanel.h"

using platform::OpenPanel;

namespace {

// Reads the folder the dialog on screen shows once it shows, then cancels it.
void readFolderAndCancel(QString* shown) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, shown] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    *shown = dialog->directory().absolutePath();
    dialog->reject();
    poll->deleteLater();
  });
  poll->start(10);
}

}  // namespace

TEST(OpenPanel, OpensAtTheFolderAskedFor) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // Neither the program's working folder nor a folder the dialog may remember.
  const QString asked = home.path() + "/Output folder";
  ASSERT_TRUE(QDir().mkpath(asked));
  ASSERT_NE(QDir::currentPath(), asked);

  OpenPanel panel;
  panel.canChooseFiles = false;
  panel.canChooseDirectories = true;
  panel.directoryURL = asked.toStdString();
  QString shown;
  readFolderAndCancel(&shown);
  EXPECT_EQ(panel.runModal(), OpenPanel::kCancel);
  EXPECT_EQ(shown, asked);
}

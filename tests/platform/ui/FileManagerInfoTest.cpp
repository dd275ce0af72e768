/*
 * Checks that showFileInformation asks a file manager over D-Bus for a file's properties, falls
 * back to having the file shown, and as a last resort passes the file's folder to a callback.
 * PrivateBus starts a separate dbus-daemon; a stub file manager is served on one connection and
 * the request is made on another. Calls and replies travel through the event loop, so the tests
 * run it until the expected record appears or time is up.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStringList>

#include "platform/foundation/Paths.h"
#include "platform/ui/FileManagerInfo.h"
#include "support/EventLoop.h"

namespace {

// A message bus of the test's own, so that no desktop session is reached.
class PrivateBus {
 public:
  // Starts the daemon and takes the bus address from its first line of output. If that fails the
  // address stays empty, which running() reports, so a test checks it before connecting.
  PrivateBus() {
    // Nothing is activated on this bus: only what a test serves answers.
    const QString config = QString::fromStdString(platform::homeFolder()) + "/bus.conf";
    QFile file(config);
    file.open(QIODevice::WriteOnly);
    file.write(QString("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                   .arg(QString::fromStdString(platform::homeFolder()))
                   .toUtf8());
    file.close();
    // Without forking, the daemon stays the direct child that the destructor can kill. The 1 is
    // the file descriptor for the address, standard output.
    daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
    if (!daemon_.waitForStarted(10000)) return;
    // The configuration names just a folder for the socket; the daemon picks the file name, so the
    // full address is known only from its output.
    runEventLoopUntil([&] { return daemon_.canReadLine(); }, std::chrono::seconds(10));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    // Qt keeps a named connection until it is dropped by name. Left in place, the next test's
    // connectToBus would get this old connection back instead of one to its own daemon.
    QDBusConnection::disconnectFromBus("fileManager");
    QDBusConnection::disconnectFromBus("caller");
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }
  bool running() const { return !address_.isEmpty(); }
  QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(address_, name); }

 private:
  QProcess daemon_;
  QString address_;
};

}  // namespace

// A file manager that has an information window.
class FullFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public:
  QStringList propertiesAsked;
  QStringList itemsShown;
 public slots:
  // Slots are exported by name and argument types, so renaming one or changing its parameters
  // makes the incoming call fail as an unknown method.
  void ShowItemProperties(const QStringList& uris, const QString&) { propertiesAsked += uris; }
  void ShowItems(const QStringList& uris, const QString&) { itemsShown += uris; }
};

// A file manager that can only show files.
class PlainFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public:
  QStringList itemsShown;
 public slots:
  // With no ShowItemProperties slot on this object, a call to it gets an error reply, and that
  // leads the caller on to ShowItems.
  void ShowItems(const QStringList& uris, const QString&) { itemsShown += uris; }
};

namespace {

// False when the bus is not connected, the name is refused or the path is already taken.
bool serve(const QDBusConnection& constConnection, QObject* fileManager) {
  // Registering needs a non-const object; the copy refers to the same underlying connection.
  QDBusConnection connection(constConnection);
  return connection.isConnected() && connection.registerService("org.freedesktop.FileManager1") &&
         connection.registerObject("/org/freedesktop/FileManager1", fileManager, QDBusConnection::ExportAllSlots);
}

}  // namespace

TEST(FileManagerInfo, AsksTheFileManagerForTheInformationWindowOfTheFile) {
  PrivateBus bus;
  ASSERT_TRUE(bus.running());
  FullFileManager fileManager;
  ASSERT_TRUE(serve(bus.connect("fileManager"), &fileManager));
  std::vector<std::string> foldersOpened;

  platform::showFileInformation(bus.connect("caller"), "/data/out/snap 1.jpg",
                                [&](const std::string& folder) { foldersOpened.push_back(folder); });
  // The stub lives in this thread, so its slot runs only while the event loop does.
  ASSERT_TRUE(runEventLoopUntil([&] { return !fileManager.propertiesAsked.isEmpty(); }, std::chrono::seconds(20)));
  // Files are passed as URIs, in which the space becomes %20.
  EXPECT_EQ(fileManager.propertiesAsked, QStringList{"file:///data/out/snap%201.jpg"});
  // The condition is never true, so the loop runs the full 200 ms and gives an unwanted fallback
  // time to show up before the two checks below.
  runEventLoopUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(fileManager.itemsShown.isEmpty());
  EXPECT_TRUE(foldersOpened.empty());
}

TEST(FileManagerInfo, AFileManagerWithoutInformationWindowShowsTheFile) {
  PrivateBus bus;
  ASSERT_TRUE(bus.running());
  PlainFileManager fileManager;
  ASSERT_TRUE(serve(bus.connect("fileManager"), &fileManager));
  std::vector<std::string> foldersOpened;

  platform::showFileInformation(bus.connect("caller"), "/data/out/a.mov",
                                [&](const std::string& folder) { foldersOpened.push_back(folder); });
  ASSERT_TRUE(runEventLoopUntil([&] { return !fileManager.itemsShown.isEmpty(); }, std::chrono::seconds(20)));
  EXPECT_EQ(fileManager.itemsShown, QStringList{"file:///data/out/a.mov"});
  EXPECT_TRUE(foldersOpened.empty());
}

TEST(FileManagerInfo, WithoutAFileManagerTheFilesFolderIsOpened) {
  PrivateBus bus;
  ASSERT_TRUE(bus.running());
  std::vector<std::string> foldersOpened;
  // No one owns the file manager's name on this bus, so the calls fail and the callback is what
  // remains.
  platform::showFileInformation(bus.connect("caller"), "/data/out/a.mov",
                                [&](const std::string& folder) { foldersOpened.push_back(folder); });
  ASSERT_TRUE(runEventLoopUntil([&] { return !foldersOpened.empty(); }, std::chrono::seconds(20)));
  // Exactly one call, with the parent folder and no trailing slash.
  EXPECT_EQ(foldersOpened, std::vector<std::string>{"/data/out"});
}

TEST(FileManagerInfo, WithoutABusTheFilesFolderIsOpened) {
  std::vector<std::string> foldersOpened;
  platform::showFileInformation(QDBusConnection::connectToBus(QString("unix:path=/nonexistent/bus"), "nowhere"),
                                "/data/out/a.mov", [&](const std::string& folder) { foldersOpened.push_back(folder); });
  // Running the loop accepts a callback made at once as well as one made later.
  ASSERT_TRUE(runEventLoopUntil([&] { return !foldersOpened.empty(); }, std::chrono::seconds(20)));
  EXPECT_EQ(foldersOpened, std::vector<std::string>{"/data/out"});
  QDBusConnection::disconnectFromBus("nowhere");
}

#include "FileManagerInfoTest.moc"

#include "app/AppDelegate.h"

#include <QApplication>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/ColorPanel.h"

AppDelegate::AppDelegate(QApplication& app) : QObject(&app) {
  app.setQuitOnLastWindowClosed(false);
  connect(&app, &QGuiApplication::lastWindowClosed, this, [this] {
    if (applicationShouldTerminateAfterLastWindowClosed()) QCoreApplication::quit();
  });
  connect(&app, &QCoreApplication::aboutToQuit, this, [this] {
    // Release every worker waiting for the main thread before anything is torn down.
    platform::beginQuit();
    applicationWillTerminate();
  });
}

void AppDelegate::applicationDidFinishLaunching() { platform::ColorPanel::setIgnoresAlpha(false); }

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() {
  platform::systemLog("<* applicationShouldTerminateAfterLastWindowClosed *>");
  return true;
}

void AppDelegate::applicationWillTerminate() {}

#pragma once
#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "state/SettingsStore.h"

class QLineEdit;

// The settings file installed from the built-in copy into the test's own public folder and
// loaded into the mirror, as the program does at start.
class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  std::string settingsPath() const;
  // The whole file as it is on disk now; fails the test when it is not a property list.
  platform::PlistValue fileOnDisk() const;
  // A leaf's "Current" or "Default" as stored on disk; "<missing>" when absent.
  std::string onDisk(SettingKey key, const char* field = "Current") const;
};

// Types text into a field key by key, as the user does.
void typeInto(QLineEdit* field, const std::string& text);

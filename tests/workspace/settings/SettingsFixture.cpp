/*
 * Puts a settings file in place before each test and reads it back on request. Expectations made
 * through these helpers parse the file again at each call, so they check what was written to disk,
 * not what is held in memory.
 */
#include "SettingsFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ResourceBundle.h"
#include "state/GlobalVar.h"

using namespace platform;

void SettingsFixture::SetUp() {
  ASSERT_TRUE(createDirectories(publicFolder()));
  installAndLoadSettings(ResourceBundle::pathForResource("Settings", "plist").value(), settingsPath());
  loadSettingsMirror();
  ASSERT_TRUE(fileExists(settingsPath()));
}

std::string SettingsFixture::settingsPath() const { return publicFolder() + "/Settings.plist"; }

PlistValue SettingsFixture::fileOnDisk() const {
  std::optional<PlistValue> tree = readPropertyList(settingsPath());
  EXPECT_TRUE(tree) << "the settings file is not a complete property list";
  return tree ? *tree : PlistValue{};
}

std::string SettingsFixture::onDisk(SettingKey key, const char* field) const {
  const PlistValue tree = fileOnDisk();
  const PlistValue* node = &tree;
  // Goes down the tree one key at a time. The pointer stays inside the local tree, so the text is
  // returned as a copy.
  for (const std::string& part : settingsLeaf(key).path) {
    node = node->find({part});
    if (!node) return "<missing>";
  }
  node = node->find({field});
  return node && node->asString() ? *node->asString() : "<missing>";
}

void typeInto(QLineEdit* field, const std::string& text) {
  field->setFocus();
  // Key code 0 leaves only the text to carry the letter. One byte makes one Latin-1 character, so
  // plain ASCII is expected here.
  for (char c : text) {
    const QString letter(QChar::fromLatin1(c));
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, letter);
    QApplication::sendEvent(field, &release);
  }
}

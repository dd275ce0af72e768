/*
 * Drives the button by calling its mouse handlers directly, without a window, and checks its
 * state, its looks and the sending of its action. Because the action is sent on a later turn of
 * the event loop, a test has to let the loop run before it counts actions. The fixture serves the
 * click tests; the tests of looks use a plain button and set its states themselves.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/Image.h"
#include "support/EventLoop.h"
#include "workspace/HexColor.h"
#include "workspace/KWZRAnswerButton.h"

using hexcolor::colorWithRGB;

namespace {

// A button with an action that counts what it was sent.
struct Fixture {
  KWZRAnswerButton button;
  int actions = 0;
  KWZRAnswerButton* lastSender = nullptr;
  // The state read inside the action, which shows that the click has already switched the button
  // when the action runs.
  std::vector<unsigned> statesSeenByAction;

  // With toggle false the button is a push button, which is not left selected after a click.
  explicit Fixture(bool toggle) {
    button.setCanSelected(toggle);
    button.setAction([this](KWZRAnswerButton* sender) {
      ++actions;
      lastSender = sender;
      statesSeenByAction.push_back(sender->buttonState());
    });
  }
  // Press and release only; the tests call mouseEntered before it, so that the pointer is inside.
  void click() {
    button.mouseDown();
    button.mouseUp();
  }
  // The action comes on a later turn of the event loop.
  void settle() { QApplication::processEvents(); }
};

}  // namespace

TEST(KWZRAnswerButton, AToggleClickedTwiceGoesOnThenOffAndActsEachTime) {
  Fixture f(true);
  f.button.mouseEntered();
  EXPECT_EQ(f.button.buttonState(), ButtonState_Hover);
  f.button.mouseDown();
  EXPECT_EQ(f.button.buttonState(), ButtonState_Highlight);
  f.button.mouseUp();
  EXPECT_EQ(f.button.buttonState(), ButtonState_Selected);
  EXPECT_EQ(f.actions, 0) << "the action never runs within the click";
  f.settle();
  EXPECT_EQ(f.actions, 1);

  f.button.mouseDown();
  EXPECT_EQ(f.button.buttonState(), ButtonState_Selected) << "a press leaves a selected button alone";
  f.button.mouseUp();
  EXPECT_EQ(f.button.buttonState(), ButtonState_Normal);
  f.settle();
  EXPECT_EQ(f.actions, 2);
  // The first action saw the button on, the second saw it off, so an owner can read the new state
  // from the sender.
  EXPECT_EQ(f.statesSeenByAction, (std::vector<unsigned>{ButtonState_Selected, ButtonState_Normal}));
}

TEST(KWZRAnswerButton, APushButtonEndsNormalAfterItsClickAndActs) {
  Fixture f(false);
  f.button.mouseEntered();
  f.click();
  EXPECT_EQ(f.button.buttonState(), ButtonState_Normal) << "not hover, although the pointer is still inside";
  f.settle();
  EXPECT_EQ(f.actions, 1);
  EXPECT_EQ(f.lastSender, &f.button);
}

// The way to cancel a press: the pointer leaves before the release. Leaving also takes the
// highlight away, so the button ends normal.
TEST(KWZRAnswerButton, AReleaseAfterThePointerLeftNeitherTogglesNorActs) {
  Fixture f(true);
  f.button.mouseEntered();
  f.button.mouseDown();
  f.button.mouseExited();
  f.button.mouseUp();
  f.settle();
  EXPECT_EQ(f.button.buttonState(), ButtonState_Normal);
  EXPECT_EQ(f.actions, 0);
}

TEST(KWZRAnswerButton, ADisabledButtonShowsNoHoverOrPressAndSendsNothing) {
  Fixture f(true);
  f.button.setEnabled(false);
  f.button.mouseEntered();
  EXPECT_EQ(f.button.buttonState(), ButtonState_Normal);
  f.click();
  f.settle();
  EXPECT_EQ(f.button.buttonState(), ButtonState_Normal);
  EXPECT_EQ(f.actions, 0);

  // Hover is set by hand because the mouse does not give it to a disabled button; this stands for
  // a button disabled while the pointer was over it.
  f.button.setButtonState(ButtonState_Hover);
  f.button.mouseExited();
  EXPECT_EQ(f.button.buttonState(), ButtonState_Normal) << "leaving still shows normal";
}

TEST(KWZRAnswerButton, AnActionWithoutSenderIsSentToo) {
  KWZRAnswerButton button;
  int calls = 0;
  // setAction also takes a callable without parameters, for owners that do not need the sender.
  button.setAction([&calls] { ++calls; });
  button.mouseEntered();
  button.mouseDown();
  button.mouseUp();
  EXPECT_TRUE(runEventLoopUntil([&] { return calls == 1; }));
}

// Selection outranks the pointer: neither entering nor leaving changes a button that is selected.
TEST(KWZRAnswerButton, SelectedByTheOwnerItShowsNoHover) {
  KWZRAnswerButton button;
  button.setButtonState(ButtonState_Selected);
  button.mouseEntered();
  EXPECT_EQ(button.buttonState(), ButtonState_Selected);
  button.mouseExited();
  EXPECT_EQ(button.buttonState(), ButtonState_Selected);
}

TEST(KWZRAnswerButton, SettingTheSameStateDoesNotRedraw) {
  KWZRAnswerButton button;
  const QColor before = button.currentBackgroundColor();
  // Writing a colour field draws nothing by itself; the colour is picked up at the next real
  // change of state, hence the round trip through hover below.
  button.backgroundNormalColor = Qt::red;
  button.setButtonState(ButtonState_Normal);
  EXPECT_EQ(button.currentBackgroundColor(), before);
  button.setButtonState(ButtonState_Hover);
  button.setButtonState(ButtonState_Normal);
  EXPECT_EQ(button.currentBackgroundColor(), QColor(Qt::red));
}

TEST(KWZRAnswerButton, ConstructionGivesTheDefaultLooksAndAToggle) {
  KWZRAnswerButton button;
  EXPECT_TRUE(button.canSelected());
  EXPECT_FALSE(button.hasBorder());
  EXPECT_EQ(button.borderNormalWidth, 1);
  EXPECT_EQ(button.borderSelectedWidth, 2);
  EXPECT_EQ(button.borderSelectedColor, colorWithRGB(0x6482FA));
  EXPECT_EQ(button.selectedColor, colorWithRGB(0x5574F2));
  EXPECT_EQ(button.backgroundHighlightColor, colorWithRGB(0xE8E9EB));
  EXPECT_EQ(button.backgroundSelectedColor, colorWithRGB(0xE0E7FF));
}

TEST(KWZRAnswerButton, BorderShowsOnlyWithHasBorderAndAZeroWidthSetLaterIsKept) {
  KWZRAnswerButton button;
  button.cornerSelectedRadius = 6;
  button.setButtonState(ButtonState_Selected);
  EXPECT_EQ(button.currentBorderWidth(), 0);
  EXPECT_EQ(button.currentCornerRadius(), 0);
  // Turning the border on takes effect at once, without a change of state: the width goes from 0
  // to the default 2 and the radius from 0 to 6.
  button.setHasBorder(true);
  EXPECT_EQ(button.currentBorderWidth(), 2);
  EXPECT_EQ(button.currentCornerRadius(), 6);
  EXPECT_EQ(button.currentBorderColor(), colorWithRGB(0x6482FA));
  // Zero is a width like any other and is not replaced by the default of 1.
  button.borderNormalWidth = 0;
  button.setButtonState(ButtonState_Normal);
  EXPECT_EQ(button.currentBorderWidth(), 0);
}

TEST(KWZRAnswerButton, AStateWithoutImageKeepsTheImageShownLast) {
  KWZRAnswerButton button;
  const platform::Image layoutImage = platform::Image::named("Link_USB");
  button.setImage(layoutImage);
  button.setButtonState(ButtonState_Hover);
  EXPECT_TRUE(button.image() == layoutImage) << "no state image: the layout's image stays";
  // Set while the button is already in hover, so the state has to be left and entered again before
  // the image shows.
  button.hoverImage = platform::Image::named("Mask_Hover");
  button.setButtonState(ButtonState_Normal);
  button.setButtonState(ButtonState_Hover);
  EXPECT_TRUE(button.image() == button.hoverImage);
  button.setButtonState(ButtonState_Selected);
  // There is no selected image, so the hover image, shown last, stays.
  EXPECT_TRUE(button.image() == button.hoverImage);
}

TEST(KWZRAnswerButton, ATitleSetWhileSelectedShowsTheNormalColourUntilTheNextChange) {
  KWZRAnswerButton button;
  button.setButtonState(ButtonState_Selected);
  button.setTitle("Snapshot");
  // setTitle uses the normal colour whatever the state is; the selected colour comes back only
  // when the selected state is entered anew.
  EXPECT_EQ(button.titleColor(), button.normalColor);
  button.setButtonState(ButtonState_Normal);
  button.setButtonState(ButtonState_Selected);
  EXPECT_EQ(button.titleColor(), button.selectedColor);
}

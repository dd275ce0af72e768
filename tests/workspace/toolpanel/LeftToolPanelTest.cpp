// The left tool panel through its buttons: each click goes through the button as a user's would,
// and the action runs on the next turn of the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/model/ObjType.h"
#include "annotation/overlays/OverlayController.h"
#include "app/MainViewController.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "support/LogCapture.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/toolpanel/LeftToolPanelController.h"
#include "workspace/toolpanel/OverlayToolButtons.h"

namespace {

// One main view for the whole program: a main view that goes away marks the application as quitting.
MainViewController& sharedMainView() {
  // The static initializer runs on the first call only and the view is never deleted, so its state
  // carries over from one test to the next. It must really be shown, and the events processed,
  // because isVisible() is false for a child of a window that isn't on screen.
  static MainViewController* view = [] {
    auto* made = new MainViewController;
    made->resize(1280, 800);
    made->show();
    QApplication::processEvents();
    return made;
  }();
  return *view;
}

// Sends the four mouse handlers in the order a real click has. Events are processed last: without
// that, the checks after a click would read the state from before its action ran.
void click(KWZRAnswerButton* button) {
  button->mouseEntered();
  button->mouseDown();
  button->mouseUp();
  button->mouseExited();
  QApplication::processEvents();
}

bool on(KWZRAnswerButton* button) { return button->buttonState() == ButtonState_Selected; }

// Puts the global variables, the button states and the clip size back to known values before each
// test, since both the globals and the main view outlive the test.
class LeftToolPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    main = &sharedMainView();
    GlobalVar& g = GlobalVar::sharedInstance();
    // The chain works on atomics because each assignment yields the plain bool that was stored,
    // which the next one to the left then takes.
    g.isLSideSelected_Mask = g.isLSideSelected_Highlight = g.isLSideSelected_GridLines = false;
    g.isLSideSelected_Select = g.isLSideSelected_Move = g.isLSideSelected_Shape = false;
    g.isLSideSelected_Pen = g.isLSideSelected_Eraser = g.isLSideSelected_LineOption = false;
    g.nLSideSelected_GridLines = GridLines_None;
    g.nLSideSelected_Shape = ObjType_SquareLine;
    g.nLSideSelected_Pen = ObjType_SmoothPen;
    g.nLSideSelected_Pen_DisappearInk = 0;
    g.nLSideSelected_Eraser = 20;
    g.nLSideSelected_LineOption = 6;
    l = &main->layout();
    // A button's look is separate from the global flag of its tool, so clearing the flags alone
    // would leave a button selected. The state is set directly, not through a click, so that no
    // tool action runs here.
    for (KWZRAnswerButton* b : {l->Button_GridLines, l->Button_Select, l->Button_Move, l->Button_Shape, l->Button_Pen,
                                l->Button_Eraser, l->Button_LineOption, l->Button_PIP})
      b->setButtonState(ButtonState_Normal);
    panel().initializeUI_View_LSide();
    // The pixel checks further down rest on this 1000 x 700 size: a 3x3 grid has a line at x =
    // 333, a 4x4 grid has lines at x = 250 and y = 175, and the first mask is centred on (500,
    // 350).
    l->nCurrent_ClipViewW_Visualizer = 1000;
    l->nCurrent_ClipViewH_Visualizer = 700;
  }
  LeftToolPanelController& panel() { return main->toolPanel(); }

  MainViewController* main = nullptr;
  LayoutController* l = nullptr;
};

// One tool described by pointers to members. They name a field without needing an object, so the
// table can be a constant built before the main view exists; a test applies them with l->* and
// g.*.
struct ToolCase {
  const char* name;
  KWZRAnswerButton* LayoutController::* button;
  std::atomic<bool> GlobalVar::* flag;
  QWidget* LayoutController::* expand;  // null for tools without a panel
};

// The tools that exclude each other. The grid isn't listed because a chosen grid stays on beside
// another tool, which would break the check that the first tool goes off.
const ToolCase kTools[] = {
    {"select", &LayoutController::Button_Select, &GlobalVar::isLSideSelected_Select, nullptr},
    {"move", &LayoutController::Button_Move, &GlobalVar::isLSideSelected_Move, nullptr},
    {"shape", &LayoutController::Button_Shape, &GlobalVar::isLSideSelected_Shape, &LayoutController::View_LSide_ShapeExpand},
    {"pen", &LayoutController::Button_Pen, &GlobalVar::isLSideSelected_Pen, &LayoutController::View_LSide_PenExpand},
    {"eraser", &LayoutController::Button_Eraser, &GlobalVar::isLSideSelected_Eraser,
     &LayoutController::View_LSide_EraserExpand},
    {"thickness", &LayoutController::Button_LineOption, &GlobalVar::isLSideSelected_LineOption,
     &LayoutController::View_LSide_LineOptionExpand},
};

// Walks through each ordered pair of different tools, 6 x 5 = 30 cases, so that both "pen then
// eraser" and "eraser then pen" are covered. Flag, button and expanding panel are checked
// together, as each could be left behind on its own.
TEST_F(LeftToolPanel, SwitchingAToolOnSwitchesTheOneThatWasOnOff) {
  GlobalVar& g = GlobalVar::sharedInstance();
  for (const ToolCase& first : kTools) {
    for (const ToolCase& second : kTools) {
      // The same tool twice would be switched off by the second click, not replaced.
      if (&first == &second) continue;
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      click(l->*first.button);
      ASSERT_TRUE(g.*first.flag);
      if (first.expand) EXPECT_TRUE((l->*first.expand)->isVisible());
      click(l->*second.button);
      EXPECT_FALSE(g.*first.flag);
      EXPECT_EQ((l->*first.button)->buttonState(), ButtonState_Normal);
      if (first.expand) EXPECT_FALSE((l->*first.expand)->isVisible());
      EXPECT_TRUE(g.*second.flag);
      EXPECT_TRUE(on(l->*second.button));
      // Switches the second tool off again, because SetUp doesn't run between pairs and the next
      // pair has to start with no tool on.
      click(l->*second.button);
      EXPECT_FALSE(g.*second.flag);
    }
  }
}

// Whether the painting layer still holds the opaque marker a test put there.
bool paintingLayerHoldsMarker() {
  const cv::Mat layer = matPaintingObj;
  // An empty layer counts as holding no marker. Without this return, the split would give no
  // channels and channels[3] would read past the end.
  if (layer.empty()) return false;
  std::vector<cv::Mat> channels;
  cv::split(layer, channels);
  // countNonZero takes a single channel, hence the split; index 3 is the alpha channel. The marker
  // is a fully opaque 16 x 16 image, so exactly 256 pixels must have a non-zero alpha. A cleared
  // layer gives 0.
  return cv::countNonZero(channels[3]) == 16 * 16;
}

// Covers both ways the eraser goes off, by choosing another tool and by its own button, and the
// pen-to-shape switch as the contrast. The marker is put in just before the click under test, so
// whatever happened to the layer earlier has no effect on the result.
TEST_F(LeftToolPanel, SwitchingTheEraserOffClearsThePaintingLayerAndOtherToolsDoNot) {
  click(l->Button_Pen);
  matPaintingObj = cv::Mat(16, 16, CV_8UC4, cv::Scalar(255, 255, 255, 255));
  click(l->Button_Shape);
  EXPECT_TRUE(paintingLayerHoldsMarker()) << "no eraser was on";
  click(l->Button_Eraser);
  matPaintingObj = cv::Mat(16, 16, CV_8UC4, cv::Scalar(255, 255, 255, 255));
  click(l->Button_Pen);
  EXPECT_FALSE(paintingLayerHoldsMarker()) << "the eraser's outline stayed";
  click(l->Button_Eraser);
  matPaintingObj = cv::Mat(16, 16, CV_8UC4, cv::Scalar(255, 255, 255, 255));
  click(l->Button_Eraser);
  EXPECT_FALSE(paintingLayerHoldsMarker()) << "its own button left the outline";
}

TEST_F(LeftToolPanel, TheColourButtonAndClearAllSwitchEveryToolOff) {
  GlobalVar& g = GlobalVar::sharedInstance();
  click(l->Button_Pen);
  ASSERT_TRUE(g.isLSideSelected_Pen);
  // Refuses the clearing, so what follows shows that the pen is switched off by the click itself,
  // whatever the answer to the question.
  panel().confirmClearAll = [] { return false; };
  click(l->Button_ClearAll);
  EXPECT_FALSE(g.isLSideSelected_Pen);
  EXPECT_FALSE(on(l->Button_Pen));
  EXPECT_FALSE(l->View_LSide_PenExpand->isVisible());
}

TEST_F(LeftToolPanel, ClearAllClearsOnlyWhenConfirmed) {
  // The list must be empty at this point for the size of 1 below to hold. SetUp doesn't empty it,
  // so a test that adds objects has to remove them again, as the confirmed clearing does here.
  main->drawing().annotation.arrayPaintObjs.push_back(std::make_shared<MyPaintObj>());
  panel().confirmClearAll = [] { return false; };
  click(l->Button_ClearAll);
  EXPECT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 1u);
  panel().confirmClearAll = [] { return true; };
  click(l->Button_ClearAll);
  EXPECT_TRUE(main->drawing().annotation.arrayPaintObjs.empty());
}

TEST_F(LeftToolPanel, ClickingTheChosenShapeAgainKeepsItChosenAndOnlyClosesThePanel) {
  GlobalVar& g = GlobalVar::sharedInstance();
  click(l->Button_Shape);
  ASSERT_TRUE(l->View_LSide_ShapeExpand->isVisible());
  EXPECT_TRUE(on(l->Button_LSide_Shape_SquareLine));
  click(l->Button_LSide_Shape_Round);
  EXPECT_EQ(g.nLSideSelected_Shape, ObjType_Round);
  EXPECT_TRUE(on(l->Button_LSide_Shape_Round));
  EXPECT_FALSE(on(l->Button_LSide_Shape_SquareLine));
  EXPECT_FALSE(l->View_LSide_ShapeExpand->isVisible());

  // Choosing a shape closed the panel, so it is reopened directly. Clicking Button_Shape for this
  // would switch the shape tool off, and the last check needs it on.
  l->View_LSide_ShapeExpand->show();
  click(l->Button_LSide_Shape_Round);
  EXPECT_TRUE(on(l->Button_LSide_Shape_Round));
  EXPECT_EQ(g.nLSideSelected_Shape, ObjType_Round);
  EXPECT_FALSE(l->View_LSide_ShapeExpand->isVisible());
  EXPECT_TRUE(g.isLSideSelected_Shape);
}

TEST_F(LeftToolPanel, TheInkTimeIsOfferedOnlyForTheDisappearingInkPen) {
  GlobalVar& g = GlobalVar::sharedInstance();
  click(l->Button_Pen);
  EXPECT_FALSE(l->PopUpButton_LSide_Pen_DisappearInk->isEnabled());
  click(l->Button_LSide_Pen_DisappearInk);
  EXPECT_EQ(g.nLSideSelected_Pen, ObjType_DisappearInk);
  EXPECT_TRUE(l->PopUpButton_LSide_Pen_DisappearInk->isEnabled());
  // Setting the index stands for the user's choice in the list, and the handler is then called by
  // hand. The stored value is the index itself, 2, not a time.
  l->PopUpButton_LSide_Pen_DisappearInk->setCurrentIndex(2);
  panel().PopUpButton_LSide_Pen_DisappearInk_click();
  EXPECT_EQ(g.nLSideSelected_Pen_DisappearInk, 2);
  click(l->Button_LSide_Pen_HighlighterPen);
  EXPECT_EQ(g.nLSideSelected_Pen, ObjType_HighlighterPen);
  EXPECT_FALSE(l->PopUpButton_LSide_Pen_DisappearInk->isEnabled());
  // The pen is still the tool in use.
  EXPECT_TRUE(g.isLSideSelected_Pen);
}

TEST_F(LeftToolPanel, SlidersStoreAndShowWholeSizes) {
  GlobalVar& g = GlobalVar::sharedInstance();
  // setValue notifies its listeners at once, so no event processing is needed before the checks.
  // The new values differ from the 20 and 6 of SetUp, so a slider that stored nothing would be
  // noticed.
  l->Slider_LSide_Eraser->setValue(33);
  EXPECT_EQ(g.nLSideSelected_Eraser, 33);
  EXPECT_EQ(l->TextField_LSide_Eraser->text(), "33");
  l->Slider_LSide_LineOption->setValue(40);  // beyond the range: held at its end
  EXPECT_EQ(g.nLSideSelected_LineOption, 33);
  EXPECT_EQ(l->TextField_LSide_LineOption->text(), "33");
}

// SetUp leaves the grid at GridLines_None, so the first half has the grid tool on with nothing to
// draw, and the pen ends it. In the second half 3x3 is chosen, and the shape tool then only closes
// the grid's panel while flag, button and lines stay.
TEST_F(LeftToolPanel, WithNoGridChosenAnyToolSwitchesTheGridOffButAChosenGridStays) {
  GlobalVar& g = GlobalVar::sharedInstance();
  click(l->Button_GridLines);
  ASSERT_TRUE(g.isLSideSelected_GridLines);
  EXPECT_TRUE(on(l->Button_LSide_GridLines_None));
  click(l->Button_Pen);
  EXPECT_FALSE(g.isLSideSelected_GridLines);
  EXPECT_FALSE(on(l->Button_GridLines));

  click(l->Button_GridLines);
  EXPECT_FALSE(g.isLSideSelected_Pen) << "the grid switches the drawing tools off";
  click(l->Button_LSide_GridLines_3x3);
  EXPECT_EQ(g.nLSideSelected_GridLines, GridLines_3x3);
  EXPECT_FALSE(on(l->Button_LSide_GridLines_None));
  click(l->Button_Shape);
  EXPECT_TRUE(g.isLSideSelected_GridLines);
  EXPECT_TRUE(on(l->Button_GridLines));
  EXPECT_FALSE(l->View_LSide_GridLinesExpand->isVisible());
  EXPECT_TRUE(g.isLSideSelected_Shape);
  // The lines are still there: 1000 / 3 = 333.
  const cv::Mat layer = matGridLinesLayer_Visualizer;
  // The size is asserted first because at() on a smaller or empty layer would read outside its
  // memory.
  ASSERT_EQ(layer.size(), cv::Size(1000, 700));
  // at() takes the row first, so this is x = 333, y = 5. A row near the edge keeps the sample away
  // from the horizontal lines, the first of which lies near 700 / 3 = 233.
  EXPECT_EQ(layer.at<cv::Vec4b>(5, 333), cv::Vec4b(255, 255, 255, 128));
}

TEST_F(LeftToolPanel, TheGridButtonShowsTheRememberedGridAndClearsItWhenOff) {
  GlobalVar& g = GlobalVar::sharedInstance();
  click(l->Button_GridLines);
  click(l->Button_LSide_GridLines_4x4);
  click(l->Button_LSide_GridLines_4x4);  // the chosen one again: nothing changes
  EXPECT_TRUE(on(l->Button_LSide_GridLines_4x4));
  EXPECT_EQ(g.nLSideSelected_GridLines, GridLines_4x4);
  click(l->Button_GridLines);
  EXPECT_FALSE(l->View_LSide_GridLinesExpand->isVisible());
  cv::Mat layer = matGridLinesLayer_Visualizer;
  // Samples x = 250, which is 1000 / 4, where the first vertical line was. Switching off makes the
  // pixels transparent but must keep the layer's size, or this read would be out of range.
  EXPECT_EQ(layer.at<cv::Vec4b>(5, 250)[3], 0);
  click(l->Button_GridLines);
  EXPECT_TRUE(on(l->Button_LSide_GridLines_4x4));
  // Fetched again, since the variable still holds the result from before the button was clicked.
  // This time the horizontal line at y = 700 / 4 = 175 is sampled.
  layer = matGridLinesLayer_Visualizer;
  EXPECT_EQ(layer.at<cv::Vec4b>(175, 5), cv::Vec4b(255, 255, 255, 128));
}

// One clip height with the y position that the PIP button must get from it; the rest of the column
// is checked as offsets from that button.
struct ColumnCase {
  int clipHeight;
  double top;
};

class ToolColumn : public LeftToolPanel, public testing::WithParamInterface<ColumnCase> {};

// The heights lie on both sides of 718 to pin down the rounding. For 717 the half is -1 / 2 = 0,
// giving 717 - 0 - 158 = 559, where rounding down would give 560. For 700 it is -18 / 2 = -9,
// giving 700 + 9 - 158 = 551.
TEST_P(ToolColumn, FollowsTheClipHeightWithTheDivisionTruncated) {
  const ColumnCase c = GetParam();
  l->nCurrent_ClipViewH_Visualizer = c.clipHeight;
  // Changing the stored height moves nothing by itself; this call places the column.
  l->update_LSideButtonPos();
  using platform::frameOf;
  EXPECT_EQ(frameOf(l->Button_PIP).y, c.top);
  // Frames are measured upward from the bottom, so a smaller y is further down. With a height of
  // 742 the PIP button is at 572, the pen button at 257 and the pen's panel at 150.
  EXPECT_EQ(frameOf(l->Button_Pen).y, c.top - 315);
  EXPECT_EQ(frameOf(l->View_LSide_PenExpand).y, c.top - 315 - 107);
  EXPECT_EQ(frameOf(l->View_LSide_GridLinesExpand).y, c.top - 135 - 157);
  EXPECT_EQ(frameOf(l->View_LSide_PenExpand).x, 62);
  EXPECT_EQ(frameOf(l->Button_ColorOption).y, c.top - 450);
  EXPECT_EQ(frameOf(l->TextField_ColorOptionL1).y, c.top - 450 + 27);
  EXPECT_EQ(frameOf(l->Button_ClearAll).y, c.top - 495);
}

// T = H - (H - 718) / 2 - 158, the division truncating toward zero.
INSTANTIATE_TEST_SUITE_P(Heights, ToolColumn,
                         testing::Values(ColumnCase{742, 572}, ColumnCase{718, 560}, ColumnCase{719, 561},
                                         ColumnCase{700, 551}, ColumnCase{717, 559}));

TEST_F(LeftToolPanel, TheLinkIconLiesWithinThePanelClearOfItsTopAndOfTheIndicator) {
  const platform::ViewRect icon = platform::frameOf(l->ImageView_DeviceConnect);
  const platform::ViewRect indicator = platform::frameOf(l->Button_DeviceConnect);
  EXPECT_GE(icon.y, 0);
  // Its tip must not touch the upper bar's border line.
  EXPECT_GE(l->View_LSide->height() - (icon.y + icon.height), 3);
  // With y counted upward, this puts the icon's lower edge at or above the indicator's upper edge;
  // touching is allowed.
  EXPECT_GE(icon.y, indicator.y + indicator.height);
}

TEST_F(LeftToolPanel, TheLinkIconFollowsTheMainModeAndAnUnknownModeKeepsIt) {
  GlobalVar& g = GlobalVar::sharedInstance();
  // Compares the two pictures pixel by pixel after rendering both at 32 x 32. It reads the icon
  // anew on each call, so it can be used after each mode change.
  const auto shows = [&](const char* name) {
    return l->ImageView_DeviceConnect->image().toImage(QSize(32, 32)) == platform::Image::named(name).toImage(QSize(32, 32));
  };
  struct ModeCase {
    int mode;
    const char* image;
  };
  // Mode 0 comes last on purpose of the loop below: the icon then shows Link_USB, and that is the
  // picture modes 3 and -1 must leave in place.
  for (const ModeCase c : {ModeCase{1, "Link_WiFi_AP"}, ModeCase{2, "Link_WiFi_STA"}, ModeCase{0, "Link_USB"}}) {
    g.nMainMode = c.mode;
    main->display_LSide_DeviceConnect();
    EXPECT_TRUE(shows(c.image)) << c.mode;
    EXPECT_FALSE(l->Button_DeviceConnect->isHidden());
    EXPECT_TRUE(l->Button_DeviceDisconnect->isHidden());
  }
  for (int other : {3, -1}) {
    g.nMainMode = other;
    main->display_LSide_DeviceConnect();
    EXPECT_TRUE(shows("Link_USB")) << other;
  }
  // Puts the mode back to 0, as SetUp doesn't reset it and later tests share the same global.
  g.nMainMode = 0;
  main->display_LSide_DeviceDisconnect();
  EXPECT_TRUE(l->ImageView_DeviceConnect->image().isNull());
}

TEST_F(LeftToolPanel, ThePipButtonShowsAndHidesThePipPicture) {
  click(l->Button_PIP);
  // isHidden() tells only whether the widget itself was hidden, whatever its parents do. The test
  // relies on the picture being hidden at the start, and the second click leaves it so.
  EXPECT_FALSE(l->ImageView_VisualizerPIP->isHidden());
  click(l->Button_PIP);
  EXPECT_TRUE(l->ImageView_VisualizerPIP->isHidden());
}

TEST_F(LeftToolPanel, TheArrowsHideAndShowThePanelAndMoveTheMenuButtonBack) {
  // Measured before the panel is hidden, because hiding shifts the menu button left by the panel's
  // width.
  const double menuX = platform::frameOf(l->Button_Menu_Visualizer).x;
  click(l->Button_LSide_ArrowLeft);
  EXPECT_TRUE(l->View_LSide->isHidden());
  EXPECT_TRUE(l->Button_LSide_ArrowLeft->isHidden());
  EXPECT_FALSE(l->Button_LSide_ArrowRight->isHidden());
  EXPECT_EQ(platform::frameOf(l->Button_Menu_Visualizer).x, menuX - l->View_LSide->width());
  // A second hide must return early; otherwise the width would be subtracted twice.
  panel().hidden_View_LSide();  // already hidden: nothing moves
  EXPECT_EQ(platform::frameOf(l->Button_Menu_Visualizer).x, menuX - l->View_LSide->width());
  click(l->Button_LSide_ArrowRight);
  EXPECT_FALSE(l->View_LSide->isHidden());
  // When the panel is shown, the button's place is worked out from the panel, 15 beyond its right
  // edge, and not by adding the width back to the old x.
  EXPECT_EQ(platform::frameOf(l->Button_Menu_Visualizer).x,
            platform::frameOf(l->View_LSide).x + l->View_LSide->width() + 15);
}

TEST_F(LeftToolPanel, AChosenColourKeepsItsOpacityAndShowsInTheSwatches) {
  panel().changedColor(QColor::fromRgbF(0.25f, 0.5f, 1.0f, 0.5f));
  const QColor well = l->ColorWell_ColorOption->color();
  // The tolerance is tight enough to catch rounding to 8 bits: 128 / 255 is 0.50196, off by almost
  // 0.002, while QColor's 16-bit value is within 0.00001 of one half.
  EXPECT_NEAR(well.alphaF(), 0.5, 1e-4);
  EXPECT_NEAR(well.greenF(), 0.5, 1e-4);
  // The style sheet takes whole channel values: 0.25 x 255 = 63.75 becomes 64 and 0.5 x 255 =
  // 127.5 becomes 128. The opacity stays a fraction with three decimals.
  EXPECT_TRUE(l->TextField_ColorOptionL1->styleSheet().contains("rgba(64, 128, 255, 0.500)"))
      << l->TextField_ColorOptionL1->styleSheet().toStdString();
}

// ---- Mask and spotlight ----

class OverlayTools : public LeftToolPanel {
 protected:
  void SetUp() override {
    // Must come first, as it sets main and l, which the lines below use.
    LeftToolPanel::SetUp();
    main->overlayButtons().connectActions();
    GlobalVar& g = GlobalVar::sharedInstance();
    g.nLSideSelected_Mask = ObjType_Mask;
    g.nLSideSelected_Highlight = ObjType_HighlightCircleTransparent;
    for (KWZRAnswerButton* b : {l->Button_Mask, l->Button_Highlight}) {
      b->setButtonState(ButtonState_Normal);
      // An overlay that is on disables the other tools' buttons, so the enabled state is restored
      // along with the look.
      b->setEnabled(true);
    }
    // Without a stored box the next click makes a new one in the centre; a box kept from an
    // earlier test would come back where that test left it.
    main->drawing().annotation.myMaskObj.reset();
    main->drawing().annotation.myHighlightObj.reset();
  }
  // Switches an overlay off through its button so that the layer is cleared and the other buttons
  // are enabled again. Resetting the flag alone, as the base SetUp does, would undo neither. It
  // also runs after a failed ASSERT.
  void TearDown() override {
    GlobalVar& g = GlobalVar::sharedInstance();
    if (g.isLSideSelected_Mask.load()) click(l->Button_Mask);
    if (g.isLSideSelected_Highlight.load()) click(l->Button_Highlight);
  }
  // Takes x before y and swaps them for at(), which wants the row first. Rows count from the top,
  // unlike the frames of the views.
  static cv::Vec4b layerAt(int x, int y) { return matMaskHighlightLayer_Visualizer.get().at<cv::Vec4b>(y, x); }
};

TEST_F(OverlayTools, FirstMaskIsCentredInA1000x700ClipViewWithItsControlsBeside) {
  LogCapture log;
  click(l->Button_Mask);
  EXPECT_TRUE(GlobalVar::sharedInstance().isLSideSelected_Mask.load());
  ASSERT_TRUE(main->drawing().annotation.myMaskObj);
  const MyPaintObj& box = *main->drawing().annotation.myMaskObj;
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 500);
  EXPECT_FLOAT_EQ(box.fMH_CY_oc, 350);
  EXPECT_FLOAT_EQ(box.fMH_AL, 150);
  EXPECT_FLOAT_EQ(box.fMH_AS, 150);
  EXPECT_TRUE(log.contains("<* Initialize myMaskObj... *>"));
  // The box reaches 150 to each side of (500, 350), so it covers x from 350 and y from 200. This
  // is its first black pixel, and the one to its left is still clear.
  EXPECT_EQ(layerAt(350, 200), cv::Vec4b(0, 0, 0, 255));
  EXPECT_EQ(layerAt(349, 200), cv::Vec4b(0, 0, 0, 0));
  // The controls keep a gap of 5 from the box and from each other: cancel at 650 + 5 = 655, the
  // scale handle below the box at 200 - 5 - 40 = 155, and the opacity button at 610 - 5 - 40 =
  // 565.
  EXPECT_EQ(platform::frameOf(l->Button_AdjCancel_Visualizer), (platform::ViewRect{655, 200, 40, 40}));
  EXPECT_EQ(platform::frameOf(l->ImageView_AdjScale_Visualizer), (platform::ViewRect{610, 155, 40, 40}));
  EXPECT_EQ(platform::frameOf(l->Button_AdjTransparent_Visualizer), (platform::ViewRect{565, 155, 40, 40}));
  EXPECT_FALSE(l->Button_AdjTransparent_Visualizer->isHidden());
  EXPECT_TRUE(l->Button_AdjBlack_Visualizer->isHidden());
  EXPECT_FALSE(l->View_LSide_MaskExpand->isHidden());
  for (KWZRAnswerButton* b : {l->Button_Highlight, l->Button_GridLines, l->Button_Pen, l->Button_ClearAll})
    EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(l->Button_PIP->isEnabled());

  click(l->Button_Mask);  // off
  EXPECT_EQ(layerAt(500, 350), cv::Vec4b(0, 0, 0, 0));
  EXPECT_TRUE(l->Button_AdjCancel_Visualizer->isHidden());
  EXPECT_TRUE(l->ImageView_AdjScale_Visualizer->isHidden());
  EXPECT_TRUE(l->Button_Highlight->isEnabled());

  // Moves the box while the mask is off, to show that the second click uses the stored box again
  // and doesn't centre a new one.
  main->drawing().annotation.myMaskObj->fMH_CX_oc = 300;
  // A fresh capture, because the first one already holds the initialize message that must be
  // absent now.
  LogCapture again;
  click(l->Button_Mask);
  EXPECT_TRUE(again.contains("<* Already exist myMaskObj... *>"));
  EXPECT_FALSE(again.contains("<* Initialize myMaskObj... *>"));
  EXPECT_EQ(layerAt(150, 350), cv::Vec4b(0, 0, 0, 255));  // 300 - 150
  EXPECT_EQ(layerAt(149, 350), cv::Vec4b(0, 0, 0, 0));
}

TEST_F(OverlayTools, OpacityAdjustButtonsSwapTheMasksCodesAndButtons) {
  click(l->Button_Mask);
  click(l->Button_AdjTransparent_Visualizer);
  EXPECT_EQ(GlobalVar::sharedInstance().nLSideSelected_Mask.load(), ObjType_MaskTransparent);
  EXPECT_EQ(layerAt(500, 350), cv::Vec4b(0, 0, 0, 179));
  EXPECT_TRUE(l->View_LSide_MaskExpand->isHidden());
  EXPECT_FALSE(l->Button_AdjBlack_Visualizer->isHidden());
  EXPECT_TRUE(l->Button_AdjTransparent_Visualizer->isHidden());
  EXPECT_TRUE(on(l->Button_LSide_MaskTransparent));
  click(l->Button_AdjBlack_Visualizer);
  EXPECT_EQ(GlobalVar::sharedInstance().nLSideSelected_Mask.load(), ObjType_Mask);
  EXPECT_TRUE(on(l->Button_Mask));
  EXPECT_TRUE(on(l->Button_LSide_Mask));
}

TEST_F(OverlayTools, SpotlightCodesFollowTheAdjustAndVariantButtonsAndCancelReleasesTheMask) {
  click(l->Button_Highlight);
  GlobalVar& g = GlobalVar::sharedInstance();
  EXPECT_FALSE(l->Button_Mask->isEnabled());
  EXPECT_EQ(platform::frameOf(l->ImageView_AdjScale_Visualizer), (platform::ViewRect{610, 175, 40, 40}));
  // The spotlight is the reverse of the mask: the surroundings are darkened and the inside of the
  // shape is clear.
  EXPECT_EQ(layerAt(0, 0), cv::Vec4b(0, 0, 0, 179));
  EXPECT_EQ(layerAt(500, 350), cv::Vec4b(0, 0, 0, 0));
  click(l->Button_AdjBlack_Visualizer);
  EXPECT_EQ(g.nLSideSelected_Highlight.load(), ObjType_HighlightCircleBlack);
  EXPECT_EQ(layerAt(0, 0), cv::Vec4b(0, 0, 0, 255));
  l->View_LSide_HighlightExpand->show();
  click(l->Button_LSide_Highlight);
  // Changing the variant also drops the black setting chosen just before: the rectangle starts as
  // transparent.
  EXPECT_EQ(g.nLSideSelected_Highlight.load(), ObjType_HighlightRectTransparent);
  EXPECT_FALSE(on(l->Button_LSide_HighlightCircle));
  // This point is 145 from the centre both ways, about 205 in a straight line. A circle of radius
  // 150 would leave it dark, so it tells the two shapes apart.
  EXPECT_EQ(layerAt(355, 205), cv::Vec4b(0, 0, 0, 0));  // a rectangle's corner is clear
  click(l->Button_LSide_Highlight);                      // the chosen variant again
  EXPECT_TRUE(on(l->Button_LSide_Highlight));
  EXPECT_EQ(g.nLSideSelected_Highlight.load(), ObjType_HighlightRectTransparent);
  click(l->Button_AdjCancel_Visualizer);
  EXPECT_FALSE(g.isLSideSelected_Highlight.load());
  EXPECT_FALSE(on(l->Button_Highlight));
  EXPECT_TRUE(l->Button_Mask->isEnabled());
  EXPECT_EQ(layerAt(0, 0), cv::Vec4b(0, 0, 0, 0));
}

TEST_F(OverlayTools, MaskOnSwitchesTheEraserOffAndKeepsAChosenGrid) {
  GlobalVar& g = GlobalVar::sharedInstance();
  click(l->Button_Eraser);
  // The grid is set directly and not clicked, since clicking its button would switch the eraser
  // off before the mask gets the chance.
  g.nLSideSelected_GridLines = GridLines_3x3;
  g.isLSideSelected_GridLines = true;
  l->Button_GridLines->setButtonState(ButtonState_Selected);
  click(l->Button_Mask);
  EXPECT_FALSE(g.isLSideSelected_Eraser.load());
  EXPECT_TRUE(l->View_LSide_EraserExpand->isHidden());
  EXPECT_TRUE(g.isLSideSelected_GridLines.load());
  EXPECT_TRUE(on(l->Button_GridLines));
  EXPECT_FALSE(l->Button_GridLines->isEnabled());
  click(l->Button_Mask);
  g.isLSideSelected_GridLines = false;
  l->Button_GridLines->setButtonState(ButtonState_Normal);
}

TEST_F(OverlayTools, DraggingTheBoxStopsAtTheEdgeAndTheHandleScalesDownTo25) {
  click(l->Button_Mask);
  DrawingController& d = main->drawing();
  d.mouseDown(QPointF(500, 350));
  // Following the pointer would put the centre at 10.5 and the left edge at -139.5. The box stops
  // with its left edge at 0, so the centre is 150 and the cancel button lands at 300 + 5 = 305.
  d.mouseDragged(QPointF(10.5, 350));
  d.mouseUp(QPointF(10.5, 350));
  const MyPaintObj& box = *d.annotation.myMaskObj;
  EXPECT_FLOAT_EQ(box.fMH_CX_oc, 150);
  EXPECT_EQ(platform::frameOf(l->Button_AdjCancel_Visualizer), (platform::ViewRect{305, 200, 40, 40}));
  // The handle at (260, 155): dragged 20 left and 20 up the box narrows and lowers by 40.
  d.mouseDown(QPointF(270, 165));
  d.mouseDragged(QPointF(250, 185));
  // Checked in the middle of the drag: the size follows each move, and 20 of pointer travel takes
  // 20 off each half, 150 - 20 = 130.
  EXPECT_FLOAT_EQ(box.fMH_AL, 130);
  EXPECT_FLOAT_EQ(box.fMH_AS, 130);
  // Far beyond what the box can give: 270 to the left would make the half width negative, so both
  // halves are held at 25.
  d.mouseDragged(QPointF(0, 700));
  d.mouseUp(QPointF(0, 700));
  EXPECT_FLOAT_EQ(box.fMH_AL, 25);
  EXPECT_FLOAT_EQ(box.fMH_AS, 25);
  EXPECT_FALSE(d.annotation.isMouseDown_MaskScale_Visualizer);
}

}  // namespace

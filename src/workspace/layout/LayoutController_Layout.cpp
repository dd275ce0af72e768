// The window layout of the main view: every widget, its frame at the design size, its resizing
// rule and its stacking order (later children lie over earlier ones). Frames are bottom-left
// based, as the view code that moves them reads them.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSlider>
#include <QTableView>
#include <QWheelEvent>

#include "camera/preview/PreviewCanvasView.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/OpaqueView.h"
#include "platform/ui/SpinningIndicator.h"
#include "platform/ui/TrackingArea.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "workspace/HexColor.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/layout/MainViewLayoutMetrics.h"

using namespace platform;
using hexcolor::colorWithRGB;
using namespace layout;

namespace {

QString localized(const char* key) { return QString::fromStdString(localizedString(key)); }

// A plain view with a flat background.
QWidget* makeView(QWidget* superview, ViewRect frame, unsigned mask, const QString& style) {
  auto* view = new QWidget(superview);
  view->setAttribute(Qt::WA_StyledBackground);
  view->setStyleSheet(style);
  setFrame(view, frame);
  setAutoresizingMask(view, mask);
  return view;
}

// A bar over the picture whose square background hides what lies beneath: opaque, so a new
// frame of the picture beneath repaints neither the bar nor its buttons.
QWidget* makeBar(QWidget* superview, ViewRect frame, unsigned mask, const QString& style) {
  auto* bar = new OpaqueView(superview);
  bar->setStyleSheet(style);
  setFrame(bar, frame);
  setAutoresizingMask(bar, mask);
  return bar;
}

// A button as the layout delivers it: its look is set before it joins its superview, which
// then shows it in its current state.
KWZRAnswerButton* makeButton(QWidget* superview, ViewRect frame, const char* images, unsigned mask = AutoresizeNone) {
  auto* button = new KWZRAnswerButton;
  if (images) button->setImageFamily(images);
  button->cornerNormalRadius = button->cornerHoverRadius = button->cornerHighlightRadius =
      button->cornerSelectedRadius = 8;
  button->setParent(superview);
  setFrame(button, frame);
  setAutoresizingMask(button, mask);
  button->show();
  return button;
}

KWZRAnswerButton* makeTitledButton(QWidget* superview, ViewRect frame, const QString& title, unsigned mask = AutoresizeNone) {
  KWZRAnswerButton* button = makeButton(superview, frame, nullptr, mask);
  button->setTitle(title);
  return button;
}

ImageView* makeLayerView(QWidget* superview) {
  auto* view = new ImageView(superview, ImageView::Scaling::None);
  view->setAttribute(Qt::WA_TransparentForMouseEvents);
  return view;
}

// A canvas view only the program scrolls: the preview and its layers scroll together (the Move
// tool's pan, the one-to-one display), and a wheel or a key that scrolled one of them alone
// would pull the picture away from what is drawn on it. It takes no focus, so no key reaches it,
// and passes the wheel on, as a view with no use for it does.
class CanvasScrollView : public QScrollArea {
 public:
  explicit CanvasScrollView(QWidget* parent) : QScrollArea(parent) { setFocusPolicy(Qt::NoFocus); }

 protected:
  void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// A scroll view whose clip view fills it: no scroll bars, no frame; the picture moves by code.
QScrollArea* makeScrollView(QWidget* superview, ViewRect frame, QWidget* document, bool opaque) {
  auto* scroll = new CanvasScrollView(superview);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(false);
  scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (opaque) {
    // The clip view fills the scroll view and is black wherever its document leaves it bare, so
    // nothing beneath the scroll view is painted when the picture in it changes.
    scroll->setAttribute(Qt::WA_OpaquePaintEvent);
    // By style sheet: under the main view's style sheet a palette set here is polished away,
    // and without a camera the document covers only the clip view's first size.
    scroll->viewport()->setStyleSheet(QStringLiteral("#%1 { background: black; }").arg(scroll->viewport()->objectName()));
  } else {
    // No background at all, not even a transparent one: a layer is composed over every frame
    // of the picture beneath it, and a styled background would be drawn each time.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  setFrame(scroll, frame);
  setAutoresizingMask(scroll, WidthSizable | HeightSizable);
  document->resize(static_cast<int>(frame.width), static_cast<int>(frame.height));
  scroll->setWidget(document);
  // The scroll view fills its document's background; a layer must let the picture through.
  document->setAutoFillBackground(opaque);
  if (opaque) {
    QPalette black = document->palette();
    black.setColor(QPalette::Window, Qt::black);
    document->setPalette(black);
  }
  return scroll;
}

QLabel* makeLabel(QWidget* superview, ViewRect frame, const QString& text, const QString& style) {
  auto* label = new QLabel(text, superview);
  label->setStyleSheet(style);
  setFrame(label, frame);
  return label;
}

QSlider* makeSlider(QWidget* superview, ViewRect frame) {
  auto* slider = new QSlider(Qt::Horizontal, superview);
  setFrame(slider, frame);
  return slider;
}

const QString kBarStyle = QStringLiteral("background: #F2F3FA; border: 1px solid #C4C5CC;");
const QString kPanelStyle = QStringLiteral("background: #F2F3FA; border: 1px solid #C4C5CC; border-radius: 10px;");
const QString kTextStyle = QStringLiteral("color: #616266; background: transparent; border: none;");

}  // namespace

LayoutController::LayoutController(QWidget& mainView, LayoutHost& host) : m_View(mainView), m_Host(host) {
  buildWidgetTree();
}

LayoutController::~LayoutController() {
  // The tracking area goes with the view it watches.
  GlobalVar& g = GlobalVar::sharedInstance();
  if (std::shared_ptr<TrackingArea> area = g.trackingArea_For_View_USide.get(); area && area->view() == &m_View) {
    area->removeFrom(&m_View);
    g.trackingArea_For_View_USide = nullptr;
  }
}

void LayoutController::buildWidgetTree() {
  m_View.resize(static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight));
  m_View.setAttribute(Qt::WA_StyledBackground);
  // The view's own background only, not its children's.
  m_View.setStyleSheet(QStringLiteral("%1 { background: black; }").arg(m_View.metaObject()->className()));
  const ViewRect whole{0, 0, kDesignWidth, kDesignHeight};

  // The picture and the layers over it.
  View_RenderPreview_Visualizer = makeView(&m_View, whole, WidthSizable | HeightSizable, "background: black;");
  View_SysPreview_Visualizer = makeView(&m_View, {0, 0, 1, 1}, AutoresizeNone, "");
  View_SysPreview_Visualizer->hide();
  View_SysPreview_VisualizerPIP = makeView(&m_View, {0, 0, 1, 1}, AutoresizeNone, "");
  View_SysPreview_VisualizerPIP->hide();

  ImageView_RenderPreview_Visualizer = new PreviewCanvasView;
  ScrollView_RenderPreview_Visualizer = makeScrollView(&m_View, whole, ImageView_RenderPreview_Visualizer, true);
  // The canvas paints every pixel it shows itself.
  ImageView_RenderPreview_Visualizer->setAutoFillBackground(false);
  ClipView_RenderPreview_Visualizer = ScrollView_RenderPreview_Visualizer->viewport();

  ImageView_AllObjsLayer_Visualizer = makeLayerView(nullptr);
  ScrollView_AllObjsLayer_Visualizer = makeScrollView(&m_View, whole, ImageView_AllObjsLayer_Visualizer, false);
  ClipView_AllObjsLayer_Visualizer = ScrollView_AllObjsLayer_Visualizer->viewport();
  ImageView_DisappearInkLayer_Visualizer = makeLayerView(nullptr);
  ScrollView_DisappearInkLayer_Visualizer = makeScrollView(&m_View, whole, ImageView_DisappearInkLayer_Visualizer, false);
  ClipView_DisappearInkLayer_Visualizer = ScrollView_DisappearInkLayer_Visualizer->viewport();
  ImageView_PaintingObjLayer_Visualizer = makeLayerView(nullptr);
  ScrollView_PaintingObjLayer_Visualizer = makeScrollView(&m_View, whole, ImageView_PaintingObjLayer_Visualizer, false);
  ClipView_PaintingObjLayer_Visualizer = ScrollView_PaintingObjLayer_Visualizer->viewport();

  ImageView_GridLinesLayer_Visualizer = makeLayerView(&m_View);
  setFrame(ImageView_GridLinesLayer_Visualizer, whole);
  setAutoresizingMask(ImageView_GridLinesLayer_Visualizer, WidthSizable | HeightSizable);
  ImageView_MaskHighlightLayer_Visualizer = makeLayerView(&m_View);
  setFrame(ImageView_MaskHighlightLayer_Visualizer, whole);
  setAutoresizingMask(ImageView_MaskHighlightLayer_Visualizer, WidthSizable | HeightSizable);

  ImageView_VisualizerPIP = new ImageView(&m_View);
  ImageView_VisualizerPIP->setAttribute(Qt::WA_StyledBackground);
  ImageView_VisualizerPIP->setStyleSheet("background: black; border: 2px solid #C4C5CC;");
  // Opaque: its frames repaint the floating view alone, not the main picture beneath it.
  ImageView_VisualizerPIP->setAttribute(Qt::WA_OpaquePaintEvent);
  setFrame(ImageView_VisualizerPIP, {kDesignWidth - 360, 110, 320, 240});
  setAutoresizingMask(ImageView_VisualizerPIP, MinXMargin | MaxYMargin);

  Button_AdjBlack_Visualizer = makeButton(&m_View, {0, 0, 32, 32}, "Mask");
  Button_AdjTransparent_Visualizer = makeButton(&m_View, {0, 0, 32, 32}, "MaskTransparent");
  ImageView_AdjScale_Visualizer = new ImageView(&m_View);
  setFrame(ImageView_AdjScale_Visualizer, {0, 0, 32, 32});
  Button_AdjCancel_Visualizer = makeButton(&m_View, {0, 0, 32, 32}, "AdjCancel");

  // Upper bar.
  View_USide = makeBar(&m_View, {0, kDesignHeight - kUpperBarHeight, kDesignWidth, kUpperBarHeight},
                        WidthSizable | MinYMargin, "QWidget#View_USide { " + kBarStyle + " border-width: 0 0 1px 0; }");
  View_USide->setObjectName("View_USide");
  auto* appTitle = makeLabel(View_USide, {20, 14, 300, 32}, localized("App_Title"),
                             kTextStyle + " font-size: 17px; font-weight: 600;");
  setAutoresizingMask(appTitle, MaxXMargin);
  const double modeX = kDesignWidth / 2 - 94;
  Button_VisualizerMode = makeButton(View_USide, {modeX, 8, 56, 44}, "ModeVisualizer", MinXMargin | MaxXMargin);
  Button_SplitScreenMode = makeButton(View_USide, {modeX + 66, 8, 56, 44}, "ModeSplitScreen", MinXMargin | MaxXMargin);
  Button_WhiteboardMode = makeButton(View_USide, {modeX + 132, 8, 56, 44}, "ModeWhiteboard", MinXMargin | MaxXMargin);
  Button_Settings = makeButton(View_USide, {kDesignWidth - 64, 8, 44, 44}, "Settings", MinXMargin);

  // Left tool column. Its slot buttons are placed by the column layout; the connection
  // indicator stays near the top.
  View_LSide = makeBar(&m_View, {0, 0, kLSideWidth, kDesignHeight - kUpperBarHeight}, HeightSizable,
                        "QWidget#View_LSide { " + kBarStyle + " border-width: 0 1px 0 0; }");
  View_LSide->setObjectName("View_LSide");
  const double T = kColumnTopAtStart;
  const ViewRect indicator{kColumnButtonX, T + kIndicatorAboveColumnTop, kColumnButtonWidth, kColumnButtonHeight};
  Button_DeviceDisconnect = makeButton(View_LSide, indicator, "DeviceDisconnect", MinYMargin);
  Button_DeviceConnect = makeButton(View_LSide, indicator, "DeviceConnect", MinYMargin);
  Button_DeviceConnect->hide();
  ImageView_DeviceConnect = new ImageView(View_LSide);
  // Between the indicator and the upper bar, with room above it: flush against the bar's
  // border line the tip of the icon reads as cut off.
  setFrame(ImageView_DeviceConnect, {kColumnButtonX + 12, indicator.y + indicator.height + kLinkIconGap, kLinkIconSide, kLinkIconSide});
  setAutoresizingMask(ImageView_DeviceConnect, MinYMargin);
  auto slot = [&](int k) {
    return ViewRect{kColumnButtonX, T - kSlotStep * k, kColumnButtonWidth, kColumnButtonHeight};
  };
  Button_PIP = makeButton(View_LSide, slot(0), "PIP");
  Button_Mask = makeButton(View_LSide, slot(1), "Mask");
  Button_Highlight = makeButton(View_LSide, slot(2), "Highlight");
  Button_GridLines = makeButton(View_LSide, slot(3), "GridLines");
  Button_Select = makeButton(View_LSide, slot(4), "Select");
  Button_Move = makeButton(View_LSide, slot(5), "Move");
  Button_Shape = makeButton(View_LSide, slot(6), "Shape");
  Button_Pen = makeButton(View_LSide, slot(7), "Pen");
  Button_Eraser = makeButton(View_LSide, slot(8), "Eraser");
  Button_LineOption = makeButton(View_LSide, slot(9), "LineOption");
  ColorWell_ColorOption = new ColorWell(View_LSide);
  setFrame(ColorWell_ColorOption, slot(10));
  ColorWell_ColorOption->hide();
  Button_ColorOption = makeButton(View_LSide, slot(10), "ColorOption");
  // The two swatches show the drawing colour that the hidden colour well holds.
  const QString swatch = QStringLiteral("background: %1; border: 1px solid white;").arg(ColorWell_ColorOption->color().name());
  TextField_ColorOptionL2 = makeLabel(View_LSide, {kSwatchX + 5, T - 450 + 20, 9, 9}, "", swatch);
  TextField_ColorOptionL1 = makeLabel(View_LSide, {kSwatchX, T - 450 + 27, 9, 9}, "", swatch);
  TextField_ColorOptionL1->setAttribute(Qt::WA_TransparentForMouseEvents);
  TextField_ColorOptionL2->setAttribute(Qt::WA_TransparentForMouseEvents);
  Button_Text = makeButton(View_LSide, slot(10), "Text");
  Button_Text->hide();
  Button_ClearAll = makeButton(View_LSide, slot(11), "ClearAll");
  Button_LSide_ArrowLeft = makeButton(&m_View, {kLSideWidth, kDesignHeight / 2 - 20, 16, 40}, "ArrowLeft", MinYMargin | MaxYMargin);
  Button_LSide_ArrowRight = makeButton(&m_View, {0, kDesignHeight / 2 - 20, 16, 40}, "ArrowRight", MinYMargin | MaxYMargin);
  Button_LSide_ArrowRight->hide();

  // Expand panels beside their tool buttons.
  View_LSide_MaskExpand = makeView(&m_View, {kExpandX, slot(1).y - 5, 104, 50}, AutoresizeNone, kPanelStyle);
  Button_LSide_Mask = makeButton(View_LSide_MaskExpand, {6, 5, 42, 40}, "Mask");
  Button_LSide_MaskTransparent = makeButton(View_LSide_MaskExpand, {56, 5, 42, 40}, "MaskTransparent");
  View_LSide_HighlightExpand = makeView(&m_View, {kExpandX, slot(2).y - 5, 104, 50}, AutoresizeNone, kPanelStyle);
  Button_LSide_HighlightCircle = makeButton(View_LSide_HighlightExpand, {6, 5, 42, 40}, "HighlightCircle");
  Button_LSide_Highlight = makeButton(View_LSide_HighlightExpand, {56, 5, 42, 40}, "Highlight");
  View_LSide_GridLinesExpand = makeView(&m_View, {kExpandX, slot(3).y - 157, 110, 206}, AutoresizeNone, kPanelStyle);
  {
    KWZRAnswerButton** grid[] = {&Button_LSide_GridLines_None,  &Button_LSide_GridLines_Horizontal,
                                 &Button_LSide_GridLines_Vertical, &Button_LSide_GridLines_3x3,
                                 &Button_LSide_GridLines_4x4,   &Button_LSide_GridLines_8x8,
                                 &Button_LSide_GridLines_16x16, &Button_LSide_GridLines_32x32};
    for (int i = 0; i < 8; ++i) *grid[i] = makeButton(View_LSide_GridLinesExpand, {6, 206 - 7 - 24.0 * (i + 1), 98, 24}, nullptr);
  }
  View_LSide_ShapeExpand = makeView(&m_View, {kExpandX, slot(6).y - 5, 10 * 46 + 8, 50}, AutoresizeNone, kPanelStyle);
  {
    const std::pair<KWZRAnswerButton**, const char*> shapes[] = {
        {&Button_LSide_Shape_SquareLine, "ShapeSquareLine"},     {&Button_LSide_Shape_Square, "ShapeSquare"},
        {&Button_LSide_Shape_RoundLine, "ShapeRoundLine"},       {&Button_LSide_Shape_Round, "ShapeRound"},
        {&Button_LSide_Shape_TriangleLine, "ShapeTriangleLine"}, {&Button_LSide_Shape_Triangle, "ShapeTriangle"},
        {&Button_LSide_Shape_Line, "ShapeLine"},                 {&Button_LSide_Shape_DottedLine, "ShapeDottedLine"},
        {&Button_LSide_Shape_SingleArrow, "ShapeSingleArrow"},   {&Button_LSide_Shape_DoubleArrow, "ShapeDoubleArrow"}};
    for (int i = 0; i < 10; ++i) *shapes[i].first = makeButton(View_LSide_ShapeExpand, {6.0 + 46 * i, 5, 42, 40}, shapes[i].second);
  }
  View_LSide_PenExpand = makeView(&m_View, {kExpandX, slot(7).y - 107, 190, 156}, AutoresizeNone, kPanelStyle);
  Button_LSide_Pen_SmoothPen = makeButton(View_LSide_PenExpand, {6, 112, 178, 38}, "PenSmooth");
  Button_LSide_Pen_HighlighterPen = makeButton(View_LSide_PenExpand, {6, 74, 178, 38}, "PenHighlighter");
  Button_LSide_Pen_DisappearInk = makeButton(View_LSide_PenExpand, {6, 36, 178, 38}, "PenDisappearInk");
  for (KWZRAnswerButton* pen : {Button_LSide_Pen_SmoothPen, Button_LSide_Pen_HighlighterPen, Button_LSide_Pen_DisappearInk})
    pen->setImagePosition(KWZRAnswerButton::ImagePosition::ImageLeft);
  PopUpButton_LSide_Pen_DisappearInk = new QComboBox(View_LSide_PenExpand);
  setFrame(PopUpButton_LSide_Pen_DisappearInk, {36, 6, 148, 26});
  View_LSide_EraserExpand = makeView(&m_View, {kExpandX, slot(8).y - 35, 220, 80}, AutoresizeNone, kPanelStyle);
  Label_LSide_Eraser = makeLabel(View_LSide_EraserExpand, {12, 46, 150, 24}, "", kTextStyle);
  TextField_LSide_Eraser = makeLabel(View_LSide_EraserExpand, {168, 46, 40, 24}, "", kTextStyle);
  TextField_LSide_Eraser->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Slider_LSide_Eraser = makeSlider(View_LSide_EraserExpand, {12, 12, 196, 26});
  View_LSide_LineOptionExpand = makeView(&m_View, {kExpandX, slot(9).y - 35, 220, 80}, AutoresizeNone, kPanelStyle);
  Label_LSide_LineOption = makeLabel(View_LSide_LineOptionExpand, {12, 46, 150, 24}, "", kTextStyle);
  TextField_LSide_LineOption = makeLabel(View_LSide_LineOptionExpand, {168, 46, 40, 24}, "", kTextStyle);
  TextField_LSide_LineOption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Slider_LSide_LineOption = makeSlider(View_LSide_LineOptionExpand, {12, 12, 196, 26});
  for (QWidget* panel : {View_LSide_MaskExpand, View_LSide_HighlightExpand, View_LSide_GridLinesExpand, View_LSide_ShapeExpand,
                         View_LSide_PenExpand, View_LSide_EraserExpand, View_LSide_LineOptionExpand})
    panel->hide();

  // Output panel, at the right edge between the bars.
  const double rsideHeight = kDesignHeight - kUpperBarHeight - 40 - 100;
  View_RSide = makeBar(&m_View, {kDesignWidth - kRSideWidth, 100, kRSideWidth, rsideHeight}, MinXMargin | HeightSizable,
                        "QWidget#View_RSide { " + kBarStyle + " border-width: 0 0 0 1px; }");
  View_RSide->setObjectName("View_RSide");
  ScrollView_Output = makeView(View_RSide, {24, 62, kRSideWidth - 36, rsideHeight - 74}, WidthSizable | HeightSizable,
                               "background: white; border: 1px solid #C4C5CC;");
  TableView_Output = new QTableView(ScrollView_Output);
  TableView_Output->setGeometry(ScrollView_Output->rect().adjusted(1, 1, -1, -1));
  setAutoresizingMask(TableView_Output, WidthSizable | HeightSizable);
  TableView_Output->horizontalHeader()->hide();
  TableView_Output->verticalHeader()->hide();
  TableView_Output->horizontalHeader()->setStretchLastSection(true);
  TableView_Output->setShowGrid(false);
  TableView_Output->setIconSize(QSize(48, 36));
  TableView_Output->setSelectionBehavior(QAbstractItemView::SelectRows);
  TableView_Output->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TableView_Output->setStyleSheet("border: none;");
  Button_Output = makeTitledButton(View_RSide, {24, 12, (kRSideWidth - 48) / 2, 38}, "", MaxXMargin);
  Button_Open = makeTitledButton(View_RSide, {36 + (kRSideWidth - 48) / 2, 12, (kRSideWidth - 48) / 2, 38}, "", MinXMargin);
  Button_RSide_ArrowRight = makeButton(View_RSide, {2, rsideHeight / 2 - 20, 16, 40}, "ArrowRight", MinYMargin | MaxYMargin);
  View_RSide->hide();
  Button_RSide_ArrowLeft = makeButton(&m_View, {kDesignWidth - 16, kDesignHeight / 2 - 20, 16, 40}, "ArrowLeft",
                                      MinXMargin | MinYMargin | MaxYMargin);

  // Bottom bar, centred at the bottom, and its function panel above it.
  const double bsideX = (kDesignWidth - kBSideWidth) / 2;
  View_BSide = makeView(&m_View, {bsideX, 16, kBSideWidth, 76}, MinXMargin | MaxXMargin | MaxYMargin,
                        "QWidget#View_BSide { " + kPanelStyle + " border-radius: 16px; }");
  View_BSide->setObjectName("View_BSide");
  Button_Snapshot = makeButton(View_BSide, {(kBSideWidth - 64) / 2, 6, 64, 64}, "Snapshot");
  Button_Record = makeButton(View_BSide, {(kBSideWidth - 64) / 2, 6, 64, 64}, "Record");
  Button_Record->hide();
  Button_StopRecord = makeButton(View_BSide, {(kBSideWidth - 64) / 2, 6, 64, 64}, "StopRecord");
  Button_StopRecord->hide();
  Button_BSideExpand = makeButton(View_BSide, {kBSideWidth - 44, 22, 32, 32}, "ArrowUp");
  View_BSide_Expand = makeView(&m_View, {bsideX, 100, kBSideWidth, 56}, MinXMargin | MaxXMargin | MaxYMargin, kPanelStyle);
  Button_FuncExpand_Snapshot = makeTitledButton(View_BSide_Expand, {8, 8, kBSideWidth / 2 - 12, 40}, "");
  Button_FuncExpand_Record = makeTitledButton(View_BSide_Expand, {kBSideWidth / 2 + 4, 8, kBSideWidth / 2 - 12, 40}, "");
  View_BSide_Expand->hide();

  // Over the picture, just below the upper bar.
  const double belowBar = kDesignHeight - kUpperBarHeight - kGapBelowUpperBar;
  Button_Menu_Visualizer = makeButton(&m_View, {kLSideWidth + 15, belowBar - 48, 48, 48}, "MenuVisualizer", MinYMargin);
  View_RecordingDuration = makeView(&m_View, {(kDesignWidth - 160) / 2, belowBar - 36, 160, 36},
                                    MinXMargin | MaxXMargin | MinYMargin,
                                    "background: rgba(30, 31, 34, 200); border-radius: 8px;");
  auto* dot = makeLabel(View_RecordingDuration, {14, 13, 10, 10}, "", "background: #E5484D; border-radius: 5px;");
  dot->setAttribute(Qt::WA_TransparentForMouseEvents);
  Label_RecordingDuration = makeLabel(View_RecordingDuration, {32, 4, 120, 28}, "00:00:00",
                                      "color: white; background: transparent; font-size: 16px; font-weight: 600;");

  ProgressIndicator_Waiting = new SpinningIndicator(&m_View);
  setFrame(ProgressIndicator_Waiting, {(kDesignWidth - 64) / 2, (kDesignHeight - 64) / 2, 64, 64});
}

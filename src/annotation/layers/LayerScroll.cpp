/*
 * Converts between positions whose y axis points up from the lower edge and Qt widgets and scroll
 * bars, which count down from the top. Two functions compute centred origins, others apply an
 * origin to a scroll bar or a widget or read it back, and showCanvasOneToOne runs the full
 * sequence for a canvas of a new size. Fractions are cut off when an origin is applied.
 */
#include "annotation/layers/LayerScroll.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

// A canvas of 1000 in a clip of 800 gives 100; one of 600 gives -100, which the scroll bar later
// limits to its range.
ClipOrigin centredClipOrigin(int canvasWidth, int canvasHeight, int clipWidth, int clipHeight) {
  return {(canvasWidth - clipWidth) * 0.5, (canvasHeight - clipHeight) * 0.5};
}

// A document of 600 x 400 in a clip of 800 x 600 gives (100, -100): y is negative because
// placeClipView subtracts it, which moves the widget down. A side that fills the clip stays at 0.
ClipOrigin clipViewFrameOrigin(int documentWidth, int documentHeight, int clipWidth, int clipHeight) {
  ClipOrigin origin;
  if (documentWidth < clipWidth) origin.x = (clipWidth - documentWidth) * 0.5;
  if (documentHeight < clipHeight) origin.y = (documentHeight - clipHeight) * 0.5;
  return origin;
}

namespace {

int documentHeight(const QScrollArea* scrollView) {
  const QWidget* document = scrollView->widget();
  return document ? document->height() : 0;
}

}  // namespace

void scrollClipViewTo(QScrollArea* scrollView, ClipOrigin origin) {
  if (!scrollView) return;
  const int viewportHeight = scrollView->viewport()->height();
  scrollView->horizontalScrollBar()->setValue(static_cast<int>(origin.x));
  // The bounds origin is the clip view's lower edge; the scroll bar counts its upper edge
  // from the document's top.
  const int fromTop = documentHeight(scrollView) - static_cast<int>(origin.y) - viewportHeight;
  // With a document 1000 high, a viewport of 600 and origin y 100, the value is 300; origin y 0
  // gives 400, the bottom of the document.
  scrollView->verticalScrollBar()->setValue(fromTop);
}

// Inverse of scrollClipViewTo, but it returns where the scroll bars really stand, after truncation
// and limiting.
ClipOrigin clipViewBoundsOrigin(const QScrollArea* scrollView) {
  if (!scrollView || !scrollView->widget()) return {};
  const int viewportHeight = scrollView->viewport()->height();
  const int fromTop = scrollView->verticalScrollBar()->value();
  return {static_cast<double>(scrollView->horizontalScrollBar()->value()),
          static_cast<double>(documentHeight(scrollView) - fromTop - viewportHeight)};
}

void placeClipView(QWidget* clipView, ClipOrigin origin) {
  if (!clipView) return;
  const QWidget* parent = clipView->parentWidget();
  // Without a parent the view's own height is used, so the heights cancel and y becomes -origin.y.
  const int parentHeight = parent ? parent->height() : clipView->height();
  const QPoint topLeft(static_cast<int>(origin.x), parentHeight - static_cast<int>(origin.y) - clipView->height());
  if (clipView->pos() != topLeft) clipView->move(topLeft);
}

void placeClipViewForDocument(const QScrollArea* scrollView, QWidget* clipView) {
  if (!scrollView || !clipView) return;
  const QWidget* document = scrollView->widget();
  // A missing document counts as 0 x 0, which shifts the view by half its own size.
  const int width = document ? document->width() : 0, height = document ? document->height() : 0;
  placeClipView(clipView, clipViewFrameOrigin(width, height, clipView->width(), clipView->height()));
}

void showCanvasOneToOne(QScrollArea* scrollView, QWidget* clipView, QWidget* documentView, int width, int height,
                        int clipWidth, int clipHeight) {
  if (!scrollView || !documentView) return;
  const QSize oldSize = documentView->size();
  documentView->resize(width, height);
  // A hidden document gets its resize event only when shown; the scroll view sizes its scroll
  // bars from that event, so it is delivered now.
  if (!documentView->isVisible()) {
    QResizeEvent resized(documentView->size(), oldSize);
    QCoreApplication::sendEvent(documentView, &resized);
  }
  if (scrollView->widget() != documentView) {
    // A resizable widget would be fitted to the viewport by the scroll area and lose the canvas
    // size. setWidget also takes ownership of documentView and deletes the widget it replaces.
    scrollView->setWidgetResizable(false);
    scrollView->setWidget(documentView);
  }
  placeClipViewForDocument(scrollView, clipView);
  // Scrolling comes last because the scroll bars limit the value to a range that depends on the
  // new document size.
  scrollClipViewTo(scrollView, centredClipOrigin(width, height, clipWidth, clipHeight));
}

#pragma once
class QScrollArea;
class QWidget;

// The canvas views (the preview and the three canvas layers) scroll together. Their positions
// are told as the clip view's bounds origin, origin bottom-left and y up, as the annotation code
// measures document points; the scroll bars count from the top.

struct ClipOrigin {
  double x = 0, y = 0;
};

// The bounds origin that puts the canvas centre in the middle of a clip view of the current
// clip-view size: ((canvas width - Wc) x 0.5, (canvas height - Hc) x 0.5).
ClipOrigin centredClipOrigin(int canvasWidth, int canvasHeight, int clipWidth, int clipHeight);

// Where a clip view goes in its scroll view for a document of that size: x (clip - document) / 2
// when the document is narrower, y (document - clip) / 2 when it is lower (the other way round
// from x), else 0.
ClipOrigin clipViewFrameOrigin(int documentWidth, int documentHeight, int clipWidth, int clipHeight);

// Scrolls the scroll view so that its clip view's bounds origin is origin (whole points;
// fractions are dropped).
void scrollClipViewTo(QScrollArea* scrollView, ClipOrigin origin);

// The clip view's bounds origin of a scroll view, y up; (0, 0) when there is none.
ClipOrigin clipViewBoundsOrigin(const QScrollArea* scrollView);

// Moves a clip view in its scroll view so that its lower-left corner lies at origin.
void placeClipView(QWidget* clipView, ClipOrigin origin);

// Places the clip view by clipViewFrameOrigin for the scroll view's current document.
void placeClipViewForDocument(const QScrollArea* scrollView, QWidget* clipView);

// The one-to-one display of every canvas view (the preview and the three canvas layers): the
// document view takes the canvas size (width x height) and becomes the scroll view's document,
// the clip view is placed, and the canvas centre is scrolled to the middle of a clip view of the
// current clip-view size (clipWidth x clipHeight).
void showCanvasOneToOne(QScrollArea* scrollView, QWidget* clipView, QWidget* documentView, int width, int height,
                        int clipWidth, int clipHeight);

// How the controllers reach each other through the main view: each answer of a host interface
// goes to the controller that owns what is asked, and the view's button events go to drawing.
#include <QEvent>
#include <QMouseEvent>

#include "annotation/drawing/DrawingController.h"
#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/preview/PreviewController.h"
#include "platform/ui/ViewGeometry.h"
#include "workspace/browser/OutputBrowserController.h"
#include "workspace/layout/LayoutController.h"

// Only raises a flag; nothing is drawn during this call.
void MainViewController::requestFirstRender() { m_Preview->is1stRenderPreview = true; }
void MainViewController::display_ProgressIndicator_Waiting() { m_Layout->display_ProgressIndicator_Waiting(); }
void MainViewController::hidden_ProgressIndicator_Waiting() { m_Layout->hidden_ProgressIndicator_Waiting(); }
void MainViewController::display_LSide_DeviceConnect() { m_Layout->display_LSide_DeviceConnect(); }
void MainViewController::display_LSide_DeviceDisconnect() { m_Layout->display_LSide_DeviceDisconnect(); }
// The picture and the side panel belong to different controllers, so losing the camera has to be
// told to both.
void MainViewController::display_NoCamera() {
  m_Preview->showNoPicture();
  m_Layout->display_LSide_DeviceDisconnect();
}
void MainViewController::enable_Button_LSide_PIP() { m_Layout->enable_Button_LSide_PIP(); }
void MainViewController::disable_Button_LSide_PIP() { m_Layout->disable_Button_LSide_PIP(); }

int MainViewController::clipViewWidth() const { return m_Layout->nCurrent_ClipViewW_Visualizer; }
int MainViewController::clipViewHeight() const { return m_Layout->nCurrent_ClipViewH_Visualizer; }

ViewGeometry MainViewController::annotationViewGeometry() const { return m_Preview->annotationViewGeometry(); }
bool MainViewController::isDocumentPointInPicture(Point2D d) const { return m_Preview->isDocumentPointInPicture(d); }
// Copies the rectangle first, so the four numbers come from one reading, then carries them over
// unchanged into the document's type.
DocumentRect MainViewController::pictureRectInDocument() const {
  const CanvasRect r = m_Preview->rectRenderStream_Visualizer;
  return {r.x, r.y, r.width, r.height};
}
bool MainViewController::isVisualizerPIPShown() const { return m_Capture->isVisualizerPIP_ON; }
bool MainViewController::update_View_USideForPointer(QPointF point_oc) {
  return m_Layout->update_View_USideForPointer(point_oc);
}

// The location is handed on as the event gives it, whereas the mouse handlers below convert theirs
// with viewPoint first.
void MainViewController::trackingAreaEvent(const platform::TrackingArea::Event& event) {
  using platform::TrackingArea;
  switch (event.type) {
    case TrackingArea::EventType::Entered: m_Drawing->mouseEntered(event.locationInView); break;
    case TrackingArea::EventType::Exited: m_Drawing->mouseExited(event.locationInView); break;
    case TrackingArea::EventType::Moved: m_Drawing->mouseMoved(event.locationInView); break;
  }
}

// Starts the gesture that the move and release handlers continue. Other buttons go to QWidget,
// whose default leaves the event ignored so that a parent can have it.
void MainViewController::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  m_Drawing->primaryButtonPressed(platform::viewPoint(this, event->position()));
}

// A drag needs both tests: drawing must still hold a press, and the left button must be down now.
// It asks buttons(), since button() is always NoButton in a move event.
void MainViewController::mouseMoveEvent(QMouseEvent* event) {
  if (!m_Drawing->isMouseButtonHeld() || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  event->accept();
  m_Drawing->primaryButtonDragged(platform::viewPoint(this, event->position()));
}

// Asks button(), the one that caused the event, because buttons() no longer contains a button just
// released. A release without a press known to drawing, for example after mouseGestureLost, goes
// to QWidget.
void MainViewController::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_Drawing->isMouseButtonHeld()) return QWidget::mouseReleaseEvent(event);
  event->accept();
  m_Drawing->primaryButtonReleased(platform::viewPoint(this, event->position()));
}

// ActivationChange comes when the window gains activity as well as when it loses it;
// isActiveWindow() tells them apart, so only the loss ends a gesture.
void MainViewController::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A window that stops being active during a drag never sees that drag's release.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) m_Drawing->mouseGestureLost();
}

void MainViewController::notify_Update_GeneralSetting_Output() { outputBrowser->notify_Update_GeneralSetting_Output(); }
// Snapshots, finished recordings and recovered captures all reach the output list through here, so
// outputBrowser must exist before any of them reports.
void MainViewController::update_TableView_Output() { outputBrowser->update_TableView_Output(); }

// The preview controller's life, and what the annotations read of the shown picture.
#include "camera/preview/PreviewController.h"

#include "annotation/layers/LayerScroll.h"
#include "camera/capture/CaptureController.h"
#include "platform/foundation/ResourceBundle.h"
#include "state/GlobalVar.h"

PreviewController::PreviewController(CaptureController& capture, DrawingController& drawing, PreviewViews views,
                                     PreviewHost& host)
    : m_Capture(capture), m_Drawing(drawing), m_Views(views), m_Host(host) {
  if (auto path = platform::ResourceBundle::pathForResource("Black_640x480", "png"))
    ciImageV_Black640x480 = QImage(QString::fromStdString(*path));
}

// No view command may reach a controller that is going away.
PreviewController::~PreviewController() { m_ViewCommandObservers.clear(); }

ViewGeometry PreviewController::annotationViewGeometry() const {
  const CanvasGeometry canvas = ciImageV_RenderPreviewCombineBlack;
  const ClipOrigin origin = clipViewBoundsOrigin(m_Views.ScrollView_RenderPreview_Visualizer);
  ViewGeometry view;
  view.clipViewW = m_Host.clipViewWidth();
  view.clipViewH = m_Host.clipViewHeight();
  view.streamW = canvas.picture.width;
  view.streamH = canvas.picture.height;
  view.canvasW = canvas.width;
  view.canvasH = canvas.height;
  view.scrollOrigin = {origin.x, origin.y};
  // The turn applied to the picture: none when the camera turns its own picture. Objects record
  // it so that re-mapping them un-turns exactly what was turned.
  view.indexOfRotate = m_Capture.isSupportSWRotate_Visualizer
                           ? GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer_backup.load()
                           : 0;
  return view;
}

bool PreviewController::isDocumentPointInPicture(Point2D d) const {
  const CanvasRect picture = rectRenderStream_Visualizer;
  return picture.contains(d.x, d.y);
}

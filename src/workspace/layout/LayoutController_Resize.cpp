// What the main view does once a resize of its window has settled.
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/SpinningIndicator.h"
#include "platform/ui/TrackingArea.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/layout/MainViewLayoutMetrics.h"

using platform::TrackingArea;

// Brings the main view into line with its settled window size: it replaces the pointer tracking
// area, records the clip view's size, then moves the spinner and the tool column. The size fields
// must be written before the last two steps, because both the spinner origin and
// update_LSideButtonPos read them rather than the widget.
void LayoutController::mainViewWindowDidEndLiveResize() {
  GlobalVar& g = GlobalVar::sharedInstance();
  // The former area comes off before its replacement goes on, so the view does not keep one built
  // for the old size.
  if (std::shared_ptr<TrackingArea> old = g.trackingArea_For_View_USide.get()) old->removeFrom(&m_View);
  auto area = std::make_shared<TrackingArea>(
      platform::ViewRect{0, 0, double(m_View.width()), double(m_View.height())},
      TrackingArea::MouseEnteredAndExited | TrackingArea::MouseMoved | TrackingArea::ActiveInKeyWindow |
          TrackingArea::InVisibleRect,
      [this](const TrackingArea::Event& event) { m_Host.trackingAreaEvent(event); });
  // Storing the area in the shared state is what lets the next resize find it and detach it.
  g.trackingArea_For_View_USide = area;
  area->addTo(&m_View);

  // Widgets have whole-pixel frames already; the truncation is what the clip size means.
  nCurrent_ClipViewW_Visualizer = static_cast<int>(ClipView_RenderPreview_Visualizer->width());
  nCurrent_ClipViewH_Visualizer = static_cast<int>(ClipView_RenderPreview_Visualizer->height());
  platform::systemLog(
      platform::format("<* Current ClipView %d x %d *>", nCurrent_ClipViewW_Visualizer.load(), nCurrent_ClipViewH_Visualizer.load()));

  platform::setFrameOrigin(ProgressIndicator_Waiting,
                           layout::spinnerOrigin(nCurrent_ClipViewW_Visualizer, nCurrent_ClipViewH_Visualizer,
                                                 QSizeF(ProgressIndicator_Waiting->size())));
  update_LSideButtonPos();
}

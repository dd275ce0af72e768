// The start state of the main view's widgets, set once by the main view's start-up.
#include "platform/ui/ImageView.h"
#include "platform/ui/SpinningIndicator.h"
#include "state/GlobalVar.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/output/FindMyOutput.h"

namespace {

// The colour the spinner's colour filter gives every pixel.
const QColor kSpinnerTint = QColor::fromRgbF(0.1764f, 0.5411f, 0.9098f);

}  // namespace

void LayoutController::prepareViewsAtStartUp() {
  ImageView_VisualizerPIP->hide();
  View_RecordingDuration->hide();

  ProgressIndicator_Waiting->setTint(kSpinnerTint);
  ProgressIndicator_Waiting->startAnimation();
  ProgressIndicator_Waiting->hide();

  GlobalVar& g = GlobalVar::sharedInstance();
  if (!g.myOutput.get()) g.myOutput = std::make_shared<FindMyOutput>();
  g.myOutput.get()->findFilesIn(g.stringOfPath_Output.get());
}

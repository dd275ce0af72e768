// Committed annotations through the frame path: a 600 x 400 picture in a 1000 x 800 clip view,
// first one-to-one (canvas 1600 x 1200, the picture's top-left corner at canvas (500, 400)), with
// a filled red box over picture points (10, 20) to (110, 70). Each view change is applied by the
// next frame, which re-maps the box and draws it again on the rebuilt layer.
#include <gtest/gtest.h>

#include "FramePathFixture.h"
#include "annotation/drawing/DrawingController.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/model/ObjType.h"
#include "annotation/model/PaintObjFactory.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideo.h"
#include "camera/preview/PreviewController.h"
#include "state/GlobalVar.h"
#include "workspace/layout/LayoutController.h"

namespace {

const cv::Vec4b kRedPixel(255, 0, 0, 255);

class AnnotationsFollowTheView : public FramePathFixture {
 protected:
  void SetUp() override {
    FramePathFixture::SetUp();
    view->drawing().annotation = AnnotationState();
    view->drawing().annotation.resetAtStartUp();
    configure(1000, 800, 600, 400);
    GlobalVar::sharedInstance().nPreviewStatus_Visualizer = PreviewStatus_1by1;
    deliverFrame();
    ASSERT_EQ(shownCanvas().width, 1600);
    ASSERT_EQ(shownCanvas().height, 1200);
  }

  void TearDown() override {
    view->drawing().annotation = AnnotationState();
    view->drawing().annotation.resetAtStartUp();
    GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer = 0;
    FramePathFixture::TearDown();
  }

  void deliverFrame() { deliver(frame(600, 400, cv::Scalar(200, 200, 200))); }

  // The box as the Shape tool commits it: made with the view's stamp of this moment.
  MyPaintObjRef commitBox() {
    auto box = makeShapeObj(view->annotationViewGeometry(), ObjType_Square, 6, {1, 0, 0, 1}, {}, true);
    box->fX1_cv = box->fApex1x_cv = box->fApex4x_cv = 510;
    box->fY1_cv = box->fApex1y_cv = box->fApex2y_cv = 420;
    box->fX2_cv = box->fApex2x_cv = box->fApex3x_cv = 610;
    box->fY2_cv = box->fApex3y_cv = box->fApex4y_cv = 470;
    view->drawing().annotation.arrayPaintObjs.push_back(box);
    view->drawing().draw_AllPaintObjs();
    return box;
  }

  void zoomTo(float zoom) {
    GlobalVar& g = GlobalVar::sharedInstance();
    g.nPreviewStatus_Visualizer = PreviewStatus_Zoom;
    g.fZoomValue_Visualizer = zoom;
    view->preview().is1stRenderPreview = true;
    deliverFrame();
  }

  static cv::Vec4b committedAt(int x, int y) { return matAllPaintObjsLayer.get().at<cv::Vec4b>(y, x); }
};

}  // namespace

TEST_F(AnnotationsFollowTheView, AZoomFromOneToTwoMovesAndRedrawsTheBoxOnThePicture) {
  const MyPaintObjRef box = commitBox();
  ASSERT_EQ(committedAt(550, 440), kRedPixel);

  zoomTo(2.0f);
  ASSERT_EQ(shownCanvas().width, 2200);
  // 10 right of and 20 below the corner becomes 20 and 40: canvas (520, 440) to (720, 540).
  EXPECT_EQ(box->fApex1x_cv, 520);
  EXPECT_EQ(box->fApex1y_cv, 440);
  EXPECT_EQ(box->fApex3x_cv, 720);
  EXPECT_EQ(box->fApex3y_cv, 540);
  EXPECT_EQ(box->nThickness, 6);
  EXPECT_EQ(box->nStreamW_withBlack, 2200);
  EXPECT_EQ(matAllPaintObjsLayer.get().cols, 2200);
  EXPECT_EQ(committedAt(700, 530), kRedPixel);
  EXPECT_EQ(committedAt(515, 430)[3], 0) << "nothing is left where the box was";

  // And back to one-to-one.
  GlobalVar::sharedInstance().nPreviewStatus_Visualizer = PreviewStatus_1by1;
  deliverFrame();
  EXPECT_EQ(box->fApex1x_cv, 510);
  EXPECT_EQ(box->fApex3y_cv, 470);
  EXPECT_EQ(committedAt(550, 440), kRedPixel);
}

TEST_F(AnnotationsFollowTheView, AHalfTurnKeepsTheCanvasAndShowsTheBoxWhereItWent) {
  view->capture().isSupportSWRotate_Visualizer = true;
  const MyPaintObjRef box = commitBox();
  GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer = 2;
  deliverFrame();
  ASSERT_EQ(shownCanvas().width, 1600);
  ASSERT_EQ(shownCanvas().height, 1200);
  // Picture (10, 20)-(110, 70) turned half round is (490, 330)-(590, 380).
  EXPECT_EQ(box->fApex1x_cv, 1090);
  EXPECT_EQ(box->fApex1y_cv, 780);
  EXPECT_EQ(box->indexOfRotate, 2);
  EXPECT_EQ(committedAt(1040, 750), kRedPixel);
  EXPECT_EQ(committedAt(550, 440)[3], 0);
}

TEST_F(AnnotationsFollowTheView, ACameraThatTurnsItsOwnPictureHasItsObjectsMovedButNeverTurned) {
  auto camera = std::make_shared<MyVideo>();
  camera->strEU_Class = "R7N";
  GlobalVar::sharedInstance().mySelectedVideo_Visualizer = camera;
  view->capture().isSupportSWRotate_Visualizer = false;
  GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer = 1;
  deliverFrame();  // the camera turns: nothing to do here

  const MyPaintObjRef box = commitBox();
  EXPECT_EQ(box->indexOfRotate, 0) << "no turn was applied to the picture it was drawn on";
  zoomTo(2.0f);
  EXPECT_EQ(box->fApex1x_cv, 520);
  EXPECT_EQ(box->fApex1y_cv, 440);
  EXPECT_EQ(box->indexOfRotate, 0);
  GlobalVar::sharedInstance().nPreviewStatus_Visualizer = PreviewStatus_1by1;
  deliverFrame();
  EXPECT_EQ(box->fApex1x_cv, 510) << "the next change leaves it on the same place of the picture";
  EXPECT_EQ(box->fApex1y_cv, 420);
  EXPECT_EQ(committedAt(550, 440), kRedPixel);
}

TEST_F(AnnotationsFollowTheView, WithTheRecordFunctionShownObjectsStayAsTheyAre) {
  const MyPaintObjRef box = commitBox();
  GlobalVar::sharedInstance().nFuncExpandSelected = 3;
  zoomTo(2.0f);
  EXPECT_EQ(box->fApex1x_cv, 510);
  EXPECT_EQ(box->nStreamW, 600);
}

TEST_F(AnnotationsFollowTheView, APictureTurnedInSoftwareTurnsItsObjectsWhateverTheCameraClass) {
  // A camera of the class that can turn itself, but without that feature: the frame path turns it.
  auto camera = std::make_shared<MyVideo>();
  camera->strEU_Class = "R7N";
  GlobalVar::sharedInstance().mySelectedVideo_Visualizer = camera;
  view->capture().isSupportSWRotate_Visualizer = true;
  const MyPaintObjRef box = commitBox();
  GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer = 1;
  deliverFrame();
  // Picture (10, 20) turned a quarter clockwise in 400 x 600 is (380, 10): canvas (880, 410).
  EXPECT_EQ(box->fApex1x_cv, 880);
  EXPECT_EQ(box->fApex1y_cv, 410);
  EXPECT_EQ(box->indexOfRotate, 1);
  EXPECT_EQ(committedAt(860, 450), kRedPixel);
}

// The main view's recorder, made at load with what it needs of capture and preview; the bottom
// bar starts and stops it, the frame path feeds it, a lost camera ends its movie.
#include <QLabel>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/preview/PreviewController.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/StringFormat.h"
#include "state/GlobalVar.h"
#include "workspace/layout/LayoutController.h"

void MainViewController::installRecorder() {
  m_Recorder = std::make_unique<MovieRecorder>(MovieRecorder::Dependencies{
      .lock = m_Preview->m_Lock,
      .writeState = m_Capture->writeState,
      .writingQueue = m_Capture->m_WritingQueue,
      .strRecordingTempMOVFilePath = strRecordingTempMOVFilePath,
      .strRecordingTempMP4FilePath = strRecordingTempMP4FilePath,
      .currentRequest =
          [this] {
            GlobalVar& g = GlobalVar::sharedInstance();
            RecordingRequest request;
            if (const std::shared_ptr<MyVideoFormat> format = g.mySelectedVideoFormat_Visualizer; format) {
              request.formatWidth = format->width;
              request.formatHeight = format->height;
            }
            request.softwareRotate = m_Capture->isSupportSWRotate_Visualizer;
            request.rotateIndex = g.indexOfSelectedRotate_Visualizer;
            request.outputFormat = platform::intValue(g.strSettings_Recording_OutputFormat_Current.get());
            request.videoQuality = platform::intValue(g.strSettings_Recording_VideoQuality_Current.get());
            request.withVideo = m_Capture->hasVideo;
            request.withAudio = m_Capture->hasAudio &&
                                platform::intValue(g.strSettings_Recording_EnableMicrophone_Current.get()) != 0;
            return request;
          },
      // The bottom bar names the movie when Record is pressed.
      .outputVideoFilePath = [this](int) { return strRecordingOutputFilePath; },
      .showDuration =
          [this](const std::string& text) { m_Layout->Label_RecordingDuration->setText(QString::fromStdString(text)); },
      .update_TableView_Output = [this] { update_TableView_Output(); },
  });
  m_Preview->setRecorder(m_Recorder.get());
  m_Capture->setRecorder(m_Recorder.get());
}

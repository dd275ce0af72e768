// The main view's recorder, made at load with what it needs of the view; the bottom bar starts
// and stops it.
#include <QLabel>

#include "app/GlobalVar.h"
#include "app/MainViewController.h"
#include "camera/MyVideoFormat.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/StringFormat.h"

void MainViewController::installRecorder() {
  m_Recorder = std::make_unique<MovieRecorder>(MovieRecorder::Dependencies{
      .lock = m_Lock,
      .writeState = writeState,
      .writingQueue = m_WritingQueue,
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
            request.softwareRotate = isSupportSWRotate_Visualizer;
            request.rotateIndex = g.indexOfSelectedRotate_Visualizer;
            request.outputFormat = platform::intValue(g.strSettings_Recording_OutputFormat_Current.get());
            request.videoQuality = platform::intValue(g.strSettings_Recording_VideoQuality_Current.get());
            request.withVideo = hasVideo;
            request.withAudio =
                hasAudio && platform::intValue(g.strSettings_Recording_EnableMicrophone_Current.get()) != 0;
            return request;
          },
      // The bottom bar names the movie when Record is pressed.
      .outputVideoFilePath = [this](int) { return strRecordingOutputFilePath; },
      .showDuration = [this](const std::string& text) { Label_RecordingDuration->setText(QString::fromStdString(text)); },
      .update_TableView_Output = [this] { update_TableView_Output(); },
  });
}

// The main view's recorder: made at load with what it needs of the view, and the Record and Stop
// buttons' actions.
#include <QLabel>

#include "app/GlobalVar.h"
#include "app/MainViewController.h"
#include "camera/MyVideoFormat.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/StringFormat.h"
#include "workspace/FindMyOutput.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/OutputTableModel.h"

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
      .outputVideoFilePath =
          [this](int outputFormat) { return recordingOutputPath ? recordingOutputPath(outputFormat) : std::string(); },
      .showDuration = [this](const std::string& text) { Label_RecordingDuration->setText(QString::fromStdString(text)); },
      .update_TableView_Output =
          [this] {
            GlobalVar& g = GlobalVar::sharedInstance();
            if (auto output = g.myOutput.get()) output->findFilesIn(g.stringOfPath_Output.get());
            tableModel_Output->reloadData();
          },
  });

  Button_Record->setAction([this] {
    // The picture of an earlier recording is not the first picture of this one.
    ciImageV_StreamRotateMove_CombinePIP = cv::Mat();
    if (View_BSide_Expand && !View_BSide_Expand->isHidden()) View_BSide_Expand->hide();
    Button_Record->hide();
    Button_StopRecord->show();
    m_Recorder->Button_Record_click();
  });
  Button_StopRecord->setAction([this] {
    m_Recorder->Button_StopRecord_click();
    Button_StopRecord->hide();
    Button_Record->show();
  });
}

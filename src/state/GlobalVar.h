#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Guarded.h"
#include "platform/foundation/PropertyList.h"

class ViewController;
class MainViewController;
class FindMyDevice;
class FindMyOutput;
class MyVideo;
class MyVideoFormat;
class MyAudio;
class TQUVCController;
namespace platform {
class TrackingArea;
}

// The one process-wide state object. Fields are read and written directly by every subsystem
// and from several threads: numbers, flags and window pointers are atomics, strings, lists and
// objects are replaced whole under their own lock (platform::SharedField), so a reader never
// sees a torn string or a freed object. Window pointers are only dereferenced on the main thread.
class GlobalVar {
 public:
  static GlobalVar& sharedInstance();

  template <class T>
  using Field = platform::SharedField<T>;
  using String = Field<std::string>;
  using StringList = Field<std::vector<std::string>>;
  using SettingsTree = std::shared_ptr<const platform::PlistValue>;

  // Start-up and windows
  Field<ViewController*> myViewController_Startup{nullptr};
  Field<bool> isSegueFrom_Startup{false};
  Field<MainViewController*> myViewController_Main{nullptr};
  Field<bool> isSegueFrom_Main{false};

  // Paths and the settings store
  String stringOfPath_SharedPublic;
  String stringOfPath_SharedPublicTemp;
  String stringOfPath_SharedPublicLog;
  String stringOfPath_LogFile;
  String stringOfPath_Output;
  String plistSettingsPath_BuildIn;
  String plistSettingsPath_SharedPublic;
  // The whole settings tree. It is changed on the main thread only, by building a changed copy
  // and storing it, so other threads always read a complete tree; null until it is loaded.
  Field<SettingsTree> plistSettingsData;

  // Run state
  Field<bool> isFindDevicesFinish{false};
  Field<std::shared_ptr<FindMyDevice>> myDevices;
  Field<bool> isAVCaptureSessionErrorKey{false};
  Field<std::shared_ptr<FindMyOutput>> myOutput;
  Field<std::shared_ptr<platform::TrackingArea>> trackingArea_For_View_USide;
  Field<int> nMainMode{0};
  Field<int> nFuncExpandSelected{0};
  Field<int> nConnectionType{0};
  Field<bool> isVideoRecording{false};

  // Device and format selection
  Field<long> indexOfSelectedVideo_Visualizer{0};
  Field<std::shared_ptr<MyVideo>> mySelectedVideo_Visualizer;
  Field<long> indexOfSelectedVideo_VisualizerPIP{0};
  Field<std::shared_ptr<MyVideo>> mySelectedVideo_VisualizerPIP;
  Field<long> indexOfSelectedAudio{0};
  Field<std::shared_ptr<MyAudio>> mySelectedAudio;
  Field<std::shared_ptr<TQUVCController>> uvcSelectedVideo_Visualizer;
  Field<std::vector<std::shared_ptr<MyVideoFormat>>> arrayMySelectedVideoFormats_Visualizer;
  Field<long> indexOfSelectedVideoFormat_Visualizer{0};
  Field<std::shared_ptr<MyVideoFormat>> mySelectedVideoFormat_Visualizer;
  Field<std::vector<std::shared_ptr<MyVideoFormat>>> arrayMySelectedVideoFormats_VisualizerPIP;
  Field<long> indexOfSelectedVideoFormat_VisualizerPIP{0};
  Field<std::shared_ptr<MyVideoFormat>> mySelectedVideoFormat_VisualizerPIP;

  // View state of the main camera
  Field<long> nPreviewStatus_Visualizer{0};
  Field<long> nPreviewStatus_Visualizer_backup{0};
  Field<float> fFitValue_Visualizer{0.0f};
  Field<float> fZoomValue_Visualizer{0.0f};
  Field<bool> isEnable_FreezeLiveVideo_Visualizer{false};
  Field<long> indexOfSelectedRotate_Visualizer{0};
  Field<long> indexOfSelectedRotate_Visualizer_backup{0};
  Field<long> indexOfSelectedLamp_Visualizer{0};

  // Settings mirror: Current, Default and, for list settings, Contents of every leaf. An empty
  // string stands for a value missing from the file (its integer value reads as 0).
  String strApp_StartConnectionType_Current;
  String strApp_StartConnectionType_Default;
  String strSettings_General_ShowTooltip_Current;
  String strSettings_General_ShowTooltip_Default;
  String strSettings_General_EnablePTZView_Current;
  String strSettings_General_EnablePTZView_Default;
  String strSettings_PIP_CaptureWithMerge_Current;
  String strSettings_PIP_CaptureWithMerge_Default;
  String strSettings_PIP_MergePosition_Current;
  String strSettings_PIP_MergePosition_Default;
  String strSettings_Snapshot_OutputFormat_Current;
  String strSettings_Snapshot_OutputFormat_Default;
  StringList arraySettings_Snapshot_OutputFormat_Contents;
  String strSettings_Snapshot_Quality_Current;
  String strSettings_Snapshot_Quality_Default;
  StringList arraySettings_Snapshot_Quality_Contents;
  String strSettings_Snapshot_Annotations_Current;
  String strSettings_Snapshot_Annotations_Default;
  String strSettings_Snapshot_FileNameSettings_Prefix_Current;
  String strSettings_Snapshot_FileNameSettings_Prefix_Default;
  String strSettings_Snapshot_FileNameSettings_NamedBy_Current;
  String strSettings_Snapshot_FileNameSettings_NamedBy_Default;
  StringList arraySettings_Snapshot_FileNameSettings_NamedBy_Contents;
  String strSettings_Recording_OutputFormat_Current;
  String strSettings_Recording_OutputFormat_Default;
  StringList arraySettings_Recording_OutputFormat_Contents;
  String strSettings_Recording_VideoQuality_Current;
  String strSettings_Recording_VideoQuality_Default;
  StringList arraySettings_Recording_VideoQuality_Contents;
  String strSettings_Recording_EnableMicrophone_Current;
  String strSettings_Recording_EnableMicrophone_Default;
  String strSettings_Recording_FileNameSettings_Prefix_Current;
  String strSettings_Recording_FileNameSettings_Prefix_Default;
  String strSettings_Recording_FileNameSettings_NamedBy_Current;
  String strSettings_Recording_FileNameSettings_NamedBy_Default;
  StringList arraySettings_Recording_FileNameSettings_NamedBy_Contents;
  String strSettings_ExportLog_Current;
  String strSettings_ExportLog_Default;

  // Settings panes' working copies
  String strGeneralSetting_Output;
  String strGeneralSetting_ShowTooltip;
  String strGeneralSetting_EnablePTZView;
  String strPIPSetting_CaptureWithMerge;
  String strPIPSetting_MergePosition;
  String strSnapshotSetting_OutputFormat;
  String strSnapshotSetting_Quality;
  String strSnapshotSetting_Annotations;
  String strSnapshotSetting_Prefix;
  String strSnapshotSetting_NamedBy;
  String strRecordingSetting_OutputFormat;
  String strRecordingSetting_VideoQuality;
  String strRecordingSetting_EnableMicrophone;
  String strRecordingSetting_Prefix;
  String strRecordingSetting_NamedBy;
  String strExportLogEnable;

  // Camera menu
  Field<bool> isMENUVisualizer_DeviceChanged{false};

  // Left tool panel
  Field<long> nLSideSelected{0};
  Field<bool> isLSideSelected_Mask{false};
  Field<long> nLSideSelected_Mask{0};
  Field<bool> isLSideSelected_Highlight{false};
  Field<long> nLSideSelected_Highlight{0};
  Field<bool> isLSideSelected_GridLines{false};
  Field<long> nLSideSelected_GridLines{0};
  Field<bool> isLSideSelected_Select{false};
  Field<bool> isLSideSelected_Move{false};
  Field<bool> isLSideSelected_Shape{false};
  Field<long> nLSideSelected_Shape{0};
  Field<bool> isLSideSelected_Pen{false};
  Field<long> nLSideSelected_Pen{0};
  Field<long> nLSideSelected_Pen_DisappearInk{0};
  Field<bool> isLSideSelected_Eraser{false};
  Field<long> nLSideSelected_Eraser{0};
  Field<bool> isLSideSelected_LineOption{false};
  Field<long> nLSideSelected_LineOption{0};

 private:
  GlobalVar() = default;
};

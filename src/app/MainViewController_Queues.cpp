/*
 * Gives session, video, audio, preview and writing work separate serial queues, so order is kept
 * within a queue but not between two of them.
 */
#include "app/MainViewController.h"
#include "platform/foundation/SerialQueue.h"

// The eight serial capture queues, made once and kept for the life of the main view.
void MainViewController::initializeDispatchQueue() {
  using platform::SerialQueue;
  // Assigning destroys any queue the member already held, so a second call would replace queues
  // that may be in use.
  m_CaptureSessionQueue_Visualizer = std::make_unique<SerialQueue>("CaptureSessionQueue_Visualizer");
  m_VideoDataOutputQueue_Visualizer = std::make_unique<SerialQueue>("VideoDataOutputQueue_Visualizer");
  m_AudioDataOutputQueue_Visualizer = std::make_unique<SerialQueue>("AudioDataOutputQueue_Visualizer");
  m_PreviewRaw2NSImageQueue_Visualizer = std::make_unique<SerialQueue>("PreviewRaw2NSImageQueue_Visualizer");
  // The PIP side has three queues, none for audio.
  m_CaptureSessionQueue_VisualizerPIP = std::make_unique<SerialQueue>("CaptureSessionQueue_VisualizerPIP");
  m_VideoDataOutputQueue_VisualizerPIP = std::make_unique<SerialQueue>("VideoDataOutputQueue_VisualizerPIP");
  m_PreviewRaw2NSImageQueue_VisualizerPIP = std::make_unique<SerialQueue>("PreviewRaw2NSImageQueue_VisualizerPIP");
  m_WritingQueue = std::make_unique<SerialQueue>("AssetWriterQueue");
}

#pragma once
// Owns the thumbnail requests of the output list and the queue that decodes them.
// Requests are made and results delivered on the main thread; decoding runs on the queue.
#include <QImage>
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/SerialQueue.h"
#include "platform/ui/Thumbnail.h"

// Makes thumbnails away from the main thread, so that a long list shows at once with its icons
// and the window stays responsive while pictures and movies are decoded. The newest request is
// served first: the rows on screen now come before rows scrolled past.
class OutputThumbnails {
 public:
  // Receives each result on the main thread; a null image when the file could not be decoded.
  using Delivery = std::function<void(int generation, int row, const QImage& image)>;

  explicit OutputThumbnails(Delivery deliver);
  ~OutputThumbnails();
  OutputThumbnails(const OutputThumbnails&) = delete;
  OutputThumbnails& operator=(const OutputThumbnails&) = delete;

  // generation tells one listing from the next; the receiver drops results of an old one.
  void request(int generation, int row, std::string path, platform::ThumbnailKind kind, QSize size);
  // Forgets the requests not started yet.
  void cancelPending();
  // No request is waiting, being decoded or on its way to the receiver.
  bool idle() const { return outstanding_ == 0; }

 private:
  struct Request {
    int generation;
    int row;
    std::string path;
    platform::ThumbnailKind kind;
    QSize size;
  };
  struct Pending;

  std::shared_ptr<Pending> pending_;
  // Requests made and not yet delivered or cancelled; main thread only.
  int outstanding_ = 0;
  platform::SerialQueue queue_{"OutputThumbnails"};
};

#include "annotation/drawing/LatestDragStep.h"

#include <utility>

#include "platform/foundation/MainThread.h"

LatestDragStep::LatestDragStep() : m_Self(std::make_shared<LatestDragStep*>(this)) {}

LatestDragStep::~LatestDragStep() = default;

void LatestDragStep::request(std::function<void()> draw) {
  m_Waiting = std::move(draw);
  if (std::exchange(m_TurnQueued, true)) return;
  // Posted behind the pointer moves already queued: they all come first and only update the
  // state this drawing will show.
  platform::runOnMainLater([self = std::weak_ptr<LatestDragStep*>(m_Self)] {
    const std::shared_ptr<LatestDragStep*> here = self.lock();
    if (!here) return;
    (*here)->m_TurnQueued = false;
    (*here)->flush();
  });
}

void LatestDragStep::flush() {
  if (!m_Waiting) return;
  const std::function<void()> draw = std::exchange(m_Waiting, {});
  ++m_DrawingsRun;
  draw();
}

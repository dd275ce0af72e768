#pragma once
// Owns: the drawing of a drag's newest state, waiting for its turn on the main thread.
// Threads: main thread only.
#include <functional>
#include <memory>

// A drag whose steps draw what the hand is at, not where it has been: each pointer move keeps
// the drag's state exact at once (cheap) and asks here for that state to be drawn. A request
// replaces the one still waiting, and the waiting one runs after the events already queued, so
// a flood of moves that came in while the main thread was busy costs one drawing, and frames
// handed to the main thread meanwhile get their turn. The release runs the waiting one first,
// so that what it commits is what was shown for its point.
class LatestDragStep {
 public:
  LatestDragStep();
  ~LatestDragStep();
  LatestDragStep(const LatestDragStep&) = delete;
  LatestDragStep& operator=(const LatestDragStep&) = delete;

  void request(std::function<void()> draw);
  // Runs the waiting drawing now; nothing when none waits.
  void flush();
  // How many drawings have run: a drag's share says how many of its moves were drawn.
  int drawingsRun() const { return m_DrawingsRun; }

 private:
  std::function<void()> m_Waiting;
  bool m_TurnQueued = false;
  int m_DrawingsRun = 0;
  // The queued turn's way back here; it finds nothing once this is gone.
  std::shared_ptr<LatestDragStep*> m_Self;
};

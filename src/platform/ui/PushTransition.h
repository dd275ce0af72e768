#pragma once

class QWidget;

namespace platform {

// The side the new content comes in from.
enum class PushFrom { Top, Bottom, Left, Right };

// Shows or hides a view with a push transition. The hidden flag changes at once and the view's
// frame never moves, so code that reads either right afterwards sees the final state; what
// slides is a picture of the view, in a clipped box over the view's frame. Asking for the state
// the view already has does nothing.
void setHiddenWithPushTransition(QWidget* view, bool hidden, PushFrom from, double seconds);

}  // namespace platform

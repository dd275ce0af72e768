/*
 * Turns raw pointer events into one of four button states and paints the look that belongs to it.
 * The Qt event handlers sort out crossings and presses and call mouseEntered, mouseExited,
 * mouseDown and mouseUp; these go through setButtonState to updateButtonApperaceWithState, which
 * copies the state's properties into the layer fields that paintEvent draws. hover_, pressed_ and
 * selected_ carry the pointer's history from one event to the next, and selected_ keeps a
 * switched-on button out of the hover and highlight looks.
 */
#include "workspace/KWZRAnswerButton.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include "workspace/HexColor.h"

using hexcolor::colorWithRGB;

namespace {

// A width of exactly zero and an absent colour are still unset at construction.
void defaultWidth(double& width, double value) {
  if (width == 0) width = value;
}
void defaultColor(QColor& color, std::uint32_t rgb) {
  if (!color.isValid()) color = colorWithRGB(rgb);
}

}  // namespace

KWZRAnswerButton::KWZRAnswerButton(QWidget* parent) : QAbstractButton(parent) { commonInitialize(); }

// Sets property defaults without applying a look: the layer fields keep their transparent,
// borderless start values until a state change, a setter such as setHasBorder or a new parent
// applies one.
void KWZRAnswerButton::commonInitialize() {
  defaultWidth(borderNormalWidth, 1);
  defaultWidth(borderHoverWidth, 1);
  defaultWidth(borderHighlightWidth, 1);
  defaultWidth(borderSelectedWidth, 2);
  defaultColor(borderNormalColor, 0xC4C5CC);
  defaultColor(borderHoverColor, 0xC4C5CC);
  defaultColor(borderHighlightColor, 0xC4C5CC);
  defaultColor(borderSelectedColor, 0x6482FA);
  defaultColor(normalColor, 0x616266);
  defaultColor(hoverColor, 0x616266);
  defaultColor(highlightColor, 0x616266);
  defaultColor(selectedColor, 0x5574F2);
  defaultColor(backgroundNormalColor, 0xF2F3FA);
  defaultColor(backgroundHoverColor, 0xF2F3FA);
  defaultColor(backgroundHighlightColor, 0xE8E9EB);
  defaultColor(backgroundSelectedColor, 0xE0E7FF);
  canSelected_ = true;
  // The button tracks presses itself; the base button's own tracking is never used.
  setFocusPolicy(Qt::NoFocus);
  setFontColor(normalColor);
}

void KWZRAnswerButton::setAction(std::function<void(KWZRAnswerButton*)> action) { action_ = std::move(action); }

void KWZRAnswerButton::setAction(std::function<void()> action) {
  // An empty function is stored as null and not wrapped: a wrapper would pass the action_ test in
  // sendActionLater and then throw std::bad_function_call when run.
  if (!action) {
    action_ = nullptr;
    return;
  }
  action_ = [action = std::move(action)](KWZRAnswerButton*) { action(); };
}

// Turning this off leaves a selection already made in place; it stops mouseUp from toggling from
// then on.
void KWZRAnswerButton::setCanSelected(bool value) {
  canSelected_ = value;
  updateButtonApperaceWithState(buttonState_);
}

void KWZRAnswerButton::setHasBorder(bool value) {
  hasBorder_ = value;
  updateButtonApperaceWithState(buttonState_);
}

// Keeps selected_ in step with the state, so code can switch a toggle without a click; no action
// is sent. Setting the state already held returns early, so properties changed since then do not
// show through this call.
void KWZRAnswerButton::setButtonState(unsigned state) {
  if (state == buttonState_) return;
  buttonState_ = state;
  selected_ = (state == ButtonState_Selected);
  updateButtonApperaceWithState(state);
}

void KWZRAnswerButton::setImageFamily(const std::string& name) {
  normalImage = platform::Image::named(name + "_Normal");
  hoverImage = platform::Image::named(name + "_Hover");
  highlightImage = platform::Image::named(name + "_Pressed");
  selectedImage = highlightImage;
}

// Lasts while no state has supplied an image. Once defaultImage_ is filled, the next applied look
// puts that one back into image_.
void KWZRAnswerButton::setImage(platform::Image image) {
  image_ = std::move(image);
  update();
}

void KWZRAnswerButton::setImagePosition(ImagePosition position) {
  imagePosition_ = position;
  update();
}

void KWZRAnswerButton::setTitle(const QString& title) {
  setText(title);
  setFontColor(normalColor);
  update();
}

// Without a text the colour is not even stored, which is why setTitle sets the text before it
// calls this.
void KWZRAnswerButton::setFontColor(const QColor& color) {
  if (text().isEmpty() || titleColor_ == color) return;
  titleColor_ = color;
  update();
}

void KWZRAnswerButton::updateButtonApperaceWithState(unsigned state) {
  struct Look {
    double radius = 0;
    double width = 0;
    QColor border, title, background;
    const platform::Image* image = nullptr;
  } look;
  switch (state) {
    case ButtonState_Normal:
      look = {cornerNormalRadius, borderNormalWidth, borderNormalColor, normalColor, backgroundNormalColor, &normalImage};
      break;
    case ButtonState_Hover:
      look = {cornerHoverRadius, borderHoverWidth, borderHoverColor, hoverColor, backgroundHoverColor, &hoverImage};
      break;
    case ButtonState_Highlight:
      look = {cornerHighlightRadius, borderHighlightWidth, borderHighlightColor, highlightColor,
              backgroundHighlightColor, &highlightImage};
      break;
    case ButtonState_Selected:
      look = {cornerSelectedRadius, borderSelectedWidth, borderSelectedColor, selectedColor,
              backgroundSelectedColor, &selectedImage};
      break;
    default:
      break;
  }
  // A state without an image of its own goes on showing the image shown last.
  if (look.image && !look.image->isNull()) defaultImage_ = *look.image;
  if (!defaultImage_.isNull()) image_ = defaultImage_;
  setFontColor(look.title);
  if (hasBorder_) {
    layerCornerRadius_ = look.radius;
    layerBorderWidth_ = look.width;
    layerBorderColor_ = look.border;
  } else {
    // Without a border the corner radius goes to 0 too, so the background fills a plain rectangle
    // whatever radius the state asks for.
    layerCornerRadius_ = 0;
    layerBorderWidth_ = 0;
    layerBorderColor_ = Qt::transparent;
  }
  layerBackgroundColor_ = look.background;
  update();
}

// The crossing is recorded even when the button is disabled or selected, because mouseUp reads
// hover_ to tell whether the release fell on the button.
void KWZRAnswerButton::mouseEntered() {
  hover_ = true;
  if (isEnabled() && !selected_) setButtonState(ButtonState_Hover);
}

// There is no isEnabled() test here, so a button disabled while hovered still returns to Normal
// when the pointer leaves.
void KWZRAnswerButton::mouseExited() {
  hover_ = false;
  if (!selected_) setButtonState(ButtonState_Normal);
}

void KWZRAnswerButton::mouseDown() {
  if (isEnabled() && !selected_) setButtonState(ButtonState_Highlight);
}

// A click on a toggle that is off runs through Hover (1), Highlight (2) and Selected (3); the next
// click stays at 3 during the press and ends at 0. A button that is no toggle also ends at 0, even
// with the pointer still over it. A release outside changes no selection and sends no action.
void KWZRAnswerButton::mouseUp() {
  if (!isEnabled()) return;
  if (canSelected_ && hover_) {
    selected_ = !selected_;
    setButtonState(selected_ ? ButtonState_Selected : ButtonState_Normal);
  } else if (!selected_) {
    setButtonState(ButtonState_Normal);
  }
  if (hover_ && isEnabled()) sendActionLater();
}

// The zero timer fires from the event loop, after the release has been handled. By then the button
// may be gone, which the QPointer shows, or its action replaced or cleared, so action_ is tested
// again and the current one runs.
void KWZRAnswerButton::sendActionLater() {
  if (!action_) return;
  QPointer<KWZRAnswerButton> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->action_) self->action_(self);
  });
}

bool KWZRAnswerButton::event(QEvent* event) {
  const bool handled = QAbstractButton::event(event);
  // Moving into a superview shows the current state with the properties the layout has set.
  if (event->type() == QEvent::ParentChange) updateButtonApperaceWithState(buttonState_);
  return handled;
}

void KWZRAnswerButton::enterEvent(QEnterEvent*) {
  // Qt may repeat a crossing after a press ends; only real changes count.
  if (!hover_) mouseEntered();
}

void KWZRAnswerButton::leaveEvent(QEvent*) {
  if (hover_) mouseExited();
}

void KWZRAnswerButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  pressed_ = true;
  // The crossing onto the button is lost when the pointer came over it while a pop-over held
  // the pointer, or when that pop-over's closing replays the press here; a press inside the
  // button shows that the pointer is over it all the same.
  if (!hover_ && rect().contains(event->position().toPoint())) mouseEntered();
  // Has to follow mouseEntered, which sets Hover and would otherwise overwrite the Highlight look.
  mouseDown();
}

void KWZRAnswerButton::mouseMoveEvent(QMouseEvent* event) {
  // While a press holds the pointer, Qt reports no crossing until the release.
  if (!(event->buttons() & Qt::LeftButton)) {
    event->ignore();
    return;
  }
  // Dragging off the button and back goes from Highlight to Normal to Hover. The release then
  // still counts as a click, since hover_ is true again.
  const bool inside = rect().contains(event->position().toPoint());
  if (inside && !hover_) mouseEntered();
  if (!inside && hover_) mouseExited();
}

void KWZRAnswerButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    // A release whose press went elsewhere (the press that closed a pop-over, say) is no click.
    event->ignore();
    return;
  }
  pressed_ = false;
  mouseUp();
}

// Ignoring the event passes the key to the parent widget and keeps the base class from taking
// Space as a click.
void KWZRAnswerButton::keyPressEvent(QKeyEvent* event) { event->ignore(); }

QSize KWZRAnswerButton::sizeHint() const { return {48, 48}; }

void KWZRAnswerButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so half the border would fall outside the widget: a width of 2
  // moves the path in by 1.
  const double inset = layerBorderWidth_ / 2.0;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  QPainterPath shape;
  shape.addRoundedRect(box, layerCornerRadius_, layerCornerRadius_);
  painter.fillPath(shape, layerBackgroundColor_);
  if (layerBorderWidth_ > 0 && layerBorderColor_.alpha() > 0) {
    painter.setPen(QPen(layerBorderColor_, layerBorderWidth_));
    painter.drawPath(shape);
  }
  // Set after the background and border are drawn, so a disabled button fades its image and title
  // alone.
  if (!isEnabled()) painter.setOpacity(0.4);

  const QString title = text();
  const QRectF content = QRectF(rect()).adjusted(4, 4, -4, -4);
  QRectF imageBox = content;
  QRectF titleBox = content;
  const bool showImage = !image_.isNull();
  if (showImage && !title.isEmpty()) {
    if (imagePosition_ == ImagePosition::ImageLeft) {
      // The image takes at most half the width. In a 100 by 48 button the content is 92 by 40,
      // side is 40, and the title starts at x = 48 with 48 left.
      const double side = std::min(content.height(), content.width() / 2);
      imageBox = QRectF(content.left(), content.top(), side, content.height());
      titleBox = content.adjusted(side + 4, 0, 0, 0);
    } else if (imagePosition_ == ImagePosition::ImageAbove) {
      const double textHeight = fontMetrics().height();
      imageBox = content.adjusted(0, 0, 0, -textHeight);
      titleBox = QRectF(content.left(), content.bottom() - textHeight, content.width(), textHeight);
    }
  }
  if (showImage && (title.isEmpty() || imagePosition_ != ImagePosition::ImageOnly)) {
    QSizeF size = image_.size();
    // Larger images shrink in proportion and smaller ones keep their size: 80 by 40 in a 40 by 40
    // box becomes 40 by 20, centred.
    if (size.width() > imageBox.width() || size.height() > imageBox.height())
      size.scale(imageBox.size(), Qt::KeepAspectRatio);
    image_.draw(painter, QRectF(imageBox.center() - QPointF(size.width() / 2, size.height() / 2), size));
  }
  if (!title.isEmpty()) {
    painter.setPen(titleColor_);
    const Qt::Alignment align =
        showImage && imagePosition_ == ImagePosition::ImageLeft ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
    painter.drawText(titleBox, align, title);
  }
}

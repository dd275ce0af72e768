#pragma once
#include <QAbstractButton>
#include <QColor>
#include <functional>

#include "platform/ui/Image.h"

enum ButtonState : unsigned {
  ButtonState_Normal = 0,
  ButtonState_Hover = 1,
  ButtonState_Highlight = 2,
  ButtonState_Selected = 3,
};

// The one button of the workspace. It paints itself in one of four looks, each with its own
// corner radius, border, title colour, background and image; follows the pointer itself; can
// be a toggle; and sends its action on a later turn of the event loop, never within the click,
// after it has changed its own state. An action therefore reads buttonState() to learn whether
// a toggle was switched on (3) or off (0).
class KWZRAnswerButton : public QAbstractButton {
  Q_OBJECT
 public:
  // Where the image goes when the button also has a title.
  enum class ImagePosition { ImageOnly, ImageLeft, ImageAbove };

  explicit KWZRAnswerButton(QWidget* parent = nullptr);

  // The action and its target: an action that takes the sender receives the button.
  void setAction(std::function<void(KWZRAnswerButton*)> action);
  void setAction(std::function<void()> action);

  bool canSelected() const { return canSelected_; }
  void setCanSelected(bool value);
  bool hasBorder() const { return hasBorder_; }
  void setHasBorder(bool value);
  unsigned buttonState() const { return buttonState_; }
  void setButtonState(unsigned state);

  // Per-state look. Their setters store the value only; it shows at the next redraw.
  double cornerNormalRadius = 0, cornerHoverRadius = 0, cornerHighlightRadius = 0, cornerSelectedRadius = 0;
  double borderNormalWidth = 0, borderHoverWidth = 0, borderHighlightWidth = 0, borderSelectedWidth = 0;
  QColor borderNormalColor, borderHoverColor, borderHighlightColor, borderSelectedColor;
  QColor normalColor, hoverColor, highlightColor, selectedColor;
  platform::Image normalImage, hoverImage, highlightImage, selectedImage;
  QColor backgroundNormalColor, backgroundHoverColor, backgroundHighlightColor, backgroundSelectedColor;

  // The four images of one resource family: "<name>_Normal", "_Hover", "_Pressed" (highlight
  // and selected).
  void setImageFamily(const std::string& name);
  // The button's own image, shown while no state has given one.
  void setImage(platform::Image image);
  const platform::Image& image() const { return image_; }
  void setImagePosition(ImagePosition position);

  // Title text, drawn in normalColor whatever the state, until the next change of state.
  void setTitle(const QString& title);
  QString title() const { return text(); }
  QColor titleColor() const { return titleColor_; }

  // The look last applied, for whoever needs to read it back.
  double currentCornerRadius() const { return layerCornerRadius_; }
  double currentBorderWidth() const { return layerBorderWidth_; }
  QColor currentBorderColor() const { return layerBorderColor_; }
  QColor currentBackgroundColor() const { return layerBackgroundColor_; }

  // Pointer and button events, as the button's own tracking delivers them.
  void mouseEntered();
  void mouseExited();
  void mouseDown();
  void mouseUp();

  void updateButtonApperaceWithState(unsigned state);
  void setFontColor(const QColor& color);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QSize sizeHint() const override;

 private:
  void commonInitialize();
  void sendActionLater();

  bool canSelected_ = false;
  bool hasBorder_ = false;
  unsigned buttonState_ = ButtonState_Normal;
  bool selected_ = false;
  bool hover_ = false;
  bool pressed_ = false;  // the left button went down on this button and is not yet released
  platform::Image defaultImage_;
  platform::Image image_;
  ImagePosition imagePosition_ = ImagePosition::ImageOnly;
  QColor titleColor_;
  double layerCornerRadius_ = 0;
  double layerBorderWidth_ = 0;
  QColor layerBorderColor_ = Qt::transparent;
  QColor layerBackgroundColor_ = Qt::transparent;
  std::function<void(KWZRAnswerButton*)> action_;
};

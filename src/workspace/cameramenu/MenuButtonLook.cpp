/*
 * Gives the camera menu and its pop-overs one dark colour scheme. One function sets a button's own
 * radius and colour fields, the other sets a view's palette and a style sheet that its child
 * labels, radio buttons and lists take up. Several colours stand in both the palette and the style
 * sheet, so a change must be made in both places: QColor(30, 95, 170) is #1e5faa.
 */
#include "workspace/cameramenu/MenuButtonLook.h"

#include <QPalette>
#include <QWidget>

#include "workspace/KWZRAnswerButton.h"

void applyMenuButtonLook(KWZRAnswerButton* button) {
  button->cornerNormalRadius = button->cornerHoverRadius = button->cornerHighlightRadius =
      button->cornerSelectedRadius = 6;
  button->normalColor = button->hoverColor = button->highlightColor = button->selectedColor = QColor(235, 235, 235);
  button->backgroundNormalColor = QColor(60, 60, 64);
  button->backgroundHoverColor = QColor(85, 85, 92);
  button->backgroundHighlightColor = QColor(40, 110, 190);
  button->backgroundSelectedColor = QColor(30, 95, 170);
  button->setFontColor(QColor(235, 235, 235));
  // Comes last so that the button is drawn from the values set above, in the state it has now.
  button->updateButtonApperaceWithState(button->buttonState());
}

void applyMenuViewLook(QWidget* view) {
  QPalette palette = view->palette();
  palette.setColor(QPalette::Window, QColor(38, 38, 42));
  palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
  palette.setColor(QPalette::Text, QColor(235, 235, 235));
  palette.setColor(QPalette::Base, QColor(48, 48, 52));
  palette.setColor(QPalette::Highlight, QColor(30, 95, 170));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  view->setPalette(palette);
  // A plain child widget paints no background of its own unless this is set.
  view->setAutoFillBackground(true);
  // A style sheet on the view outranks the palette for its children, so the lists and texts
  // take their colours here too.
  view->setStyleSheet(
      "QLabel, QRadioButton { color: #ebebeb; }"
      "QLabel:disabled, QRadioButton:disabled { color: #808080; }"
      "QListWidget { background: #303034; color: #ebebeb; border: 1px solid #505056; }"
      "QListWidget::item { padding: 4px 6px; }"
      "QListWidget::item:selected { background: #1e5faa; color: white; }");
}

#pragma once

class KWZRAnswerButton;
class QWidget;

// The camera menu's look: a dark pop-over with light titled buttons.
void applyMenuButtonLook(KWZRAnswerButton* button);
void applyMenuViewLook(QWidget* view);

/*
 * Pairs each option button with the code it stands for and makes each group behave like radio
 * buttons. A click goes through chooseOption(), which tells the caller whether the choice is new;
 * the caller stores the code, and showChosenOption() lights the button for a stored code. Nothing
 * is remembered here: the tables are built from the layout on each call.
 */
#include "workspace/toolpanel/ToolOptions.h"

#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"

std::array<ToolOption, 10> shapeOptions(const LayoutController& l) {
  return {{{l.Button_LSide_Shape_SquareLine, ObjType_SquareLine},
           {l.Button_LSide_Shape_Square, ObjType_Square},
           {l.Button_LSide_Shape_RoundLine, ObjType_RoundLine},
           {l.Button_LSide_Shape_Round, ObjType_Round},
           {l.Button_LSide_Shape_TriangleLine, ObjType_TriangleLine},
           {l.Button_LSide_Shape_Triangle, ObjType_Triangle},
           {l.Button_LSide_Shape_Line, ObjType_Line},
           {l.Button_LSide_Shape_DottedLine, ObjType_DottedLine},
           {l.Button_LSide_Shape_SingleArrow, ObjType_SingleArrow},
           {l.Button_LSide_Shape_DoubleArrow, ObjType_DoubleArrow}}};
}

// The set-up assigns pen titles by position, so a change of order here needs the same change
// there.
std::array<ToolOption, 3> penOptions(const LayoutController& l) {
  return {{{l.Button_LSide_Pen_SmoothPen, ObjType_SmoothPen},
           {l.Button_LSide_Pen_HighlighterPen, ObjType_HighlighterPen},
           {l.Button_LSide_Pen_DisappearInk, ObjType_DisappearInk}}};
}

// The order matters here as well, because the grid titles are assigned by position.
std::array<ToolOption, 8> gridOptions(const LayoutController& l) {
  return {{{l.Button_LSide_GridLines_None, GridLines_None},
           {l.Button_LSide_GridLines_Horizontal, GridLines_Horizontal},
           {l.Button_LSide_GridLines_Vertical, GridLines_Vertical},
           {l.Button_LSide_GridLines_3x3, GridLines_3x3},
           {l.Button_LSide_GridLines_4x4, GridLines_4x4},
           {l.Button_LSide_GridLines_8x8, GridLines_8x8},
           {l.Button_LSide_GridLines_16x16, GridLines_16x16},
           {l.Button_LSide_GridLines_32x32, GridLines_32x32}}};
}

// Expects the button to have toggled already. A button that is no longer selected was the current
// choice, so it is lit again and false tells the caller to store nothing. With clearOthers false
// the caller must reset the other buttons itself.
template <std::size_t N>
bool chooseOption(const std::array<ToolOption, N>& options, KWZRAnswerButton* clicked, bool clearOthers) {
  if (clicked->buttonState() != ButtonState_Selected) {
    clicked->setButtonState(ButtonState_Selected);
    return false;
  }
  if (clearOthers)
    for (const ToolOption& option : options)
      if (option.button != clicked) option.button->setButtonState(ButtonState_Normal);
  return true;
}

// Sets every button in the group, so at most one code's button stays lit; a code not in the table
// leaves them all normal.
template <std::size_t N>
void showChosenOption(const std::array<ToolOption, N>& options, long code) {
  for (const ToolOption& option : options)
    option.button->setButtonState(option.code == code ? ButtonState_Selected : ButtonState_Normal);
}

// The template bodies are in this source file, so other files can link only to the sizes listed
// here. Adding an eleventh shape needs both functions instantiated for 11.
template bool chooseOption(const std::array<ToolOption, 10>&, KWZRAnswerButton*, bool);
template bool chooseOption(const std::array<ToolOption, 3>&, KWZRAnswerButton*, bool);
template bool chooseOption(const std::array<ToolOption, 8>&, KWZRAnswerButton*, bool);
template void showChosenOption(const std::array<ToolOption, 10>&, long);
template void showChosenOption(const std::array<ToolOption, 3>&, long);
template void showChosenOption(const std::array<ToolOption, 8>&, long);

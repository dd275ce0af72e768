#pragma once
#include <array>

#include "annotation/model/ObjType.h"

class KWZRAnswerButton;
class LayoutController;

// An option button of a tool panel and the code it chooses.
struct ToolOption {
  KWZRAnswerButton* button;
  long code;
};

// The sliders' range of eraser sizes and line thicknesses.
inline constexpr int kSliderMinimum = 6;
inline constexpr int kSliderMaximum = 33;

// Each panel's option buttons in panel order.
std::array<ToolOption, 10> shapeOptions(const LayoutController& layout);
std::array<ToolOption, 3> penOptions(const LayoutController& layout);
std::array<ToolOption, 8> gridOptions(const LayoutController& layout);

// Radio behaviour over toggles: the option just clicked keeps state 3 (a click on the chosen one
// has toggled it off and is undone), the others get 0 when `clearOthers` is set. Returns whether
// the click chose something new.
template <std::size_t N>
bool chooseOption(const std::array<ToolOption, N>& options, KWZRAnswerButton* clicked, bool clearOthers);

// Every option shows state 3 when its code is `code`, 0 otherwise.
template <std::size_t N>
void showChosenOption(const std::array<ToolOption, N>& options, long code);

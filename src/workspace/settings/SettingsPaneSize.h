#pragma once

// The size every settings pane is laid out in: the tab view's content area of the
// 800 x 600 settings window.
inline constexpr int kSettingsPaneWidth = 760;
inline constexpr int kSettingsPaneHeight = 470;

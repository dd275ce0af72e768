#pragma once

// The settings window's fixed tab order.
inline constexpr long SettingsTab_General = 0;
inline constexpr long SettingsTab_PIP = 1;
inline constexpr long SettingsTab_Snapshot = 2;
inline constexpr long SettingsTab_Recording = 3;
inline constexpr long SettingsTab_ExportLog = 4;
inline constexpr long SettingsTab_About = 5;

// The Close button's origin x on a tab: centred on About (where Default is hidden), otherwise
// 10 points from the right edge.
double closeButtonOriginX(long tabIndex, double contentWidth, double closeWidth);

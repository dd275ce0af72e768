#pragma once

// One point of a smooth or highlighter stroke, in canvas pixels (origin top-left, y down).
struct MyPenPos_4CV {
  int x = 0;
  int y = 0;
  friend bool operator==(const MyPenPos_4CV&, const MyPenPos_4CV&) = default;
};

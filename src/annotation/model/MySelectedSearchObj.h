#pragma once
#include <cstdint>

#include "annotation/model/MyPaintObj.h"

// One candidate of the selection search: its position in the committed list and the object.
struct MySelectedSearchObj {
  std::uint64_t index = 0;
  MyPaintObjRef myObj;
};

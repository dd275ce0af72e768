#include "annotation/remap/AnnotationRemapping.h"

#include <algorithm>
#include <array>
#include <utility>

#include "annotation/raster/ShapeGeometry.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"

namespace {

// The canvas points of an object, each an (x, y) pair of fields: the press and release points,
// the four vertices and the eraser centre. Stroke points are integers and handled apart.
using FloatField = float MyPaintObj::*;
constexpr std::array<std::pair<FloatField, FloatField>, 7> kPoints{{
    {&MyPaintObj::fX1_cv, &MyPaintObj::fY1_cv},
    {&MyPaintObj::fX2_cv, &MyPaintObj::fY2_cv},
    {&MyPaintObj::fApex1x_cv, &MyPaintObj::fApex1y_cv},
    {&MyPaintObj::fApex2x_cv, &MyPaintObj::fApex2y_cv},
    {&MyPaintObj::fApex3x_cv, &MyPaintObj::fApex3y_cv},
    {&MyPaintObj::fApex4x_cv, &MyPaintObj::fApex4y_cv},
    {&MyPaintObj::fEraserCX_cv, &MyPaintObj::fEraserCY_cv},
}};

// An orientation the renderer knows; anything else (-1 before the first frame) is "as taken".
long knownTurn(long index) { return index >= 0 && index <= 5 ? index : 0; }

bool isQuarterTurn(long index) { return index == 1 || index == 3; }

template <typename T>
struct XY {
  T x, y;
};

// A point of a picture of w x h turned by `turn`, brought back to the unturned picture.
XY<int> unturned(long turn, int x, int y, int w, int h) {
  switch (turn) {
    case 1: return {y, w - x};
    case 2: return {w - x, h - y};
    case 3: return {h - y, x};
    case 4: return {x, h - y};
    case 5: return {w - x, y};
    default: return {x, y};
  }
}

// A point of the unturned picture of w x h, turned by `turn` and moved by the margin (hx, hy).
template <typename T>
XY<T> turnedOnCanvas(long turn, T x, T y, T w, T h, T hx, T hy) {
  switch (turn) {
    case 1: return {h - y + hx, x + hy};
    case 2: return {w - x + hx, h - y + hy};
    case 3: return {y + hx, w - x + hy};
    case 4: return {x + hx, h - y + hy};
    case 5: return {w - x + hx, y + hy};
    default: return {x + hx, y + hy};
  }
}

// Centre, half extents, corners and vertex offsets from the four vertices, in whole pixels.
void deriveFromVertices(MyPaintObj& o) {
  const std::array<XY<float>, 4> v{{{o.fApex1x_cv, o.fApex1y_cv},
                                    {o.fApex2x_cv, o.fApex2y_cv},
                                    {o.fApex3x_cv, o.fApex3y_cv},
                                    {o.fApex4x_cv, o.fApex4y_cv}}};
  float minX = v[0].x, maxX = minX, minY = v[0].y, maxY = minY;
  for (const XY<float>& p : v) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Truncation keeps order, so the whole-pixel box of the extremes is that of the whole pixels.
  storeBox(o, minX, maxX, minY, maxY);
  const std::array<std::pair<int MyPaintObj::*, int MyPaintObj::*>, 4> offsets{{
      {&MyPaintObj::fA1x_Offset_cv, &MyPaintObj::fA1y_Offset_cv},
      {&MyPaintObj::fA2x_Offset_cv, &MyPaintObj::fA2y_Offset_cv},
      {&MyPaintObj::fA3x_Offset_cv, &MyPaintObj::fA3y_Offset_cv},
      {&MyPaintObj::fA4x_Offset_cv, &MyPaintObj::fA4y_Offset_cv},
  }};
  for (std::size_t i = 0; i < v.size(); ++i) {
    o.*offsets[i].first = static_cast<int>(o.fCX_cv - v[i].x);
    o.*offsets[i].second = static_cast<int>(o.fCY_cv - v[i].y);
  }
}

// The new view's sizes, whole pixels.
struct NewView {
  int cw, ch;  // clip view
  int wn, hn;  // displayed picture, turned
  int wb, hb;  // canvas
  long turn;   // applied to the picture
};

NewView newViewOf(const ViewGeometry& now) {
  return {now.clipViewW,
          now.clipViewH,
          static_cast<int>(now.streamW),
          static_cast<int>(now.streamH),
          static_cast<int>(now.canvasW),
          static_cast<int>(now.canvasH),
          knownTurn(now.indexOfRotate)};
}

}  // namespace

void update_InputObj_withRealRenderR0_from(const MyPaintObj& from, MyPaintObj& to) {
  const long k = knownTurn(from.indexOfRotate);
  const int w = from.nStreamW, h = from.nStreamH;
  const int hw = from.nClipViewW / 2, hh = from.nClipViewH / 2;

  to.nObjType = from.nObjType;
  to.nClipViewW = from.nClipViewW;
  to.nClipViewH = from.nClipViewH;
  to.nThickness = from.nThickness;
  to.paintColor = from.paintColor;
  to.isMouseDown_Pen = from.isMouseDown_Pen;
  to.isMouseDragged_Pen = from.isMouseDragged_Pen;
  to.isMouseUp_Pen = from.isMouseUp_Pen;
  to.nStreamW = isQuarterTurn(k) ? h : w;
  to.nStreamH = isQuarterTurn(k) ? w : h;
  to.nEraserValue = from.nEraserValue;
  to.fEraserAL_cv = from.fEraserAL_cv;
  to.fEraserAS_cv = from.fEraserAS_cv;
  to.indexOfRotate = 0;

  platform::systemLog(platform::format("<* Ori ClipView %dx%d *>", from.nClipViewW, from.nClipViewH));
  platform::systemLog(platform::format("<* Ori Stream %dx%d *>", w, h));
  platform::systemLog(
      platform::format("<* Ori Stream+Black %dx%d *>", from.nStreamW_withBlack, from.nStreamH_withBlack));

  for (const auto& [fx, fy] : kPoints) {
    const XY<int> p = unturned(k, static_cast<int>(from.*fx) - hw, static_cast<int>(from.*fy) - hh, w, h);
    to.*fx = static_cast<float>(p.x);
    to.*fy = static_cast<float>(p.y);
  }
  to.arrayPen.clear();
  to.arrayPen.reserve(from.arrayPen.size());
  for (const MyPenPos_4CV& pen : from.arrayPen) {
    const XY<int> p = unturned(k, pen.x - hw, pen.y - hh, w, h);
    to.arrayPen.push_back({p.x, p.y});
  }
}

void update_InputObj_withNewR0_from(const MyPaintObj& from, MyPaintObj& to) {
  const float s = std::min(static_cast<float>(to.nStreamW) / static_cast<float>(from.nStreamW),
                           static_cast<float>(to.nStreamH) / static_cast<float>(from.nStreamH));
  for (const auto& [fx, fy] : kPoints) {
    to.*fx = from.*fx * s;
    to.*fy = from.*fy * s;
  }
  to.fEraserAL_cv = from.fEraserAL_cv * s;
  to.fEraserAS_cv = from.fEraserAS_cv * s;
  // May reach 0 on a strong zoom-out; the eraser is still drawn 1 pixel wide.
  to.nEraserValue = static_cast<long>(static_cast<float>(from.nEraserValue) * s);
  to.arrayPen.clear();
  to.arrayPen.reserve(from.arrayPen.size());
  for (const MyPenPos_4CV& pen : from.arrayPen)
    to.arrayPen.push_back({static_cast<int>(static_cast<float>(pen.x) * s), static_cast<int>(static_cast<float>(pen.y) * s)});
}

bool remapPaintObj(MyPaintObj& o, const ViewGeometry& now) {
  const NewView v = newViewOf(now);
  // A picture side of 0 on either side would make the scale 0 or divide by it.
  if (v.wn <= 0 || v.hn <= 0 || o.nStreamW <= 0 || o.nStreamH <= 0) return false;

  MyPaintObj t;
  update_InputObj_withRealRenderR0_from(o, t);

  MyPaintObj n;
  n.nObjType = o.nObjType;
  n.nThickness = o.nThickness;
  n.paintColor = o.paintColor;
  n.nClipViewW = v.cw;
  n.nClipViewH = v.ch;
  n.nStreamW = isQuarterTurn(v.turn) ? v.hn : v.wn;
  n.nStreamH = isQuarterTurn(v.turn) ? v.wn : v.hn;
  n.nStreamW_withBlack = isQuarterTurn(v.turn) ? v.hb : v.wb;
  n.nStreamH_withBlack = isQuarterTurn(v.turn) ? v.wb : v.hb;
  update_InputObj_withNewR0_from(t, n);

  const int hx = v.cw / 2, hy = v.ch / 2;
  for (const auto& [fx, fy] : kPoints) {
    const XY<float> p = turnedOnCanvas<float>(v.turn, n.*fx, n.*fy, static_cast<float>(n.nStreamW),
                                              static_cast<float>(n.nStreamH), static_cast<float>(hx),
                                              static_cast<float>(hy));
    o.*fx = p.x;
    o.*fy = p.y;
  }
  if (!n.arrayPen.empty()) {
    o.arrayPen.clear();
    for (const MyPenPos_4CV& pen : n.arrayPen) {
      const XY<int> p = turnedOnCanvas<int>(v.turn, pen.x, pen.y, n.nStreamW, n.nStreamH, hx, hy);
      o.arrayPen.push_back({p.x, p.y});
    }
  }
  deriveFromVertices(o);

  o.nEraserValue = n.nEraserValue;
  o.fEraserAL_cv = n.fEraserAL_cv;
  o.fEraserAS_cv = n.fEraserAS_cv;
  o.nClipViewW = v.cw;
  o.nClipViewH = v.ch;
  o.nStreamW = v.wn;
  o.nStreamH = v.hn;
  o.nStreamW_withBlack = v.wb;
  o.nStreamH_withBlack = v.hb;
  o.indexOfRotate = v.turn;
  return true;
}

void update_arrayPaintObjs_content(AnnotationState::PaintObjList& objs, const ViewGeometry& now) {
  for (const MyPaintObjRef& obj : objs)
    if (obj) remapPaintObj(*obj, now);
}

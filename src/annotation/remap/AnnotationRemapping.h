#pragma once
#include "annotation/model/AnnotationState.h"
#include "annotation/model/MyPaintObj.h"
#include "annotation/model/ViewGeometry.h"

// Owns nothing: pure functions that carry committed annotations into a new canvas (another clip
// size, fit, one-to-one or zoom, software turn, camera or format). Main thread, which owns the list.
//
// Each object's own stamp (indexOfRotate, nClipViewW/H, nStreamW/H) tells the view in which its
// points were taken. Its points are taken back to the unturned picture, scaled to the new picture
// by the smaller of the two side ratios (so objects keep their shape), turned by the new turn and
// moved by the new margin of half the clip view. Every point is truncated to a whole pixel on the
// way back, so repeated view changes may move an object by a pixel each. Thickness and colour
// are kept; the eraser size scales with the picture.
//
// `now` is the view of the frame just rendered: clip size, displayed picture (its extent is
// truncated), canvas, and in indexOfRotate the turn actually applied to that picture (0 for a
// camera that turns its own picture). That turn, not the chosen orientation, is what the objects
// record, so that the next re-mapping un-turns exactly what was turned.

// Re-maps every object of the list in place, in list order, and stamps it with `now`. While the
// new picture has no size (no frame yet) every object is left as it is; an object whose own
// picture size is 0 (made before the first frame) is skipped. An orientation outside 0-5 (-1
// before the first frame) counts as 0.
void update_arrayPaintObjs_content(AnnotationState::PaintObjList& objs, const ViewGeometry& now);

// Re-maps one object as above; false, changing nothing, when either picture size is 0.
bool remapPaintObj(MyPaintObj& obj, const ViewGeometry& now);

// `to` becomes `from` in the frame of the unturned picture of `from`'s own stamp, origin at the
// picture's top-left corner, in whole pixels: points, stroke points, picture size (sides swapped
// back after a quarter turn), eraser size unchanged, orientation 0. Logs the stamp it starts from.
void update_InputObj_withRealRenderR0_from(const MyPaintObj& from, MyPaintObj& to);

// `to`, whose nStreamW/nStreamH already hold the new unturned picture size, receives `from`'s
// points and eraser size scaled to it; stroke points truncated, thickness not scaled.
void update_InputObj_withNewR0_from(const MyPaintObj& from, MyPaintObj& to);

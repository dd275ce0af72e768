#pragma once

// One integer names each tool variant and each annotation kind: the high four bits the tool, the
// low four bits the variant. The same values are the left tool panel's current variants in
// GlobalVar and the kinds stored in MyPaintObj::nObjType.
inline constexpr long ObjType_Mask = 0x11;
inline constexpr long ObjType_MaskTransparent = 0x12;
inline constexpr long ObjType_HighlightCircleBlack = 0x21;
inline constexpr long ObjType_HighlightCircleTransparent = 0x22;
inline constexpr long ObjType_HighlightRectBlack = 0x23;
inline constexpr long ObjType_HighlightRectTransparent = 0x24;
inline constexpr long GridLines_None = 0x30;
inline constexpr long GridLines_Horizontal = 0x31;
inline constexpr long GridLines_Vertical = 0x32;
inline constexpr long GridLines_3x3 = 0x33;
inline constexpr long GridLines_4x4 = 0x34;
inline constexpr long GridLines_8x8 = 0x35;
inline constexpr long GridLines_16x16 = 0x36;
inline constexpr long GridLines_32x32 = 0x37;
inline constexpr long ObjType_SquareLine = 0x61;
inline constexpr long ObjType_Square = 0x62;
inline constexpr long ObjType_RoundLine = 0x63;
inline constexpr long ObjType_Round = 0x64;
inline constexpr long ObjType_TriangleLine = 0x65;
inline constexpr long ObjType_Triangle = 0x66;
inline constexpr long ObjType_Line = 0x67;
inline constexpr long ObjType_DottedLine = 0x68;
inline constexpr long ObjType_SingleArrow = 0x69;
inline constexpr long ObjType_DoubleArrow = 0x6A;
inline constexpr long ObjType_SmoothPen = 0x71;
inline constexpr long ObjType_HighlighterPen = 0x72;
inline constexpr long ObjType_DisappearInk = 0x73;
inline constexpr long ObjType_Eraser = 0x80;

// Shape families: they decide the vertex rule of a shape and the handles of a selected shape.
// Boxes have handles at the four bounding-box corners, triangles at their three vertices, lines
// at their two end points.
constexpr bool isBoxKind(long code) { return code >= ObjType_SquareLine && code <= ObjType_Round; }
constexpr bool isTriangleKind(long code) {
  return code == ObjType_TriangleLine || code == ObjType_Triangle;
}
constexpr bool isLineKind(long code) {
  return code >= ObjType_Line && code <= ObjType_DoubleArrow;
}
constexpr bool isShapeKind(long code) { return isBoxKind(code) || isTriangleKind(code) || isLineKind(code); }

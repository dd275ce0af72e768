#pragma once

// Where the picture-in-picture goes: its copy merged into recordings and snapshots, and its
// floating view over the preview.

// The scale of the PIP frame (w x h) for merging into a main picture of height mainHeight:
// its height becomes a quarter of the main height or a little less.
float pipMergeScale(int mainFormatHeight, int frameWidth, int frameHeight);

// The lower-left corner of the merged PIP picture (w' x h') inside the main picture (W' x H')
// for a MergePosition: 1 bottom-left, 2 top-left, 3 top-right, 4 bottom-right, else
// bottom-left. Origin bottom-left, y up.
struct MergeOrigin {
  double x = 0, y = 0;
};
MergeOrigin pipMergeOrigin(int mergePosition, double mainWidth, double mainHeight, double pipWidth,
                           double pipHeight);

// The PIP view's frame in the clip view (origin bottom-left): a quarter of the last rendered
// clip-view height high, as wide as the frame's aspect gives, moved from its current origin
// back inside the current clip view.
struct ViewFrame {
  int x = 0, y = 0, width = 0, height = 0;
};
ViewFrame pipViewFrame(int renderedClipHeight, int clipWidth, int clipHeight, int frameWidth,
                       int frameHeight, int currentX, int currentY);

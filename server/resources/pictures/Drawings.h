#pragma once

// The server's pictures, in the colours and bevels of the desktop of their time.

#include "Canvas.h"

// Tree images, 28 x 16 on the tree's white ground; the right two columns stay blank, since the
// viewer's image list shows only the left 26.
enum class TreeNode { ClosedFolder, OpenFolder, Document };
void DrawTreeImage(Canvas& canvas, TreeNode node, bool matched);

// Status pictures, 32 x 32, each on a light grey square with a sunken frame.
enum class Status { Accept, Prompt, Reject, Unknown };
void DrawStatus(Canvas& canvas, Status status);

// The toolbar button's icon, 32 x 32: "P3P" in black, or in dark blue for the hot icon.
void DrawButtonIcon(Canvas& canvas, bool hot);

// The band's pictures, 104 x 32: its logo, and its two button faces.
void DrawBandLogo(Canvas& canvas);
enum class BandButton { View, Check };
void DrawBandButton(Canvas& canvas, BandButton button);

#pragma once

// Drawing: device contexts, bitmaps, brushes, pens and the drawing operations, with the
// platform's names and documented constant values. Bitmaps are 32-bit colour whatever their
// source; a memory DC draws into the bitmap selected into it, a window DC into its window.

#include "platform/gdi/Color.h"
#include "platform/gdi/Rect.h"

struct HPEN__;
using HPEN = HPEN__*;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Stock objects are never deleted: DeleteObject accepts them and does nothing.
HGDIOBJ GetStockObject(int object);
// Gives the object previously selected of the same kind. A bitmap goes only into a memory DC
// and into one DC at a time; otherwise, and for a handle that is not a live object, null.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails for an object that is selected into a DC, so that no DC draws with a deleted object.
BOOL DeleteObject(HGDIOBJ object);

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
// For a bitmap: fills a BITMAP; for a font: a LOGFONTA (Font.h). Returns the bytes written, or
// the size needed when buffer is null; 0 for anything else.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

// A memory DC starts with a 1 x 1 default bitmap selected, which takes no drawing.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Always 32-bit colour: unlike the original platform, a bitmap made for a fresh memory DC is
// not monochrome. Content starts black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

inline constexpr int BITSPIXEL = 12;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
// The screen is 96 dots per inch and 32 bits per pixel.
int GetDeviceCaps(HDC dc, int index);

inline constexpr DWORD SRCCOPY = 0x00CC0020;
// Only SRCCOPY is supported; other operations fail with ERROR_INVALID_PARAMETER.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop);
// Scales by taking the nearest source pixel.
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);

HBRUSH CreateSolidBrush(COLORREF color);

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;
HPEN CreatePen(int style, int width, COLORREF color);

// brush may be a system colour index plus one, as in (HBRUSH)(COLOR_WINDOW + 1).
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws with the selected pen from the current position up to, not including, the end point.
BOOL LineTo(HDC dc, int x, int y);

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// CLR_INVALID outside the DC's drawing area.
COLORREF GetPixel(HDC dc, int x, int y);

// Three-dimensional edges, drawn in the system colours.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_ADJUST = 0x2000;
// With BF_ADJUST the rectangle is shrunk by the width of the edges drawn.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;
// Only bitmaps from files (LR_LOADFROMFILE, instance null): an uncompressed BMP of 1, 4, 8, 24
// or 32 bits per pixel, stretched to width x height when they are not 0. A file that is not
// such a BMP, or beyond the decoder's limits, gives null with ERROR_BAD_FORMAT.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
// A bitmap resource of the module. A null module means the original platform's predefined
// bitmaps, which this platform does not have (ERROR_NOT_SUPPORTED); a resource that is not a
// bitmap the decoder takes gives null with ERROR_BAD_FORMAT.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);

/*
 * Checks the drawing layer by its pixels: copies, fills, lines, edges, text, bitmap files, and
 * bitmaps and icons from resources. Most tests paint on a Canvas, then read single pixels back or
 * count those that differ from the background. For the decoder, Bmp builds files in memory that
 * are written to a temporary directory and loaded through LoadImageA, some of them damaged at
 * known offsets first. An object must be selected out of its DC before it can be deleted, so the
 * tests keep what SelectObject returned and put it back.
 */
#include "platform/display/Fonts.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Icon.h"
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "tests/support/Pixels.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A memory DC with a fresh bitmap selected; both go at the end of the scope.
class Canvas {
public:
    // The bitmap is made from m_dc, so m_dc must stay declared before m_bitmap.
    Canvas(int width, int height)
        : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(CreateCompatibleBitmap(m_dc, width, height)) {
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
        // A bitmap cannot be deleted while selected, so the earlier one goes back in first, and
        // the DC goes last.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    void Fill(RECT r, COLORREF color) const {
        HBRUSH brush = CreateSolidBrush(color);
        // The right and bottom edges are left out, so {1, 1, 3, 2} fills just the pixels (1, 1)
        // and (2, 1).
        FillRect(m_dc, &r, brush);
        DeleteObject(brush);
    }
    // Pixels that differ from the background within r.
    int Ink(RECT r, COLORREF background) const {
        // r must lie inside the canvas: outside it GetPixel gives CLR_INVALID, which differs from
        // any background and would count as ink.
        int count = 0;
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) {
                count += GetPixel(m_dc, x, y) != background ? 1 : 0;
            }
        }
        return count;
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous = nullptr;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(Gdi, BitBltCopiesPixelsExactlyAndClipsAtTheEdges) {
    Canvas source(4, 3);
    source.Fill(RECT{0, 0, 4, 3}, kRed);
    source.Fill(RECT{1, 1, 3, 2}, kBlue);
    Canvas target(6, 5);
    target.Fill(RECT{0, 0, 6, 5}, kWhite);

    // A source pixel (x, y) lands at (x + 2, y + 1), so the blue pair at (1, 1) and (2, 1) shows
    // at (3, 2) and (4, 2), with red on either side.
    ASSERT_TRUE(BitBlt(target.dc(), 2, 1, 4, 3, source.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(target.dc(), 1, 1), kWhite);
    EXPECT_EQ(GetPixel(target.dc(), 2, 1), kRed);
    EXPECT_EQ(GetPixel(target.dc(), 3, 2), kBlue);
    EXPECT_EQ(GetPixel(target.dc(), 4, 2), kBlue);
    EXPECT_EQ(GetPixel(target.dc(), 5, 2), kRed);
    EXPECT_EQ(GetPixel(target.dc(), 5, 4), kWhite);

    // Partly outside the target, and reading past the source: only what overlaps moves.
    ASSERT_TRUE(BitBlt(target.dc(), -1, -1, 3, 3, source.dc(), 0, 0, SRCCOPY));
    // Shifted by -1, target (0, 0) takes source (1, 1), which is blue, and (0, 1) takes (1, 2),
    // which is red.
    EXPECT_EQ(GetPixel(target.dc(), 0, 0), kBlue);
    EXPECT_EQ(GetPixel(target.dc(), 0, 1), kRed);
    target.Fill(RECT{0, 3, 6, 5}, kWhite);
    // Source (3, 2) is the last pixel of the 4 x 3 bitmap, so one pixel of the requested 2 x 2
    // exists and the other three targets keep their white.
    ASSERT_TRUE(BitBlt(target.dc(), 0, 3, 2, 2, source.dc(), 3, 2, SRCCOPY));
    EXPECT_EQ(GetPixel(target.dc(), 0, 3), kRed);
    EXPECT_EQ(GetPixel(target.dc(), 1, 3), kWhite);
    EXPECT_EQ(GetPixel(target.dc(), 0, 4), kWhite);
    // The target is 6 wide, so column 6 is the first one outside.
    EXPECT_EQ(GetPixel(target.dc(), 6, 0), CLR_INVALID);
    // A raster operation other than SRCCOPY is refused, not carried out as a plain copy.
    EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 0x00EE0086));
}

TEST(Gdi, FillRectTakesBrushesAndSystemColourIndexes) {
    Canvas canvas(4, 4);
    RECT all{0, 0, 4, 4};
    // A system colour index goes in as a brush with 1 added, so that index 0 is not taken for a
    // null handle.
    EXPECT_EQ(FillRect(canvas.dc(), &all, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), 1);
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 3), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(FillRect(canvas.dc(), &all, GetSysColorBrush(COLOR_ACTIVECAPTION)), 1);
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(0, 0, 128));
    // The null brush paints nothing and gives 0. The caption colour found at (1, 1) below shows
    // that it left the pixels alone.
    EXPECT_EQ(FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
    HBRUSH green = CreateSolidBrush(kGreen);
    // The frame is one pixel wide and lies inside the rectangle, so (3, 3) is on it while (1, 1)
    // keeps its colour.
    EXPECT_EQ(FrameRect(canvas.dc(), &all, green), 1);
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 2), kGreen);
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 3), kGreen);
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(0, 0, 128));
    DeleteObject(green);
}

TEST(Gdi, ObjectsAreGuardedAgainstDoubleUseAndStaleHandles) {
    Canvas one(2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    // A bitmap lives in one DC at a time, and cannot be deleted while selected.
    EXPECT_EQ(SelectObject(other, one.bitmap()), nullptr);
    EXPECT_FALSE(DeleteObject(one.bitmap()));
    BITMAP info{};
    // GetObjectA returns the number of bytes it wrote, here the size of the whole structure.
    ASSERT_EQ(GetObjectA(one.bitmap(), sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmBitsPixel, 32);

    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ previous = SelectObject(other, brush);
    // A new DC starts with the white stock brush selected, and that is what the first selection
    // hands back.
    EXPECT_EQ(previous, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush));
    // Putting the old brush back releases the new one, and only then does the delete succeed.
    SelectObject(other, previous);
    EXPECT_TRUE(DeleteObject(brush));
    // The handle is stale from here on: deleting, selecting and filling with it are each refused.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(other, brush), nullptr);
    RECT r{0, 0, 1, 1};
    EXPECT_EQ(FillRect(other, &r, brush), 0);

    // Deleting a stock object reports success but has no effect, so it can still be fetched.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_EQ(GetPixel(other, 0, 0), CLR_INVALID);
}

TEST(Gdi, LinesAndEdges) {
    Canvas canvas(10, 10);
    canvas.Fill(RECT{0, 0, 10, 10}, kWhite);
    HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
    HGDIOBJ previous = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 1, 1, nullptr);
    LineTo(canvas.dc(), 5, 1);
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc(), 4, 1), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc(), 5, 1), kWhite); // the end point is not drawn
    SelectObject(canvas.dc(), previous);
    // The pen is out of the DC by now, which the delete needs.
    DeleteObject(pen);

    RECT box{2, 3, 8, 9};
    // EDGE_SUNKEN draws two rings, each one pixel wide. The outer runs from (2, 3) to (7, 8),
    // since right and bottom are exclusive, and the inner from (3, 4) to (6, 7). BF_ADJUST then
    // moves each side in by 2: left 2 + 2 = 4, bottom 9 - 2 = 7.
    ASSERT_TRUE(DrawEdge(canvas.dc(), &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 3), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetPixel(canvas.dc(), 7, 8), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 4), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(canvas.dc(), 6, 7), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.bottom, 7);
}

// A bitmap file of the given depth, with the pixels as a palette index (depth <= 8) or a colour.
std::string Bmp(int width, int height, int bpp, bool topDown, const std::vector<COLORREF>& palette,
                const std::vector<unsigned>& pixels, bool bitFields = false) {
    // Numbers are written byte by byte, lowest first, as the file format wants, whatever the byte
    // order of the machine.
    auto put32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    auto put16 = [](std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    std::string dib;
    put32(dib, 40);
    put32(dib, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored from the top down.
    put32(dib, static_cast<std::uint32_t>(topDown ? -height : height));
    put16(dib, 1);
    put16(dib, static_cast<std::uint16_t>(bpp));
    // 3 is BI_BITFIELDS, which makes the reader expect three colour masks after the header. 0 is
    // uncompressed.
    put32(dib, bitFields ? 3 : 0);
    for (int i = 0; i < 5; ++i) {
        // These are the last five header fields: image size, two resolutions, colours used and
        // colours important. Only the colours used, at i == 3, carry a value.
        put32(dib, i == 3 ? static_cast<std::uint32_t>(palette.size()) : 0);
    }
    if (bitFields) { // blue in the high byte, red in the low one: an unusual order on purpose
        put32(dib, 0x000000FF);
        put32(dib, 0x0000FF00);
        put32(dib, 0xFF000000);
    }
    for (COLORREF c : palette) {
        // A palette entry is stored as blue, green, red and a zero byte, the reverse of a
        // COLORREF's order.
        dib += {static_cast<char>(GetBValue(c)), static_cast<char>(GetGValue(c)),
                static_cast<char>(GetRValue(c)), 0};
    }
    // Rows are padded to whole 4-byte words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    std::size_t stride = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
    std::string bits(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        // The pixels are given from the top row down. A bottom-up file stores the last row first,
        // so with height 2 the top row goes to row 1.
        int row = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            unsigned v = pixels[static_cast<std::size_t>(y * width + x)];
            char* p = bits.data() + row * stride;
            if (bpp <= 8) {
                std::size_t bit = static_cast<std::size_t>(x) * bpp;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 is shifted by 4 and
                // x = 1 by 8 - 4 - 4 = 0, so both share byte 0. The OR keeps the neighbour already
                // written there.
                p[bit / 8] = static_cast<char>(p[bit / 8] | (v << (8 - bpp - bit % 8)));
            } else if (bpp == 24) {
                p[x * 3] = static_cast<char>(GetBValue(v));
                p[x * 3 + 1] = static_cast<char>(GetGValue(v));
                p[x * 3 + 2] = static_cast<char>(GetRValue(v));
            } else if (bitFields) {
                // The channels are packed to match the masks written above: red lowest, green
                // next, blue highest.
                std::uint32_t packed = GetRValue(v) | (GetGValue(v) << 8) |
                                       (static_cast<std::uint32_t>(GetBValue(v)) << 24);
                std::memcpy(p + x * 4, &packed, 4);
            } else {
                // Without masks the stored bytes must be blue, green, red, zero, which is this
                // value in little-endian order.
                std::uint32_t packed = (GetRValue(v) << 16) | (GetGValue(v) << 8) | GetBValue(v);
                std::memcpy(p + x * 4, &packed, 4);
            }
        }
    }
    std::string file = "BM";
    // The file header takes 14 bytes: the two letters, the file's size, a reserved word and the
    // offset of the pixel bits. The two sizes are known only now that both parts are built.
    put32(file, static_cast<std::uint32_t>(14 + dib.size() + bits.size()));
    put32(file, 0);
    put32(file, static_cast<std::uint32_t>(14 + dib.size()));
    return file + dib + bits;
}

// A width and height of 0 keep the bitmap's own size. The caller deletes the returned bitmap.
HBITMAP Load(const std::string& path, int width = 0, int height = 0) {
    return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, width, height,
                                           LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

TEST(Bmp, DepthsAndRowOrdersDecodeToTheirPixels) {
    // Three columns, two rows: red green blue over blue white black.
    const std::vector<COLORREF> expected{kRed, kGreen, kBlue, kBlue, kWhite, kBlack};
    const std::vector<COLORREF> palette{kBlack, kRed, kGreen, kBlue, kWhite};
    // Through the palette these give the same picture as expected: 1, 2, 3 are red, green, blue
    // and 3, 4, 0 are blue, white, black.
    const std::vector<unsigned> indexes{1, 2, 3, 3, 4, 0};
    const std::vector<unsigned> colours(expected.begin(), expected.end());
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"4 bpp bottom-up", Bmp(3, 2, 4, false, palette, indexes)},
        {"4 bpp top-down", Bmp(3, 2, 4, true, palette, indexes)},
        {"8 bpp", Bmp(3, 2, 8, false, palette, indexes)},
        {"24 bpp", Bmp(3, 2, 24, false, {}, colours)},
        {"24 bpp top-down", Bmp(3, 2, 24, true, {}, colours)},
        {"32 bpp", Bmp(3, 2, 32, false, {}, colours)},
        {"32 bpp bit fields", Bmp(3, 2, 32, false, {}, colours, true)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile(dir.File("a.bmp"), c.file);
        HBITMAP bitmap = Load(dir.File("a.bmp"));
        ASSERT_NE(bitmap, nullptr);
        // Pixels lists rows from the top, so bottom-up and top-down files must give the same list.
        EXPECT_EQ(Pixels(bitmap), expected);
        DeleteObject(bitmap);
    }
    // One bit per pixel: a row of 10 pixels crosses a byte.
    std::vector<unsigned> bits{1, 0, 1, 1, 0, 0, 0, 0, 1, 1};
    // The row packs into the bytes 0xB0 and 0xC0, followed by padding up to 4 bytes.
    WriteTextFile(dir.File("mono.bmp"), Bmp(10, 1, 1, false, {kBlack, kWhite}, bits));
    HBITMAP mono = Load(dir.File("mono.bmp"));
    ASSERT_NE(mono, nullptr);
    std::vector<COLORREF> monoExpected;
    for (unsigned b : bits) {
        monoExpected.push_back(b ? kWhite : kBlack);
    }
    EXPECT_EQ(Pixels(mono), monoExpected);
    DeleteObject(mono);
}

TEST(Bmp, LoadImageStretchesToTheRequestedSize) {
    TempDir dir;
    WriteTextFile(dir.File("q.bmp"), Bmp(2, 2, 24, true, {}, {kRed, kGreen, kBlue, kWhite}));
    // From 2 x 2 to 4 x 6, each source pixel becomes a block 2 wide and 3 high. Pixels are indexed
    // as row * 4 + column, so row 2, column 3 is still green and row 3, column 0 is the first
    // blue.
    HBITMAP bitmap = Load(dir.File("q.bmp"), 4, 6);
    ASSERT_NE(bitmap, nullptr);
    std::vector<COLORREF> pixels = Pixels(bitmap);
    ASSERT_EQ(pixels.size(), 24u);
    EXPECT_EQ(pixels[0], kRed);
    EXPECT_EQ(pixels[1 * 4 + 1], kRed);
    EXPECT_EQ(pixels[2 * 4 + 3], kGreen);
    EXPECT_EQ(pixels[3 * 4 + 0], kBlue);
    EXPECT_EQ(pixels[5 * 4 + 3], kWhite);
    DeleteObject(bitmap);
}

TEST(Bmp, MalformedFilesAreRefused) {
    std::string good = Bmp(3, 2, 24, false, {}, {0, 0, 0, 0, 0, 0});
    // Overwrites bytes in place, so the length stays as it was. Offsets count from the start of
    // the file: bits offset 10, header size 14, width 18, height 22, planes 26, depth 28,
    // compression 30. A value with zero bytes needs an explicit length, because a plain literal
    // would end at the first zero.
    auto patched = [&](std::size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not a bitmap", "GIF89a" + good.substr(6)},
        {"file header only", good.substr(0, 14)},
        {"bits cut short", good.substr(0, good.size() - 1)},
        {"zero width", patched(18, std::string(4, '\0'))},
        {"zero height", patched(22, std::string(4, '\0'))},
        {"huge width", patched(18, std::string("\x00\x00\x01\x00", 4))},
        {"negative width", patched(18, "\xFF\xFF\xFF\xFF")},
        {"two planes", patched(26, "\x02")},
        {"16 bpp", patched(28, "\x10")},
        {"run-length compressed", patched(30, "\x01")},
        {"header size too large", patched(14, std::string("\x00\x01\x00\x00", 4))},
        {"header size too small", patched(14, "\x0C")},
        {"bits offset past the end", patched(10, "\xFF\xFF")},
        {"bits offset inside the header", patched(10, "\x10")},
        {"bit field mask that is not one run of bits",
         Bmp(1, 1, 32, false, {}, {0}, true).replace(54, 4, std::string("\x05\x00\x00\x00", 4))},
        {"palette larger than the depth allows",
         Bmp(2, 1, 1, false, {kBlack, kWhite, kRed}, {0, 1})},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile(dir.File("bad.bmp"), c.file);
        // The error is cleared first so that the code checked below was set by this load.
        SetLastError(0);
        EXPECT_EQ(Load(dir.File("bad.bmp")), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
    }
    EXPECT_EQ(Load(dir.File("missing.bmp")), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The resource form, without the file header, goes through the same checks.
    EXPECT_EQ(CreateBitmapFromDib(good.data() + 14, 20), nullptr);
    // Past the 14-byte file header, the whole bitmap is 40 bytes of header and two rows of 12, 64
    // in all. The 20 bytes tried above end inside the header.
    HBITMAP fromDib = CreateBitmapFromDib(good.data() + 14, good.size() - 14);
    EXPECT_NE(fromDib, nullptr);
    DeleteObject(fromDib);
}

// A negative height asks for characters 12 pixels high without the line's internal leading, so the
// measured line may be taller than 12. The caller deselects and deletes the font.
HFONT DialogFont(LONG weight = FW_NORMAL) {
    return CreateFontA(-12, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                       "ＭＳ Ｐゴシック");
}

SIZE Extent(HDC dc, const char* text) {
    SIZE size{};
    // A failed measurement is reported here but does not stop the test, and the size then stays as
    // it was initialised.
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size));
    return size;
}

TEST(Text, ExtentsMetricsAndPrefixes) {
    Canvas canvas(200, 60);
    HFONT font = DialogFont();
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    SIZE one = Extent(canvas.dc(), "Proceed");
    SIZE two = Extent(canvas.dc(), "Proceed Proceed");
    EXPECT_GT(one.cx, 20);
    // The second text also holds a space, so it should be more than twice as wide. The 2 pixels
    // leave room for rounding.
    EXPECT_GT(two.cx, one.cx * 2 - 2);
    EXPECT_EQ(one.cy, two.cy);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &metrics));
    EXPECT_EQ(metrics.tmHeight, one.cy);
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
    EXPECT_GE(metrics.tmHeight, 12);
    EXPECT_LE(metrics.tmHeight, 16);
    EXPECT_GT(metrics.tmAveCharWidth, 3);
    EXPECT_LT(metrics.tmAveCharWidth, 9);

    // The prefix mark takes no room; "&&" is one ampersand.
    RECT prefixed{0, 0, 200, 60};
    // DT_CALCRECT measures without drawing and writes the size into the rectangle. It starts at 0,
    // so right is the width itself.
    DrawTextA(canvas.dc(), "&Cancel", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(prefixed.right, Extent(canvas.dc(), "Cancel").cx);
    RECT literal{0, 0, 200, 60};
    DrawTextA(canvas.dc(), "A&&B", -1, &literal, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(literal.right, Extent(canvas.dc(), "A&B").cx);
    RECT raw{0, 0, 200, 60};
    DrawTextA(canvas.dc(), "&Cancel", -1, &raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(raw.right, Extent(canvas.dc(), "&Cancel").cx);
    SelectObject(canvas.dc(), previous);
    DeleteObject(font);
}

TEST(Text, WordBreakWrapsWithinTheWidthAndDrawsInsideTheRectangle) {
    Canvas canvas(300, 120);
    canvas.Fill(RECT{0, 0, 300, 120}, kWhite);
    HFONT font = DialogFont();
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    const char* text = "You are going to access to a WWW page without P3P policy. Do you want "
                       "to proceed?";
    TEXTMETRICA metrics{};
    GetTextMetricsA(canvas.dc(), &metrics);
    // Only the 150-pixel width matters on the way in, and the measuring moves bottom down to fit
    // the wrapped lines.
    RECT measured{10, 10, 160, 10};
    int height = DrawTextA(canvas.dc(), text, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(height, 3 * metrics.tmHeight);
    EXPECT_EQ(measured.bottom - measured.top, height);
    EXPECT_LE(measured.right, 160);
    // Measuring must leave the canvas untouched.
    EXPECT_EQ(canvas.Ink(RECT{0, 0, 300, 120}, kWhite), 0);

    SetBkMode(canvas.dc(), TRANSPARENT);
    // The box is exactly as high as measured, so drawing must wrap in the same way: same height,
    // and no ink to the right of the box or below it.
    RECT box{10, 10, 160, 10 + height};
    EXPECT_EQ(DrawTextA(canvas.dc(), text, -1, &box, DT_WORDBREAK), height);
    EXPECT_GT(canvas.Ink(box, kWhite), 100);
    EXPECT_EQ(canvas.Ink(RECT{160, 0, 300, 120}, kWhite), 0);
    EXPECT_EQ(canvas.Ink(RECT{0, box.bottom, 300, 120}, kWhite), 0);

    // Explicit line ends, and an ideographic text that wraps without spaces.
    RECT lines{0, 0, 300, 0};
    // A carriage return with line feed counts as one line end, as does a line feed alone, so this
    // is three lines and not four.
    EXPECT_EQ(DrawTextA(canvas.dc(), "one\r\ntwo\nthree", -1, &lines, DT_CALCRECT),
              3 * metrics.tmHeight);
    RECT kana{0, 0, 40, 0};
    EXPECT_GE(
        DrawTextA(canvas.dc(), "ソケットを初期化できません", -1, &kana, DT_CALCRECT | DT_WORDBREAK),
        3 * metrics.tmHeight);
    SelectObject(canvas.dc(), previous);
    DeleteObject(font);
}

TEST(Text, TextOutPaintsTheBackgroundOnlyWhenOpaque) {
    Canvas canvas(100, 30);
    canvas.Fill(RECT{0, 0, 100, 30}, kWhite);
    SetBkColor(canvas.dc(), kBlue);
    SetTextColor(canvas.dc(), kRed);
    ASSERT_TRUE(TextOutA(canvas.dc(), 2, 2, "Ok", 2));
    // A new DC paints text backgrounds opaquely, so the corner of the text cell, where no glyph
    // has ink, turns blue.
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 2), kBlue);
    EXPECT_EQ(canvas.Ink(RECT{40, 0, 100, 30}, kWhite), 0);
    canvas.Fill(RECT{0, 0, 100, 30}, kWhite);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOutA(canvas.dc(), 2, 2, "Ok", 2);
    // With the same text and position, the corner now keeps the canvas colour and just the glyphs
    // add ink.
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 2), kWhite);
    EXPECT_GT(canvas.Ink(RECT{0, 0, 40, 30}, kWhite), 10);
}

TEST(Text, TheDialogFontIsTheProportionalGothicWhereInstalled) {
    std::string face = ResolvedFontFamily("Ume P Gothic");
    // When a family is not installed, the lookup answers with some other name. A different answer
    // therefore means that the second choice has to be tried.
    if (face != "Ume P Gothic") {
        face = "IPAPGothic";
    }
    if (ResolvedFontFamily(face) != face) {
        // Which fonts exist depends on the machine, so having neither is a skip and not a failure.
        GTEST_SKIP() << "neither fonts-horai-umefont nor fonts-ipafont-gothic is installed";
    }
    // The Japanese name and the Latin name must both lead to the same installed family.
    EXPECT_EQ(ResolvedFontFamily("ＭＳ Ｐゴシック"), face);
    EXPECT_EQ(ResolvedFontFamily("MS PGothic"), face);
}

// The program's resources (gdi/fixtures/gdi.rc): a 3 x 2 bitmap, red, green and blue over
// white, and an icon with a 16-pixel dark red image and a 32-pixel green one whose top left
// 4 x 4 corner is transparent.
TEST(Gdi, BitmapsAndIconsComeFromTheModulesResources) {
    HINSTANCE program = GetModuleHandleA(nullptr);
    HBITMAP bitmap = LoadBitmapA(program, MAKEINTRESOURCEA(10));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    {
        Canvas canvas(3, 2);
        HDC memory = CreateCompatibleDC(nullptr);
        // A bitmap can be read only through a DC, so it is selected into a second one for the
        // copy. It is deselected again before that DC goes, or the DeleteObject below would fail.
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(canvas.dc(), 0, 0, 3, 2, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), kRed);
        EXPECT_EQ(GetPixel(canvas.dc(), 2, 0), kBlue);
        EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), kWhite);
    }
    EXPECT_TRUE(DeleteObject(bitmap));

    struct Refusal {
        const char* name;
        HINSTANCE module;
        WORD id;
        DWORD error;
    } refusals[] = {
        {"no such bitmap", program, 99, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the predefined bitmaps", nullptr, 10, ERROR_NOT_SUPPORTED},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        SetLastError(0);
        EXPECT_EQ(LoadBitmapA(r.module, MAKEINTRESOURCEA(r.id)), nullptr);
        EXPECT_EQ(GetLastError(), r.error);
    }
    // Ids are separate for each kind of resource: 10 names the bitmap, not an icon. A null module
    // does not reach the program's icon 20 either.
    EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCEA(10)), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(20)), nullptr);

    HICON icon = LoadIconA(program, MAKEINTRESOURCEA(20));
    ASSERT_NE(icon, nullptr);
    constexpr COLORREF kLeaf = RGB(0, 128, 0);
    struct Drawing {
        const char* name;
        int size;
        UINT flags;
        POINT corner; // a pixel of the transparent corner
        COLORREF cornerColour;
    } drawings[] = {
        {"own size, masked", 0, DI_NORMAL, {1, 1}, kWhite},
        {"own size, every pixel", 0, DI_IMAGE, {1, 1}, kLeaf},
        {"the system's size", 0, DI_NORMAL | DI_DEFAULTSIZE, {3, 3}, kWhite},
        {"halved", 16, DI_NORMAL, {1, 1}, kWhite},
    };
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        Canvas canvas(40, 40);
        canvas.Fill(RECT{0, 0, 40, 40}, kWhite);
        ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, d.size, d.size, 0, nullptr, d.flags));
        EXPECT_EQ(GetPixel(canvas.dc(), d.corner.x, d.corner.y), d.cornerColour);
        int drawn = d.size == 0 ? 32 : d.size;
        // The last pixel inside is green and the next one diagonally is still white, which pins
        // the drawn size exactly. At 16 pixels the green also shows that the 32-pixel image was
        // shrunk and the dark red 16-pixel one was not used. The transparent corner shrinks to 2 x
        // 2, so (1, 1) is still inside it.
        EXPECT_EQ(GetPixel(canvas.dc(), drawn - 1, drawn - 1), kLeaf);
        EXPECT_EQ(GetPixel(canvas.dc(), drawn, drawn), kWhite);
    }
    // Icons are not GDI objects to delete, and a destroyed one is refused.
    EXPECT_FALSE(DeleteObject(icon));
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle is stale after the first call, so destroying it again fails, and so does drawing
    // with it below.
    EXPECT_FALSE(DestroyIcon(icon));
    Canvas canvas(4, 4);
    EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

} // namespace

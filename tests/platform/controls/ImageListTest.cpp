/*
 * Tests image lists through counts, return values and the pixels they draw. Solid makes plain
 * bitmaps as input, and DrawnRow draws one image on a white surface and reads a row of it back, so
 * that a test can see where the image begins, ends or lets the background through. The tests cover
 * splitting a wide bitmap, masks, and refused arguments or handles.
 */
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "tests/platform/controls/ControlTest.h"
#include "tests/platform/controls/fixtures/ids.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A bitmap of one colour, with a white left half if asked.
HBITMAP Solid(int width, int height, COLORREF color, bool whiteLeft = false) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    if (whiteLeft) {
        // Half is rounded down; a width of 16 whitens columns 0 to 7.
        RECT left{0, 0, width / 2, height};
        FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    DeleteObject(brush);
    // The bitmap has to leave the DC before it is returned, since a bitmap can be selected into
    // one DC at a time.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

// Draws image index of the list at 1, 1 on white and gives the colours of a row of pixels.
std::vector<COLORREF> DrawnRow(HIMAGELIST list, int index, int y, int count) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = Solid(64, 32, kWhite);
    HGDIOBJ previous = SelectObject(dc, target);
    // Because of the offset of 1, column x of the image lands in row[x + 1] and row[0] shows the
    // background.
    EXPECT_TRUE(ImageList_Draw(list, index, dc, 1, 1, ILD_NORMAL));
    std::vector<COLORREF> row;
    for (int x = 0; x < count; ++x) {
        row.push_back(GetPixel(dc, x, y));
    }
    SelectObject(dc, previous);
    DeleteObject(target);
    DeleteDC(dc);
    return row;
}

TEST(ImageList, AWideBitmapGivesAsManyWholeImagesAsFitFromTheLeft) {
    HIMAGELIST list = ImageList_Create(26, 16, ILC_COLOR24, 6, 10);
    ASSERT_NE(list, nullptr);
    int cx = 0;
    int cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 26);
    EXPECT_EQ(cy, 16);
    HBITMAP columns = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_COLUMNS));
    EXPECT_EQ(ImageList_Add(list, columns, nullptr), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    // Its 26 blue columns, not the two red ones, and 16 rows.
    std::vector<COLORREF> row = DrawnRow(list, 0, 8, 29);
    // Image columns 0 to 25 fill row[1] to row[26]. At row[27] a leftover red column would show if
    // the image were cut too wide.
    EXPECT_EQ(row[0], kWhite);
    EXPECT_EQ(row[1], kBlue);
    EXPECT_EQ(row[26], kBlue);
    EXPECT_EQ(row[27], kWhite);
    // The 16 rows cover y 1 to 16, so y 17 is the first one below the image.
    EXPECT_EQ(DrawnRow(list, 0, 17, 2)[1], kWhite);

    // 56 / 26 gives two whole images with 4 columns left over. Add returns the index of the first
    // new one, 1, and the count goes from 1 to 3.
    HBITMAP two = Solid(56, 16, kGreen);
    EXPECT_EQ(ImageList_Add(list, two, nullptr), 1);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    EXPECT_EQ(DrawnRow(list, 2, 8, 2)[1], kGreen);
    // Narrower than one image, so nothing is added and the count stays.
    HBITMAP narrow = Solid(20, 16, kGreen);
    EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);

    // Growth is only room: many more than the initial six fit.
    for (int i = 0; i < 20; ++i) {
        ImageList_Add(list, columns, nullptr);
    }
    // The 3 images from before plus one from each of the 20 calls.
    EXPECT_EQ(ImageList_GetImageCount(list), 23);
    EXPECT_TRUE(ImageList_Destroy(list));
    for (HBITMAP bitmap : {columns, two, narrow}) {
        EXPECT_TRUE(DeleteObject(bitmap)) << "the list keeps copies, not the bitmaps";
    }
}

TEST(ImageList, AMaskMakesPixelsTransparentOnlyInAMaskedList) {
    HBITMAP image = Solid(16, 16, kGreen);
    // White in the mask means transparent and black means opaque, so the left half should let the
    // background through.
    HBITMAP mask = Solid(16, 16, RGB(0, 0, 0), true);
    struct Case {
        const char* name;
        UINT flags;
        COLORREF left;
    } cases[] = {{"masked", ILC_COLOR24 | ILC_MASK, kWhite}, {"no mask", ILC_COLOR24, kGreen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HIMAGELIST list = ImageList_Create(16, 16, c.flags, 1, 1);
        ASSERT_EQ(ImageList_Add(list, image, mask), 0);
        std::vector<COLORREF> row = DrawnRow(list, 0, 5, 16);
        // row[2] is image column 1, in the masked half; row[14] is column 13, in the opaque half.
        // Without ILC_MASK the mask is ignored and both are green.
        EXPECT_EQ(row[2], c.left);
        EXPECT_EQ(row[14], kGreen);
        ImageList_Destroy(list);
    }
    DeleteObject(image);
    DeleteObject(mask);
}

TEST(ImageList, BadArgumentsAndDestroyedListsAreRefused) {
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR24, 1, 1), nullptr);
    EXPECT_EQ(ImageList_Create(16, 16, ILC_COLOR24, -1, 1), nullptr);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
    HBITMAP image = Solid(16, 16, kGreen);
    EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
    ASSERT_EQ(ImageList_Add(list, image, nullptr), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // The list holds one image, so index 1 is just past the end.
    EXPECT_FALSE(ImageList_Draw(list, 1, dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, -1, dc, 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Destroy(list));
    // From here the handle is stale, and each function has to report that in its own way: FALSE,
    // -1 or a count of 0.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_Add(list, image, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_FALSE(ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL));
    int cx = 0;
    int cy = 0;
    EXPECT_FALSE(ImageList_GetIconSize(list, &cx, &cy));
    DeleteDC(dc);
    DeleteObject(image);
}

} // namespace

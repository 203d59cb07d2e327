/*
 * Turns parsed dialogs, picture files and strings into the byte blocks that become resource data.
 * Structured output goes through Writer, while bitmap and icon image data is copied unchanged from
 * the file's content. Both picture readers rely on ReadInfoHeader to validate the header and work
 * out the palette and bits sizes, and both report a bad file by throwing through Fail.
 */
#include "platform/tools/rc/Encode.h"

#include "platform/types/Text.h"
#include "platform/window/Styles.h"

#include <optional>

namespace rc {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr WORD kOrdinalMark = 0xFFFF;
constexpr DWORD kMaxImageSide = 1024;

class Writer {
public:
    // The low byte goes first whatever the host's byte order: 0x1234 becomes 34 12.
    void Word(WORD value) {
        m_bytes.push_back(static_cast<BYTE>(value & 0xFF));
        m_bytes.push_back(static_cast<BYTE>(value >> 8));
    }
    void Dword(DWORD value) {
        Word(static_cast<WORD>(value & 0xFFFF));
        Word(static_cast<WORD>(value >> 16));
    }
    void Text(const std::string& text) {
        for (char16_t unit : WideFromAnsi(text)) {
            Word(unit);
        }
        Word(0);
    }
    // An ordinal takes two words, the mark and then the number, so 0x0080 becomes FF FF 80 00. An
    // empty text becomes a single zero word.
    void Name(const DialogName& name) {
        if (name.ordinal) {
            Word(kOrdinalMark);
            Word(*name.ordinal);
        } else {
            Text(name.text);
        }
    }
    void Bytes(const BYTE* data, size_t size) { m_bytes.insert(m_bytes.end(), data, data + size); }
    // Alignment is counted from the start of the block, so it holds in memory only if the block
    // itself is aligned; the generated arrays are declared alignas(4) for this.
    void AlignDword() {
        while (m_bytes.size() % 4 != 0) {
            m_bytes.push_back(0);
        }
    }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

private:
    std::vector<BYTE> m_bytes;
};

// The caller must have checked that four bytes exist at this offset. The cast to unsigned char
// keeps bytes of 0x80 and above from being sign-extended into the higher bits.
DWORD ReadDword(const std::string& content, size_t at) {
    DWORD value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(content[at + i]);
    }
    return value;
}
WORD ReadWord(const std::string& content, size_t at) {
    return static_cast<WORD>(static_cast<unsigned char>(content[at]) |
                             (static_cast<unsigned char>(content[at + 1]) << 8));
}

// What a BITMAPINFOHEADER at offset `at` says about the size of its palette and bits.
struct InfoHeader {
    DWORD width;
    DWORD height; // the absolute value: bottom-up and top-down bitmaps alike
    // Palette entries actually stored, four bytes each, with a zero count already resolved.
    DWORD colors;
    // The padded colour rows, plus the mask rows for an icon image.
    size_t bitsSize;
};

// Nothing for a header that is not an uncompressed bitmap of a sane size; heightFactor is 2 for
// an icon image, which holds its mask below the colour bits.
std::optional<InfoHeader> ReadInfoHeader(const std::string& content, size_t at, DWORD heightFactor,
                                         std::string& why) {
    // The subtraction needs at to be no larger than the content, which both callers check first.
    // The length test must also come before ReadDword touches the bytes.
    if (content.size() - at < kInfoHeaderSize || ReadDword(content, at) != kInfoHeaderSize) {
        why = "has no BITMAPINFOHEADER";
        return std::nullopt;
    }
    auto width = static_cast<std::int32_t>(ReadDword(content, at + 4));
    auto height = static_cast<std::int32_t>(ReadDword(content, at + 8));
    WORD planes = ReadWord(content, at + 12);
    WORD bitCount = ReadWord(content, at + 14);
    DWORD compression = ReadDword(content, at + 16);
    DWORD colorsUsed = ReadDword(content, at + 32);
    // Negating in 64 bits keeps the lowest 32-bit value from overflowing: -2147483648 becomes
    // 2147483648, which the range check then refuses.
    DWORD side = height < 0 ? static_cast<DWORD>(-std::int64_t{height}) : DWORD(height);
    if (width <= 0 || DWORD(width) > kMaxImageSide || side == 0 ||
        side > kMaxImageSide * heightFactor || planes != 1) {
        why = "has a size or plane count out of range";
        return std::nullopt;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
        why = "has " + std::to_string(bitCount) + " bits per pixel";
        return std::nullopt;
    }
    if (compression != 0) {
        why = "is compressed";
        return std::nullopt;
    }
    DWORD maxColors = bitCount <= 8 ? DWORD{1} << bitCount : 0;
    if (colorsUsed > maxColors && bitCount <= 8) {
        why = "has more palette entries than its pixels can name";
        return std::nullopt;
    }
    // Up to 8 bits per pixel, a count of 0 means the full palette, so 4 bits give 16 entries.
    // Deeper bitmaps have only the entries they declare.
    DWORD colors = bitCount <= 8 ? (colorsUsed != 0 ? colorsUsed : maxColors) : colorsUsed;
    // Rows are padded to 32 bits: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32 * 4 gives
    // 32 bytes.
    size_t stride = (size_t(width) * bitCount + 31) / 32 * 4;
    size_t bitsSize = stride * side;
    if (heightFactor == 2) {
        size_t maskStride = (size_t(width) + 31) / 32 * 4;
        // An icon's header height counts colour and mask rows together. A 32 by 32 icon of 4 bits
        // says 64, with rows of 16 and 4 bytes, so it needs (16 + 4) * 32 = 640 bytes.
        bitsSize = (stride + maskStride) * (side / 2);
    }
    return InfoHeader{DWORD(width), side, colors, bitsSize};
}

} // namespace

std::vector<BYTE> EncodeDialog(const DialogTemplate& dialog) {
    Writer out;
    out.Dword(dialog.style);
    out.Dword(dialog.exStyle);
    // The count fits a word because the parser stops at 65535 controls.
    out.Word(static_cast<WORD>(dialog.items.size()));
    for (SHORT value : {dialog.x, dialog.y, dialog.cx, dialog.cy}) {
        out.Word(static_cast<WORD>(value));
    }
    out.Name(dialog.menu);
    out.Name(dialog.windowClass);
    out.Text(dialog.caption);
    // The style bit tells a reader whether these fields exist; writing them without it would shift
    // all that follows.
    if ((dialog.style & DS_SETFONT) != 0) {
        out.Word(dialog.pointSize);
        out.Text(dialog.faceName);
    }
    for (const DialogItemTemplate& item : dialog.items) {
        // The strings before an item can end at any even offset, so the padding goes before each
        // item and none follows the last one.
        out.AlignDword();
        out.Dword(item.style);
        out.Dword(item.exStyle);
        for (SHORT value : {item.x, item.y, item.cx, item.cy}) {
            out.Word(static_cast<WORD>(value));
        }
        out.Word(item.id);
        out.Name(item.windowClass);
        out.Name(item.title);
        out.Word(0); // no creation data
    }
    return out.Take();
}

std::vector<BYTE> BitmapFromFile(const std::string& file, const std::string& content,
                                 const Location& where) {
    // This does not return, since Fail throws, so code after a failed check never runs with an
    // empty header.
    auto fail = [&](const std::string& why) { Fail(where, "'" + file + "' " + why); };
    if (content.size() < kFileHeaderSize || content.compare(0, 2, "BM") != 0) {
        fail("is not a BMP file");
    }
    std::string why;
    std::optional<InfoHeader> header = ReadInfoHeader(content, kFileHeaderSize, 1, why);
    if (!header) {
        fail(why);
    }
    // With 256 colours the bits have to start at 14 + 40 + 4 * 256 = 1078.
    size_t bitsAt = kFileHeaderSize + kInfoHeaderSize + 4 * size_t{header->colors};
    if (ReadDword(content, 10) != bitsAt) {
        fail("does not have its bits right after its palette");
    }
    if (content.size() - bitsAt < header->bitsSize) {
        fail("is cut short");
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(content.data());
    return std::vector<BYTE>(bytes + kFileHeaderSize, bytes + bitsAt + header->bitsSize);
}

std::vector<IconImage> IconFromFile(const std::string& file, const std::string& content,
                                    const Location& where) {
    auto fail = [&](const std::string& why) { Fail(where, "'" + file + "' " + why); };
    constexpr size_t kDirectorySize = 6;
    constexpr size_t kEntrySize = 16;
    if (content.size() < kDirectorySize || ReadWord(content, 0) != 0 || ReadWord(content, 2) != 1) {
        fail("is not an ICO file");
    }
    WORD count = ReadWord(content, 4);
    // Checking the whole directory here lets the loop read any entry without further length tests.
    if (count == 0 || content.size() < kDirectorySize + size_t{count} * kEntrySize) {
        fail("has no images or a directory cut short");
    }
    std::vector<IconImage> images;
    for (WORD i = 0; i < count; ++i) {
        size_t entry = kDirectorySize + size_t{i} * kEntrySize;
        DWORD size = ReadDword(content, entry + 8);
        DWORD offset = ReadDword(content, entry + 12);
        // Subtracting avoids offset + size, which could wrap around in 32 bits and let a bad entry
        // through.
        if (offset > content.size() || content.size() - offset < size) {
            fail("has an image past its end");
        }
        std::string why;
        std::optional<InfoHeader> header = ReadInfoHeader(content, offset, 2, why);
        if (!header || size < kInfoHeaderSize + 4 * size_t{header->colors} + header->bitsSize) {
            fail("has an image that " + (header ? std::string("is cut short") : why));
        }
        const auto* bytes = reinterpret_cast<const BYTE*>(content.data());
        // The entry's last four bytes, the file offset, are left out; IconGroup puts a resource id
        // in their place.
        images.push_back(IconImage{std::vector<BYTE>(bytes + entry, bytes + entry + 12),
                                   std::vector<BYTE>(bytes + offset, bytes + offset + size)});
    }
    return images;
}

// ids must hold one id for each image, in the same order. The result is 6 bytes plus 14 for each
// image, so two images give 34.
std::vector<BYTE> IconGroup(const std::vector<IconImage>& images, const std::vector<WORD>& ids) {
    Writer out;
    out.Word(0);
    out.Word(1);
    out.Word(static_cast<WORD>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        out.Bytes(images[i].entry.data(), images[i].entry.size());
        out.Word(ids[i]);
    }
    return out.Take();
}

std::vector<BYTE> StringBlock(const std::map<WORD, std::string>& strings) {
    Writer out;
    // Strings are found by counting, so a missing position still gets a zero length. There are no
    // terminators: a block with only "Hi" is 16 length words and 2 text words.
    for (WORD index = 0; index < 16; ++index) {
        auto found = strings.find(index);
        std::u16string text = found != strings.end() ? WideFromAnsi(found->second) : u"";
        out.Word(static_cast<WORD>(text.size()));
        for (char16_t unit : text) {
            out.Word(unit);
        }
    }
    return out.Take();
}

} // namespace rc

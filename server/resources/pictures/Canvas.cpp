/*
 * Holds a cairo picture and serialises its pixels by hand into a BMP or ICO file. Both writers
 * read the surface through the same pixel accessor, bottom row first as the formats store it, and
 * collect headers, rows and padding in a byte buffer in memory. The buffer goes to the path only
 * once it is complete, so a picture refused for its colours leaves the path untouched.
 */
#include "Canvas.h"

#include "platform/file/File.h"

#include <algorithm>
#include <vector>

namespace {

class Bytes {
public:
    void Byte(std::uint8_t value) { m_data.push_back(static_cast<char>(value)); }
    // Low byte first, as both file formats require: 40 written as a Dword becomes 28 00 00 00 in
    // hexadecimal.
    void Word(std::uint16_t value) {
        Byte(value & 0xFF);
        Byte(value >> 8);
    }
    void Dword(std::uint32_t value) {
        Word(value & 0xFFFF);
        Word(value >> 16);
    }
    void Zeros(size_t count) { m_data.append(count, '\0'); }
    size_t Size() const { return m_data.size(); }
    const std::string& Data() const { return m_data; }

private:
    std::string m_data;
};

// BITMAPINFOHEADER of an uncompressed bottom-up bitmap.
void InfoHeader(Bytes& out, int width, int height, int bitCount, std::uint32_t imageSize,
                std::uint32_t colors) {
    out.Dword(40);
    out.Dword(static_cast<std::uint32_t>(width));
    out.Dword(static_cast<std::uint32_t>(height));
    out.Word(1);
    out.Word(static_cast<std::uint16_t>(bitCount));
    out.Dword(0);
    out.Dword(imageSize);
    out.Dword(2835); // 72 dots per inch
    out.Dword(2835);
    out.Dword(colors);
    out.Dword(0);
}

// Bytes in a row, rounded up to a multiple of four: 10 pixels of 24 bits are 240 bits, 271 / 32
// gives 8, so the row takes 32 bytes.
size_t Stride(int width, int bitCount) {
    return (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
}

bool Write(const std::string& path, const Bytes& bytes) {
    return WriteFileAtomicallyA(path.c_str(), bytes.Data().data(),
                                static_cast<DWORD>(bytes.Size())) != FALSE;
}

} // namespace

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      m_cairo(cairo_create(m_surface)) {}

Canvas::~Canvas() {
    cairo_destroy(m_cairo);
    cairo_surface_destroy(m_surface);
}

Rgb Canvas::Pixel(int x, int y) const {
    // Cairo may hold drawing back; the flush brings the memory read below up to date.
    cairo_surface_flush(m_surface);
    const unsigned char* row =
        cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    // The surface's stride counts bytes, so the row is located before the cast. Red lies in bits
    // 16 to 23, and x and y must be inside the picture.
    std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    return Rgb{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
               static_cast<std::uint8_t>(pixel)};
}

bool Canvas::WriteBmp(const std::string& path) const {
    size_t stride = Stride(m_width, 24);
    auto imageSize = static_cast<std::uint32_t>(stride * m_height);
    Bytes out;
    out.Byte('B');
    out.Byte('M');
    out.Dword(14 + 40 + imageSize);
    out.Dword(0);
    out.Dword(14 + 40);
    InfoHeader(out, m_width, m_height, 24, imageSize, 0);
    for (int y = m_height - 1; y >= 0; --y) {
        for (int x = 0; x < m_width; ++x) {
            Rgb pixel = Pixel(x, y);
            out.Byte(pixel.b);
            out.Byte(pixel.g);
            out.Byte(pixel.r);
        }
        // Completes the row to its stride: 2 zeros after the 30 bytes of a 10-pixel row.
        out.Zeros(stride - static_cast<size_t>(m_width) * 3);
    }
    return Write(path, out);
}

bool Canvas::WriteIcon(const std::string& path) const {
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> indexes;
    for (int y = m_height - 1; y >= 0; --y) {
        for (int x = 0; x < m_width; ++x) {
            Rgb pixel = Pixel(x, y);
            auto found = std::find(palette.begin(), palette.end(), pixel);
            if (found == palette.end()) {
                // Entries are numbered by first appearance, so 256 of them use up the values of an
                // index byte; one more colour ends the attempt.
                if (palette.size() == 256) {
                    return false;
                }
                found = palette.insert(palette.end(), pixel);
            }
            indexes.push_back(static_cast<std::uint8_t>(found - palette.begin()));
        }
    }
    // Unused entries become black, since the sizes and the header below count a full table of 256.
    palette.resize(256, Rgb{0, 0, 0});
    size_t colourStride = Stride(m_width, 8);
    size_t maskStride = Stride(m_width, 1);
    auto imageSize = static_cast<std::uint32_t>((colourStride + maskStride) * m_height);
    // For 32 by 32 pixels a colour row takes 32 bytes and a mask row 4, so imageSize is 1152 and
    // resourceSize 2216.
    auto resourceSize = static_cast<std::uint32_t>(40 + 4 * 256 + imageSize);
    Bytes out;
    out.Word(0);
    out.Word(1); // an icon
    out.Word(1); // one image
    out.Byte(static_cast<std::uint8_t>(m_width));
    out.Byte(static_cast<std::uint8_t>(m_height));
    out.Byte(0); // 256 colours or more
    out.Byte(0);
    out.Word(1);
    out.Word(8);
    out.Dword(resourceSize);
    out.Dword(6 + 16);
    // An icon's header counts the colour rows and the mask rows together, hence the doubled
    // height.
    InfoHeader(out, m_width, 2 * m_height, 8, imageSize, 256);
    for (const Rgb& colour : palette) {
        out.Byte(colour.b);
        out.Byte(colour.g);
        out.Byte(colour.r);
        out.Byte(0);
    }
    // The indexes were gathered bottom row first, so running forward here already gives the file's
    // order.
    for (int row = 0; row < m_height; ++row) {
        for (int x = 0; x < m_width; ++x) {
            out.Byte(indexes[static_cast<size_t>(row * m_width + x)]);
        }
        out.Zeros(colourStride - static_cast<size_t>(m_width));
    }
    // The mask is clear: every pixel of the picture is shown.
    out.Zeros(maskStride * m_height);
    return Write(path, out);
}

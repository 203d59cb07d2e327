#pragma once

// A picture being drawn: a cairo image surface of a fixed size, and the two file forms it is
// written in, a 24-bit BMP file and a 256-colour ICO file.

#include <cairo.h>
#include <cstdint>
#include <string>

struct Rgb {
    std::uint8_t r, g, b;

    bool operator==(const Rgb&) const = default;
};

class Canvas {
public:
    Canvas(int width, int height);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    cairo_t* Context() const { return m_cairo; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Rgb Pixel(int x, int y) const;

    // Both fail, leaving no file behind, when the file cannot be written; the icon also fails
    // when the picture holds more than 256 colours.
    [[nodiscard]] bool WriteBmp(const std::string& path) const;
    [[nodiscard]] bool WriteIcon(const std::string& path) const;

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cairo;
};

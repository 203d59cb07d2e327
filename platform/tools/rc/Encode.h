#pragma once

// The binary forms of the resources a script defines, as the platform stores them in a module:
// dialog templates, bitmaps without their file header, icons as a group directory with one
// image resource each, and string tables in blocks of 16.

#include "platform/resources/DialogTemplate.h"
#include "platform/tools/rc/Diagnostics.h"

#include <map>
#include <string>
#include <vector>

namespace rc {

std::vector<BYTE> EncodeDialog(const DialogTemplate& dialog);

// The bitmap of a BMP file: its info header, palette and bits. Fails at where, naming the file,
// for anything but an uncompressed BMP whose bits follow its palette.
std::vector<BYTE> BitmapFromFile(const std::string& file, const std::string& content,
                                 const Location& where);

struct IconImage {
    std::vector<BYTE> entry; // the 12 bytes of the file's directory entry before the offset
    std::vector<BYTE> data;
};
// The images of an ICO file, each an icon bitmap with its mask.
std::vector<IconImage> IconFromFile(const std::string& file, const std::string& content,
                                    const Location& where);
// The group directory that names the images by their resource ids.
std::vector<BYTE> IconGroup(const std::vector<IconImage>& images, const std::vector<WORD>& ids);

// The strings of one block, in UTF-8, by their position in the block (0 to 15).
std::vector<BYTE> StringBlock(const std::map<WORD, std::string>& strings);

} // namespace rc

#pragma once

// UTF-8 texts in controls: moving by whole characters, and handing texts out into callers'
// buffers without cutting a character in two.

#include "platform/types/WinTypes.h"

#include <string>
#include <string_view>

// The start of the character after (before) the one at offset; the text's size (0) at its end
// (start).
std::size_t NextCharacter(std::string_view text, std::size_t offset);
std::size_t PreviousCharacter(std::string_view text, std::size_t offset);
// The offset moved back to the start of the character it falls in, and kept within the text.
std::size_t CharacterStart(std::string_view text, std::size_t offset);
std::size_t CountCharacters(std::string_view text);

// Copies as much of the text as fits into size bytes with the terminating zero; returns the
// bytes copied without it. Nothing for a null buffer or a size below 1.
int CopyTextOut(std::string_view text, LPSTR buffer, int size);

// The window's text, read with WM_GETTEXTLENGTH and WM_GETTEXT.
std::string WindowTextOf(HWND window);

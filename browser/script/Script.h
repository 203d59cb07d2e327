#pragma once

// The script mode: a script of commands, one a line, run in order in one browser window, with a
// transcript of the events and one result line per command. Blank lines and lines whose first
// character other than a blank is '#' are skipped; a line is split into words by SplitWords.
//
//     open URL             navigates; waits until the navigation is decided and, when it
//                          goes on, until the page has come to rest, or until a dialog waits
//     location             the window's location ("" before the first page)
//     toolbar TEXT         presses the toolbar button with that text
//     wait                 waits until the window has come to rest or a dialog waits
//     quit                 closes the window as a person would
//     address URL          the same as open, as the address bar's Enter
//     click LINK           follows a link of the window's document, by its text or "#N"
//     back, forward        go through the window's history
//     links [FRAME]        the anchors of the window's document, or of a frame's
//     frames               the window's frames
//     band                 whether a band is shown, and the status picture it shows
//     windows              the top-level windows
//     controls CAPTION     the controls of a window, with their state
//     press CAPTION BUTTON, tick CAPTION ID, choose CAPTION ID, type CAPTION ID TEXT,
//     close CAPTION, select CAPTION PATH, expand CAPTION PATH
//                          act on a window's controls as a person would
//     snapshot CAPTION FILE  writes the window as the screen shows it as a PNG file
//
// Result lines: {"command":VERB,"ok":true,...} or {"command":VERB,"ok":false,"error":TEXT}; a
// line that cannot be split has "command":null. A failed command is a normal outcome. The
// README describes every command, member and event.

#include "browser/core/Host.h"
#include "browser/script/Transcript.h"

#include <istream>
#include <memory>
#include <string>

// The longest script line, in bytes; a longer line is reported and skipped.
inline constexpr size_t kMaxScriptLine = 8192;

// Runs the script to its end, then closes the window if the script left it open. False, with
// the reason, when the script could not be read to its end or the window would not close.
[[nodiscard]] bool RunScript(std::istream& script, Transcript& transcript,
                             std::unique_ptr<BrowserWindow> window, std::string& error);

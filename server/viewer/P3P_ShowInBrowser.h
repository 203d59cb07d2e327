#pragma once

// Handing a document to the desktop's HTML program: the program that opens "p3p.html" in the
// module directory is started on the URL, as a process of its own. The URL reaches it as one
// argument whatever it holds.

#include <string>

// Failures (no probe file, no program for it, a start that fails) show nothing.
void ShowInBrowser(const std::string& url);

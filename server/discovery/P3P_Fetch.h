#pragma once

// The system's one HTTP client operation.

#include "platform/types/WinTypes.h"
#include "server/common/P3P_Shared.h"

#include <string>

enum class FetchVerb { Get, Head };
enum class FetchWant { Headers, Body };

// Requests the URL with the verb, following 301, 302 and 303 redirects itself (a relative
// location is resolved against the URL that was requested), and returns the raw header block
// (status line and header lines, each ended by CR LF) or the body of the final response, whatever
// its status; with status, that response's status code is stored there. Absent when no response
// could be obtained.
OptionalText FetchURL(const std::string& url, FetchVerb verb, FetchWant want,
                      DWORD* status = nullptr);

// Whether FetchURL can request the URL at all: a URL of plain HTTP.
bool IsHttpURL(const std::string& url);

// The header block of a HEAD request for the page.
OptionalText GetPageHeaders(const std::string& url);

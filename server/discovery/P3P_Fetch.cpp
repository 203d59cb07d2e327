#include "server/discovery/P3P_Fetch.h"

#include "platform/inet/Inet.h"

#include <optional>
#include <string_view>

namespace {

constexpr LPCSTR kUserAgent = "P3P_WWW";
constexpr DWORD_PTR kContext = 1;
constexpr DWORD kRequestFlags = INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT;
constexpr UINT kChunkSize = 2046;
constexpr std::string_view kLocation = "Location: ";

// Servers can redirect without end, and the browser window waits for the whole chain. Twenty
// redirects are far more than any site uses; a chain that needs more has no final response
// here, so the fetch yields nothing, as for any other response that could not be obtained.
constexpr int kMaxRedirects = 20;

// What one request ended in: the wanted text and status of a final response, the target of a
// redirect to follow, or neither when there was no usable response.
struct Outcome {
    OptionalText text;
    OptionalText redirect;
    DWORD status = 0;
};

bool IsFollowedRedirect(DWORD status) {
    return status == HTTP_STATUS_MOVED || status == HTTP_STATUS_REDIRECT ||
           status == HTTP_STATUS_REDIRECT_METHOD;
}

// The raw header block; empty when the client reports none.
std::string RawHeaders(const CHttpFile& file) {
    std::string headers;
    if (!file.QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, headers)) {
        headers.clear();
    }
    return headers;
}

std::string ReadBody(CHttpFile& file) {
    std::string body;
    char chunk[kChunkSize];
    while (UINT got = file.Read(chunk, kChunkSize)) {
        body.append(chunk, got);
    }
    return body;
}

// The text after the first "Location: " up to the end of its line. The match is exact and
// case-sensitive, and it also matches the end of a longer header name ("X-Location: ").
OptionalText RedirectTarget(const std::string& headers) {
    size_t found = headers.find(kLocation);
    if (found == std::string::npos) {
        return std::nullopt;
    }
    size_t start = found + kLocation.size();
    size_t end = headers.find_first_of("\r\n", start);
    return headers.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Servers send relative locations as often as absolute ones; either is taken relative to the
// URL that was requested. Nothing for a location that cannot be resolved.
OptionalText ResolveLocation(const std::string& requested, const std::string& location) {
    if (location.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    DWORD length = 0;
    if (InternetCombineUrlA(requested.c_str(), location.c_str(), nullptr, &length, 0) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return std::nullopt;
    }
    std::string target(length, '\0');
    if (!InternetCombineUrlA(requested.c_str(), location.c_str(), target.data(), &length, 0)) {
        return std::nullopt;
    }
    target.resize(length);
    return target;
}

// A 401 gets the platform's authentication dialog; the request is sent once more only when the
// dialog asks for it. Nothing when the user declined.
std::optional<DWORD> Authenticate(CHttpFile& file) {
    DWORD answer =
        file.ErrorDlg(nullptr, ERROR_INTERNET_INCORRECT_PASSWORD,
                      FLAGS_ERROR_UI_FLAGS_GENERATE_DATA | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS);
    if (answer != ERROR_INTERNET_FORCE_RETRY) {
        return std::nullopt;
    }
    file.SendRequest();
    DWORD status = 0;
    if (!file.QueryInfoStatusCode(status)) {
        return std::nullopt;
    }
    return status;
}

// One request of a chain. The request and its connection are closed when it returns.
Outcome Request(CInternetSession& session, const std::string& url, FetchVerb verb, FetchWant want) {
    DWORD service = 0;
    std::string server;
    std::string object;
    INTERNET_PORT port = 0;
    if (!AfxParseURL(url.c_str(), service, server, object, port) ||
        service != AFX_INET_SERVICE_HTTP) {
        return {};
    }
    auto connection = session.GetHttpConnection(server.c_str(), port);
    auto file = connection->OpenRequest(verb == FetchVerb::Head ? "HEAD" : "GET", object.c_str(),
                                        nullptr, kContext, nullptr, nullptr, kRequestFlags);
    file->SendRequest();
    DWORD status = 0;
    if (!file->QueryInfoStatusCode(status)) {
        return {};
    }
    if (status == HTTP_STATUS_DENIED) {
        std::optional<DWORD> retried = Authenticate(*file);
        if (!retried) {
            return {};
        }
        status = *retried;
    }
    if (IsFollowedRedirect(status)) {
        OptionalText location = RedirectTarget(RawHeaders(*file));
        return {.text = std::nullopt,
                .redirect = location ? ResolveLocation(url, *location) : std::nullopt,
                .status = 0};
    }
    return {.text = want == FetchWant::Headers ? RawHeaders(*file) : ReadBody(*file),
            .redirect = std::nullopt,
            .status = status};
}

Outcome FetchChain(const std::string& url, FetchVerb verb, FetchWant want, int redirectsLeft) {
    try {
        CInternetSession session(kUserAgent, kContext, INTERNET_OPEN_TYPE_PRECONFIG);
        Outcome outcome = Request(session, url, verb, want);
        if (outcome.redirect && redirectsLeft > 0) {
            outcome = FetchChain(*outcome.redirect, verb, want, redirectsLeft - 1);
        }
        session.Close();
        return outcome;
    } catch (const CInternetException&) {
        // The failure means only that there is no response; its details do not matter here.
        return {};
    }
}

} // namespace

OptionalText FetchURL(const std::string& url, FetchVerb verb, FetchWant want, DWORD* status) {
    Outcome outcome = FetchChain(url, verb, want, kMaxRedirects);
    if (status != nullptr) {
        *status = outcome.status;
    }
    return std::move(outcome.text);
}

bool IsHttpURL(const std::string& url) {
    DWORD service = 0;
    std::string server;
    std::string object;
    INTERNET_PORT port = 0;
    return AfxParseURL(url.c_str(), service, server, object, port) &&
           service == AFX_INET_SERVICE_HTTP;
}

OptionalText GetPageHeaders(const std::string& url) {
    return FetchURL(url, FetchVerb::Head, FetchWant::Headers);
}

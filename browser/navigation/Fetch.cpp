/*
 * Performs one blocking HTTP GET and hands back the status, raw headers and body, or an error code
 * with a readable text. FetchPage takes the URL apart, then opens session, connection and request
 * in turn. A CInternetException from any of these steps becomes a result, so a caller looks at the
 * error field before the rest. HeaderValue searches the header block that FetchPage stored.
 */
#include "browser/navigation/Fetch.h"

#include "browser/document/Letters.h"
#include "platform/inet/Inet.h"

namespace {

constexpr LPCSTR kUserAgent = "SentraneBrowser/1.0";
constexpr DWORD_PTR kContext = 1;
constexpr UINT kChunkSize = 16 << 10;

std::string ErrorText(DWORD error) {
    switch (error) {
    case ERROR_INTERNET_INVALID_URL:
        return "not a valid URL";
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        return "the server name does not resolve";
    case ERROR_INTERNET_CANNOT_CONNECT:
        return "cannot connect to the server";
    case ERROR_INTERNET_CONNECTION_ABORTED:
        return "the connection was aborted";
    case ERROR_INTERNET_TIMEOUT:
        return "the server did not answer in time";
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
        return "the server's response is not valid HTTP";
    case ERROR_FILE_TOO_LARGE:
        return "the page is larger than the browser takes";
    default:
        return "internet error " + std::to_string(error);
    }
}

// A text given by the caller wins over the one ErrorText has for the code; status, headers and
// body keep their defaults.
FetchResult Failure(DWORD error, std::string text = {}) {
    FetchResult result;
    result.error = error;
    result.errorText = text.empty() ? ErrorText(error) : std::move(text);
    return result;
}

std::string_view Trimmed(std::string_view text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

} // namespace

FetchResult FetchPage(const std::string& url) {
    DWORD service = 0;
    std::string server;
    std::string object;
    INTERNET_PORT port = 0;
    if (!AfxParseURL(url.c_str(), service, server, object, port)) {
        return Failure(ERROR_INTERNET_INVALID_URL);
    }
    if (service != AFX_INET_SERVICE_HTTP) {
        // This shares its code with a malformed URL, so only the text tells the two apart.
        return Failure(ERROR_INTERNET_INVALID_URL, "only http URLs can be opened");
    }
    try {
        // Session, connection and request are declared in the order they depend on each other, so
        // they are destroyed in reverse, the request first, also when an exception is thrown.
        CInternetSession session(kUserAgent, kContext);
        std::unique_ptr<CHttpConnection> connection =
            session.GetHttpConnection(server.c_str(), port);
        std::unique_ptr<CHttpFile> file =
            connection->OpenRequest("GET", object.c_str(), nullptr, kContext, nullptr, nullptr,
                                    INTERNET_FLAG_NO_AUTO_REDIRECT);
        file->SendRequest();
        FetchResult result;
        if (!file->QueryInfoStatusCode(result.status) ||
            !file->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, result.headers)) {
            return Failure(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        }
        char chunk[kChunkSize];
        while (UINT got = file->Read(chunk, kChunkSize)) {
            result.body.append(chunk, got);
        }
        return result;
    } catch (const CInternetException& failure) {
        // What was read so far is dropped with the local result: a connection lost midway gives an
        // error, not a shortened page.
        return Failure(failure.m_dwError);
    }
}

std::optional<std::string> HeaderValue(std::string_view headers, std::string_view name) {
    // The first line is the status line.
    size_t start = headers.find("\r\n");
    // At each turn start stands on the CR LF before a line. For "HTTP/1.1 200 OK" and "A: b", each
    // ended by CR LF, it is 15 and then 21, where 21 + 2 reaches the size 23 and the loop ends.
    while (start != std::string_view::npos && start + 2 < headers.size()) {
        start += 2;
        size_t end = headers.find("\r\n", start);
        std::string_view line = headers.substr(start, end - start);
        size_t colon = line.find(':');
        // Only the first colon divides the line, so a value with colons of its own stays whole.
        if (colon != std::string_view::npos && SameLetters(Trimmed(line.substr(0, colon)), name)) {
            return std::string(Trimmed(line.substr(colon + 1)));
        }
        start = end;
    }
    return std::nullopt;
}

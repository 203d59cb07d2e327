#pragma once

// The framework's internet classes: a session, an HTTP connection, an HTTP request file, the URL
// parser and the internet exception, with the platform's constants and their documented values;
// and the internet library's function that resolves a URL reference against a base.
// The caller owns what GetHttpConnection and OpenRequest return. Every failure of the client is
// a CInternetException, thrown by value (catch it by reference); no other exception leaves these
// classes.

#include "platform/types/WinTypes.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

inline constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;

// The request flags. Whatever the flags say, a request's connection lasts as long as the
// request (a request sent again after the error dialog reuses it), and no redirect is ever
// followed: the caller follows them itself.
inline constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;
inline constexpr DWORD INTERNET_FLAG_EXISTING_CONNECT = 0x20000000;

inline constexpr DWORD AFX_INET_SERVICE_FTP = 1;
inline constexpr DWORD AFX_INET_SERVICE_HTTP = 3;
inline constexpr DWORD AFX_INET_SERVICE_UNK = 0x1000;
inline constexpr DWORD AFX_INET_SERVICE_FILE = AFX_INET_SERVICE_UNK + 1;
inline constexpr DWORD AFX_INET_SERVICE_HTTPS = AFX_INET_SERVICE_UNK + 11;

inline constexpr DWORD HTTP_QUERY_RAW_HEADERS_CRLF = 22;

inline constexpr DWORD HTTP_STATUS_OK = 200;
inline constexpr DWORD HTTP_STATUS_MOVED = 301;
inline constexpr DWORD HTTP_STATUS_REDIRECT = 302;
inline constexpr DWORD HTTP_STATUS_REDIRECT_METHOD = 303;
inline constexpr DWORD HTTP_STATUS_DENIED = 401;

inline constexpr DWORD FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS = 0x02;
inline constexpr DWORD FLAGS_ERROR_UI_FLAGS_GENERATE_DATA = 0x04;

inline constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
inline constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr DWORD ERROR_INTERNET_INCORRECT_PASSWORD = 12014;
inline constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
inline constexpr DWORD ERROR_INTERNET_FORCE_RETRY = 12032;
inline constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
inline constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
inline constexpr DWORD ERROR_HTTP_INVALID_QUERY_REQUEST = 12154;

// The client's one exception. A response over the client's size limits fails with
// ERROR_FILE_TOO_LARGE (body) or ERROR_HTTP_INVALID_SERVER_RESPONSE (header block).
class CInternetException : public std::exception {
public:
    CInternetException(DWORD error, DWORD_PTR context) noexcept
        : m_dwError(error), m_dwContext(context) {}
    const char* what() const noexcept override { return "internet client error"; }

    DWORD m_dwError;
    DWORD_PTR m_dwContext;
};

class CHttpConnection;
class CHttpFile;

class CInternetSession {
public:
    // Only the preconfigured access exists: the proxy that the environment names for libcurl
    // (http_proxy, no_proxy), or none.
    explicit CInternetSession(LPCSTR agent = nullptr, DWORD_PTR context = 1,
                              DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG);
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;
    ~CInternetSession();

    void Close();
    // Connects only when a request is sent.
    std::unique_ptr<CHttpConnection> GetHttpConnection(LPCSTR server, INTERNET_PORT port);

private:
    std::string m_agent;
    DWORD_PTR m_context;
};

class CHttpConnection {
public:
    CHttpConnection(std::string agent, std::string server, INTERNET_PORT port, DWORD_PTR context);
    CHttpConnection(const CHttpConnection&) = delete;
    CHttpConnection& operator=(const CHttpConnection&) = delete;
    ~CHttpConnection();

    void Close();
    // Null referer, accept types (a null-terminated array) and version mean the client's
    // defaults; a version of "HTTP/1.0" asks for that version.
    std::unique_ptr<CHttpFile> OpenRequest(LPCSTR verb, LPCSTR object, LPCSTR referer,
                                           DWORD_PTR context, LPCSTR* acceptTypes, LPCSTR version,
                                           DWORD flags);

private:
    std::string m_agent;
    std::string m_server;
    INTERNET_PORT m_port;
    DWORD_PTR m_context;
};

class CHttpFile {
public:
    struct Request;
    explicit CHttpFile(std::unique_ptr<Request> request);
    CHttpFile(const CHttpFile&) = delete;
    CHttpFile& operator=(const CHttpFile&) = delete;
    ~CHttpFile();

    // Performs the whole exchange; the response is then kept for the queries and Read. May be
    // called again (after ErrorDlg), which replaces the response.
    void SendRequest();
    [[nodiscard]] BOOL QueryInfoStatusCode(DWORD& status) const;
    // Only HTTP_QUERY_RAW_HEADERS_CRLF: the status line and header lines of the final response
    // (interim 1xx responses skipped), each ended by CR LF.
    [[nodiscard]] BOOL QueryInfo(DWORD infoLevel, std::string& text) const;
    // Copies the next bytes of the body; 0 at its end.
    UINT Read(void* buffer, UINT count);
    // The platform's error dialog for this request (see SetInternetErrorDialog); without one,
    // ERROR_CANCELLED. On ERROR_INTERNET_FORCE_RETRY with FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS,
    // a user name the dialog supplied is sent with basic authentication from then on.
    DWORD ErrorDlg(HWND parent, DWORD error, DWORD flags);
    void Close();

    std::string GetFileURL() const;

private:
    std::unique_ptr<Request> m_request;
};

// What the error dialog may answer for a request that needs credentials.
struct InternetCredentials {
    std::string userName;
    std::string password;
};

// The process-wide error dialog that CHttpFile::ErrorDlg shows; the window system sets it. It
// returns ERROR_INTERNET_FORCE_RETRY to have the request sent again, anything else to give up.
// It is called on the requesting thread without any lock of the client held. An empty function
// removes the dialog.
using InternetErrorDialog = std::function<DWORD(HWND parent, const CHttpFile& request, DWORD error,
                                                DWORD flags, InternetCredentials& credentials)>;
void SetInternetErrorDialog(InternetErrorDialog dialog);

// Resolves a reference against a base URL as a request uses it: a reference with a scheme
// stands alone; "//server/p" keeps the base's scheme; "/p" keeps its scheme and server; a
// relative path goes beside the last segment of the base's path; "?q" keeps the base's path
// with another query, and an empty reference is the base. "." and ".." segments are removed
// from the result's path, and the fragment is dropped, since a request never sends it. Bytes
// that may not stand in a URL (controls, blanks, bytes beyond ASCII) become %XX escapes. The
// base must have a scheme (else ERROR_INTERNET_INVALID_URL); no flags are supported (0).
// bufferLength holds the buffer's size in characters. On success it receives the length of
// the URL written, without its terminating zero; when the buffer is too small (or null), the
// call fails with ERROR_INSUFFICIENT_BUFFER and it receives the size needed, with the zero.
[[nodiscard]] BOOL InternetCombineUrlA(LPCSTR baseUrl, LPCSTR relativeUrl, LPSTR buffer,
                                       DWORD* bufferLength, DWORD flags);

// Splits an absolute URL into its service, server (without user name and password, an IPv6
// address without brackets), object (path and what follows it, at least "/") and port (the
// service's default when the URL names none). FALSE for a URL that cannot be parsed, that holds
// control characters or blanks, or whose service is not known (serviceType is then
// AFX_INET_SERVICE_UNK).
[[nodiscard]] BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, std::string& server,
                               std::string& object, INTERNET_PORT& port);

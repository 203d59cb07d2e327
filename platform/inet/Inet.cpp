/*
 * Sends plain HTTP requests through libcurl and keeps each response in memory until it is read. A
 * session passes its agent to a connection, which builds the URL and a request record. The network
 * is untouched until SendRequest runs Perform, which configures the curl handle and lets two
 * callbacks fill that record. Status, headers and body are then served from the record, so they
 * are available only after a send that succeeded. The error dialog is process-wide and sits behind
 * a mutex, while the URL parser keeps no state and needs none of the classes.
 */
#include "platform/inet/Inet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// The client's limits. A request waits at most this long for a connection and for the whole
// exchange, and gives up on a server that sends less than one byte a second for a minute. A
// response over a size limit fails rather than being cut short. libcurl refuses header blocks
// above a cap of its own (300 KiB in the versions we build with), so ours stays below it to be
// the one that decides.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kTransferTimeoutSeconds = 120;
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 60;
constexpr size_t kMaxBodyBytes = 16 << 20;
constexpr size_t kMaxHeaderBytes = 256 << 10;

constexpr INTERNET_PORT kHttpPort = 80;
constexpr INTERNET_PORT kHttpsPort = 443;
constexpr INTERNET_PORT kFtpPort = 21;

// Runs an operation of the classes, turning any other exception into the client's own.
template <typename Operation>
decltype(auto) Guarded(DWORD_PTR context, Operation&& operation) {
    try {
        return operation();
    } catch (const CInternetException&) {
        // Must come before the catch-all, which would replace the error code and context already
        // chosen with a general internal error.
        throw;
    } catch (const std::bad_alloc&) {
        throw CInternetException(ERROR_NOT_ENOUGH_MEMORY, context);
    } catch (...) {
        throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR, context);
    }
}

void InitializeCurl(DWORD_PTR context) {
    // A local static runs the global set-up once, even when several threads arrive together. The
    // result is remembered, so after a failure each later call throws as well.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR, context);
    }
}

struct CurlHandleDeleter {
    void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;

CurlHandle NewHandle(DWORD_PTR context) {
    InitializeCurl(context);
    CurlHandle handle(curl_easy_init());
    if (!handle) {
        throw CInternetException(ERROR_NOT_ENOUGH_MEMORY, context);
    }
    return handle;
}

struct SlistDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// The error dialog of the process, reached through a function so that it exists before any
// static initialiser of another module sets it.
struct DialogSlot {
    // Guards dialog; both the setter and ErrorDlg take it before touching the function.
    std::mutex lock;
    InternetErrorDialog dialog;
};

DialogSlot& ErrorDialogSlot() {
    static DialogSlot slot;
    return slot;
}

DWORD ErrorFromCurl(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    // The scheme is always http here, so an unsupported protocol is a reply without a status
    // line, which libcurl takes for HTTP/0.9 and refuses.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    // Raised when the announced length is over CURLOPT_MAXFILESIZE_LARGE; it gives the same error
    // as OnBody does for a body that grows too large.
    case CURLE_FILESIZE_EXCEEDED:
        return ERROR_FILE_TOO_LARGE;
    case CURLE_OUT_OF_MEMORY:
        return ERROR_NOT_ENOUGH_MEMORY;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    // Also covers a callback that returned 0 because of an exception: libcurl reports a write
    // error and limitError is still unset.
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

bool IsSchemeChar(char c) {
    // The cast matters: std::isalnum is undefined for negative values, which a plain char may hold
    // for bytes beyond ASCII.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Ranges of different length compare unequal, so "HTTP" matches "http" but "http" does not
    // match "https".
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

struct Service {
    std::string_view scheme;
    DWORD type;
    INTERNET_PORT port;
};

// The schemes AfxParseURL accepts, with the port reported when the URL names none. A file URL has
// no port, hence 0.
constexpr std::array kServices{
    Service{"http", AFX_INET_SERVICE_HTTP, kHttpPort},
    Service{"https", AFX_INET_SERVICE_HTTPS, kHttpsPort},
    Service{"ftp", AFX_INET_SERVICE_FTP, kFtpPort},
    Service{"file", AFX_INET_SERVICE_FILE, 0},
};

const Service* FindService(std::string_view scheme) {
    auto found = std::ranges::find_if(kServices, [&](const Service& service) {
        return EqualsIgnoringCase(service.scheme, scheme);
    });
    // The pointer refers to the constant table, so it stays valid for the life of the program.
    return found == kServices.end() ? nullptr : &*found;
}

// Empty text means the default port, and nullopt means the text is no valid port. An explicit 0 is
// refused even though 0 is the default for file URLs.
std::optional<INTERNET_PORT> ParsePort(std::string_view text, INTERNET_PORT defaultPort) {
    if (text.empty()) {
        return defaultPort;
    }
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so the end check is what rejects "80a". "65536"
    // parses but fails the range check, and a number too large for unsigned sets the error.
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<INTERNET_PORT>(value);
}

struct Authority {
    // A view into the text being parsed, so it must be copied before that text goes away.
    std::string_view host;
    INTERNET_PORT port;
};

// "user:password@host:port", where the host may be a bracketed IPv6 address.
std::optional<Authority> ParseAuthority(std::string_view authority, INTERNET_PORT defaultPort) {
    // The last '@' ends the user part, so a password containing one is dropped whole: "u:p@q@host"
    // leaves "host".
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host;
    std::string_view rest;
    if (authority.starts_with('[')) {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // "[::1]:8080" gives the host "::1" and the rest ":8080". The colons inside the brackets
        // must not be taken for the port separator.
        host = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) {
            return std::nullopt;
        }
    } else {
        size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    // Here rest is empty or starts with a colon, so both "host" and "host:" hand ParsePort an
    // empty text and get the default port.
    std::optional<INTERNET_PORT> port =
        ParsePort(rest.empty() ? rest : rest.substr(1), defaultPort);
    if (!port) {
        return std::nullopt;
    }
    return Authority{host, *port};
}

} // namespace

// The state behind one CHttpFile. The fields above handle describe what to send and survive a
// resend; those below it hold the response and are cleared by Reset. libcurl is given this
// object's address, so it must not move during a transfer.
struct CHttpFile::Request {
    std::string agent;
    std::string url;
    std::string verb;
    std::string referer;
    std::string accept;
    std::string version;
    DWORD_PTR context = 0;
    // Empty until ErrorDlg stores an answer; without a user name no authentication is configured.
    InternetCredentials credentials;

    CurlHandle handle;
    // Set only after a complete exchange, whatever its HTTP status; QueryInfoStatusCode depends on
    // it.
    bool sent = false;
    DWORD status = 0;
    std::string headers;
    bool headersEnded = false;
    // Counts the bytes of every header line in the exchange, interim responses and trailers
    // included. It is not cleared with headers, so a long run of interim responses still meets the
    // limit.
    size_t headerBytes = 0;
    std::string body;
    // Never beyond body.size(), which keeps the subtraction in Read from wrapping.
    size_t readOffset = 0;
    // Set by a callback that refused the response for one of the client's limits.
    DWORD limitError = ERROR_SUCCESS;

    // Drops the response but leaves the request fields, the credentials and the handle, so the
    // same request can be sent again.
    void Reset() {
        sent = false;
        status = 0;
        headers.clear();
        headersEnded = false;
        headerBytes = 0;
        body.clear();
        readOffset = 0;
        limitError = ERROR_SUCCESS;
    }

    // One header line of any response of the exchange. A status line after a complete block
    // starts the next response, so only the final one's block remains; trailers are dropped.
    size_t OnHeader(std::string_view line) {
        // Taken before the line is trimmed: libcurl compares the returned count with what it
        // delivered and aborts the transfer on a difference.
        size_t received = line.size();
        headerBytes += received;
        if (headerBytes > kMaxHeaderBytes) {
            limitError = ERROR_HTTP_INVALID_SERVER_RESPONSE;
            return 0;
        }
        // LF and CR are stripped separately, so a line ended by a bare LF is accepted too and
        // still stored with CR LF.
        if (line.ends_with('\n')) {
            line.remove_suffix(1);
        }
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (headersEnded) {
            if (!line.starts_with("HTTP/")) {
                return received;
            }
            // With "HTTP/1.1 100 Continue", a blank line and then "HTTP/1.1 200 OK", the second
            // status line arrives here and discards the 100 block.
            headers.clear();
            headersEnded = false;
        }
        // The blank line closes the block and is not stored, so headers ends with the CR LF of its
        // last field.
        if (line.empty()) {
            headersEnded = true;
            return received;
        }
        headers.append(line).append("\r\n");
        return received;
    }

    size_t OnBody(std::string_view data) {
        // Checked before appending, so body never exceeds the limit; exactly 16 MiB still passes.
        // This also covers responses that announce no length.
        if (body.size() + data.size() > kMaxBodyBytes) {
            limitError = ERROR_FILE_TOO_LARGE;
            return 0;
        }
        body.append(data);
        return data.size();
    }
};

namespace {

// libcurl's callbacks: C frames lie between them and the client, so nothing may be thrown
// through them. A refused call (returning another count) aborts the transfer.
size_t HeaderCallback(char* data, size_t size, size_t count, void* user) noexcept {
    try {
        // The data has no terminating zero, so the view takes its length from the two counts.
        return static_cast<CHttpFile::Request*>(user)->OnHeader(
            std::string_view(data, size * count));
    } catch (...) {
        return 0;
    }
}

size_t BodyCallback(char* data, size_t size, size_t count, void* user) noexcept {
    try {
        return static_cast<CHttpFile::Request*>(user)->OnBody(std::string_view(data, size * count));
    } catch (...) {
        return 0;
    }
}

// Setting an option fails only for lack of memory or an option this libcurl lacks.
void SetOption(CURL* handle, CURLoption option, auto value, DWORD_PTR context) {
    // curl_easy_setopt is variadic and converts nothing, so callers must pass the exact type the
    // option expects: hence 0L, 1L and the casts to long.
    if (curl_easy_setopt(handle, option, value) != CURLE_OK) {
        throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR, context);
    }
}

// Applies every option of a request to a handle that is new or just reset. libcurl copies the
// strings but not the header list, which must outlive the transfer.
void Configure(CHttpFile::Request& request, curl_slist* headers) {
    CURL* handle = request.handle.get();
    DWORD_PTR context = request.context;
    SetOption(handle, CURLOPT_URL, request.url.c_str(), context);
    SetOption(handle, CURLOPT_PROTOCOLS_STR, "http", context);
    // A 301 or 302 therefore comes back as the final response, with its Location among the
    // headers.
    SetOption(handle, CURLOPT_FOLLOWLOCATION, 0L, context);
    // The object goes out as the URL parser gave it, dot segments and all.
    SetOption(handle, CURLOPT_PATH_AS_IS, 1L, context);
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    SetOption(handle, CURLOPT_NOSIGNAL, 1L, context);
    SetOption(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds, context);
    SetOption(handle, CURLOPT_TIMEOUT, kTransferTimeoutSeconds, context);
    SetOption(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond, context);
    SetOption(handle, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds, context);
    SetOption(handle, CURLOPT_HEADERFUNCTION, HeaderCallback, context);
    // Both callbacks cast this pointer back to CHttpFile::Request, so its type must match exactly.
    SetOption(handle, CURLOPT_HEADERDATA, &request, context);
    SetOption(handle, CURLOPT_WRITEFUNCTION, BodyCallback, context);
    SetOption(handle, CURLOPT_WRITEDATA, &request, context);
    if (!request.agent.empty()) {
        SetOption(handle, CURLOPT_USERAGENT, request.agent.c_str(), context);
    }
    if (request.verb == "HEAD") {
        // Tells libcurl to expect no body. Naming HEAD as a custom verb instead would leave it
        // waiting for the announced one.
        SetOption(handle, CURLOPT_NOBODY, 1L, context);
    } else {
        // Refuses a body announced as too large before it arrives. Not for HEAD, whose
        // Content-Length describes a body that never comes.
        SetOption(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes),
                  context);
        if (request.verb != "GET") {
            // Replaces only the method word; the transfer otherwise runs as a GET and no request
            // body is attached.
            SetOption(handle, CURLOPT_CUSTOMREQUEST, request.verb.c_str(), context);
        }
    }
    if (!request.referer.empty()) {
        SetOption(handle, CURLOPT_REFERER, request.referer.c_str(), context);
    }
    if (headers != nullptr) {
        SetOption(handle, CURLOPT_HTTPHEADER, headers, context);
    }
    // With another version, or none, libcurl keeps its own default.
    if (request.version == "HTTP/1.0") {
        SetOption(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0), context);
    }
    if (!request.credentials.userName.empty()) {
        SetOption(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC), context);
        SetOption(handle, CURLOPT_USERNAME, request.credentials.userName.c_str(), context);
        SetOption(handle, CURLOPT_PASSWORD, request.credentials.password.c_str(), context);
    }
}

Slist RequestHeaders(const CHttpFile::Request& request) {
    if (request.accept.empty()) {
        // With no list, libcurl sends its own Accept header; a list entry of that name replaces
        // it.
        return nullptr;
    }
    Slist list(curl_slist_append(nullptr, ("Accept: " + request.accept).c_str()));
    if (!list) {
        throw CInternetException(ERROR_NOT_ENOUGH_MEMORY, request.context);
    }
    return list;
}

void Perform(CHttpFile::Request& request) {
    // A request sent again after the error dialog keeps its handle, and with it the
    // connection.
    if (!request.handle) {
        request.handle = NewHandle(request.context);
    } else {
        // Clears all options, so nothing from the previous attempt lingers, yet keeps open
        // connections for reuse.
        curl_easy_reset(request.handle.get());
    }
    request.Reset();
    // Must stay in scope until curl_easy_perform returns, as the handle only points to the list.
    Slist headers = RequestHeaders(request);
    Configure(request, headers.get());
    CURLcode result = curl_easy_perform(request.handle.get());
    if (result != CURLE_OK) {
        // A refusal by a callback reaches us as a mere write error, so the recorded limit takes
        // precedence. It is read before Reset clears it.
        DWORD error =
            request.limitError != ERROR_SUCCESS ? request.limitError : ErrorFromCurl(result);
        // Discards a partial response, so the queries fail and Read returns 0 after a failed send.
        request.Reset();
        throw CInternetException(error, request.context);
    }
    // Has to be a long, since curl_easy_getinfo writes through a pointer to that type.
    long status = 0;
    curl_easy_getinfo(request.handle.get(), CURLINFO_RESPONSE_CODE, &status);
    request.status = static_cast<DWORD>(status);
    request.sent = true;
}

std::string JoinAcceptTypes(LPCSTR* acceptTypes) {
    std::string joined;
    // The null entry ends the array, and a null array gives an empty string. "text/html" and
    // "image/png" become "text/html, image/png".
    for (LPCSTR* type = acceptTypes; type != nullptr && *type != nullptr; ++type) {
        joined.append(joined.empty() ? "" : ", ").append(*type);
    }
    return joined;
}

} // namespace

// The copy of the agent is guarded inside the initialiser, because an exception there would not
// reach a handler in the constructor's body. A null agent becomes empty, and no user agent is then
// configured.
CInternetSession::CInternetSession(LPCSTR agent, DWORD_PTR context,
                                   [[maybe_unused]] DWORD accessType)
    : m_agent(Guarded(context, [&] { return std::string(agent != nullptr ? agent : ""); })),
      m_context(context) {}

CInternetSession::~CInternetSession() {
    Close();
}

// Sessions and connections hold nothing to close: a request's handle is its file's.
void CInternetSession::Close() {}

std::unique_ptr<CHttpConnection> CInternetSession::GetHttpConnection(LPCSTR server,
                                                                     INTERNET_PORT port) {
    return Guarded(m_context, [&] {
        // The connection receives its own copies, so it does not depend on the session staying
        // alive.
        return std::make_unique<CHttpConnection>(m_agent, server != nullptr ? server : "", port,
                                                 m_context);
    });
}

CHttpConnection::CHttpConnection(std::string agent, std::string server, INTERNET_PORT port,
                                 DWORD_PTR context)
    : m_agent(std::move(agent)), m_server(std::move(server)), m_port(port), m_context(context) {}

CHttpConnection::~CHttpConnection() {
    Close();
}

void CHttpConnection::Close() {}

std::unique_ptr<CHttpFile> CHttpConnection::OpenRequest(LPCSTR verb, LPCSTR object, LPCSTR referer,
                                                        DWORD_PTR context, LPCSTR* acceptTypes,
                                                        LPCSTR version, DWORD) {
    return Guarded(context, [&] {
        auto request = std::make_unique<CHttpFile::Request>();
        // Server names arrive without brackets, as AfxParseURL returns them, so a colon can only
        // mean an IPv6 address.
        bool ipv6 = m_server.find(':') != std::string::npos;
        request->url = "http://" + (ipv6 ? "[" + m_server + "]" : m_server) + ":" +
                       std::to_string(m_port) + (object != nullptr ? object : "/");
        request->agent = m_agent;
        request->verb = verb != nullptr ? verb : "GET";
        request->referer = referer != nullptr ? referer : "";
        request->accept = JoinAcceptTypes(acceptTypes);
        request->version = version != nullptr ? version : "";
        request->context = context;
        return std::make_unique<CHttpFile>(std::move(request));
    });
}

// The request must not be null: the methods and the destructor use it without checking.
CHttpFile::CHttpFile(std::unique_ptr<Request> request) : m_request(std::move(request)) {}

CHttpFile::~CHttpFile() {
    Close();
}

void CHttpFile::SendRequest() {
    // Throws when the exchange fails, not for an HTTP error status; a 404 or 500 is a completed
    // response for the caller to examine.
    Guarded(m_request->context, [&] { Perform(*m_request); });
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& status) const {
    if (!m_request->sent) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    status = m_request->status;
    return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD infoLevel, std::string& text) const {
    if (infoLevel != HTTP_QUERY_RAW_HEADERS_CRLF) {
        SetLastError(ERROR_HTTP_INVALID_QUERY_REQUEST);
        return FALSE;
    }
    if (m_request->headers.empty()) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    Guarded(m_request->context, [&] { text = m_request->headers; });
    return TRUE;
}

UINT CHttpFile::Read(void* buffer, UINT count) {
    Request& request = *m_request;
    size_t available = request.body.size() - request.readOffset;
    // A body of 10 bytes read with a count of 4 yields 4, 4, 2 and then 0. The result never
    // exceeds count, so it fits in UINT.
    size_t copied = std::min<size_t>(count, available);
    if (copied == 0) {
        return 0;
    }
    std::memcpy(buffer, request.body.data() + request.readOffset, copied);
    request.readOffset += copied;
    return static_cast<UINT>(copied);
}

DWORD CHttpFile::ErrorDlg(HWND parent, DWORD error, DWORD flags) {
    return Guarded(m_request->context, [&] {
        InternetErrorDialog dialog;
        {
            DialogSlot& slot = ErrorDialogSlot();
            std::lock_guard guard(slot.lock);
            // Copied so that the call runs outside the lock: the dialog may itself call
            // SetInternetErrorDialog, and a replacement does not disturb the one running.
            dialog = slot.dialog;
        }
        if (!dialog) {
            return ERROR_CANCELLED;
        }
        InternetCredentials credentials;
        DWORD answer = dialog(parent, *this, error, flags, credentials);
        // Without all three conditions the earlier credentials stay as they were. Nothing is sent
        // here; the new ones take effect at the caller's next SendRequest.
        if (answer == ERROR_INTERNET_FORCE_RETRY && (flags & FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS) &&
            !credentials.userName.empty()) {
            m_request->credentials = std::move(credentials);
        }
        return answer;
    });
}

void CHttpFile::Close() {
    // Ends the connection kept for resending. The request fields remain, so GetFileURL still works
    // and a later SendRequest creates a new handle.
    m_request->handle.reset();
    m_request->Reset();
}

std::string CHttpFile::GetFileURL() const {
    return Guarded(m_request->context, [&] { return m_request->url; });
}

void SetInternetErrorDialog(InternetErrorDialog dialog) {
    DialogSlot& slot = ErrorDialogSlot();
    std::lock_guard guard(slot.lock);
    slot.dialog = std::move(dialog);
}

BOOL AfxParseURL(LPCSTR url, DWORD& serviceType, std::string& server, std::string& object,
                 INTERNET_PORT& port) {
    // Set first so that every FALSE return leaves the unknown service; server, object and port are
    // then untouched.
    serviceType = AFX_INET_SERVICE_UNK;
    std::string_view text(url != nullptr ? url : "");
    // The cast makes bytes beyond ASCII compare above the blank, so they are accepted.
    bool clean = std::ranges::none_of(
        text, [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; });
    size_t colon = text.find(':');
    // The colon tests come first because they also rule out an empty text, for which text[0] would
    // be invalid.
    if (!clean || colon == 0 || colon == std::string_view::npos ||
        !std::isalpha(static_cast<unsigned char>(text[0])) ||
        !std::all_of(text.begin(), text.begin() + colon, IsSchemeChar)) {
        return FALSE;
    }
    const Service* service = FindService(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    if (service == nullptr || !rest.starts_with("//")) {
        return FALSE;
    }
    rest.remove_prefix(2);
    size_t pathStart = std::min(rest.find_first_of("/?#"), rest.size());
    std::optional<Authority> authority = ParseAuthority(rest.substr(0, pathStart), service->port);
    if (!authority || (authority->host.empty() && service->type != AFX_INET_SERVICE_FILE)) {
        return FALSE;
    }
    std::string_view path = rest.substr(pathStart);
    // No request is involved, so an exception from copying the strings carries the context 0.
    return Guarded(0, [&] {
        serviceType = service->type;
        server = authority->host;
        object = path.starts_with('/') ? std::string(path) : "/" + std::string(path);
        port = authority->port;
        return TRUE;
    });
}

#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A loopback server that answers each connection with exactly the bytes a test gives, for
// responses whose header order or malformed bytes matter. One request per connection.
class RawServer {
public:
    // Gets the request's head (request line and headers) and returns the bytes to send back.
    using Responder = std::function<std::string(const std::string& request)>;

    explicit RawServer(Responder responder);
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;
    ~RawServer();

    int Port() const { return m_port; }
    std::string URL(std::string_view path) const;
    std::vector<std::string> Requests() const;

private:
    void Serve();

    Responder m_responder;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests;
};

#pragma once

#include <atomic>
#include <httplib.h>
#include <string>
#include <string_view>
#include <thread>

// A real HTTP server on 127.0.0.1 and an ephemeral port, run by the test itself. Register the
// routes on Routes(), then Start().
class HttpServer {
public:
    HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    httplib::Server& Routes() { return m_server; }
    void Start();
    int Port() const { return m_port; }
    std::string URL(std::string_view path) const;
    // Requests received so far, of any verb and path.
    int RequestCount() const { return m_requests.load(); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_requests{0};
};

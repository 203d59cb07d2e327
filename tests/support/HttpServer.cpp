#include "tests/support/HttpServer.h"

#include <chrono>
#include <gtest/gtest.h>

HttpServer::HttpServer() {
    // One request per connection: a client's idle connection would otherwise keep a worker, and
    // the server's stop, waiting for its read time-out.
    m_server.set_keep_alive_max_count(1);
    // Counted before the handler runs: a client that has its response sees its request counted.
    m_server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        ++m_requests;
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

HttpServer::~HttpServer() {
    m_server.stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void HttpServer::Start() {
    m_port = m_server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(m_port, 0) << "cannot bind a loopback port";
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Until the loop runs, stop() would not reach it and the destructor would wait forever.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(m_server.is_running()) << "the loopback server did not start";
}

std::string HttpServer::URL(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

/*
 * Listens on a loopback port and answers connections one after another on a single thread. For
 * each it reads up to the blank line that ends the headers, stores what it got, and sends the
 * responder's bytes unchanged. The destructor shuts the listener down to end the loop, then joins
 * the thread.
 */
#include "tests/support/RawServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawServer::RawServer(Responder responder) : m_responder(std::move(responder)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at zero, so the system picks a free one and getsockname tells which.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "cannot listen on a loopback port";
        return;
    }
    m_port = ntohs(address.sin_port);
    // Started in the body, when the lock and the request list, declared after the thread, already
    // exist.
    m_thread = std::thread([this] { Serve(); });
}

RawServer::~RawServer() {
    ::shutdown(m_listener, SHUT_RDWR);
    // There is no thread to join when the constructor gave up early.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    ::close(m_listener);
}

std::string RawServer::URL(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::vector<std::string> RawServer::Requests() const {
    // Returns a copy made under the lock, as the serving thread may be adding a request.
    std::lock_guard guard(m_lock);
    return m_requests;
}

void RawServer::Serve() {
    for (;;) {
        int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return;
        }
        std::string request;
        char buffer[4096];
        pollfd wait{connection, POLLIN, 0};
        // A client that sends nothing within five seconds is dropped, so a broken test cannot
        // hang here.
        while (request.find("\r\n\r\n") == std::string::npos && ::poll(&wait, 1, 5000) > 0) {
            ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            request.append(buffer, static_cast<size_t>(got));
        }
        {
            std::lock_guard guard(m_lock);
            // Stored before the answer is sent, so a client that has its response finds its
            // request listed.
            m_requests.push_back(request);
        }
        std::string response = m_responder(request);
        // One send may take only part of the bytes, so the loop goes on from where it stopped.
        for (size_t sent = 0; sent < response.size();) {
            ssize_t n =
                ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += static_cast<size_t>(n);
        }
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
    }
}

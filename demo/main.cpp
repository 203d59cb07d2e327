/*
 * Serves a demo site over HTTP on the loopback address until SIGINT or SIGTERM arrives. The socket
 * is bound before the site is loaded, because LoadSite needs the base URL and a port of 0 becomes
 * a real number only by binding. A second thread then runs the listener while main waits for the
 * signal. The request handler reads the loaded site by reference, so the site has to outlive the
 * listener, which main waits for before it returns.
 */
#include "demo/DemoSite.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <future>
#include <httplib.h>
#include <iostream>
#include <pthread.h>

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr int kMaxPort = 65535;

struct Options {
    int port = 0; // 0: an ephemeral port
    std::filesystem::path site = SENTRANE_DEMO_SITE_DIR;
};

// The whole text must be a number from 0 to 65535. "80x" parses as 80 but stops before the end,
// "-1" and "70000" parse but fall outside the range, and an empty text is a parse error; each
// gives nothing.
std::optional<int> ParsePort(std::string_view text) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc{} || end != text.data() + text.size() || port < 0 || port > kMaxPort) {
        return std::nullopt;
    }
    return port;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    // argc counts the program name too, so complete pairs make it odd: "--port 8080" gives 3, a
    // lone "--port" gives 2.
    if (argc % 2 == 0) {
        return std::nullopt; // every option takes a value
    }
    Options options;
    // An option given twice keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        if (name == "--port") {
            const auto port = ParsePort(value);
            if (!port) {
                return std::nullopt;
            }
            options.port = *port;
        } else if (name == "--site") {
            options.site = value;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

void Answer(const SiteMap& site, const httplib::Request& request, httplib::Response& response) {
    // The lookup is exact: a path that differs from a key by as little as a final slash gets the
    // 404.
    const auto found = site.find(request.path);
    if (found == site.end()) {
        response.status = 404;
        response.set_content("Not found\n", "text/plain");
        return;
    }
    const SiteResponse& answer = found->second;
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers) {
        response.set_header(name, value);
    }
    // An entry without a content type is sent with its status and headers alone, its body left
    // out.
    if (!answer.contentType.empty()) {
        response.set_content(answer.body, answer.contentType);
    }
}

// The port that server listens on now, or nothing.
std::optional<int> Bind(httplib::Server& server, int port) {
    if (port == 0) {
        port = server.bind_to_any_port(kHost);
        // A failed bind gives a negative number here, which must not end up in the base URL.
        return port > 0 ? std::optional(port) : std::nullopt;
    }
    return server.bind_to_port(kHost, port) ? std::optional(port) : std::nullopt;
}

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: sentrane-demo-site [--port N] [--site DIR]\n";
        return 2;
    }
    // Blocked before any thread starts, so that every thread inherits the mask and the stop
    // signals reach only the sigwait below.
    const sigset_t stopSignals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    const auto port = Bind(server, options->port);
    if (!port) {
        std::cerr << "sentrane-demo-site: cannot listen on " << kHost << ":" << options->port
                  << "\n";
        return 1;
    }
    const std::string base = std::string("http://") + kHost + ":" + std::to_string(*port);
    std::string error;
    const auto site = LoadSite(options->site, base, error);
    if (!site) {
        std::cerr << "sentrane-demo-site: " << error << "\n";
        return 1;
    }
    // The pattern matches every path, so unknown ones also reach Answer and get its 404.
    server.Get(".*", [&site](const httplib::Request& request, httplib::Response& response) {
        Answer(*site, request, response);
    });
    auto served = std::async(std::launch::async, [&server] { return server.listen_after_bind(); });
    // std::endl flushes, so a program reading this through a pipe learns the chosen port at once.
    std::cout << base << "/" << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    // stop() does nothing until the listener has started, and a signal can come before that.
    while (served.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        server.stop();
    }
    return served.get() ? 0 : 1;
}

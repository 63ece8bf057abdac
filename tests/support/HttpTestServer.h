#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zelvori::test {

// A tiny HTTP server on 127.0.0.1 in a thread of its own: it answers every
// request with the status line it is given and an empty body (or with what
// its responder makes of the request), then closes the connection. stop() closes the listening
// socket, so that connections are refused, and start() listens on the same port again.
class HttpTestServer {
public:
    struct Answer {
        std::string statusLine;
        std::string body;
    };
    // Makes the answer to a request from its head (request line and headers).
    // It runs on the server's thread.
    using Responder = std::function<Answer(const std::string& head)>;

    explicit HttpTestServer(std::string statusLine = "HTTP/1.0 200 OK");
    explicit HttpTestServer(Responder responder);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Listens (on a free port the first time, the same port after); false on failure.
    bool start();
    void stop();
    bool running() const { return listenFd_ >= 0; }

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int requestCount() const { return requests_.load(); }
    // The request heads received so far.
    std::vector<std::string> heads() const;

private:
    void serve(int listenFd, int wakeFd);

    std::string status_;
    Responder responder_;
    int port_ = 0;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<int> requests_{0};
    mutable std::mutex mu_;
    std::vector<std::string> heads_;
};

}  // namespace zelvori::test

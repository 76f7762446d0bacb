// A tiny HTTP server on 127.0.0.1 for the web-request tests: each path answers in its own way (plain text,
// an error status, a stall, a reset, a huge or binary body). Only the loopback address, an ephemeral port,
// and every wait bounded, so that a test can never hang on it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vt::test {

class LocalHttpServer {
public:
    // Plain bodies served with status 200, by path.
    std::map<std::string, std::string> pages;

    LocalHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listen_, 16) == 0) {
            socklen_t len = sizeof a;
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
            port_ = ntohs(a.sin_port);
        }
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        acceptor_.join();
        for (auto& t : handlers_) t.join();
        ::close(listen_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Bytes of the huge body the server managed to send before the client gave up.
    size_t hugeBytesSent() const { return hugeSent_; }

private:
    static constexpr size_t kHugeBytes = size_t{50} << 20;

    void acceptLoop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            std::lock_guard<std::mutex> lock(m_);
            handlers_.emplace_back([this, c] { handle(c); });
        }
    }
    static void sendAll(int c, const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += static_cast<size_t>(n);
        }
    }
    // Waits up to `ms` or until the server stops.
    void idle(int ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void handle(int c) {
        std::string request;
        char buf[2048];
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        auto reply = [&](const std::string& status, const std::string& body) {
            sendAll(c, "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        };
        if (auto it = pages.find(path); it != pages.end()) {
            reply("200 OK", it->second);
        } else if (path == "/error") {
            reply("500 Internal Server Error", "broken");
        } else if (path == "/stall") {
            // Accepts, then says nothing until the client gives up or the test ends.
            idle(30000);
        } else if (path == "/reset") {
            linger l{1, 0};
            ::setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        } else if (path == "/huge") {
            sendAll(c, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            std::string chunk(size_t{64} << 10, 'a');
            while (!stop_ && hugeSent_ < kHugeBytes) {
                ssize_t n = ::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (n <= 0) break;
                hugeSent_ += static_cast<size_t>(n);
            }
        } else {
            reply("404 Not Found", "");
        }
        ::close(c);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> hugeSent_{0};
    std::thread acceptor_;
    std::mutex m_;
    std::vector<std::thread> handlers_;
};

} // namespace vt::test

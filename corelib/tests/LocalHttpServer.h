/*
 * Runs a small HTTP server inside the test process, so that client code can be tried against
 * prepared, missing, slow or broken answers. The constructor binds the socket and starts a thread,
 * which accepts a connection, reads the request head, picks the reply and closes the connection
 * before it takes the next. The test thread changes the answers through serve() and stall() while
 * that thread reads them, so these tables and the last request share one mutex, and the stop flag
 * and the request count are atomic. Destruction sets the flag and waits for the thread.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace ZavrekTest {

// An HTTP/1.1 server on 127.0.0.1 (ephemeral port, one thread, one connection at a time) that answers
// the paths it was given and 404 for any other. A stalling path never answers; the client has to give up.
// A handler, when given, sees every request first and may answer it on the socket itself (slow, endless
// or malformed answers); it says whether it did.
class LocalHttpServer
{
public:
    using Handler = std::function<bool(LocalHttpServer& server, int client, const std::string& path)>;

    // The thread starts last, when the listening socket and the port are set, because run() uses
    // the socket at once. The port is left at 0 in the zeroed address, so the system picks one,
    // and getsockname() reads it back.
    explicit LocalHttpServer(Handler handler = nullptr) : m_handler(std::move(handler))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // A constructor that throws gets no destructor call, so the socket has to be closed
            // here.
            if (m_listen >= 0)
                ::close(m_listen);
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LocalHttpServer()
    {
        // The flag must be set before join(), or run() would not end. An idle server notices it
        // within about 50 ms. A handler that runs for long has to watch stopping(), since join()
        // waits for it too.
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& path) const { return base() + path; }
    // Counts the requests that were read; a connection that closes or falls silent before its head
    // is complete is not included.
    int requests() const { return m_requests; }
    std::string lastRequest() const
    {
        // Returns a copy made under the lock, because the server thread may replace the text at
        // any moment.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastRequest;
    }

    void serve(const std::string& path, const std::string& body, const std::string& status = "200 OK")
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A path is either answered or stalled: serve() and stall() each remove it from the
        // other's table, so the later call wins.
        m_stalls.erase(path);
        m_answers[path] = response(status, body);
    }
    void stall(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.erase(path);
        m_stalls.insert(path);
    }

    static std::string response(const std::string& status, const std::string& body,
                                const std::string& headers = std::string())
    {
        // The extra headers go right before the blank line that ends the head, so each must bring
        // its own line end, as in "X-Test: 1\r\n". The length counts bytes, not characters.
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    }

    // Waits for the client to hang up, at most the given time; answers whether it did.
    bool waitForHangUp(int client, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        char buffer[256];
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            pollfd p{client, POLLIN, 0};
            // Bytes that still arrive are read and dropped; a result of 0 (closed) or below
            // (error) counts as hanging up. The short poll of 20 ms lets the loop notice the
            // deadline and the stop flag.
            if (::poll(&p, 1, 20) > 0 && ::recv(client, buffer, sizeof(buffer), 0) <= 0)
                return true;
        }
        return false;
    }

    static bool sendAll(int client, const std::string& data)
    {
        std::size_t sent = 0;
        while (sent < data.size()) {
            // send() may take just part of the data, so the loop goes on from what was sent.
            // Without MSG_NOSIGNAL, a client that has hung up could end the whole test process
            // with SIGPIPE.
            const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool stopping() const { return m_stop; }

    // A port that was just free and that nobody listens on.
    static int closedPort()
    {
        // The system picks a free port for the bind, and getsockname() tells which. The probe
        // never listens.
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        return ntohs(address.sin_port);
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The wait is limited so that the stop flag is looked at again even when no client
            // comes.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // The client socket is closed here however answer() returns, so a handler must not
            // close it itself.
            answer(client);
            ::close(client);
        }
    }

    void answer(int client)
    {
        std::string request;
        char buffer[4096];
        // Reads up to the blank line that ends the head, which may come in several pieces. It
        // stops waiting at 64 KiB, and a client silent for two seconds gets no answer.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                return;
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        ++m_requests;
        // "GET /path HTTP/1.1", or through a proxy "GET http://host/path HTTP/1.1".
        const std::size_t end = request.find(' ', 4);
        // The path is taken from index 4, after a three-letter method and its blank: in "GET /a
        // HTTP/1.1" the next blank is at 6, which gives "/a".
        std::string path = request.size() > 4 && end != std::string::npos ? request.substr(4, end - 4) : "";
        if (path.compare(0, 7, "http://") == 0) {
            const std::size_t slash = path.find('/', 7);
            path = slash == std::string::npos ? "/" : path.substr(slash);
        }

        std::string reply;
        bool stalls = false;
        {
            // The reply is copied under the lock, which is released before the handler runs. A
            // handler can therefore call serve(), stall() or lastRequest(); with the mutex still
            // held, those calls would deadlock.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastRequest = request;
            const auto found = m_answers.find(path);
            stalls = m_stalls.count(path) > 0;
            reply = found != m_answers.end() ? found->second
                                             : response("404 Not Found", "<html>not found</html>");
        }
        // The handler comes before both tables, so it can take over a path that is served or
        // stalled. When it returns false, it should have sent nothing, since the prepared reply
        // still follows.
        if (m_handler && m_handler(*this, client, path))
            return;
        if (stalls)
            waitForHangUp(client, 5000);
        else
            sendAll(client, reply);
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    // Guards the three members below it; mutable so that lastRequest() can lock it while const.
    mutable std::mutex m_mutex;
    std::string m_lastRequest;
    std::map<std::string, std::string> m_answers;
    std::set<std::string> m_stalls;
    Handler m_handler;
    std::thread m_thread;
};

} // namespace ZavrekTest

#include "Core/File.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

using NCore::File;
using ZavrekTest::ScopedEnv;
using ZavrekTest::ScratchFolder;

namespace {

constexpr int kTimeoutMs = 5000;

// A small HTTP/1.1 server on 127.0.0.1 that answers one connection at a time from a fixed set of paths.
class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LocalHttpServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& path) const { return base() + path; }
    int requests() const { return m_requests; }
    std::string lastRequest() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastRequest;
    }

    static std::string bigBody() { return std::string(1000, 'b'); }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            serve(client);
            ::close(client);
        }
    }

    // Waits for the client to hang up, at most the given time; answers whether it did.
    bool waitForHangUp(int client, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        char buffer[256];
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && ::recv(client, buffer, sizeof(buffer), 0) <= 0)
                return true;
        }
        return false;
    }

    static bool sendAll(int client, const std::string& data)
    {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    static std::string response(const std::string& status, const std::string& body,
                                const std::string& headers = std::string())
    {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    }

    void serve(int client)
    {
        std::string request;
        char buffer[4096];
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
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastRequest = request;
        }
        // "GET /path HTTP/1.1", or through a proxy "GET http://host/path HTTP/1.1".
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        if (path.compare(0, 7, "http://") == 0)
            path = path.substr(path.find('/', 7));

        if (path == "/ok") {
            sendAll(client, response("200 OK", "hello update\n"));
        } else if (path == "/empty") {
            sendAll(client, response("200 OK", ""));
        } else if (path == "/created") {
            sendAll(client, response("201 Created", "made"));
        } else if (path == "/no-content") {
            sendAll(client, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        } else if (path == "/chunked") {
            sendAll(client, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                            "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
        } else if (path == "/error") {
            sendAll(client, response("500 Internal Server Error", "<html>broken</html>"));
        } else if (path == "/redirect") {
            sendAll(client, response("302 Found", "", "Location: /ok\r\n"));
        } else if (path == "/redirect-to-file") {
            sendAll(client, response("302 Found", "", "Location: file:///etc/hostname\r\n"));
        } else if (path == "/slow") {
            if (!waitForHangUp(client, 3000))
                sendAll(client, response("200 OK", "late"));
        } else if (path == "/big-declared") {
            // Says its size up front, then would take its time to send it.
            sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: " +
                                std::to_string(File::kMaxHttpBodySize + 1) + "\r\nConnection: close\r\n\r\n");
            waitForHangUp(client, 3000);
        } else if (path == "/big-stream") {
            // Gives no size and sends until the client stops taking it.
            sendAll(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            const std::string piece(1 << 16, 'x');
            for (std::int64_t sent = 0; sent <= File::kMaxHttpBodySize && !m_stop; sent += piece.size())
                if (!sendAll(client, piece))
                    break;
        } else {
            sendAll(client, response("404 Not Found", "<html>not found</html>"));
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    mutable std::mutex m_mutex;
    std::string m_lastRequest;
    std::thread m_thread;
};

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t entriesIn(const std::string& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

class WebFileTest : public ::testing::Test
{
protected:
    // A proxy set for the machine must not stand between the tests and their own server.
    ScopedEnv noProxy{"no_proxy", std::string("127.0.0.1,localhost")};
    ScopedEnv noProxyUpper{"NO_PROXY", std::string("127.0.0.1,localhost")};
    LocalHttpServer server;
    ScratchFolder scratch;
};

TEST_F(WebFileTest, ExistsOnlyWhenTheFinalAnswerIs200)
{
    const std::pair<const char*, bool> cases[] = {
        {"/ok", true},       {"/redirect", true}, {"/chunked", true},     {"/empty", true},
        {"/missing", false}, {"/error", false},   {"/no-content", false}, {"/redirect-to-file", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(File::httpFileExists(server.url(path), kTimeoutMs), expected) << path;
}

TEST_F(WebFileTest, ReadsSuccessfulBodiesIntoTheTarget)
{
    const std::pair<const char*, std::string> cases[] = {
        {"/ok", "hello update\n"},
        {"/redirect", "hello update\n"},
        {"/chunked", "hello world"},
        {"/created", "made"},
        {"/empty", ""},
        {"/no-content", ""},
    };
    for (const auto& [path, body] : cases) {
        const std::string target = scratch / "update.info";
        std::ofstream(target) << "previous";
        ASSERT_TRUE(File::readHttpFile(server.url(path), target, kTimeoutMs)) << path;
        EXPECT_EQ(bytesOf(target), body) << path;

        std::string text = "previous";
        ASSERT_TRUE(File::readHttpText(server.url(path), text, kTimeoutMs)) << path;
        EXPECT_EQ(text, body) << path;
    }
    EXPECT_EQ(entriesIn(scratch.path()), 1u) << "no temporary file left";
    EXPECT_NE(server.lastRequest().find("\r\nUser-Agent: Mozilla/4.0 (compatible) ZAVREK\r\n"),
              std::string::npos);
}

// Every failure answers false and leaves the previous target and the caller's text as they were, with no
// temporary file beside them.
TEST_F(WebFileTest, FailuresLeaveTheTargetAsItWas)
{
    const char* paths[] = {"/missing", "/error", "/redirect-to-file", "/big-declared", "/big-stream"};
    for (const char* path : paths) {
        const std::string target = scratch / "update.info";
        std::ofstream(target) << "previous";
        EXPECT_FALSE(File::readHttpFile(server.url(path), target, kTimeoutMs)) << path;
        EXPECT_EQ(bytesOf(target), "previous") << path;
        EXPECT_EQ(entriesIn(scratch.path()), 1u) << path;

        std::string text = "previous";
        EXPECT_FALSE(File::readHttpText(server.url(path), text, kTimeoutMs)) << path;
        EXPECT_EQ(text, "previous") << path;
    }
}

TEST_F(WebFileTest, SlowServerRunsIntoTheTimeout)
{
    const auto start = std::chrono::steady_clock::now();
    std::string text;
    EXPECT_FALSE(File::readHttpText(server.url("/slow"), text, 300));
    EXPECT_FALSE(File::readHttpFile(server.url("/slow"), scratch / "slow.txt", 300));
    EXPECT_FALSE(File::httpFileExists(server.url("/slow"), 300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_FALSE(std::filesystem::exists(scratch / "slow.txt"));
}

TEST_F(WebFileTest, TargetFolderIsNeverCreated)
{
    const std::string target = scratch / "no/such/folder/update.info";
    EXPECT_FALSE(File::readHttpFile(server.url("/ok"), target, kTimeoutMs));
    EXPECT_FALSE(std::filesystem::exists(scratch / "no"));
    EXPECT_FALSE(File::readHttpFile(server.url("/ok"), scratch.path(), kTimeoutMs))
        << "a folder is no target";
    EXPECT_FALSE(File::readHttpFile(server.url("/ok"), "", kTimeoutMs));
}

TEST_F(WebFileTest, RefusesLongAddressesAndOtherSchemesWithoutAsking)
{
    const std::string base = server.url("/");
    const std::string longest = base + std::string(File::kMaxUrlLength - base.size(), 'a');
    const int before = server.requests();

    std::string text;
    for (const std::string& url :
         {longest + "a", std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/"), std::string(),
          std::string("127.0.0.1/ok")}) {
        EXPECT_FALSE(File::httpFileExists(url, kTimeoutMs)) << url.substr(0, 40);
        EXPECT_FALSE(File::readHttpText(url, text, kTimeoutMs)) << url.substr(0, 40);
        EXPECT_FALSE(File::readHttpFile(url, scratch / "x", kTimeoutMs)) << url.substr(0, 40);
    }
    EXPECT_EQ(server.requests(), before);

    EXPECT_FALSE(File::httpFileExists(longest, kTimeoutMs)) << "asked, and answered 404";
    EXPECT_EQ(server.requests(), before + 1);
}

TEST_F(WebFileTest, UnreachableServerGivesFalse)
{
    // A port that was just free and nobody listens on.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    ::close(probe);

    std::string text;
    EXPECT_FALSE(File::readHttpText("http://127.0.0.1:" + std::to_string(port) + "/ok", text, kTimeoutMs));
}

TEST_F(WebFileTest, UsesTheProxyNamedByTheEnvironment)
{
    ScopedEnv noBypass("no_proxy", std::nullopt);
    ScopedEnv noBypassUpper("NO_PROXY", std::nullopt);
    ScopedEnv proxy("http_proxy", server.base());

    // The name cannot resolve; only the proxy can answer for it.
    std::string text;
    ASSERT_TRUE(File::readHttpText("http://update.zavrek.invalid/ok", text, kTimeoutMs));
    EXPECT_EQ(text, "hello update\n");
    EXPECT_EQ(server.lastRequest().compare(0, 35, "GET http://update.zavrek.invalid/ok"), 0);
}

} // namespace

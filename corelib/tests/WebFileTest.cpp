/*
 * Checks File's HTTP calls against a server that runs inside the test process, so that no outside
 * network is needed. Each test gets its own server and scratch folder from the fixture, requests a
 * path, and answerWebTest picks the reply for that path. The tests then compare the returned bool,
 * the target file or text, and sometimes the server's request count or last request.
 */
#include "Core/File.h"

#include "LocalHttpServer.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using NCore::File;
using ZavrekTest::entriesIn;
using ZavrekTest::fileBytes;
using ZavrekTest::LocalHttpServer;
using ZavrekTest::ScopedEnv;
using ZavrekTest::ScratchFolder;

namespace {

// Ample for a local answer; the timeout test passes its own, much shorter limit.
constexpr int kTimeoutMs = 5000;

// The answers the web tests need, beyond plain bodies: redirects, chunks, stalls and oversized bodies.
bool answerWebTest(LocalHttpServer& server, int client, const std::string& path)
{
    // The result tells whether the client still takes data, which the endless body below relies on
    // to stop.
    const auto send = [client](const std::string& data) { return LocalHttpServer::sendAll(client, data); };
    if (path == "/ok") {
        send(LocalHttpServer::response("200 OK", "hello update\n"));
    } else if (path == "/empty") {
        send(LocalHttpServer::response("200 OK", ""));
    } else if (path == "/created") {
        send(LocalHttpServer::response("201 Created", "made"));
    } else if (path == "/no-content") {
        // A 204 has no body, so the blank line after the headers ends the answer.
        send("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
    } else if (path == "/chunked") {
        // Each chunk is preceded by its size in hexadecimal: 5 for "hello", 6 for " world", and 0
        // ends the body. The client must deliver "hello world" without the sizes.
        send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
             "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
    } else if (path == "/error") {
        send(LocalHttpServer::response("500 Internal Server Error", "<html>broken</html>"));
    } else if (path == "/redirect") {
        send(LocalHttpServer::response("302 Found", "", "Location: /ok\r\n"));
    } else if (path == "/redirect-to-file") {
        // Leads away from HTTP to a local file, which the client must not follow.
        send(LocalHttpServer::response("302 Found", "", "Location: file:///etc/hostname\r\n"));
    } else if (path == "/slow") {
        // Holds the answer back for up to 3000 ms and sends it only if the client has not hung up
        // by then.
        if (!server.waitForHangUp(client, 3000))
            send(LocalHttpServer::response("200 OK", "late"));
    } else if (path == "/big-declared") {
        // Says its size up front, then would take its time to send it.
        send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(File::kMaxHttpBodySize + 1) +
             "\r\nConnection: close\r\n\r\n");
        server.waitForHangUp(client, 3000);
    } else if (path == "/big-stream") {
        // Gives no size and sends until the client stops taking it.
        send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        // The loop runs while the amount sent is at most the limit, so a client that keeps reading
        // gets more than the limit allows. It ends early when a send fails or the server is
        // shutting down; otherwise a stopped test would wait for the whole body.
        const std::string piece(1 << 16, 'x');
        for (std::int64_t sent = 0; sent <= File::kMaxHttpBodySize && !server.stopping();
             sent += piece.size())
            if (!send(piece))
                break;
    } else {
        // Leaves the path to the server, which answers 404.
        return false;
    }
    return true;
}

class WebFileTest : public ::testing::Test
{
protected:
    // A proxy set for the machine must not stand between the tests and their own server.
    ScopedEnv noProxy{"no_proxy", std::string("127.0.0.1,localhost")};
    // Both spellings are set because HTTP clients differ in which one they read.
    ScopedEnv noProxyUpper{"NO_PROXY", std::string("127.0.0.1,localhost")};
    // Members are destroyed in reverse order, so the server goes before the environment variables
    // are restored.
    LocalHttpServer server{answerWebTest};
    ScratchFolder scratch;
};

TEST_F(WebFileTest, ExistsOnlyWhenTheFinalAnswerIs200)
{
    // Stricter than reading: 204 counts as not existing here, although the read calls accept it as
    // an empty body. A redirect is judged by the answer it ends at.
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
        // The old content must be replaced, not written over from the start: "made" over
        // "previous" would otherwise leave "madeious".
        std::ofstream(target) << "previous";
        ASSERT_TRUE(File::readHttpFile(server.url(path), target, kTimeoutMs)) << path;
        EXPECT_EQ(fileBytes(target), body) << path;

        std::string text = "previous";
        ASSERT_TRUE(File::readHttpText(server.url(path), text, kTimeoutMs)) << path;
        EXPECT_EQ(text, body) << path;
    }
    EXPECT_EQ(entriesIn(scratch.path()), 1u) << "no temporary file left";
    // The line breaks on both sides pin the whole header line, so a longer value would not match.
    EXPECT_NE(server.lastRequest().find("\r\nUser-Agent: Mozilla/4.0 (compatible) ZAVREK\r\n"),
              std::string::npos);
}

// Every failure answers false and leaves the previous target and the caller's text as they were, with no
// temporary file beside them.
TEST_F(WebFileTest, FailuresLeaveTheTargetAsItWas)
{
    // Covers error statuses, a redirect to another scheme, and bodies over the limit both with and
    // without a declared size.
    const char* paths[] = {"/missing", "/error", "/redirect-to-file", "/big-declared", "/big-stream"};
    for (const char* path : paths) {
        const std::string target = scratch / "update.info";
        std::ofstream(target) << "previous";
        EXPECT_FALSE(File::readHttpFile(server.url(path), target, kTimeoutMs)) << path;
        EXPECT_EQ(fileBytes(target), "previous") << path;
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
    // Three calls of 300 ms take about 900 ms. The bound of 2500 is below the 3000 ms the server
    // stalls, so even one call that waited for the server would exceed it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_FALSE(std::filesystem::exists(scratch / "slow.txt"));
}

TEST_F(WebFileTest, TargetFolderIsNeverCreated)
{
    // The address is good in all three calls, so only the target can make them fail: a missing
    // folder, an existing folder, and an empty path.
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
    // Filled up to exactly kMaxUrlLength, so that one more "a" is the shortest address over the
    // limit.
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
    // An unchanged count proves that the refusals came before any request was made.
    EXPECT_EQ(server.requests(), before);

    // At exactly the limit the address is sent; the result is false only because nothing is found
    // there.
    EXPECT_FALSE(File::httpFileExists(longest, kTimeoutMs)) << "asked, and answered 404";
    EXPECT_EQ(server.requests(), before + 1);
}

TEST_F(WebFileTest, UnreachableServerGivesFalse)
{
    // A port on which nothing listens.
    const int port = LocalHttpServer::closedPort();

    std::string text;
    EXPECT_FALSE(File::readHttpText("http://127.0.0.1:" + std::to_string(port) + "/ok", text, kTimeoutMs));
}

TEST_F(WebFileTest, UsesTheProxyNamedByTheEnvironment)
{
    // Takes back the fixture's bypass for this test, since a bypass could keep the client from
    // using the proxy.
    ScopedEnv noBypass("no_proxy", std::nullopt);
    ScopedEnv noBypassUpper("NO_PROXY", std::nullopt);
    ScopedEnv proxy("http_proxy", server.base());

    // The name cannot resolve; only the proxy can answer for it.
    std::string text;
    ASSERT_TRUE(File::readHttpText("http://update.zavrek.invalid/ok", text, kTimeoutMs));
    EXPECT_EQ(text, "hello update\n");
    // A client sends a proxy the full address in the request line rather than just the path. The
    // compared prefix is 35 characters long.
    EXPECT_EQ(server.lastRequest().compare(0, 35, "GET http://update.zavrek.invalid/ok"), 0);
}

} // namespace

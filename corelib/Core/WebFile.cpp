// The web members of NCore::File, on libcurl.
#include "Core/AtomicFile.h"
#include "Core/File.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <mutex>

namespace NCore {

namespace {

const char* const kUserAgent = "Mozilla/4.0 (compatible) ZAVREK";
// Used when the caller's timeout is 0 or less.
constexpr int kDefaultTimeoutMs = 30000;
constexpr long kMaxRedirects = 10;

void initializeCurlOnce()
{
    // libcurl's global setup must be finished before any handle is used; call_once makes threads
    // that start their first transfers together wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isHttps(const std::string& url)
{
    // The scheme is compared without regard to case. The cast matters because tolower() is
    // undefined for negative char values.
    return url.size() >= 8 && std::equal(url.begin(), url.begin() + 8, "https://", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

bool isHttp(const std::string& url)
{
    return url.size() >= 7 && std::equal(url.begin(), url.begin() + 7, "http://", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

bool acceptableUrl(const std::string& url)
{
    // The address reaches libcurl as a C string, which would end at an embedded NUL, so the text
    // checked here would differ from the one requested.
    return !url.empty() && url.size() <= File::kMaxUrlLength && url.find('\0') == std::string::npos &&
           (isHttp(url) || isHttps(url));
}

// What one fetch() shares with receiveBody(), its write callback. The handle belongs to fetch()
// and is valid only while that runs. The flags outlive it and tell why a transfer was stopped,
// since libcurl reports every refusal by the callback as the same write error.
struct Transfer
{
    CURL* curl = nullptr;
    // Takes each piece of a successful body; answers false to stop the transfer.
    std::function<bool(const char*, std::size_t)> sink;
    std::int64_t received = 0;
    std::int64_t limit = File::kMaxHttpBodySize;
    bool stoppedBySink = false;
    bool tooLarge = false;
};

bool isSuccess(long status)
{
    return status >= 200 && status < 300;
}

// Called by libcurl for each piece of the body. Answering fewer bytes than were offered makes it
// abort the transfer, which is how each refusal below works.
std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    // An error page is never wanted; there is no point in fetching the rest of it.
    if (!isSuccess(status))
        return 0;
    // libcurl's own size option can rely on a length the server announces; this count also covers
    // a body sent without one. It comes before the sink, so the sink never receives more than the
    // limit.
    if (transfer->received + static_cast<std::int64_t>(n) > transfer->limit) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->received += static_cast<std::int64_t>(n);
    if (transfer->sink && !transfer->sink(data, n)) {
        transfer->stoppedBySink = true;
        return 0;
    }
    return n;
}

// Runs one GET and answers the final status code, or 0 when no answer came.
long fetch(const std::string& url, int timeoutMs, Transfer& transfer, CURLcode& result)
{
    initializeCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    // Set before the early returns, so that a transfer that never started does not look like a
    // success.
    result = CURLE_FAILED_INIT;
    if (!curl)
        return 0;
    transfer.curl = curl.get();
    const long timeout = timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
    // A redirect may not leave HTTPS: the point of asking over HTTPS is to know who answers.
    const char* redirectProtocols = isHttps(url) ? "https" : "http,https";

    bool configured = true;
    // After the first option that fails the rest are skipped. curl_easy_setopt() is variadic and
    // converts nothing, so each value must already have the exact type libcurl expects, hence the
    // 1L and the casts.
    auto set = [&](CURLoption option, auto value) {
        configured = configured && curl_easy_setopt(curl.get(), option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_USERAGENT, kUserAgent);
    set(CURLOPT_CONNECTTIMEOUT_MS, timeout);
    set(CURLOPT_TIMEOUT_MS, timeout);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limit));
    set(CURLOPT_WRITEFUNCTION, &receiveBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    // Nothing is sent unless every option took hold; otherwise a request could run without its
    // certificate checks or redirect limits.
    if (!configured)
        return 0;

    result = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    return status;
}

bool completed(CURLcode result, long status, const Transfer& transfer)
{
    // CURLE_OK alone is not enough: a 404 with an empty body never reaches receiveBody() and ends
    // without an error.
    return result == CURLE_OK && isSuccess(status) && !transfer.tooLarge;
}

} // namespace

bool File::httpFileExists(const std::string& url, int timeoutMs)
{
    if (!acceptableUrl(url))
        return false;
    Transfer transfer;
    // The status is all that is asked; stop at the first piece of the body.
    transfer.sink = [](const char*, std::size_t) { return false; };
    CURLcode result = CURLE_OK;
    const long status = fetch(url, timeoutMs, transfer, result);
    // A 200 with an empty body ends with CURLE_OK; one with a body ends in the write error the
    // sink provoked. Other 2xx codes do not count as existing.
    return status == 200 && (result == CURLE_OK || transfer.stoppedBySink);
}

bool File::readHttpFile(const std::string& url, const std::string& target, int timeoutMs)
{
    if (!acceptableUrl(url) || target.empty() || target.find('\\') != std::string::npos ||
        isForeignPath(target))
        return false;
    const std::string folder = parentPath(target);
    if (!folder.empty() && !isDirectory(folder))
        return false;

    // Opened before the fetch, so a target that cannot be written costs no request.
    AtomicFile out(target);
    if (!out.isOpen())
        return false;
    Transfer transfer;
    transfer.sink = [&out](const char* data, std::size_t size) { return out.write(data, size); };
    CURLcode result = CURLE_OK;
    const long status = fetch(url, timeoutMs, transfer, result);
    if (!completed(result, status, transfer))
        return false;
    // Reached only after a complete, successful transfer; every failure returns without
    // committing.
    return out.commit();
}

bool File::readHttpText(const std::string& url, std::string& text, int timeoutMs)
{
    return readHttpText(url, text, timeoutMs, kMaxHttpBodySize);
}

bool File::readHttpText(const std::string& url, std::string& text, int timeoutMs, std::int64_t maxBytes)
{
    if (!acceptableUrl(url))
        return false;
    std::string body;
    Transfer transfer;
    // A caller can only tighten the limit: 0, negative and larger values leave kMaxHttpBodySize in
    // force.
    if (maxBytes > 0 && maxBytes < kMaxHttpBodySize)
        transfer.limit = maxBytes;
    transfer.sink = [&body](const char* data, std::size_t size) {
        body.append(data, size);
        return true;
    };
    CURLcode result = CURLE_OK;
    const long status = fetch(url, timeoutMs, transfer, result);
    if (!completed(result, status, transfer))
        return false;
    // The body is collected apart and swapped in last, so a failed or partial transfer leaves the
    // caller's text as it was.
    text.swap(body);
    return true;
}

} // namespace NCore

// HttpGetRequest: one HTTP GET through libcurl's easy interface, performed in the constructor.
#pragma once

#include <cstddef>
#include <string>

#include <curl/curl.h>
#include <wx/string.h>

class HttpGetRequest {
public:
    // Limits of one transfer. The defaults keep a stalled or hostile server from holding the
    // (blocked) user interface for long.
    struct Options {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 15000;
        // Hosts reached without a proxy, in libcurl's CURLOPT_NOPROXY form; empty leaves
        // libcurl's own handling of the proxy environment alone.
        std::string noProxy;
    };

    // A reply longer than this aborts the transfer as a failure.
    static constexpr size_t kMaxReplyBytes = 1024 * 1024;

    // Performs the request with DefaultOptions().
    HttpGetRequest(const wxString& url, const wxString& userAgent);
    HttpGetRequest(const wxString& url, const wxString& userAgent, const Options& options);
    ~HttpGetRequest();
    HttpGetRequest(const HttpGetRequest&) = delete;
    HttpGetRequest& operator=(const HttpGetRequest&) = delete;

    // The reply body as received (also the part received before a failure).
    const std::string& GetReply() const { return m_reply; }
    // CURLE_OK after a complete transfer; CURLE_FAILED_INIT when it could not start.
    CURLcode GetResult() const { return m_result; }
    // The HTTP status of the reply (200, 404, ...); 0 when none was received.
    long GetHttpStatus() const { return m_httpStatus; }

    // The options that the two-argument constructor uses; tests shorten the limits here.
    static Options& DefaultOptions();

    // libcurl's write callback: appends size * count bytes to the std::string that `reply`
    // points to. Returns 0, which makes libcurl abort, for a null `reply` or when the reply
    // would grow past kMaxReplyBytes.
    static size_t WriteCallback(char* data, size_t size, size_t count, void* reply);

private:
    void Perform(const wxString& url, const wxString& userAgent, const Options& options);

    CURL* m_curl = nullptr;
    std::string m_reply;
    CURLcode m_result = CURLE_FAILED_INIT;
    long m_httpStatus = 0;
};

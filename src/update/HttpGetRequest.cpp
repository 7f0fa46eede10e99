#include "update/HttpGetRequest.h"

HttpGetRequest::HttpGetRequest(const wxString& url, const wxString& userAgent)
{
    Perform(url, userAgent, DefaultOptions());
}

HttpGetRequest::HttpGetRequest(const wxString& url, const wxString& userAgent,
                               const Options& options)
{
    Perform(url, userAgent, options);
}

HttpGetRequest::~HttpGetRequest()
{
    curl_easy_cleanup(m_curl);
}

HttpGetRequest::Options& HttpGetRequest::DefaultOptions()
{
    static Options options;
    return options;
}

size_t HttpGetRequest::WriteCallback(char* data, size_t size, size_t count, void* reply)
{
    auto* target = static_cast<std::string*>(reply);
    if (!target)
        return 0;
    if (size != 0 && count > kMaxReplyBytes / size)
        return 0;
    const size_t bytes = size * count;
    if (bytes > kMaxReplyBytes - target->size())
        return 0;
    target->append(data, bytes);
    return bytes;
}

void HttpGetRequest::Perform(const wxString& url, const wxString& userAgent, const Options& options)
{
    m_result = CURLE_FAILED_INIT;
    // The first easy handle also initialises libcurl for the process.
    m_curl = curl_easy_init();
    if (!m_curl)
        return;

    // libcurl copies every string option, so the temporaries may go at the end of a statement.
    curl_easy_setopt(m_curl, CURLOPT_URL, static_cast<const char*>(url.utf8_str()));
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &HttpGetRequest::WriteCallback);
    curl_easy_setopt(m_curl, CURLOPT_USERAGENT, static_cast<const char*>(userAgent.utf8_str()));
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_reply);

    // The transfer blocks the user interface, so it must end soon whatever the server does.
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    // The toolkit runs threads of its own; timeouts must not rely on signals.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    // A declared length over the limit fails at once; an undeclared one is cut off by the
    // write callback.
    curl_easy_setopt(m_curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    // The address may come from the environment: only web addresses are fetched, never a
    // local file or another protocol.
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    if (!options.noProxy.empty())
        curl_easy_setopt(m_curl, CURLOPT_NOPROXY, options.noProxy.c_str());

    m_result = curl_easy_perform(m_curl);
    if (curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &m_httpStatus) != CURLE_OK)
        m_httpStatus = 0;
}

// One HTTPS request at a time on a worker thread, its answer handed to a listener in pieces.
#pragma once

#include "app/byte_buffer.h"
#include "app/http_listener.h"

#include <atomic>
#include <cstdint>
#include <curl/curl.h>
#include <string>
#include <thread>
#include <wx/string.h>

class spHttpClientBase
{
public:
    virtual ~spHttpClientBase() = default;
    virtual bool Post(const wxString& host, const wxString& body, const wxString& path,
                      const wxString& proxy_host, uint16_t proxy_port) = 0;
    virtual void Stop() = 0;

    spHttpListener* m_listener = nullptr; // not owned; set before the first request
    wxString m_agent;
};

// Post, Get, Stop and the destructor run on the GUI thread; the listener hears from the
// worker thread (a request that cannot start fails on the calling thread). TLS peers are
// verified against the system's authorities or m_ca_file. Without a proxy host the
// system's proxy settings (the environment's https_proxy and no_proxy) apply.
class spHttpClient : public spHttpClientBase
{
public:
    spHttpClient() = default;
    // Stops the request and forgets the listener.
    ~spHttpClient() override;
    spHttpClient(const spHttpClient&) = delete;
    spHttpClient& operator=(const spHttpClient&) = delete;

    // An HTTPS POST of a form body (sent as is) to host:m_port/path, through the proxy
    // "proxy_host:proxy_port" when proxy_host is set. Stops a running request first.
    // False, after OnFailed, when the request cannot start.
    bool Post(const wxString& host, const wxString& body, const wxString& path,
              const wxString& proxy_host, uint16_t proxy_port) override;
    // The same as an HTTPS GET of path (with its query).
    bool Get(const wxString& host, const wxString& path, const wxString& proxy_host,
             uint16_t proxy_port);
    // Ends the running request and waits for its worker, so that no listener call follows.
    // From a listener operation (on the worker) it only asks the worker to end.
    void Stop() override;

    uint16_t m_port = 443;
    wxString m_ca_file;          // trusted authorities in PEM; empty: the system's
    long m_connect_timeout = 30; // seconds to connect, TLS included
    long m_low_speed_time = 30;  // seconds below 1 byte/s that end a transfer
    long m_total_timeout = 60;   // seconds for the whole request, from its start to its end
    // An answer body longer than this fails the request.
    int64_t m_max_body_bytes = 8 * 1024 * 1024;

private:
    bool Start(bool post, const wxString& host, const wxString& body, const wxString& path,
               const wxString& proxy_host, uint16_t proxy_port);
    bool Configure(bool post);
    void CloseHandles();
    void Run();
    void Finish(int result);
    bool HeaderLine(const char* line, size_t length);
    bool Receive(const char* data, size_t length);
    void Deliver();
    static size_t HeaderCallback(char* line, size_t size, size_t count, void* self);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* self);
    static int ProgressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    std::string m_host;
    std::string m_path;
    std::string m_body;
    std::string m_proxy;
    CURLM* m_session = nullptr; // closed on the GUI thread, after the worker has ended
    CURL* m_request = nullptr;
    curl_slist* m_headers = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};

    // Worker only, while a request runs.
    spByteBuffer m_buffer;
    int m_total = 0;
    int m_status = 0;
    bool m_reset = false;
    bool m_too_long = false; // the body went past m_max_body_bytes
    char m_error[CURL_ERROR_SIZE] = {};
};

// HTTPS client on libcurl: one request at a time on a worker thread.
#include "app/http_client.h"

#include "app/trace_logger.h"

#include <cstring>
#include <mutex>

namespace
{
// Sent as the User-Agent of every request: Start copies it into m_agent, and Configure hands
// m_agent to libcurl.
const char* const AGENT = "Yolvex";
// Only a POST adds this header, and it is the only extra header; the body goes out exactly as the
// caller passed it, so it must already be form-encoded.
const char* const FORM_HEADER = "Content-Type: application/x-www-form-urlencoded";
// The answer is handed on in pieces of at least this many bytes (the last may be shorter).
const unsigned int PIECE_BYTES = 4096;
// How long the worker sleeps in one wait for the network; Stop wakes it at once.
const int POLL_MILLIS = 1000;

} // namespace

spHttpClient::~spHttpClient()
{
    // The worker reaches this object through the libcurl callbacks, so it has to be joined before
    // any member is destroyed.
    Stop();
    m_listener = nullptr;
}

bool spHttpClient::Post(const wxString& host, const wxString& body, const wxString& path,
                        const wxString& proxy_host, uint16_t proxy_port)
{
    return Start(true, host, body, path, proxy_host, proxy_port);
}

bool spHttpClient::Get(const wxString& host, const wxString& path, const wxString& proxy_host,
                       uint16_t proxy_port)
{
    // An empty body and post false mean no POST fields are set, so libcurl sends its default GET.
    return Start(false, host, wxString(), path, proxy_host, proxy_port);
}

bool spHttpClient::Start(bool post, const wxString& host, const wxString& body,
                         const wxString& path, const wxString& proxy_host, uint16_t proxy_port)
{
    // Joins any earlier worker and frees its handles, so only one request runs at a time and every
    // field below belongs to this thread again.
    Stop();
    static std::once_flag curl_ready;
    // curl_global_init must run once before any easy or multi handle is made; call_once gives one
    // call per process, even with several clients.
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    // A Stop of the previous request left this true; it has to be cleared before the new worker
    // starts.
    m_cancel = false;
    m_agent = AGENT;
    m_host = host.utf8_string();
    m_path = path.utf8_string();
    // An empty path becomes "/", and "api?x=1" becomes "/api?x=1"; "/api" stays as it is.
    if (m_path.empty() || m_path[0] != '/')
        m_path.insert(0, "/");
    m_body = body.utf8_string();
    // For example, proxy host "gw" with port 8080 gives "gw:8080"; an empty host leaves the
    // system's proxy settings in force.
    m_proxy = proxy_host.empty()
                  ? std::string()
                  : wxString::Format("%s:%d", proxy_host, (int)proxy_port).utf8_string();
    // Frees whatever Configure made and reports status 0 on the calling thread, so the caller
    // hears OnFailed before Start answers false.
    auto fail = [this]
    {
        CloseHandles();
        if (m_listener)
            m_listener->OnFailed(0);
        return false;
    };
    if (!Configure(post))
        return fail();
    // These fields are reset before the thread is created; from then on only the worker touches
    // them.
    m_buffer.m_read_pos = m_buffer.m_write_pos = 0;
    m_total = 0;
    m_status = 0;
    m_reset = false;
    m_too_long = false;
    m_error[0] = '\0';
    try
    {
        m_thread = std::thread(&spHttpClient::Run, this);
    }
    catch (const std::system_error&)
    {
        // The thread could not be created: no worker exists, so the request fails here.
        return fail();
    }
    return true;
}

bool spHttpClient::Configure(bool post)
{
    m_session = curl_multi_init();
    m_request = curl_easy_init();
    // Both handles are created before the check, and Start's fail path frees whichever one exists.
    if (!m_session || !m_request || m_buffer.Resize(PIECE_BYTES) != 0)
        return false;
    std::string url = "https://" + m_host + ":" + std::to_string(m_port) + m_path;
    CURL* r = m_request;
    // The chain stops at the first option libcurl rejects. NOSIGNAL keeps libcurl from using
    // signals, which a worker thread needs. The low-speed pair ends a transfer that stays under 1
    // byte/s for m_low_speed_time. The progress callback is what lets m_cancel abort a transfer
    // that is already running.
    bool ok =
        curl_easy_setopt(r, CURLOPT_URL, url.c_str()) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_USERAGENT, (const char*)m_agent.utf8_str()) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_SSLVERSION, (long)CURL_SSLVERSION_TLSv1_2) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_CONNECTTIMEOUT, m_connect_timeout) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_LOW_SPEED_TIME, m_low_speed_time) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_TIMEOUT, m_total_timeout) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)m_max_body_bytes) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_ERRORBUFFER, m_error) == CURLE_OK &&
        // One request per connection: nothing stays open once the request has ended.
        curl_easy_setopt(r, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_HEADERFUNCTION, HeaderCallback) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_HEADERDATA, this) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_WRITEFUNCTION, WriteCallback) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_WRITEDATA, this) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_XFERINFOFUNCTION, ProgressCallback) == CURLE_OK &&
        curl_easy_setopt(r, CURLOPT_XFERINFODATA, this) == CURLE_OK;
    if (ok && !m_ca_file.empty())
        ok = curl_easy_setopt(r, CURLOPT_CAINFO, (const char*)m_ca_file.utf8_str()) == CURLE_OK;
    if (ok && !m_proxy.empty())
        ok = curl_easy_setopt(r, CURLOPT_PROXY, m_proxy.c_str()) == CURLE_OK &&
             curl_easy_setopt(r, CURLOPT_PROXYTYPE, (long)CURLPROXY_HTTP) == CURLE_OK;
    if (ok && post)
    {
        // libcurl keeps pointers to this list and to m_body rather than copies, so both stay alive
        // until CloseHandles or the next Start.
        m_headers = curl_slist_append(nullptr, FORM_HEADER);
        ok = m_headers && curl_easy_setopt(r, CURLOPT_HTTPHEADER, m_headers) == CURLE_OK &&
             curl_easy_setopt(r, CURLOPT_POSTFIELDS, m_body.data()) == CURLE_OK &&
             curl_easy_setopt(r, CURLOPT_POSTFIELDSIZE, (long)m_body.size()) == CURLE_OK;
    }
    // Once added, the request is driven by Run's calls to curl_multi_perform.
    return ok && curl_multi_add_handle(m_session, r) == CURLM_OK;
}

void spHttpClient::Stop()
{
    // Not joinable means no worker was started, or it has already been joined.
    if (!m_thread.joinable())
        return;
    m_cancel = true;
    // Wakes curl_multi_poll at once instead of waiting up to POLL_MILLIS; the callbacks see
    // m_cancel and abort the transfer.
    curl_multi_wakeup(m_session);
    // Called from a listener operation on the worker, joining would mean the thread joining
    // itself; the thread stays joinable, and a later Stop from the GUI thread joins it and closes
    // the handles.
    if (m_thread.get_id() == std::this_thread::get_id())
        return;
    m_thread.join();
    // The handles are freed only once the worker can no longer use them.
    CloseHandles();
}

void spHttpClient::CloseHandles()
{
    // The easy handle is removed from the multi handle before either is cleaned up.
    if (m_session && m_request)
        curl_multi_remove_handle(m_session, m_request);
    if (m_request)
        curl_easy_cleanup(m_request);
    if (m_session)
        curl_multi_cleanup(m_session);
    if (m_headers)
        curl_slist_free_all(m_headers);
    // Nulling the handles makes a second call harmless, for example the fail path followed by a
    // later Stop.
    m_request = nullptr;
    m_session = nullptr;
    m_headers = nullptr;
}

// runs on: HTTP worker thread
void spHttpClient::Run()
{
    int running = 1;
    while (!m_cancel)
    {
        // running drops to 0 once the single request has ended, whether it succeeded or not.
        if (curl_multi_perform(m_session, &running) != CURLM_OK || !running)
            break;
        curl_multi_poll(m_session, nullptr, 0, POLL_MILLIS, nullptr);
    }
    // After a cancel no listener call follows, as Stop promises.
    if (m_cancel)
        return;
    int messages = 0;
    CURLMsg* message = curl_multi_info_read(m_session, &messages);
    // With one easy handle there is at most one done message; without one the request is reported
    // as CURLE_FAILED_INIT.
    Finish(message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT);
}

// runs on: HTTP worker thread
void spHttpClient::Finish(int result)
{
    if (!m_listener || m_cancel)
        return;
    // Success needs both a clean transfer and a 2xx header block seen by HeaderLine.
    if (result == CURLE_OK && m_reset)
    {
        // The last piece may be shorter than PIECE_BYTES.
        if (m_buffer.Unread())
            Deliver();
        // OnData may have called Stop, and then OnFinished must not follow.
        if (!m_cancel)
            m_listener->OnFinished(m_total);
        return;
    }
    // The request body carries account data: only the host is named here.
    std::string why = m_error[0] ? m_error : curl_easy_strerror((CURLcode)result);
    // CURLE_FILESIZE_EXCEEDED comes from an announced length; m_too_long from counting bytes. With
    // the default limit the text reads "the answer is longer than 8388608 bytes".
    if (m_too_long || result == CURLE_FILESIZE_EXCEEDED)
        why = "the answer is longer than " + std::to_string(m_max_body_bytes) + " bytes";
    else if (result == CURLE_OPERATION_TIMEDOUT)
        why += " (limits: " + std::to_string(m_connect_timeout) + " s to connect, " +
               std::to_string(m_total_timeout) + " s in all)";
    spTheTraceLogger.Print(TRACE_APP, 1, "spHttpClient: request to %s failed: %s (HTTP %d)",
                           m_host.c_str(), why.c_str(), m_status);
    // A failure after a 2xx answer began reports 0; a non-2xx answer, which HeaderLine aborted,
    // reports its own status.
    m_listener->OnFailed(m_reset ? 0 : m_status);
}

// runs on: HTTP worker thread. Each answer's header block ends with an empty line; the
// status of the final (non-1xx) answer decides whether the body is delivered at all.
bool spHttpClient::HeaderLine(const char* line, size_t length)
{
    if (m_cancel)
        return false;
    // libcurl passes each header line with its ending; only the empty line that closes a block,
    // "\r\n" or "\n", goes further.
    if (!(length == 2 && line[0] == '\r') && !(length == 1 && line[0] == '\n'))
        return true;
    long status = 0;
    curl_easy_getinfo(m_request, CURLINFO_RESPONSE_CODE, &status);
    // A 1xx answer such as 100 Continue is followed by another header block.
    if (status >= 100 && status < 200)
        return true;
    m_status = (int)status;
    // Returning false makes libcurl abort with a write error, so the body of a non-2xx answer is
    // never read.
    if (status < 200 || status > 299)
        return false;
    m_reset = true;
    // OnReset always comes before the first OnData.
    if (m_listener)
        m_listener->OnReset();
    return !m_cancel;
}

// runs on: HTTP worker thread
bool spHttpClient::Receive(const char* data, size_t length)
{
    // Refuses body data that arrives without a 2xx header block before it.
    if (m_cancel || !m_reset)
        return false;
    // Also an answer that does not say its length, or says less than it sends.
    if ((int64_t)m_total + (int64_t)length > m_max_body_bytes)
    {
        // Returning false makes libcurl report a plain write error; this flag lets Finish name the
        // size limit instead.
        m_too_long = true;
        return false;
    }
    m_buffer.Compact();
    // The sum is taken in 64 bits so it cannot wrap; the cap keeps the length within the int that
    // OnData takes.
    unsigned long long needed = (unsigned long long)m_buffer.m_write_pos + length;
    if (needed > 0x7fffffffULL)
        return false;
    // Doubling from the current capacity: 4096 with 3000 bytes waiting and 16384 arriving (needed
    // 19384) grows to 32768.
    unsigned int capacity = m_buffer.m_capacity ? m_buffer.m_capacity : PIECE_BYTES;
    while (capacity < needed)
        capacity *= 2;
    if (m_buffer.Resize(capacity) != 0)
        return false;
    memcpy(m_buffer.m_data + m_buffer.m_write_pos, data, length);
    m_buffer.m_write_pos += (unsigned int)length;
    m_total += (int)length;
    // Pieces go out only once at least PIECE_BYTES are gathered, which is the listener's contract.
    if (m_buffer.Unread() >= PIECE_BYTES)
        Deliver();
    return !m_cancel;
}

// runs on: HTTP worker thread
void spHttpClient::Deliver()
{
    if (m_listener && !m_cancel)
        m_listener->OnData(m_buffer.m_data + m_buffer.m_read_pos, (int)m_buffer.Unread());
    // Once the listener has had the unread bytes, the buffer is empty and is reused from its
    // start.
    m_buffer.m_read_pos = m_buffer.m_write_pos = 0;
}

size_t spHttpClient::HeaderCallback(char* line, size_t size, size_t count, void* self)
{
    // Answering 0 instead of the full count makes libcurl abort the transfer with
    // CURLE_WRITE_ERROR.
    return static_cast<spHttpClient*>(self)->HeaderLine(line, size * count) ? size * count : 0;
}

size_t spHttpClient::WriteCallback(char* data, size_t size, size_t count, void* self)
{
    return static_cast<spHttpClient*>(self)->Receive(data, size * count) ? size * count : 0;
}

int spHttpClient::ProgressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero answer aborts the transfer; libcurl calls this regularly, so a cancel also ends a
    // transfer that has stalled.
    return static_cast<spHttpClient*>(self)->m_cancel ? 1 : 0;
}

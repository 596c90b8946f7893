// HTTP client against a real HTTPS server on 127.0.0.1 with a throw-away certificate.
#include "app/http_client.h"
#include "tests/support/https_test_server.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Records what the client reports, from its worker thread.
class Recorder : public spHttpListener
{
public:
    void OnReset() override { Add("reset"); }
    // The inner scope releases m_lock before Add, which locks the same non-recursive mutex again.
    void OnData(const unsigned char* data, int length) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_body.append((const char*)data, length);
            m_pieces.push_back(length);
        }
        Add("data");
        // The hook runs with no lock held, so it may call Stop on the client.
        if (m_on_data)
            m_on_data();
    }
    void OnFinished(int total) override
    {
        m_total = total;
        Add("finished");
    }
    void OnFailed(int status) override
    {
        m_status = status;
        Add("failed");
    }

    // Waits until the last event is one of the ends, or until 10 seconds have passed.
    bool WaitForEnd()
    {
        return WaitFor([this] { return Ended(); });
    }
    // The condition is checked under m_lock and woken by every Add. It gives false after 10
    // seconds if it still does not hold.
    bool WaitFor(const std::function<bool()>& cond)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10), cond);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    // This reads m_events without locking, so it is meant to be called from WaitFor's predicate,
    // which holds the lock.
    bool Ended() const
    {
        return !m_events.empty() && (m_events.back() == "finished" || m_events.back() == "failed");
    }
    bool Has(const char* event) const
    {
        return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    std::vector<int> m_pieces;
    std::string m_body;
    int m_total = -1;
    int m_status = -1;
    std::function<void()> m_on_data;

private:
    void Add(const char* event)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back(event);
        m_changed.notify_all();
    }
};

// Byte i is i % 251, so for example byte 251 is 0 again. The test compares the "/bytes" answers
// against this.
std::string Pattern(int n)
{
    std::string bytes;
    for (int i = 0; i < n; ++i)
        bytes += (char)(i % 251);
    return bytes;
}

class HttpClientTest : public testing::Test
{
protected:
    // One server for the whole suite, stopped by its own pid.
    static void SetUpTestSuite()
    {
        // Proxy variables are removed so requests go direct unless a case names a proxy.
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        // The server lives on the heap so that TearDownTestSuite decides when it stops.
        ms_server = new spHttpsTestServer;
        ASSERT_TRUE(ms_server->Start(std::string(spScratchDir().utf8_str())))
            << "the test server did not start";
        ms_port = ms_server->m_port;
        ms_proxy_port = ms_server->m_proxy_port;
        ms_ca_file = wxString::FromUTF8(ms_server->m_ca_file.c_str());
    }
    static void TearDownTestSuite()
    {
        delete ms_server;
        ms_server = nullptr;
    }
    void SetUp() override
    {
        m_client.m_listener = &m_recorder;
        m_client.m_port = ms_port;
        m_client.m_ca_file = ms_ca_file;
    }
    // An empty proxy host with port 0 means a direct request.
    bool Get(const std::string& path) { return m_client.Get("127.0.0.1", path, "", 0); }

    static spHttpsTestServer* ms_server;
    static wxString ms_ca_file;
    static uint16_t ms_port, ms_proxy_port;
    Recorder m_recorder;
    spHttpClient m_client;
};
spHttpsTestServer* HttpClientTest::ms_server = nullptr;
wxString HttpClientTest::ms_ca_file;
uint16_t HttpClientTest::ms_port = 0, HttpClientTest::ms_proxy_port = 0;
} // namespace

TEST_F(HttpClientTest, AnswersReachTheListenerInPiecesOfAtLeast4096Bytes)
{
    struct Case
    {
        const char* path;
        int size;
    } cases[] = {
        {"/bytes?n=10000&piece=100&pause=1", 10000},
        {"/bytes?n=0", 0},
        {"/bytes?n=3000&piece=3000", 3000},
        {"/bytes?n=40000&piece=16384", 40000},
    };
    for (const Case& c : cases)
    {
        // A fresh recorder per case keeps one case's events out of the next.
        Recorder recorder;
        m_client.m_listener = &recorder;
        ASSERT_TRUE(Get(c.path));
        ASSERT_TRUE(recorder.WaitForEnd()) << c.path;
        m_client.Stop();
        std::vector<std::string> events = recorder.Events();
        ASSERT_EQ("reset", events.front()) << c.path;
        EXPECT_EQ("finished", events.back()) << c.path;
        // Every event between the leading reset and the trailing finished must be a data event.
        EXPECT_EQ(events.size() - 2, recorder.m_pieces.size()) << c.path;
        // Only the last piece may be shorter than 4096 bytes. The single 3000-byte piece is that
        // last piece, and 0 bytes give no pieces at all.
        for (size_t i = 0; i + 1 < recorder.m_pieces.size(); ++i)
            EXPECT_GE(recorder.m_pieces[i], 4096) << c.path << " piece " << i;
        EXPECT_EQ(c.size, recorder.m_total) << c.path;
        EXPECT_TRUE(recorder.m_body == Pattern(c.size)) << c.path;
    }
}

TEST_F(HttpClientTest, AnswersOutside2xxAreFailuresWithTheirStatus)
{
    // A 302 counts as a failure too, with its code, and is not followed.
    for (int code : {500, 404, 302})
    {
        Recorder recorder;
        m_client.m_listener = &recorder;
        ASSERT_TRUE(Get("/status?code=" + std::to_string(code)));
        ASSERT_TRUE(recorder.WaitForEnd()) << code;
        m_client.Stop();
        // Answers outside 2xx report only the failure, without any reset before it.
        EXPECT_EQ(std::vector<std::string>{"failed"}, recorder.Events()) << code;
        EXPECT_EQ(code, recorder.m_status);
        EXPECT_TRUE(recorder.m_body.empty()) << "an error page is no answer";
    }
}

TEST_F(HttpClientTest, PostSendsTheFormWithAgentAndHeaderDirectOrThroughTheProxy)
{
    // Port 0 sends the request direct; the test server's proxy port sends it through the proxy.
    for (uint16_t proxy : {uint16_t(0), ms_proxy_port})
    {
        Recorder recorder;
        m_client.m_listener = &recorder;
        ASSERT_TRUE(m_client.Post("127.0.0.1", "WCI=login&p_sa=123456789&p_pin=1234", "/echo",
                                  proxy ? "127.0.0.1" : "", proxy));
        ASSERT_TRUE(recorder.WaitForEnd());
        m_client.Stop();
        EXPECT_EQ("method=POST\nagent=Yolvex\ntype=application/x-www-form-urlencoded\n"
                  "path=/echo\nbody=WCI=login&p_sa=123456789&p_pin=1234",
                  recorder.m_body)
            << "proxy port " << proxy;
    }
}

TEST_F(HttpClientTest, RequestsThatGetNoAnswerFailWithoutStatus)
{
    struct Case
    {
        const char* what;
        const char* path;
        std::function<void(spHttpClient&)> setup;
        uint16_t proxy_port;
    } cases[] = {
        {"refused port", "/echo", [](spHttpClient& c) { c.m_port = spUnusedTcpPort(); }, 0},
        {"untrusted peer", "/echo", [](spHttpClient& c) { c.m_ca_file = ""; }, 0},
        {"dead proxy", "/echo", [](spHttpClient&) {}, spUnusedTcpPort()},
        {"stalled answer", "/stall?first=0", [](spHttpClient& c) { c.m_low_speed_time = 1; }, 0},
        // Bounded answers: longer than the limit, said or not, or slower in all than the limit
        // (without it, this one would take 20 s at 10 bytes a second).
        {"answer longer than the limit", "/bytes?n=20000",
         [](spHttpClient& c) { c.m_max_body_bytes = 10000; }, 0},
        {"answer longer than the limit, its length unsaid", "/bytes?n=20000&length=none",
         [](spHttpClient& c) { c.m_max_body_bytes = 10000; }, 0},
        {"answer slower than the limit", "/bytes?n=200&piece=1&pause=100",
         [](spHttpClient& c) { c.m_total_timeout = 1; }, 0},
    };
    for (const Case& c : cases)
    {
        Recorder recorder;
        // Each case uses its own client, so a setup change does not carry over to m_client.
        spHttpClient client;
        client.m_listener = &recorder;
        client.m_port = ms_port;
        client.m_ca_file = ms_ca_file;
        c.setup(client);
        ASSERT_TRUE(client.Get("127.0.0.1", c.path, c.proxy_port ? "127.0.0.1" : "", c.proxy_port));
        ASSERT_TRUE(recorder.WaitForEnd()) << c.what;
        EXPECT_EQ("failed", recorder.Events().back()) << c.what;
        // Status 0 stands for "no HTTP answer", as opposed to the codes of the previous test.
        EXPECT_EQ(0, recorder.m_status) << c.what;
        // The limit cases may hand over part of the body, but never more than the 10000-byte
        // limit.
        EXPECT_LE(recorder.m_body.size(), 10000u) << c.what;
    }
}

TEST_F(HttpClientTest, StopEndsTheRequestAndNothingFollows)
{
    // Stop on this thread during a stalled transfer.
    ASSERT_TRUE(Get("/stall"));
    // Waiting for the reset makes sure the transfer is under way before it is stopped.
    ASSERT_TRUE(m_recorder.WaitFor([this] { return m_recorder.Has("reset"); }));
    auto start = std::chrono::steady_clock::now();
    m_client.Stop();
    // Stop must return within 5 seconds even though the server never answers.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Stop has waited for the worker: what was reported so far is all there will be.
    EXPECT_EQ(std::vector<std::string>{"reset"}, m_recorder.Events());

    // A new request stops the running one first, which reports nothing more.
    Recorder both;
    m_client.m_listener = &both;
    ASSERT_TRUE(Get("/stall"));
    ASSERT_TRUE(both.WaitFor([&] { return both.Has("reset"); }));
    // This second Get stops the stalled request first. That gives two resets and then only the
    // second request's data and end.
    ASSERT_TRUE(Get("/bytes?n=10"));
    ASSERT_TRUE(both.WaitForEnd());
    m_client.Stop();
    EXPECT_EQ((std::vector<std::string>{"reset", "reset", "data", "finished"}), both.Events());

    // Stop from inside the listener, on the worker thread: no end is reported.
    Recorder inner;
    // Stop is called on the worker thread from inside OnData.
    inner.m_on_data = [this] { m_client.Stop(); };
    m_client.m_listener = &inner;
    ASSERT_TRUE(Get("/bytes?n=20000&piece=100&pause=1"));
    ASSERT_TRUE(inner.WaitFor([&] { return inner.Has("data"); }));
    // Stopping again from the test thread waits for the worker, after which the event list is
    // final.
    m_client.Stop();
    EXPECT_EQ((std::vector<std::string>{"reset", "data"}), inner.Events());
}

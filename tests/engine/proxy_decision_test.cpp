// The proxy callback's decisions over its states, requests and SIP codes.
#include "engine/proxy_decision.h"

#include "engine/engine_contract.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// Checks spDecideProxy row by row. Each row fixes the two proxies the reader returns, the current
// proxy index and question state, whether a registration asks, the SIP code and the longest host
// allowed. It then compares the answer and the index and state left behind. The rows expect a
// first question (state 0) to take the current or the other enabled proxy and move to state 1. A
// failed call (state 1) fails over once, and only on 503, 408, 500 or 504. A failed registration
// switches proxy, asks to retry and posts its result.
struct Proxies
{
    spProxyEntry first, second;
};

// Each entry reads as enabled, host, port; the reader returns first for index 0 and second for
// index 1.
const Proxies BOTH_VALID{{true, "proxy1.test", 5060}, {true, "proxy2.test", 5070}};
const Proxies DEFAULT_OFF{{false, "proxy1.test", 5060}, {true, "proxy2.test", 5070}};
// The second proxy is enabled but has an empty host, so neither proxy can be used.
const Proxies NONE_VALID{{false, "proxy1.test", 5060}, {true, "", 5070}};
// Ports 0 and 65536 both lie outside 1 to 65535, and the rows expect neither proxy to be taken.
const Proxies BAD_PORTS{{true, "proxy1.test", 0}, {true, "proxy2.test", 65536}};
// With longest 4, "abcd" fits exactly; with longest 3 it is one character too long.
const Proxies SHORT_LONG{{true, "abcd", 5060}, {true, "abcdefgh", 5060}};

struct Case
{
    const char* name;
    const Proxies& proxies;
    int index, state;
    bool registration;
    int sip_code;
    // The longest host length accepted, as the two SHORT_LONG rows show.
    int longest;
    // expected
    int result;
    const char* host; // nullptr: no proxy written
    int port;
    int index_after, state_after;
    bool post;
};

const int RETRY = ProxyCallback_RetryLater;
const int OK = ProxyCallback_OK;
const int FAILED = ProxyCallback_Failed;

const Case CASES[] = {
    {"first question, current proxy", BOTH_VALID, 0, 0, false, 0, 63, OK, "proxy1.test", 5060, 0, 1,
     false},
    {"first question, backup current", BOTH_VALID, 1, 0, false, 0, 63, OK, "proxy2.test", 5070, 1,
     1, false},
    {"first question, default disabled", DEFAULT_OFF, 0, 0, false, 0, 63, OK, "proxy2.test", 5070,
     1, 1, false},
    {"first question, none valid", NONE_VALID, 0, 0, false, 0, 63, FAILED, nullptr, 0, 1, 1, false},
    {"first question, ports out of range", BAD_PORTS, 0, 0, false, 0, 63, FAILED, nullptr, 0, 1, 1,
     false},
    {"first question of the registration", BOTH_VALID, 0, 0, true, 0, 63, OK, "proxy1.test", 5060,
     0, 1, false},
    {"call fails 503: other proxy", BOTH_VALID, 0, 1, false, 503, 63, OK, "proxy2.test", 5070, 1, 2,
     false},
    {"call fails 408: other proxy", BOTH_VALID, 1, 1, false, 408, 63, OK, "proxy1.test", 5060, 0, 2,
     false},
    {"call fails 500: other proxy", BOTH_VALID, 0, 1, false, 500, 63, OK, "proxy2.test", 5070, 1, 2,
     false},
    {"call fails 504: other proxy", BOTH_VALID, 0, 1, false, 504, 63, OK, "proxy2.test", 5070, 1, 2,
     false},
    {"call fails 404: no fail-over", BOTH_VALID, 0, 1, false, 404, 63, FAILED, nullptr, 0, 0, 2,
     false},
    {"call fails 502: no fail-over", BOTH_VALID, 0, 1, false, 502, 63, FAILED, nullptr, 0, 0, 2,
     false},
    {"call fails 503, other disabled", DEFAULT_OFF, 1, 1, false, 503, 63, FAILED, nullptr, 0, 0, 2,
     false},
    {"second failure of a call", BOTH_VALID, 1, 2, false, 503, 63, FAILED, nullptr, 0, 1, 2, false},
    {"registration fails: other proxy", BOTH_VALID, 0, 1, true, 503, 63, RETRY, "proxy2.test", 5070,
     1, 1, true},
    {"registration fails any code", BOTH_VALID, 1, 1, true, 404, 63, RETRY, "proxy1.test", 5060, 0,
     1, true},
    {"registration fails again later", BOTH_VALID, 0, 2, true, 408, 63, RETRY, "proxy2.test", 5070,
     1, 2, true},
    {"registration, other disabled", DEFAULT_OFF, 1, 1, true, 408, 63, RETRY, nullptr, 0, 0, 1,
     true},
    {"host as long as the buffer allows", SHORT_LONG, 0, 0, false, 0, 4, OK, "abcd", 5060, 0, 1,
     false},
    {"host one longer than the buffer", SHORT_LONG, 0, 0, false, 0, 3, FAILED, nullptr, 0, 1, 1,
     false},
};

TEST(ProxyDecision, StatesRequestsAndCodes)
{
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        std::vector<int> reads;
        spProxyReader read = [&](int index)
        {
            reads.push_back(index);
            return index == 0 ? c.proxies.first : c.proxies.second;
        };
        // spDecideProxy takes the index as std::atomic<int>&, and the row's index_after is read
        // back from it.
        std::atomic<int> index{c.index};
        int state = c.state;
        spProxyAnswer answer =
            spDecideProxy(read, index, state, c.registration, c.sip_code, c.longest);
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.proxy_valid, c.host != nullptr);
        if (c.host)
        {
            EXPECT_EQ(answer.host, c.host);
            EXPECT_EQ(answer.port, c.port);
        }
        EXPECT_EQ(index.load(), c.index_after);
        EXPECT_EQ(state, c.state_after);
        EXPECT_EQ(answer.post_result, c.post);
    }
}

// Traced: state 0 takes proxy1 and moves to state 1. A 503 then switches to proxy2, leaving index
// 1 and state 2. A second 503 in state 2 fails and leaves the index at 1.
TEST(ProxyDecision, AFailedCallGetsOneFailOverOnly)
{
    spProxyReader read = [](int index)
    { return index == 0 ? BOTH_VALID.first : BOTH_VALID.second; };
    std::atomic<int> index{0};
    int state = 0;
    EXPECT_EQ(spDecideProxy(read, index, state, false, 0, 63).host, "proxy1.test");
    EXPECT_EQ(spDecideProxy(read, index, state, false, 503, 63).host, "proxy2.test");
    EXPECT_EQ(spDecideProxy(read, index, state, false, 503, 63).result, ProxyCallback_Failed);
    EXPECT_EQ(index.load(), 1);
}
} // namespace

// The local demo calling service of tools/demo-service with the engine: started and stopped
// by its script, it logs the demo account in, registers it, and rings, answers, rates and
// bills a call.
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/sip_peer.h"
#include "voiceengine/engine_parameters.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>

namespace
{
enum
{
    WAIT_MS = 8000
};

class DemoService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_port = spFreeUdpPorts(1);
        setenv("SP_DEMO_STATE_DIR", (spScratch() + "demo").c_str(), 1);
        ASSERT_EQ(0, Script("start --port " + std::to_string(m_port) + " --balance 500"));
        const std::string account = spReadFile(spScratch() + "demo/account");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(account, match, std::regex("user=(\\S+) password=(\\S+)")))
            << account;
        m_user = match[1];
        m_password = match[2];
    }
    void TearDown() override { EXPECT_EQ(0, Script("stop")); }

    static int Script(const std::string& arguments)
    {
        const char* source = std::getenv("SP_SOURCE_DIR");
        const std::string command = std::string(source ? source : ".") +
                                    "/tools/demo-service/demo-service.sh " + arguments +
                                    " >/dev/null";
        return std::system(command.c_str());
    }

    int m_port = 0;
    std::string m_user, m_password;
};

TEST_F(DemoService, LogsInRegistersAndBillsACall)
{
    spEngineDriver engine;
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    engine.SetProxies({{"127.0.0.1", m_port}});

    const int refused = engine.QueryBalance(m_user, m_password + "x");
    ASSERT_TRUE(engine.WaitForStatus(refused, QVE_CALL_STAT_FAILED, WAIT_MS));
    EXPECT_EQ(403, engine.Find("status", refused)->sip_code);

    const int query = engine.QueryBalance(m_user, m_password);
    ASSERT_TRUE(engine.WaitFor([&] { return engine.Find("balance", query) != nullptr; }, WAIT_MS));
    EXPECT_EQ("500", engine.Find("balance", query)->fields.at("balance"));

    const int registration = engine.Register(m_user, m_password, 300);
    ASSERT_TRUE(engine.WaitForStatus(registration, QVE_REGISTERED, WAIT_MS));

    const int call = engine.Call("442071234567", m_user, m_password);
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_RINGING, WAIT_MS));
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, WAIT_MS));
    const spSeenEvent* rate = engine.Find("rate", call);
    ASSERT_NE(nullptr, rate);
    EXPECT_EQ("United Kingdom", rate->fields.at("country"));
    EXPECT_EQ("15000", rate->fields.at("time_left")); // 500 hundredths at 2 a minute
    EXPECT_EQ(QVE_SUCCESS, engine.Hangup(call));
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, WAIT_MS));
    const spSeenEvent* detail = engine.Find("detail", call);
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ("demo-1", detail->fields.at("cdr_id"));
    EXPECT_EQ("2", detail->fields.at("cost"));
    EXPECT_EQ("498", detail->fields.at("balance"));
    EXPECT_EQ(QVE_SUCCESS, engine.Unregister(registration));
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
}
} // namespace

// The local demo calling service of tools/demo-service with the engine: started and stopped
// by its script, it logs the demo account in, registers it, and rings, answers, rates and
// bills a call; its password never shows on its command line, and what it keeps of its
// answers stays bounded. Its account file keeps the account and balance from run to run, and
// a taken port either stops it with the way out or gives way to a free port.
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/raw_sip_peer.h"
#include "tests/voiceengine/sip_peer.h"
#include "voiceengine/engine_parameters.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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
        setenv("DEMO_PASSWORD", kPassword, 1);
        ASSERT_TRUE(Start("--port " + std::to_string(m_port) + " --balance 500"));
    }
    void TearDown() override { EXPECT_EQ(0, Script("stop")); }

    // Starts the service (after stopping the one running) and takes its printed account.
    bool Start(const std::string& arguments)
    {
        if (m_pid > 0 && Script("stop") != 0)
            return false;
        m_pid = 0;
        if (Script("start " + arguments) != 0)
            return false;
        const std::string account = spReadFile(spScratch() + "demo/account");
        std::smatch match;
        if (!std::regex_search(account, match,
                               std::regex("port=(\\d+) user=(\\S+) password=(\\S+)")))
            return false;
        m_service_port = std::stoi(match[1]);
        m_user = match[2];
        m_password = match[3];
        m_pid = std::atoi(spReadFile(spScratch() + "demo/pid").c_str());
        return true;
    }

    static int Script(const std::string& arguments)
    {
        const char* source = std::getenv("SP_SOURCE_DIR");
        const std::string command = std::string(source ? source : ".") +
                                    "/tools/demo-service/demo-service.sh " + arguments + " >>" +
                                    spScratch() + "demo-script.log 2>&1";
        return std::system(command.c_str());
    }

    // The balance the service answers for its account, "" when none comes.
    std::string Balance()
    {
        spEngineDriver engine;
        if (engine.Init() != QVE_SUCCESS)
            return "";
        engine.SetProxies({{"127.0.0.1", m_service_port}});
        const int query = engine.QueryBalance(m_user, m_password);
        const bool answered =
            engine.WaitFor([&] { return engine.Find("balance", query) != nullptr; }, WAIT_MS);
        const std::string balance =
            answered ? engine.Find("balance", query)->fields.at("balance") : std::string();
        engine.Terminate();
        return balance;
    }

    // The service's resident memory in KiB.
    long ResidentKiB() const
    {
        const std::string status = spReadFile("/proc/" + std::to_string(m_pid) + "/status");
        const size_t at = status.find("VmRSS:");
        return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
    }

    static constexpr const char* kPassword = "demo-4321";
    int m_port = 0;         // the port asked for
    int m_service_port = 0; // the port the service took
    int m_pid = 0;
    std::string m_user, m_password;
};

TEST_F(DemoService, TakesItsPasswordFromTheEnvironmentNotTheCommandLine)
{
    EXPECT_EQ(kPassword, m_password);
    ASSERT_GT(m_pid, 0);
    const std::string command_line = spReadFile("/proc/" + std::to_string(m_pid) + "/cmdline");
    ASSERT_FALSE(command_line.empty());
    EXPECT_EQ(std::string::npos, command_line.find(kPassword));
}

TEST_F(DemoService, KeepsABoundedWindowOfAnswers)
{
    spRawSipPeer peer;
    // Each answer the service keeps holds its request's Call-ID twice (in the key and in the
    // answer): some 5 KiB each, so that a store without bound would grow far past what is
    // allowed below within a few thousand requests.
    const std::string padding(2000, 'x');
    int sent = 0, answered = 0;
    auto send = [&]
    {
        peer.Send(m_port, "OPTIONS sip:demo@127.0.0.1 SIP/2.0\r\n"
                          "Via: SIP/2.0/UDP 127.0.0.1:" +
                              std::to_string(peer.Port()) + ";branch=z9hG4bK-" +
                              std::to_string(sent) +
                              "\r\nFrom: <sip:t@127.0.0.1>;tag=t\r\n"
                              "To: <sip:demo@127.0.0.1>\r\nCall-ID: options-" +
                              std::to_string(sent) + "-" + padding +
                              "\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n");
        ++sent;
    };
    // At most 16 requests on their way at once, few enough for the service's receive buffer;
    // each answer lets the next one go, so that the service always has the next at hand and a
    // busy machine's late wake-ups are not paid once per request.
    auto options = [&](int count)
    {
        const int last = sent + count;
        while (sent < last && sent - answered < 16)
            send();
        for (; answered < last; ++answered)
        {
            ASSERT_EQ(200, spStatusCode(peer.Receive(WAIT_MS))) << "after " << answered;
            if (sent < last)
                send();
        }
    };
    options(4500); // the window (4096 answers) fills
    ASSERT_FALSE(HasFatalFailure());
    const long before = ResidentKiB();
    options(3000); // some 14 MiB more, were they all kept
    ASSERT_FALSE(HasFatalFailure());
    const long after = ResidentKiB();
    EXPECT_LT(after - before, 4096) << "KiB resident before " << before << ", after " << after;
}

TEST_F(DemoService, LogsInRegistersAndBillsACall)
{
    spEngineDriver engine;
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    engine.SetProxies({{"127.0.0.1", m_service_port}});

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

    // The program puts the international prefix in front; the destination is still found,
    // and the call detail names it in plain text.
    const int prefixed = engine.Call("0115990001234", m_user, m_password);
    ASSERT_TRUE(engine.WaitForStatus(prefixed, QVE_CALL_STAT_CONNECTED, WAIT_MS));
    ASSERT_NE(nullptr, engine.Find("rate", prefixed));
    EXPECT_EQ("Cura&#231;ao", engine.Find("rate", prefixed)->fields.at("country"));
    EXPECT_EQ(QVE_SUCCESS, engine.Hangup(prefixed));
    ASSERT_TRUE(engine.WaitForStatus(prefixed, QVE_CALL_STAT_ENDED, WAIT_MS));
    ASSERT_NE(nullptr, engine.Find("detail", prefixed));
    EXPECT_EQ(u8"Curaçao", engine.Find("detail", prefixed)->fields.at("location"));
    EXPECT_EQ(QVE_SUCCESS, engine.Unregister(registration));
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
}

TEST_F(DemoService, KeepsItsAccountInItsFileFromRunToRun)
{
    const std::string file = spScratch() + "data/demo-account";
    const std::string port = " --port " + std::to_string(m_port);
    ASSERT_TRUE(Start(port + " --user 1000 --balance 500 --account-file " + file));
    const std::string user = m_user, password = m_password;
    struct stat info = {};
    ASSERT_EQ(0, ::stat(file.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    {
        spEngineDriver engine;
        ASSERT_EQ(QVE_SUCCESS, engine.Init());
        engine.SetProxies({{"127.0.0.1", m_service_port}});
        const int call = engine.Call("442071234567", m_user, m_password);
        ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, WAIT_MS));
        EXPECT_EQ(QVE_SUCCESS, engine.Hangup(call));
        ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, WAIT_MS));
        ASSERT_NE(nullptr, engine.Find("detail", call));
        EXPECT_EQ("498", engine.Find("detail", call)->fields.at("balance"));
        EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
    }

    // The next run keeps the account as it was left, whatever it is started with; its calls
    // go on being counted.
    setenv("DEMO_PASSWORD", "other-1111", 1);
    ASSERT_TRUE(Start(port + " --user 2000 --balance 900 --account-file " + file));
    EXPECT_EQ(user, m_user);
    EXPECT_EQ(password, m_password);
    EXPECT_EQ("498", Balance());
    EXPECT_NE(std::string::npos, spReadFile(file).find("calls=1"));

    // Without the file the account starts afresh.
    ASSERT_EQ(0, ::unlink(file.c_str()));
    ASSERT_TRUE(Start(port + " --user 1001 --balance 900 --account-file " + file));
    EXPECT_EQ("1001", m_user);
    EXPECT_EQ("other-1111", m_password);
    EXPECT_EQ("900", Balance());
}

TEST_F(DemoService, NamesTheWayOutOrTakesAFreePortWhenItsPortIsTaken)
{
    ASSERT_EQ(0, Script("stop"));
    m_pid = 0;
    const int taken = spFreeUdpPorts(1);
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(taken));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address));

    const std::string port = " --port " + std::to_string(taken);
    EXPECT_NE(0, Script("start" + port));
    EXPECT_NE(0, Script("status")) << "nothing is left running";
    const std::string said = spReadFile(spScratch() + "demo-script.log");
    EXPECT_NE(std::string::npos, said.find("is taken")) << said;
    EXPECT_NE(std::string::npos, said.find("--free-port")) << said;

    ASSERT_TRUE(Start(port + " --free-port --balance 700"));
    EXPECT_NE(taken, m_service_port);
    EXPECT_EQ("700", Balance());
    ::close(holder);
}
} // namespace

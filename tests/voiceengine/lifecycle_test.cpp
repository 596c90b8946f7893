// The engine's life through its contract: the entry table, start with its port ranges, the
// notification hand-over, the bounded stop that ends calls and registrations, and the log and
// capture files.
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/sip_peer.h"
#include "voiceengine/engine_parameters.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
enum
{
    WAIT_MS = 8000
};

// Counts the entries of /proc/self/task, one per thread of this process, skipping "." and "..". If
// the folder cannot be opened, the count is 0.
int ThreadCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(dir);
    }
    return count;
}

// The thread count once it is `expected`, or the last one seen after WAIT_MS: an ended
// thread leaves the process's list a moment after it was joined.
int ThreadCountSettlingAt(int expected)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    int count = ThreadCount();
    while (count != expected && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        count = ThreadCount();
    }
    return count;
}

// A UDP socket holding a port on every address, as another program would.
class PortHolder
{
public:
    // The zeroed sockaddr_in leaves the address as INADDR_ANY, so the port is held on every
    // address. Bound() is false if either the socket or the bind failed.
    explicit PortHolder(int port) : m_fd(socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        m_bound = bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~PortHolder() { close(m_fd); }
    bool Bound() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};

// Substitution values for the SIPp scenarios. Only ENDER differs between the tests here: "our_bye"
// for the call scenario and empty elsewhere.
std::map<std::string, std::string> Tokens(const char* ender)
{
    return {{"USER", "bob"},         {"PASSWORD", "pw"},
            {"ACCOUNT", "77"},       {"NUMBER", "15550100"},
            {"ENDER", ender},        {"UA", ".*"},
            {"AFTER_VALID", "done"}, {"AFTER_INVALID", "broken"},
            {"BALANCE", "1234"}};
}

// Returns only the permission bits, such as 0600. A failed stat gives -1, so a missing file never
// matches an expected mode.
int FileMode(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST(EngineEntries, AnswersEveryCalledOrdinalAndNullForTheRest)
{
    spEngineDriver engine;
    ASSERT_TRUE(engine.Loaded());
    // The first list holds the ordinals that must resolve. The second holds gaps between them plus
    // 1000, well past the table, and all of these must give null.
    for (int ordinal : {2, 3, 6, 7, 11, 15, 37, 41, 53, 54, 55, 58, 60, 81, 83, 84, 88, 92})
        EXPECT_NE(nullptr, engine.Entry(ordinal)) << ordinal;
    for (int ordinal : {0, 1, 4, 5, 14, 29, 56, 80, 87, 91, 93, 1000})
        EXPECT_EQ(nullptr, engine.Entry(ordinal)) << ordinal;
}

TEST(EngineStart, RefusesWorkBeforeInitAndASecondInit)
{
    spEngineDriver engine;
    // Before Init, work is refused with NOT_INITIALIZED, and so is Terminate.
    EXPECT_EQ(QVE_ERR_NOT_INITIALIZED, engine.Call("1", "u", "p"));
    EXPECT_EQ(QVE_ERR_NOT_INITIALIZED, engine.Terminate());
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    EXPECT_EQ(QVE_ERR_ALREADY_INITIALIZED, engine.Init());
    // After Init, an id that was never issued is rejected by Hangup and reported as UNKNOWN by
    // CallState.
    EXPECT_EQ(QVE_ERR_INVALID_CALL_ID, engine.Hangup(999999));
    EXPECT_EQ(QVE_CALL_STAT_UNKNOWN, engine.CallState(999999));
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
}

TEST(EngineStart, TakesTheProgramsParametersInItsOrder)
{
    spEngineDriver engine;
    // Seven bytes with no terminating zero, passed with an explicit length of 7.
    const char name[] = {'t', 'a', 'n', 'd', 'r', 'i', 'l'};
    const char off = 0;
    EXPECT_EQ(QVE_SUCCESS, engine.SetText(ENGINE_PARAM_USER_AGENT, "Phone 1.0.5060 SN/"));
    EXPECT_EQ(QVE_SUCCESS, engine.SetInt(ENGINE_PARAM_DELAY_VOICE, 0));
    EXPECT_EQ(QVE_SUCCESS, engine.SetInt(ENGINE_PARAM_ANNEX_B, 1));
    EXPECT_EQ(QVE_SUCCESS, engine.SetText(ENGINE_PARAM_LANGUAGE, "en"));
    EXPECT_EQ(QVE_SUCCESS, engine.SetText(ENGINE_PARAM_CODECS, "G729 G723 iLBC PCMU"));
    for (int id : {ENGINE_PARAM_21, ENGINE_PARAM_23, ENGINE_PARAM_32, ENGINE_PARAM_49})
        EXPECT_EQ(QVE_SUCCESS, engine.SetInt(id, 1));
    EXPECT_EQ(QVE_SUCCESS, engine.SetBytes(ENGINE_PARAM_22, name, 7));
    EXPECT_EQ(QVE_SUCCESS, engine.SetBytes(ENGINE_PARAM_24, name, 7));
    EXPECT_EQ(QVE_SUCCESS, engine.SetInt(ENGINE_PARAM_CHAOS, 3));
    // The log switch is sent as a single byte of value 0, not as an int.
    EXPECT_EQ(QVE_SUCCESS, engine.SetBytes(ENGINE_PARAM_LOG_ENABLE, &off, 1));
    EXPECT_EQ(QVE_SUCCESS, engine.SetText(ENGINE_PARAM_CAPTURE_FILE, ""));
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    // These four are set after Init, while the earlier ones are set before it.
    for (int id :
         {ENGINE_PARAM_VAD, ENGINE_PARAM_AGC, ENGINE_PARAM_AEC_MODE, ENGINE_PARAM_BANDWIDTH})
        EXPECT_EQ(QVE_SUCCESS, engine.SetInt(id, 0));
    char mac[256];
    // The buffer is pre-filled with 'x' so that a length of 17 proves the engine wrote its own
    // terminator. Without one, strlen would run through the 'x' bytes.
    std::memset(mac, 'x', sizeof(mac));
    EXPECT_EQ(QVE_SUCCESS, reinterpret_cast<QVE_GetParameterFn>(engine.Entry(
                               QVE_ORD_GET_PARAMETER))(ENGINE_PARAM_MAC_ADDRESS, mac, sizeof(mac)));
    EXPECT_EQ(17u, std::strlen(mac)); // "xx:xx:xx:xx:xx:xx", the same on every call
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
}

TEST(EngineStart, ReadsParametersBackTextAsTextAndNumbersInDecimal)
{
    spEngineDriver engine;
    // The getter is taken straight from the entry table and called with a raw buffer and its size.
    auto get = reinterpret_cast<QVE_GetParameterFn>(engine.Entry(QVE_ORD_GET_PARAMETER));
    const char on = 1;
    const char fixed[] = {'t', 'a', 'n', 'd', 'r', 'i', 'l'};
    struct Case
    {
        int id;
        std::function<int()> set;
        std::string read;
    } cases[] = {
        // Texts of four characters read back as they were sent, not as a number.
        {ENGINE_PARAM_CODECS, [&] { return engine.SetText(ENGINE_PARAM_CODECS, "PCMU"); }, "PCMU"},
        {ENGINE_PARAM_LANGUAGE, [&] { return engine.SetText(ENGINE_PARAM_LANGUAGE, "en"); }, "en"},
        {ENGINE_PARAM_USER_AGENT, [&] { return engine.SetText(ENGINE_PARAM_USER_AGENT, "UA/1"); },
         "UA/1"},
        {ENGINE_PARAM_LOG_LEVEL, [&] { return engine.SetInt(ENGINE_PARAM_LOG_LEVEL, 1234); },
         "1234"},
        {ENGINE_PARAM_LOG_ENABLE, [&] { return engine.SetBytes(ENGINE_PARAM_LOG_ENABLE, &on, 1); },
         "1"},
        {ENGINE_PARAM_22, [&] { return engine.SetBytes(ENGINE_PARAM_22, fixed, 7); }, "tandril"},
        {ENGINE_PARAM_ANNEX_A, [] { return QVE_SUCCESS; }, ""}, // never set
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(QVE_SUCCESS, c.set()) << c.id;
        char buffer[64];
        // The 'x' fill means each comparison passes only if the engine terminated the text. The
        // never-set parameter must therefore read back as an empty string, not as leftover bytes.
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(QVE_SUCCESS, get(c.id, buffer, sizeof(buffer))) << c.id;
        // For example, the seven unterminated bytes come back as the seven-character text
        // "tandril", and the int 1234 comes back as the text "1234".
        EXPECT_EQ(c.read, buffer) << c.id;
    }
}

struct PortCase
{
    const char* name;
    int min_id, max_id; // the range's parameters
    // The number of consecutive ports occupied so that the whole range is taken.
    int held_ports;
};

class EnginePorts : public ::testing::TestWithParam<PortCase>
{
};

TEST_P(EnginePorts, TakenRangeFailsWithoutLeavingAThreadAndAutomaticPortsWork)
{
    const PortCase& c = GetParam();
    // The returned port is used as the first of c.held_ports consecutive ports, each of which is
    // then bound by a PortHolder.
    const int first = spFreeUdpPorts(c.held_ports);
    std::vector<std::unique_ptr<PortHolder>> held;
    for (int i = 0; i < c.held_ports; ++i)
    {
        held.push_back(std::make_unique<PortHolder>(first + i));
        ASSERT_TRUE(held.back()->Bound());
    }
    spEngineDriver engine;
    // The baseline is taken after the driver is constructed but before Init, so any thread the
    // engine starts shows up as an increase.
    const int threads = ThreadCount();
    engine.SetInt(c.min_id, first);
    // The range covers exactly the held ports, e.g. first..first+1 for sip and first..first+3 for
    // rtp, so no port in it is free.
    engine.SetInt(c.max_id, first + c.held_ports - 1);
    EXPECT_EQ(QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE, engine.Init());
    // A failed Init must not leave a thread behind. The count is given time to settle because a
    // joined thread leaves /proc a moment later.
    EXPECT_EQ(threads, ThreadCountSettlingAt(threads));
    // The program's retry: automatic ports.
    engine.SetInt(c.min_id, 0);
    engine.SetInt(c.max_id, 0);
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    // A successful Init adds exactly one thread, and Terminate takes it away again.
    EXPECT_EQ(threads + 1, ThreadCountSettlingAt(threads + 1));
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
    EXPECT_EQ(threads, ThreadCountSettlingAt(threads));
}

// Each case's name becomes the test's suffix, giving Ranges/EnginePorts.…/sip and …/rtp.
INSTANTIATE_TEST_SUITE_P(Ranges, EnginePorts,
                         ::testing::Values(PortCase{"sip", ENGINE_PARAM_CONTROL_PORT_MIN,
                                                    ENGINE_PARAM_CONTROL_PORT_MAX, 2},
                                           PortCase{"rtp", ENGINE_PARAM_VOICE_PORT_MIN,
                                                    ENGINE_PARAM_VOICE_PORT_MAX, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// An engine started on one free SIP port holds it while it runs and gives it back when it
// ends.
void ExpectSipPortTakenFromTheRange()
{
    const int port = spFreeUdpPorts(1);
    spEngineDriver engine;
    engine.SetInt(ENGINE_PARAM_CONTROL_PORT_MIN, port);
    engine.SetInt(ENGINE_PARAM_CONTROL_PORT_MAX, port);
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    // While the engine runs, a second bind on its port fails. After Terminate, the same bind
    // succeeds.
    PortHolder probe(port);
    EXPECT_FALSE(probe.Bound());
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
    PortHolder after(port);
    EXPECT_TRUE(after.Bound());
}

TEST(EngineStart, SipPortComesFromTheRange)
{
    ExpectSipPortTakenFromTheRange();
}

// The engine's sockets take descriptor numbers after what the program already holds: a host
// with two thousand files open still gets an engine that listens.
TEST(EngineStart, ListensBehindManyOpenDescriptors)
{
    // 3000 leaves headroom above the 2000 descriptors held below.
    const rlim_t wanted = 3000;
    rlimit limit{};
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
    // An unlimited hard limit counts as enough. A finite hard limit under 3000 skips the test
    // because the soft limit could not be raised.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted)
        GTEST_SKIP() << "the open-file limit stays below " << wanted;
    rlimit raised = limit;
    raised.rlim_cur = std::max(limit.rlim_cur, wanted);
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &raised));
    std::vector<int> held;
    // Descriptors are opened until one numbers 2000 or more, or until open fails with -1, which
    // also ends the loop. The EXPECT_GE then reports that failure.
    while (held.empty() || (held.back() >= 0 && held.back() < 2000))
        held.push_back(open("/dev/null", O_RDONLY));
    EXPECT_GE(held.back(), 2000);
    ExpectSipPortTakenFromTheRange();
    for (int fd : held)
        close(fd);
    // The original limit is restored only after every held descriptor has been closed.
    setrlimit(RLIMIT_NOFILE, &limit);
}

TEST(EngineStop, EndsCallAndRegistrationWithinItsBoundAndCallsBackNoMore)
{
    spSippPeer callee("call", Tokens("our_bye"));
    spSippPeer registrar("register", Tokens(""));
    ASSERT_TRUE(callee.Start());
    ASSERT_TRUE(registrar.Start());
    spEngineDriver engine;
    const int threads = ThreadCount();
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    // The registrar is the only proxy during registration and the callee the only one during the
    // call, so each peer sees only its own scenario's traffic.
    engine.SetProxies({{"127.0.0.1", registrar.Port()}});
    const int register_id = engine.Register("bob", "pw", 60);
    ASSERT_TRUE(engine.WaitForStatus(register_id, QVE_REGISTERED, WAIT_MS));
    engine.SetProxies({{"127.0.0.1", callee.Port()}});
    const int call_id = engine.Call("15550100", "bob", "pw");
    ASSERT_TRUE(engine.WaitForStatus(call_id, QVE_CALL_STAT_CONNECTED, WAIT_MS));

    // Snapshot taken before Terminate: once stopped, the engine must raise neither new events nor
    // wakeups.
    const int wakeups = engine.Wakeups();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
    const auto took = std::chrono::steady_clock::now() - start;
    // The stop is bounded: ending a connected call and a live registration must take under four
    // seconds in total.
    EXPECT_LT(took, std::chrono::seconds(4));
    EXPECT_EQ(threads, ThreadCountSettlingAt(threads));
    // BYE and un-REGISTER went out: both peers end their scenarios.
    EXPECT_EQ(0, callee.Wait(WAIT_MS)) << callee.Log();
    EXPECT_EQ(0, registrar.Wait(WAIT_MS)) << registrar.Log();
    // Calling ProcessEvents after Terminate must deliver nothing more.
    const size_t seen = engine.Events().size();
    engine.ProcessEvents();
    EXPECT_EQ(seen, engine.Events().size());
    EXPECT_EQ(wakeups, engine.Wakeups());
}

TEST(EngineNotifications, ProcessEventsIsNotReentrantAndStopsAtRemoveListener)
{
    spEngineDriver engine;
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    // With no proxies, both queries fail at once, so both notifications are already queued when
    // delivery begins.
    engine.SetProxies({}); // every query fails at once: two notifications wait together
    const int first = engine.QueryBalance("bob", "pw");
    const int second = engine.QueryBalance("bob", "pw");
    int nested_delivered = -1;
    // The nested_delivered guard makes only the first delivery try the nested ProcessEvents, so
    // the listener cannot recurse further.
    engine.m_on_event = [&](const spSeenEvent&)
    {
        if (nested_delivered >= 0)
            return;
        const size_t before = engine.Events().size();
        engine.ProcessEvents(); // from inside a listener: returns at once
        nested_delivered = static_cast<int>(engine.Events().size() - before);
    };
    ASSERT_TRUE(engine.WaitFor([&] { return engine.Find("status", second) != nullptr; }, WAIT_MS));
    // The nested call delivered nothing; the second event came from the outer delivery, after the
    // first.
    EXPECT_EQ(0, nested_delivered);
    const std::vector<spSeenEvent> events = engine.Events();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(first, events[0].id); // in order
    EXPECT_EQ(second, events[1].id);
    engine.m_on_event = nullptr;

    // After RemoveListener, the engine still wakes the program, but ProcessEvents hands over
    // nothing, so the event count stays at 2.
    EXPECT_EQ(QVE_SUCCESS, engine.RemoveListener());
    const int wakeups = engine.Wakeups();
    engine.QueryBalance("bob", "pw");
    // It is announced, and asked for, but not delivered.
    EXPECT_TRUE(engine.WaitFor([&] { return engine.Wakeups() > wakeups; }, WAIT_MS));
    engine.ProcessEvents();
    EXPECT_EQ(2u, engine.Events().size());
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
}

TEST(EngineFiles, LogAndCaptureArePrivateAndHoldNoCredentials)
{
    spSippPeer peer("balance", Tokens(""));
    ASSERT_TRUE(peer.Start());
    const std::string log_file = spScratch() + "GUI1ENGINE.log";
    const std::string capture_file = spScratch() + "CALL1.cap";
    spEngineDriver engine;
    engine.SetText(ENGINE_PARAM_USER_AGENT, "TestPhone 1.2 SN/");
    engine.SetText(ENGINE_PARAM_LOG_FILE, log_file);
    // Log switch and level are set together with the file name, all before Init.
    engine.SetInt(ENGINE_PARAM_LOG_LEVEL, 26368);
    const char on = 1;
    engine.SetBytes(ENGINE_PARAM_LOG_ENABLE, &on, 1);
    engine.SetText(ENGINE_PARAM_CAPTURE_FILE, capture_file);
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    engine.SetProxies({{"127.0.0.1", peer.Port()}});
    const int id = engine.QueryBalance("bob", "pw");
    ASSERT_TRUE(engine.WaitFor([&] { return engine.Find("balance", id) != nullptr; }, WAIT_MS));
    // Clearing the capture name before reading means the file is read after the engine's use of it
    // ends.
    EXPECT_EQ(QVE_SUCCESS, engine.SetText(ENGINE_PARAM_CAPTURE_FILE, ""));
    const std::string capture = spReadFile(capture_file);
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
    const std::string log = spReadFile(log_file);

    EXPECT_EQ(0600, FileMode(log_file));
    EXPECT_EQ(0600, FileMode(capture_file));
    // A capture must hold at least the 24-byte pcap global header.
    ASSERT_GE(capture.size(), 24u);
    EXPECT_EQ(std::string("\xd4\xc3\xb2\xa1", 4), capture.substr(0, 4)); // pcap, little-endian
    // Both files must show the balance request and a redacted Authorization header, but never the
    // digest's username or response.
    for (const std::string* text : {&log, &capture})
    {
        EXPECT_NE(std::string::npos, text->find("MESSAGE sip:balance@127.0.0.1"));
        EXPECT_NE(std::string::npos, text->find("Authorization: [redacted]"));
        EXPECT_EQ(std::string::npos, text->find("Digest username"));
        EXPECT_EQ(std::string::npos, text->find("response="));
    }
    // Once stopped, the capture file takes nothing more.
    EXPECT_EQ(capture, spReadFile(capture_file));
    EXPECT_EQ(0, peer.Wait(WAIT_MS)) << peer.Log();
}

} // namespace

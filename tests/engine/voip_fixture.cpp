// A voice engine handler on the fake engine, with fresh settings and a record of hub signals.
#include "tests/engine/voip_fixture.h"

#include "app/clock.h"
#include "app/global_settings.h"
#include "app/log_directory.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "platform/settings_file.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <thread>
#include <wx/ffile.h>
#include <wx/filename.h>

namespace
{
// Returns the wxString's UTF-8 bytes as a std::string, so recorded lines compare byte for byte
// with UTF-8 literals, including the escaped ones in the notification tests.
std::string Text(const wxString& text)
{
    return std::string(text.utf8_str());
}

// With %g, 0.02 is recorded as "0.02", 0.03 as "0.03" and 0.0 as "0", with no trailing zeros. The
// rate lines expect exactly these forms.
std::string Number(double value)
{
    return Text(wxString::Format("%g", value));
}

// Joins the parts with single spaces into one line of m_signals. An empty part after the first
// still gets its separator: an ended call with an empty reason records "call_status 7 10 0
// slot=-1", with two spaces.
void Record(std::vector<std::string>& lines, std::initializer_list<std::string> parts)
{
    std::string line;
    // The separator depends on whether the line is still empty, so an empty first part would drop
    // the next separator. Every caller starts with a non-empty signal name.
    for (const std::string& part : parts)
        line += (line.empty() ? "" : " ") + part;
    lines.push_back(line);
}
} // namespace

void spVoipFixture::SetUp()
{
    // The counter is static, so it outlives each fixture object. Every SetUp in the process gets a
    // new application name (EngineTest1, EngineTest2, ...), including the SetUp calls the
    // table-driven tests make by hand between cases.
    static int run = 0;
    // A settings file of its own for every test.
    m_settings_app = wxString::Format("EngineTest%d", ++run);
    // An ASSERT here returns only from SetUp. gtest still records the failure and runs the test
    // body.
    ASSERT_TRUE(OpenSettingsConfig(m_settings_app, "TestVendor"));
    // The settings table is initialised only after its config is open. TearDown undoes the two in
    // the reverse order.
    ASSERT_TRUE(spTheSettingsTable.Init(SETTING_DEFS));
    SetLogDirectory(LogDir());
    // wxPATH_MKDIR_FULL also creates any missing parents. 0700 is the same mode the handler tests
    // expect for the log folders the handler makes itself.
    wxFileName::Mkdir(LogDir(), 0700, wxPATH_MKDIR_FULL);
    // The handler tests compare fake_engine::Calls() as a whole list, so the fake must start each
    // test with no recorded calls.
    fake_engine::Reset();
    // Cleared here, not only at construction, because the table-driven tests call TearDown and
    // SetUp by hand on the same fixture object between cases.
    m_signals.clear();
}

// The singletons are destroyed in the reverse of the order Start creates them: handler, then hub,
// then global settings.
void spVoipFixture::TearDown()
{
    spVoipHandler::DestroyInstance();
    spSignalHub::DestroyInstance();
    spGlobalSettings::DestroyInstance();
    spTheSettingsTable.Uninit();
    CloseSettingsConfig();
    // Passing an empty function undoes any clock a test fixed with spSetClock, so the next test
    // does not inherit NOW_MILLIS.
    spSetClock({});
}

void spVoipFixture::ReplaceSettingsFile(const std::string& bytes)
{
    // The config is closed first, so the file is replaced while the config does not hold it. It is
    // reopened afterwards so the next reads come from the new bytes.
    CloseSettingsConfig();
    {
        // The inner scope closes the wxFFile, flushing it, before OpenSettingsConfig reads the
        // file. The "wb" mode writes the bytes without newline translation.
        wxFFile file(spUserSettingsFile(m_settings_app, "TestVendor"), "wb");
        ASSERT_TRUE(file.IsOpened());
        file.Write(bytes.data(), bytes.size());
    }
    ASSERT_TRUE(OpenSettingsConfig(m_settings_app, "TestVendor"));
}

wxString spVoipFixture::LogDir()
{
    // LogDir ends in a slash, so tests can append names such as "17.cap" or "CALL1700000000.cap"
    // directly.
    return spScratchDir() + "logs/";
}

void spVoipFixture::Start(const std::map<std::string, std::string>& globals)
{
    // These defaults are what the expected "SetParameter 9 text:TestPhone 1.2.345 SN/" is built
    // from. ENGINE_DLL_NAME selects the fake engine's library, and one test replaces it with a
    // name that does not exist.
    std::map<std::string, std::string> all = {{"ENGINE_DLL_NAME", "libfake_engine.so"},
                                              {"USER_AGENT", "TestPhone"},
                                              {"VERSION_NO", "1.2"},
                                              {"BUILD_NO", "345"}};
    // A key from the test replaces a default or adds a new one. Because std::map is ordered, the
    // resource file lists the keys sorted.
    for (const auto& entry : globals)
        all[entry.first] = entry.second;
    // The globals are written as an XRC resource with one wxString object per key. Values go in
    // unescaped, so tests give only plain text.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resource>\n";
    for (const auto& entry : all)
        xml += "<object class=\"wxString\" name=\"" + entry.first + "\">" + entry.second +
               "</object>\n";
    xml += "</resource>\n";
    // Every Start writes the same path afresh, and the file is closed by the inner scope before
    // Load reads it.
    wxString path = spScratchDir() + "Settings.xrc";
    {
        wxFFile file(path, "wb");
        file.Write(xml.data(), xml.size());
    }
    spGlobalSettings* settings = spGlobalSettings::GetInstance();
    ASSERT_TRUE(settings->Load(path));
    const char* runtime = getenv("SP_RUNTIME_DIR");
    // SP_RUNTIME_DIR overrides the application directory. Without it the current directory is
    // used.
    settings->m_app_dir = runtime ? runtime : ".";

    spSignalHub* hub = spSignalHub::GetInstance();
    // Each slot captures this reference, so its lines land in this fixture's m_signals. TearDown
    // destroys the hub before the fixture object goes away.
    std::vector<std::string>& s = m_signals;
    // The slot ignores the last three arguments. "slot=" reads the handler's call slot when the
    // signal fires, which shows whether the handler freed the slot before emitting: an ended call
    // records slot=-1.
    hub->m_call_status.connect(
        [&s](int id, int status, int code, const wxString& reason, int, const wxString&,
             const wxString&)
        {
            Record(s,
                   {"call_status", std::to_string(id), std::to_string(status), std::to_string(code),
                    Text(reason), "slot=" + std::to_string(Seam::CallInSlot())});
        });
    hub->m_registration_status.connect(
        [&s](const wxString& user, int status, int code, const wxString& reason)
        {
            Record(s, {"registration_status", Text(user), std::to_string(status),
                       std::to_string(code), Text(reason)});
        });
    hub->m_login_failed.connect(
        [&s](int code, const wxString& reason) {
            Record(s, {"login_failed", std::to_string(code), Text(reason)});
        });
    hub->m_hold_status.connect(
        [&s](int id, int flags) {
            Record(s, {"hold_status", std::to_string(id), std::to_string(flags)});
        });
    hub->m_voicemail_status.connect(
        [&s](int waiting, int fresh, int old)
        {
            Record(s, {"voicemail_status", std::to_string(waiting), std::to_string(fresh),
                       std::to_string(old)});
        });
    hub->m_balance_query_sent.connect([&s] { Record(s, {"balance_query_sent"}); });
    hub->m_balance_received.connect(
        [&s]
        {
            // The account is read from the handler at emission time, so the line shows the account
            // the handler stored when it emits, for example 1002 taken from a balance answer.
            Record(s, {"balance_received",
                       "account=" + Text(spVoipHandler::GetInstance()->GetSipAccount())});
        });
    hub->m_balance_changed.connect(
        [&s](int balance, const wxString& text) {
            Record(s, {"balance_changed", std::to_string(balance), Text(text)});
        });
    hub->m_rate_info.connect(
        [&s](int id, double rate, const wxString& text, int left, const wxString& country,
             const wxString& plan)
        {
            // The text goes in brackets so that an empty rate text is still visible, as "[]".
            Record(s, {"rate_info", std::to_string(id), Number(rate), "[" + Text(text) + "]",
                       std::to_string(left), Text(country), Text(plan)});
        });
    hub->m_call_duration.connect(
        [&s](int seconds) {
            Record(s, {"call_duration", std::to_string(seconds)});
        });
    hub->m_last_call_info.connect(
        [&s](int duration, const wxString& number, const wxString& where, bool current,
             const wxString& date, const wxString& cost)
        {
            Record(s, {"last_call_info", std::to_string(duration), Text(number), Text(where),
                       current ? "current" : "older", Text(date), Text(cost)});
        });
    hub->m_call_detail.connect(
        [&s](int id, int duration, const wxString& number, const wxString& where, bool current,
             const wxString& date, const wxString& cost)
        {
            Record(s, {"call_detail", std::to_string(id), std::to_string(duration), Text(number),
                       Text(where), current ? "current" : "older", Text(date), Text(cost)});
        });
    hub->m_proxy_result.connect(
        [&s](int id, int code, const wxString& reason) {
            Record(s, {"proxy_result", std::to_string(id), std::to_string(code), Text(reason)});
        });
    hub->m_logged_in.connect([&s] { Record(s, {"logged_in"}); });
    hub->m_logged_out.connect([&s] { Record(s, {"logged_out"}); });

    // The handler is built last, after the global settings are loaded and every recording slot is
    // connected.
    m_handler = spVoipHandler::GetInstance();
}

void spVoipFixture::Notify(std::function<void(spEngineListener*)> notification)
{
    // Only calls recorded after this point are searched, so an earlier ProcessEvents cannot end
    // the wait.
    const size_t before = fake_engine::Calls().size();
    fake_engine::QueueNotification(std::move(notification));
    // The wake-up comes from a separate thread, as it would from the engine's own thread. Joining
    // the thread before pumping guarantees the wake-up has been made.
    std::thread engine_thread(fake_engine::Wake);
    engine_thread.join();
    // This pumps the GUI event loop until ProcessEvents appears among the new calls. A timeout
    // fails the test but returns only from Notify, so the caller's expectations still run.
    ASSERT_TRUE(spPumpUntil(
        [&]
        {
            std::vector<std::string> calls = fake_engine::Calls();
            return std::find(calls.begin() + before, calls.end(), "ProcessEvents") != calls.end();
        }));
}

std::vector<std::string> spVoipFixture::CallsFrom(const std::string& prefix)
{
    std::vector<std::string> calls = fake_engine::Calls();
    // rfind with position 0 is a prefix test. If no call matches, first is end() and the result is
    // empty. Calls after the first match are all kept, whatever their prefix.
    auto first = std::find_if(calls.begin(), calls.end(),
                              [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return std::vector<std::string>(first, calls.end());
}

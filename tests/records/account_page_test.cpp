// The account page against a real HTTPS server on 127.0.0.1 with a throw-away certificate: the
// page fetched, rewritten, kept privately and opened once; every failure shown; one request at
// a time; the main window's call-history button by the edition's switches.
#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/url_opener.h"
#include "controls/bitmap_button.h"
#include "records/account_page_file.h"
#include "records/account_page_rules.h"
#include "records/call_history.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/https_test_server.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

namespace
{
// The settings of every fetching edition; the same values must come back in the form body the
// server logs.
const char* const NUMBER = "123456789";
const char* const PIN = "4321";
// The page as the server sends it: a relative form action and a time-span select without a
// handler.
const char* const FORM = "<form name=\"mainForm\" action=\"/account/lookup.asp?WCI=login\">"
                         "<select id=\"timespan\"><option>30 days</option></select></form>";
const char* const FORM_SHOWN =
    "<form name=\"mainForm\" action=\"https://127.0.0.1/account/lookup.asp?WCI=login\">"
    "<select id=\"timespan\" onChange=\"document.mainForm.submit()\"><option>30 days</option>"
    "</select></form>";

// The file's bytes exactly as stored, with no text conversion.
std::string Read(const wxString& path)
{
    std::ifstream file(std::string(path.utf8_str()), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

int Mode(const wxString& path)
{
    struct stat st;
    return stat(path.utf8_str(), &st) == 0 ? (int)(st.st_mode & 0777) : -1;
}

// A JSON string of text (the test pages hold no backslash).
std::string Json(const std::string& text)
{
    // Only double quotes are escaped, which is enough for pages without backslashes or control
    // characters.
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
    return quoted + "\"";
}

class AccountPageTest : public spFrameFixture
{
protected:
    static void SetUpTestSuite()
    {
        // Removes the proxy variables so a proxy set in the runner's environment cannot take the
        // requests meant for 127.0.0.1.
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        // The server's folder: Answer writes lookup.json there and Requests reads the
        // lookup.requests log from it.
        ms_dir = std::string(spScratchDir().utf8_str()) + "https/";
        ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(ms_dir.c_str()), 0700));
        // One server serves every case of the suite; it is started once here and deleted after the
        // last case.
        ms_server = new spHttpsTestServer;
        ASSERT_TRUE(ms_server->Start(ms_dir)) << "the test server did not start";
    }
    static void TearDownTestSuite()
    {
        delete ms_server;
        ms_server = nullptr;
    }
    // The order matters: the fixture first, then the hub connection, the client set-up and the URL
    // recorder; removing lookup.requests makes Requests count only this case's lookups.
    void SetUp() override
    {
        spFrameFixture::SetUp();
        spCallHistory::ConnectHub();
        UseServer();
        // Records each URL instead of opening it and reports success, so the tests can count
        // openings.
        spSetUrlOpener(
            [this](const wxString& url)
            {
                m_opened.push_back(url);
                return true;
            });
        m_opened.clear();
        std::remove((ms_dir + "lookup.requests").c_str());
    }
    void TearDown() override
    {
        // Resets the opener and the client set-up so no case or later suite inherits them.
        spFrameFixture::TearDown();
        spSetUrlOpener({});
        spCallHistory::SetClientSetup({});
    }

    // The client of every request goes to the test server, adjusted by change.
    static void UseServer(std::function<void(spHttpClient&)> change = {})
    {
        spCallHistory::SetClientSetup(
            [change](spHttpClient& client)
            {
                client.m_port = ms_server->m_port;
                client.m_ca_file = wxString::FromUTF8(ms_server->m_ca_file.c_str());
                if (change)
                    change(client);
            });
    }
    // The main window of an edition whose call-history button has the account page fetched.
    void BuildFetching(const std::map<std::string, std::string>& globals = {})
    {
        std::map<std::string, std::string> all = {{"DISPLAY_LOCAL_CALL_HISTORY", "FALSE"},
                                                  {"HTTP_TYPE", "POST"},
                                                  {"ACCOUNT_LOOKUP_HOST", "127.0.0.1"},
                                                  {"ACCOUNT_LOOKUP_NUMBER", NUMBER},
                                                  {"ACCOUNT_LOOKUP_PIN", PIN}};
        for (const auto& entry : globals)
            all[entry.first] = entry.second;
        Build(all);
    }
    // What the server answers to the next lookups (fields of DIR/lookup.json).
    static void Answer(const std::string& fields)
    {
        std::ofstream(ms_dir + "lookup.json") << "{" << fields << "}";
    }
    // Asks for the page as the main window does; true once it is opened or a box has come.
    bool AskAndWait(const spMessageBoxRecorder& boxes)
    {
        spSignalHub::GetInstance()->m_show_account_page.emit(m_frame);
        return spPumpUntil([&] { return !m_opened.empty() || !boxes.m_boxes.empty(); }, 20000);
    }
    // The form bodies the server received, in order.
    static std::vector<std::string> Requests()
    {
        std::vector<std::string> lines;
        std::ifstream file(ms_dir + "lookup.requests");
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    // Only names holding "htm" in the data folder, hidden ones included, so the page and any copy
    // left beside it are counted.
    static std::vector<std::string> DataFiles()
    {
        std::vector<std::string> names;
        wxDir dir(spGlobalSettings::GetInstance()->m_data_dir);
        wxString name;
        for (bool more = dir.GetFirst(&name, "*htm*", wxDIR_FILES | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            names.push_back(std::string(name.utf8_str()));
        return names;
    }

    static spHttpsTestServer* ms_server;
    static std::string ms_dir;
    std::vector<wxString> m_opened;
};
spHttpsTestServer* AccountPageTest::ms_server = nullptr;
std::string AccountPageTest::ms_dir;
} // namespace

TEST_F(AccountPageTest, PageIsRewrittenKeptPrivatelyAndOpenedOnce)
{
    BuildFetching();
    // A body of 3000 dots after the form, so the page is more than the form alone.
    const std::string page = std::string("<html><body>") + FORM + std::string(3000, '.');
    Answer("\"body\": " + Json(page));
    spMessageBoxRecorder boxes;
    ASSERT_TRUE(AskAndWait(boxes));
    EXPECT_TRUE(boxes.m_boxes.empty());
    const wxString file = spAccountPageFile();
    ASSERT_EQ(1u, m_opened.size());
    EXPECT_EQ(wxFileName::FileNameToURL(wxFileName(file)), m_opened[0]);
    EXPECT_EQ(std::string("<html><body>") + FORM_SHOWN + std::string(3000, '.'), Read(file));
    EXPECT_EQ(0600, Mode(file));
    EXPECT_EQ(0700, Mode(spGlobalSettings::GetInstance()->m_data_dir));
    EXPECT_EQ(std::vector<std::string>{std::string("WCI=login&mode=&p_appname=orvanta&p_nic=341"
                                                   "&p_formlang=english&p_sa=") +
                                       NUMBER + "&p_pin=" + PIN},
              Requests());

    // A page of 5 MiB arrives in many pieces: written whole in place of the first, in order,
    // changed only by the rewrites, and opened once.
    const std::string unit = std::string(FORM) + std::string(1024 - strlen(FORM), '-');
    // Each unit is FORM padded with '-' to 1024 bytes, so 5 * 1024 units make 5 MiB holding 5120
    // forms to rewrite.
    const int units = 5 * 1024;
    // "repeat" has the server send the body that many times over.
    Answer("\"body\": " + Json(unit) + ", \"repeat\": " + std::to_string(units));
    m_opened.clear();
    ASSERT_TRUE(AskAndWait(boxes));
    EXPECT_TRUE(boxes.m_boxes.empty());
    EXPECT_TRUE(spPumpUntil([this] { return !m_opened.empty(); }));
    // Pumps the events still queued after the first opening, so a second opening would show in the
    // count below.
    EXPECT_TRUE(spPumpQueued(m_frame.get()));
    EXPECT_EQ(1u, m_opened.size());
    std::string shown = Read(file);
    EXPECT_NE(std::string::npos, shown.find(FORM_SHOWN)) << "the rewrites were made";
    const std::string link = "/account/lookup.asp?WCI=login";
    // Undoes the two rewrites, so what remains must equal the sent units byte for byte, in order
    // and complete.
    shown = spReplaceAll(shown, "https://127.0.0.1" + link, link);
    shown = spReplaceAll(shown, " onChange=\"document.mainForm.submit()\"", "");
    std::string expected;
    for (int i = 0; i < units; ++i)
        expected += unit;
    // A plain truth check, so a failure reports the size instead of printing 5 MiB strings.
    EXPECT_TRUE(shown == expected) << "a page of " << shown.size() << " bytes";
    // Only the page is left: no partial or temporary copy beside it.
    EXPECT_EQ(std::vector<std::string>{"index.htm"}, DataFiles());
}

TEST_F(AccountPageTest, EveryFailureShowsOneBoxAndOpensNothing)
{
    // A valid answer: in the rows that use it, the failure must come from the client's set-up or
    // the settings.
    const std::string good = "\"body\": " + Json(FORM);
    struct Case
    {
        const char* what;
        std::string answer;
        // A change to the client after it is pointed at the server; the stalled and slow rows cut
        // the client's limits so they fail quickly, and the size rows set a 5000-byte limit
        // against 100 forms.
        std::function<void(spHttpClient&)> client;
        std::map<std::string, std::string> globals;
        bool sent; // the lookup reached the server
    } cases[] = {
        {"404", "\"status\": 404, \"body\": \"<h1>Not Found</h1>\"", {}, {}, true},
        {"500", "\"status\": 500, \"body\": " + Json(FORM), {}, {}, true},
        {"empty answer", "\"body\": \"\"", {}, {}, true},
        {"Bad Request page", "\"body\": \"<h1>Bad Request</h1>\"", {}, {}, true},
        {"stalled answer",
         "\"stall\": true, \"body\": \"<html>\"",
         [](spHttpClient& c) { c.m_low_speed_time = 1; },
         {},
         true},
        // Bounded: a page longer than the limit, said or not, or slower in all than the limit.
        {"page longer than the limit",
         "\"body\": " + Json(FORM) + ", \"repeat\": 100",
         [](spHttpClient& c) { c.m_max_body_bytes = 5000; },
         {},
         true},
        {"page longer than the limit, its length unsaid",
         "\"body\": " + Json(FORM) + ", \"repeat\": 100, \"unsized\": true",
         [](spHttpClient& c) { c.m_max_body_bytes = 5000; },
         {},
         true},
        {"page slower than the limit",
         "\"body\": " + Json(FORM) + ", \"repeat\": 3, \"trickle\": 100", // 45 s without it
         [](spHttpClient& c) { c.m_total_timeout = 1; },
         {},
         true},
        {"refused connection",
         good,
         [](spHttpClient& c) { c.m_port = spUnusedTcpPort(); },
         {},
         false},
        {"untrusted certificate", good, [](spHttpClient& c) { c.m_ca_file.clear(); }, {}, false},
        {"PIN of 5 digits", good, {}, {{"ACCOUNT_LOOKUP_PIN", "43210"}}, false},
        {"host with a path", good, {}, {{"ACCOUNT_LOOKUP_HOST", "127.0.0.1/x"}}, false},
    };
    // Each row starts from a fresh fixture: new window, empty request log, default client set-up,
    // which UseServer then adjusts for the row.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        BuildFetching(c.globals);
        UseServer(c.client);
        Answer(c.answer);
        spMessageBoxRecorder boxes;
        ASSERT_TRUE(AskAndWait(boxes));
        // Pumps what is still queued, so a second box for the same failure would be caught by the
        // count below.
        EXPECT_TRUE(spPumpQueued(m_frame.get()));
        ASSERT_EQ(1u, boxes.m_boxes.size());
        EXPECT_EQ(spGetString("ID_STR_ACCOUNT_PAGE_FAILED"), boxes.m_boxes[0].message);
        EXPECT_EQ(m_frame.get(), boxes.m_boxes[0].parent);
        EXPECT_TRUE(m_opened.empty());
        EXPECT_TRUE(DataFiles().empty()) << "nothing is left in the data folder";
        // Rows refused before sending (a five-digit PIN, a host with a path) and rows whose
        // connection or certificate fails leave the server's log empty.
        EXPECT_EQ(c.sent, Requests().size() == 1);
    }

    // A page that cannot be put in place (a folder holds its name) is a failure too.
    ASSERT_TRUE(wxFileName::Mkdir(spAccountPageFile()));
    Answer(good);
    spMessageBoxRecorder boxes;
    ASSERT_TRUE(AskAndWait(boxes));
    EXPECT_EQ(1u, boxes.m_boxes.size());
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(DataFiles().empty());
    // Frees the name so later tests can write the page again.
    wxFileName::Rmdir(spAccountPageFile());
}

TEST_F(AccountPageTest, OneRequestAtATimeAndRemovingStopsIt)
{
    BuildFetching();
    // The server stalls after "<html>", so the first request stays running while the second signal
    // arrives.
    Answer("\"stall\": true, \"body\": \"<html>\"");
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_show_account_page.emit(m_frame);
    hub->m_show_account_page.emit(m_frame);
    // Only one lookup reaches the server: the second signal came while the first request was
    // running.
    ASSERT_TRUE(spPumpUntil([] { return Requests().size() == 1; }));

    // The main window's shut-down and call resets remove the page: the running request ends
    // without a box and without a page.
    hub->m_remove_account_page.emit();
    // Pumps the queue so a late box or opening from the removed request would show.
    EXPECT_TRUE(spPumpQueued(m_frame.get()));
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(DataFiles().empty());

    // The next request is a new one.
    Answer("\"body\": " + Json(FORM));
    spMessageBoxRecorder boxes;
    ASSERT_TRUE(AskAndWait(boxes));
    EXPECT_EQ(1u, m_opened.size());
    // The stalled request and this one; the signal sent while the first ran never made a request.
    EXPECT_EQ(2u, Requests().size());
    hub->m_remove_account_page.emit();
    // Removing the page also deletes the file the last request kept.
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(AccountPageTest, CallHistoryButtonFollowsTheEditionsSwitches)
{
    // The cases expect: DISPLAY_LOCAL_CALL_HISTORY "TRUE" in any case gives local history;
    // otherwise HTTP_TYPE "GET" in any case gives nothing, and any other type, empty included,
    // fetches the page.
    struct Case
    {
        const char* local;
        const char* http_type;
        const char* shown; // "local", "page" or "" for nothing
    } cases[] = {
        {"TRUE", "POST", "local"}, {"true", "GET", "local"}, {"FALSE", "GET", ""},
        {"", "get", ""},           {"FALSE", "", "page"},    {"no", "POST", "page"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.local) + " " + c.http_type);
        TearDown();
        SetUp();
        BuildFetching({{"DISPLAY_LOCAL_CALL_HISTORY", c.local}, {"HTTP_TYPE", c.http_type}});
        Answer("\"body\": " + Json(FORM));
        std::vector<std::string> shown;
        spSignalHub* hub = spSignalHub::GetInstance();
        // Records which of the two signals the button and the shortcut send.
        hub->m_show_call_history.connect([&](wxWindow*) { shown.push_back("local"); });
        hub->m_show_account_page.connect([&](wxWindow*) { shown.push_back("page"); });

        auto button = dynamic_cast<spBitmapButton*>(
            m_frame->FindWindow(XRCID("ID_BITMAPBUTTON_CALLHISTORY")));
        ASSERT_NE(nullptr, button);
        button->SendClickEvent();
        // The click and the shortcut must each send the same signal, hence two entries when one is
        // expected.
        hub->m_account_history_shortcut.emit();
        std::vector<std::string> expected;
        if (*c.shown)
            expected = {c.shown, c.shown};
        EXPECT_EQ(expected, shown);
        if (std::string(c.shown) == "page")
        {
            ASSERT_TRUE(spPumpUntil([this] { return !m_opened.empty(); }, 20000));
            // Both signals came while one request ran, so only one lookup reached the server.
            EXPECT_EQ(1u, Requests().size()) << "the shortcut while the button's request runs";
        }
    }
}

TEST_F(AccountPageTest, LocalCopyIsDeletedOnlyInTheDataFolder)
{
    auto touch = [](const wxString& path) { wxFFile(path, "w").Write("<html></html>"); };
    Start({{"APP_NAME", "SIP SoftPhone"}});
    wxString ours = spAccountPageFile();
    ASSERT_TRUE(ours.StartsWith(spGlobalSettings::GetInstance()->m_data_dir));
    wxString elsewhere = spScratchDir() + "index.htm";
    wxString cwd = wxGetCwd();
    // While the singletons are destroyed, the working folder is the scratch folder, where a file
    // named index.htm lies; a removal by bare name would take that file.
    ASSERT_TRUE(wxSetWorkingDirectory(spScratchDir()));
    touch(ours);
    touch(elsewhere);
    // Destroying the singletons ends this run; Build then makes new ones as at a fresh start, and
    // the new hub needs ConnectHub again.
    spGlobalSettings::DestroyInstance();
    spSignalHub::DestroyInstance();
    spVoipHandler::DestroyInstance();
    wxSetWorkingDirectory(cwd);
    spCallHistory::ConnectHub();

    Build();
    EXPECT_FALSE(wxFileName::FileExists(ours)) << "the last run's copy goes";
    EXPECT_TRUE(wxFileName::FileExists(elsewhere)) << "a file of that name elsewhere stays";
    touch(ours);
    // A call reset removes the page, as the program's quit does below.
    m_frame->ResetCallInfo();
    EXPECT_FALSE(wxFileName::FileExists(ours));
    touch(ours);
    spSignalHub::GetInstance()->m_quit.emit(false);
    EXPECT_FALSE(wxFileName::FileExists(ours));
    EXPECT_TRUE(wxFileName::FileExists(elsewhere));
}

// The whole program in the test's own process.
#include "tests/shell/app_fixture.h"

#include "app/message_box.h"
#include "app/signal_hub.h"
#include "engine/engine_contract.h"

#include <algorithm>
#include <regex>
#include <unistd.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/timer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

// Reads the file as UTF-8. A file that cannot be opened fails the current test and returns an
// empty string, so callers go on and report their own expectations.
std::string spReadFileText(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    EXPECT_TRUE(file.IsOpened() && file.ReadAll(&text, wxConvUTF8)) << path;
    return std::string(text.utf8_str());
}

void spWriteFileText(const wxString& path, const std::string& text)
{
    // Binary mode writes the bytes exactly as given, with no newline translation.
    wxFFile file(path, "wb");
    file.Write(text.data(), text.size());
}

void spAppFixture::SetUp()
{
    // SP_RUNTIME_DIR must name the built runtime. Its resource folder is linked into the app
    // folder rather than copied, and the edition's settings stay in memory so SetKey can edit them
    // before Start writes them out.
    m_runtime = wxGetenv("SP_RUNTIME_DIR");
    m_app_dir = spScratchDir() + "app";
    ASSERT_TRUE(wxFileName::Mkdir(m_app_dir, 0700));
    ASSERT_EQ(symlink((m_runtime + "/resource").utf8_str(), (m_app_dir + "/resource").utf8_str()),
              0);
    m_settings = spReadFileText(m_runtime + "/Settings.xrc");
}

void spAppFixture::TearDown()
{
    // The recorder goes before wxEntryCleanup tears wx down, and cleanup runs only when Start
    // created an application.
    m_boxes.reset();
    if (m_app)
        wxEntryCleanup();
}

void spAppFixture::SetKey(const std::string& key, const std::string& value)
{
    // The key goes into the pattern unescaped, so it must hold no regex metacharacters, and a "$"
    // in the value would be read as a group reference. Worked: SetKey("ENGINE_DLL_NAME",
    // "/r/lib.so") turns every `name="ENGINE_DLL_NAME">old</object>` into
    // `name="ENGINE_DLL_NAME">/r/lib.so</object>`.
    std::regex entry("(name=\"" + key + "\">)[^<]*(</object>)");
    m_settings = std::regex_replace(m_settings, entry, "$1" + value + "$2");
}

void spAppFixture::UserSettings(const std::string& text)
{
    const wxString dir = spScratchDir() + "home/.config/SoftPhone Vendor";
    ASSERT_TRUE(wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL));
    spWriteFileText(dir + "/SIP SoftPhone.conf", text);
}

wxTopLevelWindow* spAppFixture::Screen(const wxString& name)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetName() == name)
            return dynamic_cast<wxTopLevelWindow*>(window);
    return nullptr;
}

bool spAppFixture::Start(bool write_settings)
{
    // With write_settings false, the program starts with whatever Settings.xrc the folder already
    // holds.
    if (write_settings)
        spWriteFileText(m_app_dir + "/Settings.xrc", m_settings);
    EXPECT_TRUE(wxSetWorkingDirectory(m_app_dir));
    // The instance must be set before wxEntryStart. Hooks and the box recorder come after it but
    // before OnInit, so boxes shown during start-up are recorded.
    m_app = new GUI;
    wxApp::SetInstance(m_app);
    // Static storage keeps argv alive after this call returns.
    static char arg0[] = "softphone", arg1[] = "-ide";
    static char* argv[] = {arg0, arg1, nullptr};
    int argc = 2;
    EXPECT_TRUE(wxEntryStart(argc, argv));
    spInstallTestHooks();
    m_boxes = std::make_unique<spMessageBoxRecorder>();
    return m_app->CallOnInit();
}

bool spAppFixture::RunUntilItEnds(int timeout_ms)
{
    // ended stays true only if OnRun returns before the one-shot timer fires. The timer closes
    // open message boxes before asking the main loop to exit.
    bool ended = true;
    wxTimer deadline;
    deadline.Bind(wxEVT_TIMER,
                  [this, &ended](wxTimerEvent&)
                  {
                      ended = false;
                      spCloseMessageBoxes();
                      m_app->ExitMainLoop();
                  });
    deadline.StartOnce(timeout_ms);
    m_app->OnRun();
    deadline.Stop();
    return ended;
}

bool spAppFixture::LogInAndCall(const wxString& user, const wxString& password,
                                const wxString& number, int timeout_ms)
{
    // The slots are connected before the log-in starts, so neither the logged-in signal nor any
    // call status is missed.
    spSignalHub* hub = spSignalHub::GetInstance();
    bool online = false;
    hub->m_logged_in.connect([&online] { online = true; });
    hub->m_call_status.connect([this](int, int status, int, const wxString&, int, const wxString&,
                                      const wxString&) { m_call_statuses.push_back(status); });
    wxTopLevelWindow* login = Screen("LoginScreen");
    if (!login)
        return false;
    // ChangeValue fills the fields without text events, and the OK button event sent to the
    // dialog's handler acts as the click.
    XRCCTRL(*login, "ID_TEXTCTRL_LOGIN_USERNAME", wxTextCtrl)->ChangeValue(user);
    XRCCTRL(*login, "ID_TEXTCTRL_LOGIN_PASSWORD", wxTextCtrl)->ChangeValue(password);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    login->GetEventHandler()->ProcessEvent(ok);
    if (!spPumpUntil([&online] { return online; }, timeout_ms))
        return false;
    // The call is placed through the hub only once the log-in is seen. Success means a connected
    // status arrives within timeout_ms.
    hub->m_make_call.emit(number, wxEmptyString);
    return spPumpUntil([this] { return SawCallStatus(QVE_CALL_STAT_CONNECTED); }, timeout_ms);
}

bool spAppFixture::SawCallStatus(int status) const
{
    return std::find(m_call_statuses.begin(), m_call_statuses.end(), status) !=
           m_call_statuses.end();
}

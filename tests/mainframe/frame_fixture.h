// The main window and login dialog on the fake engine, with the edition's strings and layout,
// fresh settings for each test and a record of the hub signals.
#pragma once

#include "mainframe/login_screen.h"
#include "mainframe/main_frame.h"
#include "tests/mainframe/frame_test_seam.h"
#include "tests/engine/voip_fixture.h"

#include <functional>
#include <wx/intl.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

class wxComboBox;
class wxWindow;

class spFrameFixture : public spVoipFixture
{
protected:
    using FrameSeam = spMainFrameTestSeam;

    void TearDown() override;

    // Starts the engine handler with the edition's global settings and these overrides, sets
    // the language (m_language), loads the strings and the layout file (the compact one when
    // DIALER_TYPE is "minimal") and builds the main window, not yet started.
    void Build(const std::map<std::string, std::string>& globals = {});
    // Another main window, as the next run of the program builds it (the handler, the strings
    // and the layout stay).
    void NewFrame();
    // Build, then the main window's start-up.
    void BuildAndStart(const std::map<std::string, std::string>& globals = {});
    // Lets the windows' show and hide requests reach the X server and come back (spSettle).
    static void Settle();
    // A saved login as the dialog leaves it with save chosen.
    void SaveAccount(const wxString& name, const wxString& password, bool auto_login = true);

    // Answers or fails the pending login request as the engine does.
    void AnswerLogin(int balance = 1234, const char* account = "sip1000");
    void FailLogin(int code, const char* reason);

    spLoginScreen* Login() const { return m_frame ? m_frame->GetLoginScreen() : nullptr; }
    // A window of the login dialog by its layout id.
    template <class T> T* LoginWindow(const char* id) const
    {
        return Login() ? dynamic_cast<T*>(Login()->FindWindow(XRCID(id))) : nullptr;
    }
    // Types into the dialog's fields (no idle time passes) and clicks a button.
    void Fill(const wxString& name, const wxString& password);
    // Account 1000 (PIN 4321) logged in through the dialog and answered; the main window up
    // on the screen.
    void LogIn();
    // The main window's number box; null when the layout has none.
    wxComboBox* NumberBox() const;
    void Click(const char* id);
    void ClickOk();
    // The text of the dialog's status line (the error panel's in the compact layout), its
    // line breaks and runs of blanks made single blanks.
    wxString Status() const;

    // Clicks into a field as a user does; true once it has the keyboard.
    static bool ClickInto(wxWindow* field);

    // Whether the X server shows (maps, viewable) a top-level window with this title: what the
    // user sees, whatever the toolkit counts.
    static bool OnScreen(const wxString& title);
    // spPumpIdleUntil: the event loop with idle processing until cond holds.
    static bool PumpIdleUntil(const std::function<bool()>& cond, int timeout_ms = 5000);
    // spPumpIdle: until the toolkit has nothing pending and asks for no more idle time.
    static void PumpIdle();

    // The language the user settings hold when the window is built: the start-up's language
    // step runs with it (give the global LOCALE_DIR too). Empty: no language step, the
    // "locale:" pictures as the files themselves.
    wxString m_language;
    wxLocale m_locale;

    wxWeakRef<spMainFrame> m_frame;
    std::vector<std::string> m_shown; // "main 1", "main 0" per m_show_main_window
};

std::string spText(const wxString& text);
// Line breaks and runs of blanks made single blanks: wrapped labels compare with their text.
wxString spFlat(const wxString& text);

// The application object: brings the program's services up and down in a fixed order.
#pragma once

#include <memory>
#include <wx/app.h>

class wxSingleInstanceChecker;
class spInstanceChannel;

class GUI : public wxApp
{
public:
    GUI();
    ~GUI() override;

    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    bool OnInit() override;
    int OnExit() override;

    // The end of the desktop session (SIGTERM, SIGHUP): asks every component to quit.
    void OnQueryEndSession(wxCloseEvent& event);

    // The auto-start command: the quoted absolute program path, a blank and "-auto".
    wxString GetAutoStartCommand() const;

    bool m_first_run = false;
    bool m_ide = false;
    bool m_engine_ready = false;
    bool m_cdr_list_connected = false;
    bool m_session_end_answered = false;

private:
    bool Fail(const char* log_line);
    // Ends and releases the voice engine when it runs.
    void StopEngine();
    bool CheckSingleInstance();
    static void OnTerminateSignal(int signal);

    std::unique_ptr<wxSingleInstanceChecker> m_instance_checker;
    std::unique_ptr<spInstanceChannel> m_instance_channel;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(GUI);

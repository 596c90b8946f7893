// Start-up and shut-down of the program, single instance, end of the desktop session.
#include "app/gui.h"

#include "app/field_cipher.h"
#include "app/global_settings.h"
#include "app/log_directory.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "controls/xml_handlers.h"
#include "engine/voip_handler.h"
#include "mainframe/main_frame.h"
#include "platform/instance_channel.h"
#include "platform/theme_check_marks.h"
#include "platform/xdg_paths.h"
#include "records/cdr_list_handler.h"

#include <csignal>
#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

wxBEGIN_EVENT_TABLE(GUI, wxApp) EVT_QUERY_END_SESSION(GUI::OnQueryEndSession) wxEND_EVENT_TABLE()

    GUI::GUI() = default;
GUI::~GUI() = default;

void GUI::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    parser.AddSwitch("ide", wxEmptyString, "Running from within the development environment?");
    parser.AddSwitch("auto", wxEmptyString, "Automatical launch at start-up?");
}

bool GUI::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (!wxApp::OnCmdLineParsed(parser))
        return false;
    m_ide = parser.Found("ide");
    return true;
}

bool GUI::Fail(const char* log_line)
{
    spTheTraceLogger.Print(TRACE_APP, 0, "%s", log_line);
    // An engine that already runs is stopped before the box, so that nothing keeps
    // calling back into a program that is about to end.
    StopEngine();
    spMessageBox("Failed to initialize the application. You may need to reinstall it.", "Error",
                 wxOK | wxICON_INFORMATION, nullptr);
    return false;
}

void GUI::StopEngine()
{
    if (!m_engine_ready)
        return;
    spVoipHandler::GetInstance()->Shutdown();
    spVoipHandler::DestroyInstance();
    m_engine_ready = false;
}

bool GUI::OnInit()
{
    // 1. The toolkit parses the command line.
    if (!wxApp::OnInit())
        return false;

    // 2. Resource files lie beside the program.
    if (!m_ide)
    {
        wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
        if (exe.IsOk())
            wxSetWorkingDirectory(exe.GetPath());
    }

    // 3. Trace log.
    spTheTraceLogger.Init("GUI", 0xffff, 4);

    // 5. The toolkit's own logging is off for the whole run.
    wxLog::EnableLogging(false);
    wxLog::DontCreateOnDemand();
    delete wxLog::SetActiveTarget(nullptr);

    // 6. Global settings.
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    if (!globals->Load("Settings.xrc"))
        return Fail("GUI::OnInit(), failed to init global settings");

    // 4. The log folder lives in the per-user data folder, known only from here on.
    SetLogDirectory(globals->m_data_dir + "logs/");
    spTheTraceLogger.SetDir(LOG_DIRECTORY);

    // 7. Application folder.
    globals->m_app_dir = wxGetCwd();

    // 8. User settings.
    if (!OpenSettingsConfig(globals->GetAppName(), globals->GetVendorName()) ||
        !spTheSettingsTable.Init(SETTING_DEFS))
        return Fail("GUI::OnInit(), failed to init settings.");

    // 10. Trace switch and first run.
    bool trace = false;
    spTheSettingsTable.ReadBool(SETTING_ENABLE_TRACE, &trace);
    if (trace)
        spTheTraceLogger.Enable(true);
    spTheSettingsTable.ReadBool(SETTING_FIRST_RUN, &m_first_run);

    // 11. String table.
    if (!spStringTable::GetInstance()->Load(globals->Get("STR_RESOURCE_FILENAME")))
        return Fail("GUI::OnInit(), failed to init string resource.");

    // 13. Single instance.
    if (!CheckSingleInstance())
        return false;

    // 14. Image handlers.
    wxImage::AddHandler(new wxICOHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    // Check marks from the theme's own pre-rendered pictures, not its vector ones.
    spUsePrerenderedCheckMarks();

    // 15. Voice engine.
    if (!spVoipHandler::GetInstance()->InitEngine())
    {
        spVoipHandler::DestroyInstance();
        return Fail("GUI::OnInit(), failed to initialize VoipHandler.");
    }
    m_engine_ready = true;
    // Saved passwords are tied to this machine through the engine's hardware address.
    spFieldCipher::SetMachineTextSource([]
                                        { return spVoipHandler::GetInstance()->GetMacAddress(); });

    // 16. Layout file.
    spInitAllXmlHandlers(wxXmlResource::Get());
    wxString layout = globals->Get("GUI_RESOURCE_FILENAME");
    if (layout.empty() || !wxFileName::FileExists(layout) || !wxXmlResource::Get()->Load(layout))
        return Fail("GUI::OnInit(), failed to init xml resource.");

    // 17. Main window.
    spSignalHub::GetInstance();
    spMainFrame* frame = new spMainFrame;
    if (!frame->IsBuilt())
    {
        frame->Destroy();
        return Fail("GUI::OnInit(), failed to create the main window.");
    }
    SetTopWindow(frame);
    globals->m_main_frame = frame;
    m_cdr_list_connected = spCDRListHandler::GetInstance()->Init(frame);

    SetSignalHandler(SIGTERM, &GUI::OnTerminateSignal);
    SetSignalHandler(SIGHUP, &GUI::OnTerminateSignal);

    frame->StartUp();
    return true;
}

bool GUI::CheckSingleInstance()
{
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    wxString name = wxString::Format("SI-%s-%s", globals->GetAppName(), wxGetUserId());
    wxString dir = spUserRuntimeDir();
    if (dir.empty())
        dir = globals->m_data_dir;
    m_instance_checker = std::make_unique<wxSingleInstanceChecker>(name, dir);
    wxString socket_path = dir + name + ".sock";
    if (m_instance_checker->IsAnotherRunning())
    {
        spTheTraceLogger.Print(TRACE_APP, 0, "GUI::OnInit(), another instance is running.");
        int handle = 0;
        spTheSettingsTable.ReadInt(SETTING_MAIN_WINDOW_HANDLE, &handle);
        if (handle != 0)
            spInstanceChannel::SendRaise(socket_path);
        return false;
    }
    // Only the first instance may take the socket's place.
    m_instance_channel = std::make_unique<spInstanceChannel>();
    if (!m_instance_channel->Listen(socket_path, []
                                    { spSignalHub::GetInstance()->m_show_main_window.emit(true); }))
    {
        spTheTraceLogger.Print(TRACE_APP, 1, "GUI::OnInit(), cannot listen for other instances.");
        m_instance_channel.reset();
    }
    return true;
}

int GUI::OnExit()
{
    spSignalHub::DestroyInstance();
    spStringTable::DestroyInstance();
    wxXmlResource::Get()->ClearHandlers();
    StopEngine();
    if (m_cdr_list_connected)
    {
        spCDRListHandler::DestroyInstance();
        m_cdr_list_connected = false;
    }
    spTheSettingsTable.Uninit();
    CloseSettingsConfig();
    spGlobalSettings::DestroyInstance();
    spTheTraceLogger.Shutdown();
    m_instance_channel.reset();
    m_instance_checker.reset();
    return 0;
}

void GUI::OnQueryEndSession(wxCloseEvent& event)
{
    if (m_session_end_answered)
        return;
    bool force = !event.CanVeto();
    if (spSignalHub::GetInstance()->m_quit.emit(force))
        m_session_end_answered = true;
    else if (event.CanVeto())
        event.Veto();
}

void GUI::OnTerminateSignal(int)
{
    GUI& app = wxGetApp();
    bool answered_before = app.m_session_end_answered;
    wxCloseEvent event(wxEVT_QUERY_END_SESSION);
    event.SetCanVeto(false);
    app.OnQueryEndSession(event);
    // The session ends whatever the components answered; a repeated signal ends the loop.
    if (!app.m_session_end_answered || answered_before)
        app.ExitMainLoop();
}

wxString GUI::GetAutoStartCommand() const
{
    wxString exe = wxStandardPaths::Get().GetExecutablePath();
    if (exe.empty())
        return wxString();
    return "\"" + exe + "\" -auto";
}

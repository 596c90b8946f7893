// Start-up and shut-down of the program, single instance, end of the desktop session.
#include "shell/gui.h"

#include "app/checked_format.h"
#include "app/field_cipher.h"
#include "app/first_paint.h"
#include "app/global_settings.h"
#include "app/gui_thread.h"
#include "app/language_step.h"
#include "app/log_directory.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "app/xml_limits.h"
#include "controls/bitmap_volume_slider.h"
#include "controls/layout_loader.h"
#include "controls/xml_handlers.h"
#include "engine/voip_handler.h"
#include "mainframe/key_filter.h"
#include "mainframe/login_screen.h"
#include "mainframe/main_frame.h"
#include "platform/autostart_entry.h"
#include "platform/instance_channel.h"
#include "platform/theme_check_marks.h"
#include "platform/toolkit_animations.h"
#include "platform/xdg_paths.h"
#include "records/call_history.h"
#include "records/cdr_list_handler.h"
#include "screens/about_screen.h"
#include "screens/call_history_screen.h"
#include "screens/settings_dialog.h"

#include <csignal>
#include <cstdio>
#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

namespace
{
// How long the start-up lets the login dialog reach the screen before it builds the main window.
const int FIRST_PAINT_WAIT_MS = 1000;
} // namespace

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

// ----- start-up --------------------------------------------------------------------------------

bool GUI::OnInit()
{
    // The toolkit parses the command line first; its help switch ends the program here.
    if (!wxApp::OnInit())
        return false;
    UseProgramFolder();
    SetUpTraceLog();
    if (!LoadGlobalSettings())
        return Fail("GUI::OnInit(), failed to init global settings");
    if (!OpenUserSettings())
        return Fail("GUI::OnInit(), failed to init settings.");
    m_language_info = spSetUpLanguage(m_locale);
    ApplyTraceSwitch();
    if (!LoadStrings())
        return Fail("GUI::OnInit(), failed to init string resource.");
    LoadVolumeWarningTexts();
    if (!CheckSingleInstance())
        return false;
    AddImageHandlers();
    // From here a session end shuts the engine down: a signal that comes while the program
    // starts is answered once the event loop runs.
    ListenForSessionEnd();
    if (!StartEngine())
        return Fail("GUI::OnInit(), failed to initialize VoipHandler.");
    if (!LoadLayout())
        return Fail("GUI::OnInit(), failed to init xml resource.");
    spMainFrame* frame = CreateMainWindow();
    if (!frame)
        return Fail("GUI::OnInit(), failed to create the main window.");
    ConnectCallRecords(frame);
    frame->StartUp();
    if (!BuildMainWindow(frame))
        return Fail("GUI::OnInit(), failed to create the main window.");
    return true;
}

// Resource files lie beside the program, unless it runs from the development environment.
void GUI::UseProgramFolder()
{
    if (m_ide)
        return;
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    if (exe.IsOk())
        wxSetWorkingDirectory(exe.GetPath());
}

// Every diagnostic goes through the trace log: the toolkit's own logging is off for the run.
void GUI::SetUpTraceLog()
{
    spTheTraceLogger.Init("GUI", 0xffff, 4);
    wxLog::EnableLogging(false);
    wxLog::DontCreateOnDemand();
    delete wxLog::SetActiveTarget(nullptr);
}

// The edition's settings; the log folder lives in the per-user data folder they name.
bool GUI::LoadGlobalSettings()
{
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    if (!globals->Load("Settings.xrc"))
        return false;
    SetLogDirectory(globals->m_data_dir + "logs/");
    spTheTraceLogger.SetDir(LOG_DIRECTORY);
    globals->m_app_dir = wxGetCwd();
    return true;
}

bool GUI::OpenUserSettings()
{
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    if (!OpenSettingsConfig(globals->GetAppName(), globals->GetVendorName()) ||
        !spTheSettingsTable.Init(SETTING_DEFS))
        return false;
    // A setting that does not reach the disk is told once, on the GUI thread whoever wrote it.
    spSetSettingsWriteFailureHandler([this]
                                     { spRunOnGuiThread([this] { ShowSettingsNotSaved(); }); });
    return true;
}

void GUI::ShowSettingsNotSaved()
{
    spMessageBox(spGetString("ID_STR_SETTINGS_NOT_SAVED"),
                 spGetString("ID_STR_MSG_BOX_TITLE_SETTINGS"), wxOK | wxICON_WARNING,
                 spGlobalSettings::GetInstance()->m_main_frame);
}

void GUI::ApplyTraceSwitch()
{
    if (spSettingBool(SETTING_ENABLE_TRACE))
        spTheTraceLogger.Enable(true);
}

bool GUI::LoadStrings()
{
    return spStringTable::GetInstance()->Load(
        spGlobalSettings::GetInstance()->Get("STR_RESOURCE_FILENAME"));
}

void GUI::LoadVolumeWarningTexts()
{
    const spStringTable* strings = spStringTable::GetInstance();
    spBitmapVolumeSlider::ms_out_volume_disabled_msg =
        &strings->GetString("ID_STR_AUDIO_OUT_VOLUME_DISABLED_MSG");
    spBitmapVolumeSlider::ms_in_volume_disabled_msg =
        &strings->GetString("ID_STR_AUDIO_IN_VOLUME_DISABLED_MSG");
    spBitmapVolumeSlider::ms_volume_msg_box_title =
        &strings->GetString("ID_STR_AUDIO_VOLUME_MSG_BOX_TITLE");
    spBitmapVolumeSlider::ms_no_sound_server_msg =
        &strings->GetString("ID_STR_AUDIO_NO_SOUND_SERVER_MSG");
}

bool GUI::ms_handed_over = false;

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
        ms_handed_over = spSettingInt(SETTING_MAIN_WINDOW_HANDLE) != 0 &&
                         spInstanceChannel::SendRaise(socket_path);
        // No message box; the terminal it was started from hears where the program is.
        const wxString said = spFormat(spGetString(ms_handed_over ? "ID_STR_ALREADY_RUNNING_RAISED"
                                                                  : "ID_STR_ALREADY_RUNNING"),
                                       globals->GetAppName());
        std::fprintf(stderr, "%s\n", said.utf8_str().data());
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

void GUI::AddImageHandlers()
{
    wxImage::AddHandler(new wxICOHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    // Check marks from the theme's own pre-rendered pictures, not its vector ones.
    spUsePrerenderedCheckMarks();
    spSkipToolkitAnimations();
}

bool GUI::StartEngine()
{
    if (!spVoipHandler::GetInstance()->InitEngine())
    {
        spVoipHandler::DestroyInstance();
        return false;
    }
    m_engine_ready = true;
    // Saved passwords are tied to this machine through the engine's hardware address.
    spFieldCipher::SetMachineTextSource([]
                                        { return spVoipHandler::GetInstance()->GetMacAddress(); });
    return true;
}

bool GUI::LoadLayout()
{
    // The layout is read once per run: no look at the file's time before every window.
    wxXmlResource::Get()->SetFlags(wxXmlResource::Get()->GetFlags() | wxXRC_NO_RELOADING);
    spInitAllXmlHandlers(wxXmlResource::Get());
    wxString layout = spGlobalSettings::GetInstance()->Get("GUI_RESOURCE_FILENAME");
    // One read of the file: the limits are checked on the bytes that are then parsed.
    std::string text;
    return !layout.empty() && spReadXmlWithinLimits(std::string(layout.fn_str()), &text) &&
           spLoadLayoutBytes(text, layout);
}

// The main window as the application's top window, its window not built yet; null when the
// layout has no main window.
spMainFrame* GUI::CreateMainWindow()
{
    if (!spMainFrame::CanBuild())
        return nullptr;
    spSignalHub::GetInstance();
    spCallHistory::ConnectHub();
    spSettingsDialog::ConnectHub();
    m_about_screen = std::make_unique<spAboutScreen>();
    m_call_history_screen = std::make_unique<spCallHistoryScreen>();
    spMainFrame* frame = new spMainFrame(spFrameBuild::LATER);
    SetTopWindow(frame);
    spGlobalSettings::GetInstance()->m_main_frame = frame;
    return frame;
}

// The main window's widgets are built once the login dialog is on the screen: the user sees
// the dialog without waiting for the window that comes after it. Nothing but the toolkit's
// drawing runs meanwhile (no input, no engine or socket event, no signal), so the rest of the
// start-up and everything after it find the window built as before.
bool GUI::BuildMainWindow(spMainFrame* frame)
{
    wxWeakRef<spMainFrame> alive(frame);
    m_starting = true;
    spWaitForFirstPaint(frame->GetLoginScreen(), FIRST_PAINT_WAIT_MS);
    m_starting = false;
    if (!alive || alive->IsQuitting())
    {
        // A quit in that time (the login dialog was closed): the program ends as soon as its
        // event loop runs.
        spRunOnGuiThread([this] { ExitMainLoop(); });
        return true;
    }
    const bool built = frame->BuildWindow();
    if (!built)
    {
        // Nothing of the program stays on the screen with the error box.
        if (wxWindow* login = frame->GetLoginScreen())
        {
            login->Hide();
            login->Destroy();
        }
        frame->Destroy();
        spGlobalSettings::GetInstance()->m_main_frame = nullptr;
    }
    else if (m_signal_while_starting)
        spRunOnGuiThread([] { OnTerminateSignal(SIGTERM); });
    return built;
}

void GUI::ConnectCallRecords(spMainFrame* frame)
{
    m_cdr_list_connected = spCDRListHandler::GetInstance()->Init(frame);
    // Each ended call the window reports becomes a record of the account that is online.
    frame->SetCallRecordSink(
        [](int call_id, const wxString& date, const wxString& location, const wxString& number,
           const wxString& cost, const wxString& duration) {
            spCDRListHandler::GetInstance()->AddCallCDR(call_id, date, location, number, cost,
                                                        duration);
        });
}

// Ctrl-C in the terminal the program was started from ends it as the desktop's end does: the
// call records and settings are kept. A program started with interrupts ignored (in the
// background of a script) keeps ignoring them.
void GUI::ListenForSessionEnd()
{
    SetSignalHandler(SIGTERM, &GUI::OnTerminateSignal);
    SetSignalHandler(SIGHUP, &GUI::OnTerminateSignal);
    struct sigaction interrupt = {};
    if (sigaction(SIGINT, nullptr, &interrupt) != 0 || interrupt.sa_handler != SIG_IGN)
        SetSignalHandler(SIGINT, &GUI::OnTerminateSignal);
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

// ----- shut-down -------------------------------------------------------------------------------

int GUI::OnExit()
{
    // The hub goes first: every connection ends before the objects behind the slots go.
    spSignalHub::DestroyInstance();
    m_call_history_screen.reset();
    m_about_screen.reset();
    spStringTable::DestroyInstance();
    wxXmlResource::Get()->ClearHandlers();
    StopEngine();
    ReleaseCallRecords();
    CloseSettings();
    spTheTraceLogger.Shutdown();
    m_instance_channel.reset();
    m_instance_checker.reset();
    return 0;
}

void GUI::StopEngine()
{
    if (!m_engine_ready)
        return;
    spVoipHandler::GetInstance()->Shutdown();
    spVoipHandler::DestroyInstance();
    m_engine_ready = false;
}

void GUI::ReleaseCallRecords()
{
    if (!m_cdr_list_connected)
        return;
    spCDRListHandler::DestroyInstance();
    m_cdr_list_connected = false;
}

// The user's settings are closed before the global settings that named them.
void GUI::CloseSettings()
{
    spSetSettingsWriteFailureHandler(nullptr);
    spTheSettingsTable.Uninit();
    CloseSettingsConfig();
    spGlobalSettings::DestroyInstance();
}

// ----- end of the desktop session --------------------------------------------------------------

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
    // A signal while the main window is being built is answered once the event loop runs,
    // as one that comes during the rest of the start-up.
    if (app.m_starting)
    {
        app.m_signal_while_starting = true;
        return;
    }
    // The open message boxes answer first (their callers may still use the main window); the
    // session ends once every one has returned.
    if (spCloseMessageBoxes())
    {
        spRunOnGuiThread([] { OnTerminateSignal(SIGTERM); });
        return;
    }
    bool answered_before = app.m_session_end_answered;
    wxCloseEvent event(wxEVT_QUERY_END_SESSION);
    event.SetCanVeto(false);
    app.OnQueryEndSession(event);
    // The session ends whatever the components answered; a repeated signal ends the loop.
    if (!app.m_session_end_answered || answered_before)
        app.ExitMainLoop();
}

// ----- the keyboard ----------------------------------------------------------------------------

void GUI::OnKey(wxKeyEvent& event)
{
    spFilterKey(event, {m_login_key_armed, m_login_enter_armed, m_last_key_down});
}

wxString GUI::GetAutoStartCommand() const
{
    return spAutoStartExec(spProgramPath());
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(GUI, wxApp)
    EVT_QUERY_END_SESSION(GUI::OnQueryEndSession)
    EVT_KEY_UP(GUI::OnKey)
    EVT_KEY_DOWN(GUI::OnKey)
    EVT_CHAR(GUI::OnKey)
wxEND_EVENT_TABLE()

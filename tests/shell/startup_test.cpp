// Start-up and shut-down of the whole program: one process per case, the real application
// object on its own X server, message boxes answered by the test.
#include "app/global_settings.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "controls/bitmap_button.h"
#include "controls/bitmap_volume_slider.h"
#include "mainframe/main_frame.h"
#include "shell/gui.h"
#include "tests/engine/fake_engine.h"
#include "tests/shell/app_fixture.h"
#include "tests/support/message_catalogue.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>
#include <wx/process.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

wxIMPLEMENT_APP_NO_MAIN(GUI);

namespace
{
class StartUp : public spAppFixture
{
protected:
    void SetUp() override
    {
        spAppFixture::SetUp();
        // The program's own tests run on the scriptable engine.
        SetKey("ENGINE_DLL_NAME", std::string((m_runtime + "/libfake_engine.so").utf8_str()));
        fake_engine::Reset();
    }

    void ExpectOneErrorBoxAndNoWindow()
    {
        ASSERT_EQ(m_boxes->m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes->m_boxes[0].caption, "Error");
        EXPECT_EQ(m_boxes->m_boxes[0].message,
                  "Failed to initialize the application. You may need to reinstall it.");
        EXPECT_EQ(m_boxes->m_boxes[0].parent, nullptr);
        EXPECT_TRUE(wxTopLevelWindows.empty());
    }
};

struct QuitRecorder : sigc::trackable
{
    std::vector<bool> forces;
    bool OnQuit(bool force)
    {
        forces.push_back(force);
        return true;
    }
};
} // namespace

TEST_F(StartUp, MissingSettingsFileEndsInTheErrorBox)
{
    EXPECT_FALSE(Start(false));
    ExpectOneErrorBoxAndNoWindow();
}

TEST_F(StartUp, UnreadableStringFileEndsInTheErrorBox)
{
    spWriteFileText(m_app_dir + "/broken.xml", "<resource><object");
    SetKey("STR_RESOURCE_FILENAME", "broken.xml");
    EXPECT_FALSE(Start());
    ExpectOneErrorBoxAndNoWindow();
}

TEST_F(StartUp, EngineThatCannotBeLoadedEndsInTheErrorBox)
{
    SetKey("ENGINE_DLL_NAME", "libabsent_engine.so");
    EXPECT_FALSE(Start());
    ExpectOneErrorBoxAndNoWindow();
}

TEST_F(StartUp, FailureAfterTheEngineStartedStopsTheEngineBeforeTheBox)
{
    SetKey("GUI_RESOURCE_FILENAME", "resource/absent.xrc");
    EXPECT_FALSE(Start());
    ExpectOneErrorBoxAndNoWindow();
    // The recorder answered the box; by then the engine had been told to end.
    std::vector<std::string> calls = fake_engine::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Init"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Terminate"), calls.end());
    EXPECT_EQ(fake_engine::ListenerCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// A damaged installation: each file the start-up reads, broken as a failing disk, a bad copy or
// a hostile hand would leave it, ends in the error box within seconds.
// ---------------------------------------------------------------------------------------------

std::string Nested(int depth)
{
    std::string text = "<?xml version=\"1.0\"?>\n<resource>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</resource>\n";
}

// One entry whose value is `value`.
std::string WithValue(const std::string& value)
{
    return "<?xml version=\"1.0\"?>\n<resource><object class=\"wxString\" name=\"APP_NAME\">" +
           value + "</object></resource>\n";
}

struct DamageCase
{
    const char* name;
    const char* file; // the global setting that names it, or "Settings.xrc"
    std::function<std::string(const wxString& runtime)> content;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedInstall : public StartUp, public testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedInstall, EndsInTheErrorBoxWithinSeconds)
{
    const DamageCase& c = GetParam();
    const std::string damaged = c.content(m_runtime);
    if (std::string(c.file) == "Settings.xrc")
        m_settings = damaged;
    else
    {
        const wxString path = m_app_dir + "/damaged-" + c.name;
        spWriteFileText(path, damaged);
        SetKey(c.file, std::string(path.utf8_str()));
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Start());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ExpectOneErrorBoxAndNoWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedInstall,
    testing::Values(DamageCase{"settings_nested_deep", "Settings.xrc",
                               [](const wxString&) { return Nested(500000); }},
                    DamageCase{"settings_with_a_huge_value", "Settings.xrc",
                               [](const wxString&)
                               { return WithValue(std::string(64 << 20, 'v')); }},
                    DamageCase{"settings_with_a_value_of_many_lines", "Settings.xrc",
                               [](const wxString&)
                               {
                                   std::string lines;
                                   for (int i = 0; i < 500000; ++i)
                                       lines += "v\n";
                                   return WithValue(lines);
                               }},
                    DamageCase{"strings_nested_deep", "STR_RESOURCE_FILENAME",
                               [](const wxString&) { return Nested(500000); }},
                    DamageCase{"layout_without_the_main_frame", "GUI_RESOURCE_FILENAME",
                               [](const wxString& runtime)
                               {
                                   return std::regex_replace(
                                       spReadFileText(runtime + "/resource/softphone.xrc"),
                                       std::regex("\"ID_MAIN_FRAME\""), "\"ID_NO_SUCH_FRAME\"");
                               }},
                    DamageCase{"layout_nested_deep", "GUI_RESOURCE_FILENAME",
                               [](const wxString&) { return Nested(500000); }},
                    DamageCase{"engine_library_cut_off", "ENGINE_DLL_NAME",
                               [](const wxString& runtime)
                               {
                                   wxFFile file(runtime + "/libfake_engine.so", "rb");
                                   std::string bytes(static_cast<size_t>(file.Length()), '\0');
                                   file.Read(&bytes[0], bytes.size());
                                   return bytes.substr(0, bytes.size() / 2);
                               }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(StartUp, SettingsFileThatCannotBeOpenedEndsInTheErrorBox)
{
    // A folder where the user's settings file should be.
    ASSERT_TRUE(
        wxFileName::Mkdir(spScratchDir() + "home/.config/SoftPhone Vendor/SIP SoftPhone.conf", 0700,
                          wxPATH_MKDIR_FULL));
    EXPECT_FALSE(Start());
    ExpectOneErrorBoxAndNoWindow();
}

// The saved PIN is in the user's settings file: whatever mode it was left with, the running
// program keeps it private.
TEST_F(StartUp, SettingsFileLeftReadableByOthersIsPrivateAfterTheStart)
{
    const wxString dir = spScratchDir() + "home/.config/SoftPhone Vendor";
    ASSERT_TRUE(wxFileName::Mkdir(dir, 0755, wxPATH_MKDIR_FULL));
    const wxString file = dir + "/SIP SoftPhone.conf";
    spWriteFileText(file, "[Login]\nLoginPassword=" + std::string(64, 'A') + "\n");
    ASSERT_EQ(0, chmod(file.utf8_str(), 0644));
    ASSERT_TRUE(Start());
    struct stat st;
    ASSERT_EQ(0, stat(file.utf8_str(), &st));
    EXPECT_EQ(0600, st.st_mode & 0777);
    ASSERT_EQ(0, stat(dir.utf8_str(), &st));
    EXPECT_EQ(0700, st.st_mode & 0777);
    EXPECT_NE(std::string::npos, spReadFileText(file).find(std::string(64, 'A')));
    m_app->OnExit();
}

// The user's settings on a small file system of its own that fills up, in a private mount
// namespace where the test may make one.
TEST_F(StartUp, SettingThatCannotBeSavedIsToldOnce)
{
    const wxString dir = spScratchDir() + "home/.config/SoftPhone Vendor";
    ASSERT_TRUE(wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL));
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        GTEST_SKIP() << "no private mount namespace here: " << std::strerror(errno);
    if (mount("tmpfs", dir.utf8_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs may be mounted here: " << std::strerror(errno);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(m_boxes->m_boxes.empty());
    {
        std::ofstream filler((dir + "/filler").utf8_str(), std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i)
            filler.flush();
    }
    spTheSettingsTable.WriteInt(SETTING_MAIN_X, 5);
    spTheSettingsTable.WriteInt(SETTING_MAIN_Y, 6);
    EXPECT_TRUE(spPumpUntil([&] { return !m_boxes->m_boxes.empty(); }));
    // Whatever the two writes queued has run before this.
    bool after = false;
    m_app->CallAfter([&] { after = true; });
    EXPECT_TRUE(spPumpUntil([&] { return after; }));
    ASSERT_EQ(1u, m_boxes->m_boxes.size());
    EXPECT_EQ(spGetString("ID_STR_SETTINGS_NOT_SAVED"), m_boxes->m_boxes[0].message);
    EXPECT_FALSE(m_boxes->m_boxes[0].message.empty());
    m_app->OnExit();
    umount2(dir.utf8_str(), MNT_DETACH);
}

TEST_F(StartUp, ApplicationNameThatLeavesItsFolderIsRefused)
{
    SetKey("APP_NAME", "../../elsewhere");
    EXPECT_FALSE(Start());
    ExpectOneErrorBoxAndNoWindow();
    EXPECT_FALSE(wxFileName::DirExists(spScratchDir() + "home/.local/elsewhere"));
}

TEST_F(StartUp, StartsShowsTheMainWindowAndShutsDown)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_boxes->m_boxes.empty());
    EXPECT_NE(m_app->GetTopWindow(), nullptr);
    EXPECT_EQ(spGlobalSettings::GetInstance()->m_app_dir, m_app_dir);
    // The volume sliders have the texts of their box, from the string table.
    for (const wxString* text : {spBitmapVolumeSlider::ms_out_volume_disabled_msg,
                                 spBitmapVolumeSlider::ms_in_volume_disabled_msg,
                                 spBitmapVolumeSlider::ms_no_sound_server_msg})
    {
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->empty());
    }
    ASSERT_NE(spBitmapVolumeSlider::ms_volume_msg_box_title, nullptr);
    EXPECT_EQ(*spBitmapVolumeSlider::ms_volume_msg_box_title, "Volume");
    EXPECT_EQ(m_app->OnExit(), 0);
}

TEST_F(StartUp, KeysThatNoWindowTakesReachTheKeyFilter)
{
    ASSERT_TRUE(Start());
    std::string dialled;
    spSignalHub::GetInstance()->m_dial_char.connect([&dialled](char c) { dialled += c; });
    wxWindow* frame = m_app->GetTopWindow();
    ASSERT_NE(frame, nullptr);
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR})
    {
        wxKeyEvent key(type);
        key.m_keyCode = '5';
        key.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(key);
    }
    EXPECT_EQ(dialled, "5");
    m_app->OnExit();
}

TEST_F(StartUp, SpeaksTheLanguageOfTheSettings)
{
    // The language the settings dialog stored before the restart, and the built catalogues.
    ASSERT_EQ(symlink((m_runtime + "/locale").utf8_str(), (m_app_dir + "/locale").utf8_str()), 0);
    UserSettings("[Settings]\nLanguage=es\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_boxes->m_boxes.empty());

    // The string file's texts, the layout's texts and the pictures with words are Spanish.
    EXPECT_EQ(spGetString("ID_STR_LANGUAGE_SPANISH"), wxString::FromUTF8("Espa\xc3\xb1ol"));
    wxTopLevelWindow* login = Screen("LoginScreen");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->GetTitle(), wxString::FromUTF8("SIP SoftPhone - Iniciar sesi\xc3\xb3n"));
    auto frame = dynamic_cast<wxFrame*>(m_app->GetTopWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0), "&Cuenta");
    auto dial = dynamic_cast<spBitmapButton*>(frame->FindWindow(XRCID("ID_BITMAPBUTTON_DIAL")));
    ASSERT_NE(dial, nullptr);
    const wxImage spanish_face(m_runtime + "/resource/es/images/dial_up.png");
    const wxImage face = dial->m_bmp_up.ConvertToImage();
    ASSERT_TRUE(face.IsOk() && spanish_face.IsOk());
    EXPECT_EQ(0, memcmp(face.GetData(), spanish_face.GetData(),
                        std::min(face.GetWidth() * face.GetHeight(),
                                 spanish_face.GetWidth() * spanish_face.GetHeight()) *
                            3));
    // Numbers keep the form the program reads back.
    EXPECT_EQ(wxString::Format("%.2f", 25.5), "25.50");
    m_app->OnExit();
}

// A catalogue of the chosen language whose plural-forms rule nests 20000 parentheses (the
// toolkit's parser of the rule would recurse until the stack ends): the catalogue is passed over
// as a damaged one, the texts it would have translated stay English, and the program starts.
struct CraftedCase
{
    const char* name;
    const char* crafted; // the catalogue made so: "es" (the string file's) or "messages"
    bool strings_translated;
};

void PrintTo(const CraftedCase& c, std::ostream* os)
{
    *os << c.name;
}

class CraftedCatalogue : public StartUp, public testing::WithParamInterface<CraftedCase>
{
};

TEST_P(CraftedCatalogue, IsPassedOverAndTheProgramStarts)
{
    const CraftedCase& c = GetParam();
    const wxString folder = m_app_dir + "/locale/es/LC_MESSAGES/";
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    for (const wxString domain : {"es", "messages"})
    {
        if (domain == c.crafted)
            spWriteFileText(folder + domain + ".mo",
                            spMessageCatalogue(
                                {spNestedPluralRuleHeader(20000), {"&Account", "&Cuenta"}}, false));
        else
            ASSERT_TRUE(wxCopyFile(m_runtime + "/locale/es/LC_MESSAGES/" + domain + ".mo",
                                   folder + domain + ".mo"));
    }
    UserSettings("[Settings]\nLanguage=es\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_boxes->m_boxes.empty());
    wxTopLevelWindow* login = Screen("LoginScreen");
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->IsShown());
    EXPECT_EQ(login->GetTitle(), c.strings_translated
                                     ? wxString::FromUTF8("SIP SoftPhone - Iniciar sesi\xc3\xb3n")
                                     : wxString("SIP SoftPhone - Log In"));
    auto frame = dynamic_cast<wxFrame*>(m_app->GetTopWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0), "&Account");
    m_app->OnExit();
}

INSTANTIATE_TEST_SUITE_P(Files, CraftedCatalogue,
                         testing::Values(CraftedCase{"strings", "es", false},
                                         CraftedCase{"layout", "messages", true}),
                         [](const testing::TestParamInfo<CraftedCase>& info)
                         { return std::string(info.param.name); });

TEST_F(StartUp, TerminationSignalAsksEveryComponentToQuitOnce)
{
    ASSERT_TRUE(Start());
    QuitRecorder recorder;
    spSignalHub::GetInstance()->m_quit.connect(sigc::mem_fun(recorder, &QuitRecorder::OnQuit));
    raise(SIGTERM);
    EXPECT_TRUE(spPumpUntil([&] { return !recorder.forces.empty(); }));
    ASSERT_EQ(recorder.forces.size(), 1u);
    EXPECT_TRUE(recorder.forces[0]);
    EXPECT_TRUE(m_app->IsSessionEndAnswered());
    m_app->OnExit();
}

TEST_F(StartUp, SessionEndWhileTheEngineStartsStillShutsItDown)
{
    fake_engine::RunOnEntry("Init", [] { raise(SIGTERM); });
    ASSERT_TRUE(Start());
    // The signal waited for the event loop; the program ends as at any session end.
    EXPECT_TRUE(spPumpUntil([&] { return m_app->IsSessionEndAnswered(); }));
    m_app->OnExit();
    std::vector<std::string> calls = fake_engine::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Terminate"), calls.end());
}

// The main window builds its widgets once the login dialog is on the screen. What comes in
// meanwhile waits for the event loop and finds the window built: the engine's notice, posted
// while it started, that its ports were taken, or a termination signal.
TEST_F(StartUp, NoticeOfTheEngineStartShowsOverTheLoginDialog)
{
    fake_engine::ScriptResults("Init", {QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE, 0});
    ASSERT_TRUE(Start());
    auto frame = dynamic_cast<spMainFrame*>(m_app->GetTopWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsBuilt());
    // In front of the login dialog, the window up while the main window is hidden.
    const wxString notice = spGetString("ID_STR_FAILED_TO_ALLOCATE_UDP_PORTS");
    wxWindow* box = nullptr;
    EXPECT_TRUE(spPumpUntil(
        [&]
        {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto dialog = dynamic_cast<wxGenericMessageDialog*>(window))
                    if (dialog->GetMessage() == notice)
                        box = dialog;
            return box != nullptr;
        }));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetParent(), nullptr);
    EXPECT_EQ(box->GetParent()->GetName(), "LoginScreen");
    m_app->OnExit();
}

TEST_F(StartUp, SignalWhileTheMainWindowIsBuiltIsAnsweredOnceItIs)
{
    QuitRecorder recorder;
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_quit.connect(sigc::mem_fun(recorder, &QuitRecorder::OnQuit));
    // The start-up chooses the sound devices after its signal handlers are in place.
    hub->m_audio_devices_changed.connect([](int, int) { raise(SIGTERM); });
    ASSERT_TRUE(Start());
    auto frame = dynamic_cast<spMainFrame*>(m_app->GetTopWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsBuilt());
    EXPECT_TRUE(recorder.forces.empty());
    // Answered once, as a session end that cannot be refused.
    EXPECT_TRUE(spPumpUntil([&] { return !recorder.forces.empty(); }));
    EXPECT_EQ(recorder.forces, std::vector<bool>{true});
    EXPECT_TRUE(m_app->IsSessionEndAnswered());
    m_app->OnExit();
}

// A termination signal while a message box is open on the main window: the box closes as its
// Cancel (No, or OK, where it has none), a box its caller opens next is answered unshown, and the
// program shuts down in its usual order: the main loop ends by itself.
struct BoxCase
{
    const char* name;
    long style;
    int answer;
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionEndDuringABox : public StartUp, public testing::WithParamInterface<BoxCase>
{
};

TEST_P(SessionEndDuringABox, ClosesTheBoxAndShutsDown)
{
    const BoxCase& c = GetParam();
    ASSERT_TRUE(Start());
    wxWeakRef<wxWindow> frame(m_app->GetTopWindow());
    ASSERT_TRUE(frame);
    spSetMessageBoxHandler({}); // the real box
    spModalResponder user([](wxDialog*) { raise(SIGTERM); });
    int answer = -1, next = -1;
    m_app->CallAfter(
        [&]
        {
            answer = spMessageBox("Are you there?", "Box", c.style, frame);
            next = spMessageBox("And now?", "Box", c.style, frame);
        });
    EXPECT_TRUE(RunUntilItEnds()) << "the program still runs";
    EXPECT_EQ(user.m_shown, 1);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(next, c.answer);
    EXPECT_TRUE(m_app->IsSessionEndAnswered());
    EXPECT_FALSE(frame) << "the main window is gone";
    // The main window's shut-down has run: it left its token cleared.
    int token = -1;
    spTheSettingsTable.ReadInt(SETTING_MAIN_WINDOW_HANDLE, &token);
    EXPECT_EQ(token, 0);
    EXPECT_EQ(m_app->OnExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SessionEndDuringABox,
                         testing::Values(BoxCase{"notice", wxOK | wxICON_ERROR, wxOK},
                                         BoxCase{"question", wxYES_NO | wxICON_QUESTION, wxNO},
                                         BoxCase{"question_with_cancel", wxYES_NO | wxCANCEL,
                                                 wxCANCEL}),
                         [](const testing::TestParamInfo<BoxCase>& info)
                         { return std::string(info.param.name); });

TEST_F(StartUp, SecondStartBringsTheFirstForwardAndExits)
{
    ASSERT_TRUE(Start());
    int raised = 0;
    spSignalHub::GetInstance()->m_show_main_window.connect([&](bool show) { raised += show; });

    // The running main window leaves its token where a second start looks for it.
    spTheSettingsTable.WriteInt(SETTING_MAIN_WINDOW_HANDLE, getpid());

    // The second start: the real program, same user, same installation.
    auto second = std::make_unique<wxProcess>();
    second->Redirect();
    bool ended = false;
    int exit_code = -1;
    wxString said;
    second->Bind(wxEVT_END_PROCESS,
                 [&, process = second.get()](wxProcessEvent& event)
                 {
                     wxInputStream* errors = process->GetErrorStream();
                     char buffer[256];
                     while (errors && errors->CanRead())
                     {
                         errors->Read(buffer, sizeof buffer);
                         said += wxString::FromUTF8(buffer, errors->LastRead());
                     }
                     ended = true;
                     exit_code = event.GetExitCode();
                 });
    wxExecuteEnv env;
    env.cwd = m_app_dir;
    wxGetEnvMap(&env.env);
    const char* argv[] = {nullptr, "-ide", nullptr};
    wxCharBuffer exe = (m_runtime + "/softphone").utf8_str();
    argv[0] = exe.data();
    ASSERT_GT(wxExecute(argv, wxEXEC_ASYNC, second.get(), &env), 0);

    EXPECT_TRUE(spPumpUntil([&] { return ended && raised > 0; }, 15000))
        << "ended " << ended << " raised " << raised;
    if (!ended)
        second.release()->Detach(); // it deletes itself once the program ends
    EXPECT_EQ(raised, 1);
    // It ends without the main loop, saying where the program is, and successfully.
    EXPECT_EQ(exit_code, 0) << said;
    EXPECT_TRUE(said.Contains("is running already; its window has been brought to the front"))
        << said;
    m_app->OnExit();
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

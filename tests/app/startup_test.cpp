// Start-up and shut-down of the whole program: one process per case, the real application
// object on its own X server, message boxes answered by the test.
#include "app/global_settings.h"
#include "app/gui.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "controls/bitmap_volume_slider.h"
#include "tests/engine/fake_engine.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

// Defines the application object without a program entry point, so the gtest main at the end runs
// and each case builds its own GUI in Start.
wxIMPLEMENT_APP_NO_MAIN(GUI);

namespace
{
// Reads the whole file as UTF-8. A failed open or read is recorded as a test failure but still
// returns the text read so far, possibly empty, and the case goes on.
std::string ReadText(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    EXPECT_TRUE(file.IsOpened() && file.ReadAll(&text, wxConvUTF8)) << path;
    return std::string(text.utf8_str());
}

// Binary mode writes the bytes unchanged and replaces any earlier contents. No write error is
// checked.
void WriteText(const wxString& path, const std::string& text)
{
    wxFFile file(path, "wb");
    file.Write(text.data(), text.size());
}

// An installation folder of its own: the built resources, with settings the case changes.
class StartUp : public testing::Test
{
protected:
    // Each case gets a folder with its own Settings.xrc but shares the built resources through a
    // link. The settings text is kept in m_settings and written only by Start, so SetKey calls
    // must come before Start.
    void SetUp() override
    {
        m_runtime = wxGetenv("SP_RUNTIME_DIR");
        m_app_dir = spScratchDir() + "app";
        // The case stops here if the folder cannot be made, for instance when it already exists.
        ASSERT_TRUE(wxFileName::Mkdir(m_app_dir, 0700));
        ASSERT_EQ(
            symlink((m_runtime + "/resource").utf8_str(), (m_app_dir + "/resource").utf8_str()), 0);
        m_settings = ReadText(m_runtime + "/Settings.xrc");
        // The program's own tests run on the scriptable engine.
        SetKey("ENGINE_DLL_NAME", std::string((m_runtime + "/libfake_engine.so").utf8_str()));
        // Clears what the scriptable engine recorded, so the Calls and ListenerCount checks see
        // only this case's start-up.
        fake_engine::Reset();
    }

    void SetKey(const std::string& key, const std::string& value)
    {
        // Matches `name="KEY">` up to the next `<` when that is `</object>`, and swaps only the
        // text between the two, so `name="K">old</object>` becomes `name="K">new</object>`. The
        // key is used as a pattern, every match is replaced, and an absent key leaves the text
        // unchanged.
        std::regex entry("(name=\"" + key + "\">)[^<]*(</object>)");
        m_settings = std::regex_replace(m_settings, entry, "$1" + value + "$2");
    }

    // Runs the program's start-up; answers OnInit's result.
    bool Start(bool write_settings = true)
    {
        // Passing false leaves the folder without a Settings.xrc, which is what the
        // missing-settings case needs.
        if (write_settings)
            WriteText(m_app_dir + "/Settings.xrc", m_settings);
        EXPECT_TRUE(wxSetWorkingDirectory(m_app_dir));
        // The application object is set as the instance before wxEntryStart, which starts wx for
        // that instance; wxEntryCleanup in TearDown then tears it down.
        m_app = new GUI;
        wxApp::SetInstance(m_app);
        // Static, so the argument strings outlive this call in case wx keeps the pointers. The
        // list ends in a null pointer, and argc counts only the two real entries.
        static char arg0[] = "softphone", arg1[] = "-ide";
        static char* argv[] = {arg0, arg1, nullptr};
        int argc = 2;
        EXPECT_TRUE(wxEntryStart(argc, argv));
        // Hooks and a fresh recorder are put in place after wx is started but before OnInit, so
        // every message box OnInit shows is caught and answered.
        spInstallTestHooks();
        m_boxes = std::make_unique<spMessageBoxRecorder>();
        return m_app->CallOnInit();
    }

    void ExpectOneErrorBoxAndNoWindow()
    {
        // An assertion, so the checks below never index an empty list.
        ASSERT_EQ(m_boxes->m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes->m_boxes[0].caption, "Error");
        EXPECT_EQ(m_boxes->m_boxes[0].message,
                  "Failed to initialize the application. You may need to reinstall it.");
        EXPECT_EQ(m_boxes->m_boxes[0].parent, nullptr);
        EXPECT_TRUE(wxTopLevelWindows.empty());
    }

    // The recorder is dropped first, while wx is still running. Cleanup runs only if Start built
    // an application.
    void TearDown() override
    {
        m_boxes.reset();
        if (m_app)
            wxEntryCleanup();
    }

    wxString m_runtime, m_app_dir;
    std::string m_settings;
    GUI* m_app = nullptr;
    std::unique_ptr<spMessageBoxRecorder> m_boxes;
};

// Trackable, so its connection to m_quit ends when it goes out of scope at the end of the case. It
// agrees to every quit and records each force flag.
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
    WriteText(m_app_dir + "/broken.xml", "<resource><object");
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

// The GUI resource is loaded after the engine has started. The case therefore checks both Init and
// Terminate were called and no engine listener is left.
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

TEST_F(StartUp, SettingsFileThatCannotBeOpenedEndsInTheErrorBox)
{
    // A folder where the user's settings file should be.
    ASSERT_TRUE(
        wxFileName::Mkdir(spScratchDir() + "home/.config/SoftPhone Vendor/SIP SoftPhone.conf", 0700,
                          wxPATH_MKDIR_FULL));
    EXPECT_FALSE(Start());
    ExpectOneErrorBoxAndNoWindow();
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

TEST_F(StartUp, TerminationSignalAsksEveryComponentToQuitOnce)
{
    ASSERT_TRUE(Start());
    QuitRecorder recorder;
    // Connected after start-up, so it joins whatever quit slots start-up made. Because it answers
    // true, it cannot be the one that refuses.
    spSignalHub::GetInstance()->m_quit.connect(sigc::mem_fun(recorder, &QuitRecorder::OnQuit));
    raise(SIGTERM);
    // The signal's effect shows up only while events are pumped, so the case waits in the pump
    // rather than checking at once.
    EXPECT_TRUE(spPumpUntil([&] { return !recorder.forces.empty(); }));
    ASSERT_EQ(recorder.forces.size(), 1u);
    EXPECT_TRUE(recorder.forces[0]);
    EXPECT_TRUE(m_app->IsSessionEndAnswered());
    m_app->OnExit();
}

TEST_F(StartUp, SecondStartBringsTheFirstForwardAndExits)
{
    ASSERT_TRUE(Start());
    int raised = 0;
    spSignalHub::GetInstance()->m_show_main_window.connect([&](bool show) { raised += show; });

    // The running main window leaves its token where a second start looks for it.
    spTheSettingsTable.WriteInt(SETTING_MAIN_WINDOW_HANDLE, getpid());

    // The second start: the real program, same user, same installation.
    wxProcess* second = new wxProcess;
    // Takes the child's output so it does not mix with the test's own.
    second->Redirect();
    bool ended = false;
    int exit_code = -1;
    second->Bind(wxEVT_END_PROCESS,
                 [&](wxProcessEvent& event)
                 {
                     ended = true;
                     exit_code = event.GetExitCode();
                 });
    wxExecuteEnv env;
    env.cwd = m_app_dir;
    // Copies this process's whole environment, so the child finds the same user files and runtime
    // as the first instance.
    wxGetEnvMap(&env.env);
    const char* argv[] = {nullptr, "-ide", nullptr};
    // The buffer holds the path's bytes until wxExecute has copied them into argv.
    wxCharBuffer exe = (m_runtime + "/softphone").utf8_str();
    argv[0] = exe.data();
    // An asynchronous start returns the child's process id, which is positive on success.
    ASSERT_GT(wxExecute(argv, wxEXEC_ASYNC, second, &env), 0);

    // Both must happen: the second process has ended, and the first one was asked to show its main
    // window.
    EXPECT_TRUE(spPumpUntil([&] { return ended && raised > 0; }, 15000))
        << "ended " << ended << " raised " << raised;
    EXPECT_EQ(raised, 1);
    EXPECT_NE(exit_code, 0); // a refused start ends without the main loop
    m_app->OnExit();
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

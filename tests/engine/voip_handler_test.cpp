// The engine handler's start-up, shut-down and engine settings, through the fake engine.
#include "tests/engine/voip_fixture.h"

#include "app/clock.h"
#include "app/global_settings.h"
#include "app/log_directory.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "tests/support/test_support.h"

#include <functional>
#include <sys/stat.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

namespace
{
using Lines = std::vector<std::string>;

// Log and capture names use whole seconds: 1700000000123 ms divided by 1000 gives 1700000000,
// dropping the 123 ms.
const int64_t NOW_MILLIS = 1700000000123;

// These six parameters come with the same values in both start-up tests, after the language and
// codec group and before parameter 59.
const Lines FIXED_PARAMETERS = {
    "SetParameter 21 int:1",        "SetParameter 22 text:tandril", "SetParameter 23 int:1",
    "SetParameter 24 text:tandril", "SetParameter 32 int:1",        "SetParameter 49 int:1",
};

// Concatenates the lists in the order given, to build expected call sequences from shared pieces.
Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class VoipHandlerTest : public spVoipFixture
{
};

TEST_F(VoipHandlerTest, StartUpWithDefaultSettingsSendsTheParametersInOrder)
{
    // These globals are empty or not numbers. The expected list then has no parameter 61, which
    // does appear in the next test, where numeric globals are given.
    Start({{"ANNEX_B", ""}, {"CHAOS_SETTING", "abc"}});
    ASSERT_TRUE(m_handler->InitEngine());
    // With default settings the language is "en" and the codec list is "G729 G723 iLBC PCMU". No
    // port parameter goes before Init, and the listener is added last.
    EXPECT_EQ(
        fake_engine::Calls(),
        Join({{"SetParameter 9 text:TestPhone 1.2.345 SN/", "SetParameter 58 int:0",
               "SetParameter 37 text:en", "SetParameter 5 text:G729 G723 iLBC PCMU"},
              FIXED_PARAMETERS,
              {"SetParameter 59 int:3", "Init", "SetParameter 3 int:0", "SetParameter 4 int:1",
               "SetParameter 1 int:1", "SetParameter 0 int:0", "AddListener"}}));
    // The last known good proxy is 0 by default, so the proxy index starts at 0.
    EXPECT_EQ(Seam::ProxyIndex(), 0);
}

TEST_F(VoipHandlerTest, StartUpWithTracingFixedPortsAndOwnValues)
{
    spSetClock([] { return NOW_MILLIS; });
    // This value becomes the proxy index that is checked after start-up.
    spTheSettingsTable.WriteInt(SETTING_LAST_KNOWN_GOOD_PROXY, 1);
    spTheSettingsTable.WriteInt(SETTING_DELAY_VOICE_ENABLED, 5);
    // The language is stored with spaces around it. The expected "text:de" shows the handler trims
    // it.
    spTheSettingsTable.WriteString(SETTING_LANGUAGE, "  de ", false);
    // Codec preferences that are only spaces lead to no parameter 5 at all, unlike the default
    // start-up, which sends the default list.
    spTheSettingsTable.WriteString(SETTING_CODEC_PREFERENCES, "   ", false);
    spTheSettingsTable.WriteBool(SETTING_ENABLE_TRACE, true);
    spTheSettingsTable.WriteBool(SETTING_ENABLE_QRT_TRACE, true);
    spTheSettingsTable.WriteInt(SETTING_ENGINE_LOG_LEVEL, 7);
    // With automatic ports off, the four stored ports are sent before Init, as parameters 8, 51,
    // 16 and 52.
    spTheSettingsTable.WriteBool(SETTING_AUTO_PORT_ASSIGNMENT, false);
    spTheSettingsTable.WriteInt(SETTING_CONTROL_UDP_PORT, 5060);
    spTheSettingsTable.WriteInt(SETTING_CONTROL_UDP_PORT2, 5070);
    spTheSettingsTable.WriteInt(SETTING_VOICE_UDP_PORT, 10000);
    spTheSettingsTable.WriteInt(SETTING_VOICE_UDP_PORT2, 10100);
    spTheSettingsTable.WriteBool(SETTING_ENABLE_AEC, true);
    spTheSettingsTable.WriteBool(SETTING_ENABLE_AGC, false);
    spTheSettingsTable.WriteBool(SETTING_ENABLE_VAD, false);
    spTheSettingsTable.WriteInt(SETTING_BANDWIDTH, 4);
    Start({{"ANNEX_B", "2x"}, {"ANNEX_A", "7"}, {"CHAOS_SETTING", "7"}});

    ASSERT_TRUE(m_handler->InitEngine());
    // With tracing on, the engine log "GUI<seconds>ENGINE.log" and the capture "CALL<seconds>.cap"
    // are both placed in LogDir and named from the fixed clock.
    const std::string logs(LogDir().utf8_str());
    EXPECT_EQ(
        fake_engine::Calls(),
        Join({{"SetParameter 9 text:TestPhone 1.2.345 SN/", "SetParameter 58 int:5",
               "SetParameter 61 int:7", "SetParameter 37 text:de"},
              FIXED_PARAMETERS,
              {"SetParameter 59 int:7", "SetParameter 55 text:" + logs + "GUI1700000000ENGINE.log",
               "SetParameter 56 int:7", "SetParameter 54 byte:1",
               "SetParameter 57 text:" + logs + "CALL1700000000.cap", "SetParameter 8 int:5060",
               "SetParameter 51 int:5070", "SetParameter 16 int:10000", "SetParameter 52 int:10100",
               "Init", "SetParameter 2 int:0", "SetParameter 3 int:2", "SetParameter 4 int:0",
               "SetParameter 1 int:0", "AddListener"}}));
    EXPECT_EQ(Seam::ProxyIndex(), 1);
}

TEST_F(VoipHandlerTest, PortsInUseFallBackToAutomaticPortsOnce)
{
    // The strings are loaded so the notice has real text. The non-empty check further down keeps
    // the message comparison from passing between two empty strings.
    spStringTable::GetInstance()->Load(spSourceDir() + "resource/strings.xml");
    spTheSettingsTable.WriteBool(SETTING_AUTO_PORT_ASSIGNMENT, false);
    spTheSettingsTable.WriteInt(SETTING_CONTROL_UDP_PORT, 5060);
    // Both control ports are set to 5060, so the scripted port failure matches settings that
    // clash.
    spTheSettingsTable.WriteInt(SETTING_CONTROL_UDP_PORT2, 5060);
    // The first Init fails to allocate its ports and the second succeeds. The handler must then
    // zero all four ports, retry Init once and store automatic ports in the settings.
    fake_engine::ScriptResults("Init", {QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE, 0});
    Start();

    ASSERT_TRUE(m_handler->InitEngine());
    EXPECT_EQ(
        CallsFrom("Init"),
        Lines({"Init", "SetParameter 8 int:0", "SetParameter 51 int:0", "SetParameter 16 int:0",
               "SetParameter 52 int:0", "Init", "SetParameter 3 int:0", "SetParameter 4 int:1",
               "SetParameter 1 int:1", "SetParameter 0 int:0", "AddListener"}));
    bool automatic = false;
    spTheSettingsTable.ReadBool(SETTING_AUTO_PORT_ASSIGNMENT, &automatic);
    EXPECT_TRUE(automatic);

    // The notice waits for the event loop, then shows without a modal loop.
    wxGenericMessageDialog* box = nullptr;
    // The notice is shown without a modal loop, so pumping can find it among the top-level windows
    // and the test can close it itself.
    ASSERT_TRUE(spPumpUntil(
        [&]
        {
            // box keeps the last window that was cast. The lambda returns true only for a generic
            // message dialog that is shown, and false keeps the pump going.
            for (wxWindow* window : wxTopLevelWindows)
                if ((box = dynamic_cast<wxGenericMessageDialog*>(window)) && box->IsShown())
                    return true;
            return false;
        }));
    EXPECT_EQ(box->GetMessage(), spGetString("ID_STR_FAILED_TO_ALLOCATE_UDP_PORTS"));
    EXPECT_FALSE(box->GetMessage().empty());
    EXPECT_EQ(box->GetTitle(), spGlobalSettings::GetInstance()->GetAppName());
    // The dialog is not modal, so it is destroyed here. The string table is destroyed after it,
    // since TearDown does not touch that table.
    box->Destroy();
    spStringTable::DestroyInstance();
}

TEST_F(VoipHandlerTest, StartUpFailsWhenTheEngineCannotStart)
{
    // Here the retry fails too. Nothing is sent after the second Init, no listener is added, and
    // no notice is posted.
    fake_engine::ScriptResults("Init", {QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE, QVE_FAILED});
    Start();
    EXPECT_FALSE(m_handler->InitEngine());
    EXPECT_EQ(CallsFrom("Init").back(), "Init");
    EXPECT_EQ(fake_engine::ListenerCount(), 0);
    // The handler's queued work is drained before the window check, so a notice posted for later
    // would already be there.
    ASSERT_TRUE(spPumpQueued(m_handler));
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<wxDialog*>(window), nullptr);
}

TEST_F(VoipHandlerTest, StartUpFailsWithoutTheEngineLibrary)
{
    Start({{"ENGINE_DLL_NAME", "libno_such_engine.so"}});
    EXPECT_FALSE(m_handler->InitEngine());
    // When the library cannot be loaded, the fake records no call at all.
    EXPECT_TRUE(fake_engine::Calls().empty());
}

TEST_F(VoipHandlerTest, ShutDownRemovesListenerHangsUpUnregistersAndTerminates)
{
    Start();
    ASSERT_TRUE(m_handler->InitEngine());
    m_handler->SetUsername("alice");
    Seam::SetSipAccount("1001");
    m_handler->Register();
    const int register_id = Seam::RegisterId();
    ASSERT_GE(register_id, 0);
    // Puts call 5 in the slot, so Shutdown has a call to hang up.
    Seam::PutCall(5);

    EXPECT_TRUE(m_handler->Shutdown());
    // CallsFrom starts at RemoveListener, which leaves out the start-up and Register calls. The
    // listener goes first, then the hang-up, the unregistration of the id Register got, and
    // Terminate.
    EXPECT_EQ(CallsFrom("RemoveListener"),
              Lines({"RemoveListener", "Hangup 5", "Unregister " + std::to_string(register_id),
                     "Terminate"}));
    // The call stays in the slot: only the engine's "ended" frees it.
    EXPECT_EQ(Seam::CallInSlot(), 5);
}

TEST_F(VoipHandlerTest, DevicesArriveInTheSignalsOrderAndGoToTheEngineSwapped)
{
    Start();
    spSignalHub* hub = spSignalHub::GetInstance();
    // The signal gives wave-out first and wave-in second. The engine receives them the other way
    // round: 2 and 1 become "SetSoundDevices 1 2".
    hub->m_audio_devices_changed.emit(-1, -1); // the default devices are in use already
    hub->m_audio_devices_changed.emit(2, 1);   // wave-out 2, wave-in 1
    // A repeat of the pair already set sends nothing.
    hub->m_audio_devices_changed.emit(2, 1);
    // Only the next SetSoundDevices fails. The handler does not remember (3, 0), so the repeat is
    // sent again and succeeds.
    fake_engine::ScriptResults("SetSoundDevices", {QVE_FAILED});
    hub->m_audio_devices_changed.emit(3, 0);
    hub->m_audio_devices_changed.emit(3, 0); // not remembered after the failure: asked again
    EXPECT_EQ(fake_engine::Calls(),
              Lines({"SetSoundDevices 1 2", "SetSoundDevices 0 3", "SetSoundDevices 0 3"}));
}

TEST_F(VoipHandlerTest, SettersIgnoreValuesOutOfRange)
{
    Start();
    // A single value above 65535, or below 0, makes the handler ignore the whole call. 0 and 65535
    // are accepted at the ends of the range.
    m_handler->SetUdpPorts(5000, 5010, 65536, 65540);
    m_handler->SetUdpPorts(-1, 0, 0, 0);
    // Bandwidth 4 and -1 are both out of range and ignored, while 3 is accepted and sent as
    // parameter 0.
    m_handler->SetBandwidth(4, true);
    m_handler->SetBandwidth(-1, true);
    EXPECT_TRUE(fake_engine::Calls().empty());
    m_handler->SetUdpPorts(0, 0, 0, 65535);
    m_handler->SetBandwidth(3, true);
    m_handler->EnableAEC(false);
    m_handler->EnableAGC(true);
    m_handler->EnableVAD(false);
    // Switching the engine log off sends only parameter 54, with no log file name or level.
    m_handler->EnableEngineLog(false);
    EXPECT_EQ(fake_engine::Calls(),
              Lines({"SetParameter 8 int:0", "SetParameter 51 int:0", "SetParameter 16 int:0",
                     "SetParameter 52 int:65535", "SetParameter 0 int:3", "SetParameter 3 int:0",
                     "SetParameter 4 int:1", "SetParameter 1 int:0", "SetParameter 54 byte:0"}));
    // The MAC address is read through GetParameter 25 with a 256-byte buffer, which the fake fills
    // with this text.
    EXPECT_EQ(m_handler->GetMacAddress(), "00-11-22-33-44-55");
    EXPECT_EQ(fake_engine::Calls().back(), "GetParameter 25 256");
}

// The engine writes the capture; the handler names it and, when the call has ended, gives it
// the call's id as its name.
void WriteFile(const wxString& path, const char* text)
{
    // The result of the write is not checked here. The fixture's Start has already created LogDir
    // through the SetUp that made it.
    wxFFile file(path, "wb");
    file.Write(text, strlen(text));
}

wxString ReadFile(const wxString& path)
{
    wxString text;
    // Reads through a temporary wxFFile, which is closed at the end of the statement.
    wxFFile(path, "rb").ReadAll(&text);
    return text;
}

TEST_F(VoipHandlerTest, CaptureFilesNeverOverwriteEarlierOnes)
{
    spSetClock([] { return NOW_MILLIS; });
    Start();
    const wxString logs = LogDir();
    // A capture named after call 17 from an earlier run.
    WriteFile(logs + "17.cap", "earlier run");

    // A capture started with no call id is named from the clock: CALL1700000000.cap.
    m_handler->EnableCallCapture(true, -1);
    EXPECT_EQ(Seam::CaptureFile(), logs + "CALL1700000000.cap");
    WriteFile(Seam::CaptureFile(), "this call");
    // Stopping with call 17 clears parameter 57 and renames the capture after the call. 17.cap
    // exists already, so the capture becomes 17_2.cap and the earlier file stays as it was.
    m_handler->EnableCallCapture(false, 17);
    EXPECT_EQ(fake_engine::Calls().back(), "SetParameter 57 text:");
    EXPECT_EQ(ReadFile(logs + "17.cap"), "earlier run");
    EXPECT_EQ(ReadFile(logs + "17_2.cap"), "this call");
    EXPECT_FALSE(wxFileExists(logs + "CALL1700000000.cap"));

    // Two captures begun within one second get two names.
    m_handler->EnableCallCapture(true, -1);
    // This file now exists under the clock name, so the next capture started in the same second
    // gets the suffix _2.
    WriteFile(Seam::CaptureFile(), "first");
    m_handler->EnableCallCapture(true, -1);
    EXPECT_EQ(Seam::CaptureFile(), logs + "CALL1700000000_2.cap");

    // Stopping without a call id keeps the file as it is.
    m_handler->EnableCallCapture(false, -1);
    EXPECT_EQ(ReadFile(logs + "CALL1700000000.cap"), "first");
}

TEST_F(VoipHandlerTest, SwitchingOnTheEngineLogOrCaptureMakesThePrivateLogFolder)
{
    Start();
    // Each case switches something on in a fresh log folder, to show that both paths create the
    // folder.
    const std::pair<const char*, std::function<void(spVoipHandler*)>> cases[] = {
        {"engine log", [](spVoipHandler* h) { h->EnableEngineLog(true); }},
        {"call capture", [](spVoipHandler* h) { h->EnableCallCapture(true, -1); }},
    };
    for (const auto& c : cases)
    {
        // The folder sits under a directory named after the case that does not exist yet, so the
        // handler must create parent directories too.
        const wxString folder = spScratchDir() + c.first + "/logs/";
        SetLogDirectory(folder);
        c.second(m_handler);
        struct stat st;
        ASSERT_EQ(stat(folder.utf8_str(), &st), 0) << c.first;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.first;
        // Masking with 0777 compares only the permission bits, which must be exactly owner read,
        // write and execute.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.first;
    }
}
} // namespace

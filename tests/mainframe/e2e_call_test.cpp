// A real call through the real window and the program's own voice engine: the login and the
// registration reach kamailio on 127.0.0.1 past a dead first proxy, the number is typed and
// dialled from the keyboard, a sip-tester callee behind the proxy rings with rate information,
// answers, and hangs up itself with the call detail. Pictures of the call in progress are
// taken on the way (kept in SP_SCREENSHOT_DIR when it is set).
#include "app/checked_format.h"
#include "app/clock.h"
#include "app/global_settings.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "records/cdr_list_handler.h"
#include "records/cdr_list_path.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/screen_picture.h"
#include "tests/support/test_support.h"
#include "tests/voiceengine/sip_peer.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace
{
const char PASSWORD[] = "2718";
const int WAIT_MS = 20000;

wxString S(const char* key)
{
    return spGetString(key);
}

class EndToEndCallTest : public spFrameFixture
{
protected:
    // The engine's threads stop before its library goes, as at the program's exit.
    void TearDown() override
    {
        if (m_handler)
            m_handler->Shutdown();
        spFrameFixture::TearDown();
        spCDRListHandler::DestroyInstance();
    }

    // What the window showed when each status of the call had been handled.
    struct Seen
    {
        int status;
        wxString status_text, started_label;
    };

    wxString Shown(const char* id) const
    {
        auto control = dynamic_cast<wxControl*>(m_frame->FindWindow(XRCID(id)));
        return control ? spFlat(control->GetLabelText()) : wxString();
    }

    void RunCall(const char* dialer, const char* picture)
    {
        // Curaçao chosen in the country box, the number typed.
        const std::string code = "599", number = "9001234";
        const std::string now =
            spText(spNow().Format("%a, %d %b %Y %H:%M:%S GMT", wxDateTime::UTC));
        spSippPeer callee("hangup_callee", {{"RING_MS", "1500"},
                                            {"TALK_MS", "2500"},
                                            {"ACCOUNT", "1000"},
                                            {"NUMBER", code + number},
                                            {"DATE", now}});
        ASSERT_TRUE(callee.Start());
        spKamailioPeer proxy(PASSWORD, callee.Port());
        ASSERT_TRUE(proxy.Start()) << proxy.Log();

        // The first proxy is dead: the proxy callback walks on to the second.
        spTheSettingsTable.WriteString(SETTING_SIP_PROXY, "127.0.0.1", true);
        spTheSettingsTable.WriteInt(SETTING_SIP_PROXY_PORT, spFreeUdpPorts(1));
        spTheSettingsTable.WriteBool(SETTING_ENABLE_DEFAULT_SIP_PROXY, true);
        spTheSettingsTable.WriteString(SETTING_SIP_PROXY2, "127.0.0.1", true);
        spTheSettingsTable.WriteInt(SETTING_SIP_PROXY2_PORT, proxy.Port());
        spTheSettingsTable.WriteBool(SETTING_ENABLE_BACKUP_SIP_PROXY, true);
        spTheSettingsTable.WriteBool(SETTING_REGISTER, true);
        spTheSettingsTable.WriteBool(SETTING_SHOW_CALL_LENGTH, true);

        BuildAndStart({{"ENGINE_DLL_NAME", "libvoiceengine.so"},
                       {"DIALER_TYPE", dialer},
                       {"FORMAT_CALL", "true"},
                       {"DISPLAY_LAST_CALL_INFO", "TRUE"}});
        // The local call records, connected as the program connects them.
        spCDRListHandler* records = spCDRListHandler::GetInstance();
        ASSERT_TRUE(records->Init(m_frame.get()));
        m_frame->SetCallRecordSink(
            [records](int call_id, const wxString& date, const wxString& location,
                      const wxString& dialed, const wxString& cost, const wxString& duration)
            { records->AddCallCDR(call_id, date, location, dialed, cost, duration); });
        spSignalHub* hub = spSignalHub::GetInstance();
        bool registered = false;
        hub->m_registration_status.connect(
            [&](const wxString&, int status, int, const wxString&)
            { registered = registered || status == QVE_REGISTERED; });
        // Connected after the window's own slots, so these see what the window made of each.
        std::vector<Seen> seen;
        wxString placed;
        const char* status_widget =
            m_frame->IsMinimal() ? "ID_STATIC_DETAIL_CALL_STATUS" : "ID_STATIC_CALL_DURATION";
        hub->m_make_call.connect([&](const wxString&, const wxString&)
                                 { placed = Shown(status_widget); });
        hub->m_call_status.connect(
            [&](int, int status, int, const wxString&, int, const wxString&, const wxString&) {
                seen.push_back(
                    {status, Shown(status_widget), Shown("ID_STATIC_CALL_STARTED_LABEL")});
            });

        Fill("1000", PASSWORD);
        ClickOk();
        const wxString online = spFormat(spGetString("ID_MAIN_FRAME_TITLE_ONLINE"),
                                         spGetString("ID_MAIN_FRAME_TITLE"), "1000");
        ASSERT_TRUE(spPumpUntil(
            [&] { return m_frame->IsShownOnScreen() && m_frame->GetTitle() == online; }, WAIT_MS))
            << proxy.Log();
        EXPECT_EQ(Shown("ID_STATIC_BALANCE"), "EUR 50.00");
        EXPECT_TRUE(spPumpUntil([&] { return registered; }, WAIT_MS)) << proxy.Log();
        PumpIdle();
        Settle();

        // Typed and dialled from the keyboard.
        wxComboBox* box = NumberBox();
        ASSERT_NE(box, nullptr);
        hub->m_set_country_code.emit(code);
        ClickInto(box);
        wxUIActionSimulator sim;
        sim.Text(number.c_str());
        ASSERT_TRUE(spPumpUntil([&] { return box->GetValue() == number; }, 3000));
        sim.Char(WXK_RETURN);

        ASSERT_TRUE(spPumpUntil(
            [&] { return !seen.empty() && seen.back().status == QVE_CALL_STAT_CONNECTED; },
            WAIT_MS))
            << callee.Log();
        EXPECT_EQ(placed, S("ID_STR_CALL_STATUS_DIALING"));
        EXPECT_EQ(Shown("ID_STATIC_CALL_TO"), "+599 9001234");
        EXPECT_EQ(Shown("ID_STATIC_CALLING_DESTINATION"), wxString::FromUTF8("Curaçao"));
        EXPECT_EQ(Shown("ID_STATIC_COST_PER_MINUTE"), "EUR 0.20");
        // The call timer has shown a second.
        spPumpUntil([&] { return Shown("ID_STATIC_CALL_DURATION") != "00:00"; }, WAIT_MS);
        PumpIdle();
        Settle();
        spKeepPicture(spScreenPicture(m_frame.get()), picture);

        ASSERT_TRUE(spPumpUntil([&] { return records->GetCount() == 1; }, WAIT_MS)) << callee.Log();
        EXPECT_EQ(callee.Wait(WAIT_MS), 0) << callee.Log();
        // The engine reports the call's detail (which makes the record) before its end, and the
        // window may handle the one before the other is queued.
        spPumpUntil(
            [&]
            {
                return std::any_of(seen.begin(), seen.end(),
                                   [](const Seen& s) { return s.status == QVE_CALL_STAT_ENDED; });
            },
            WAIT_MS);

        // Trying and the like show nothing of their own; these three do.
        std::vector<Seen> states;
        for (const Seen& s : seen)
            if (s.status == QVE_CALL_STAT_RINGING || s.status == QVE_CALL_STAT_CONNECTED ||
                s.status == QVE_CALL_STAT_ENDED)
                states.push_back(s);
        ASSERT_EQ(states.size(), 3u);
        EXPECT_EQ(states[0].status, QVE_CALL_STAT_RINGING);
        EXPECT_EQ(states[0].status_text, S("ID_STR_CALL_STATUS_RINGING"));
        EXPECT_EQ(states[1].status, QVE_CALL_STAT_CONNECTED);
        EXPECT_EQ(states[1].status_text,
                  m_frame->IsMinimal() ? S("ID_STR_CALL_STATUS_CONNECTED") : wxString("00:00"));
        EXPECT_EQ(states[2].status, QVE_CALL_STAT_ENDED);
        EXPECT_EQ(states[2].started_label, S("ID_STR_CALL_ENDED_LABEL"));
        EXPECT_TRUE(m_frame->IsIdle());
        EXPECT_EQ(Shown("ID_STATIC_BALANCE"), "EUR 49.60");
        const spCDR* record = records->GetItem(1);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_tel_number, code + number);
        EXPECT_EQ(record->m_location, "Curacao");
        EXPECT_EQ(record->m_amount, "EUR 0.40");
        EXPECT_EQ(record->m_duration, "00:02");

        // Quitting keeps the record in the account's file.
        spSignalHub::GetInstance()->m_quit.emit(false);
        const wxString file = spCDRListPath(spSettingString(SETTING_CDR_LIST_FILE, true),
                                            spGlobalSettings::GetInstance()->m_data_dir, "1000");
        wxString saved;
        ASSERT_TRUE(wxFFile(file).ReadAll(&saved)) << spText(file);
        EXPECT_NE(saved.Find(code + number), wxNOT_FOUND) << spText(saved);
        proxy.Stop();
    }
};
} // namespace

TEST_F(EndToEndCallTest, FullDialerCallsThroughTheSecondProxy)
{
    RunCall("full", "call.png");
}

TEST_F(EndToEndCallTest, MinimalDialerCallsThroughTheSecondProxy)
{
    RunCall("minimal", "call_minimal.png");
}

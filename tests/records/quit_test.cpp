// Quitting with a call up: the main window's question decides and the call records agree; the
// call the quit ends is recorded when the engine's end of it comes; the records come back in
// the next run.
#include "app/clock.h"
#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "records/cdr_list_handler.h"
#include "tests/engine/fake_engine.h"
#include "tests/mainframe/frame_fixture.h"
#include "tests/support/test_support.h"

#include <wx/ffile.h>

namespace
{
std::string ReadText(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return std::string(text.utf8_str());
}

class RecordsQuit : public spFrameFixture
{
protected:
    void TearDown() override
    {
        spCDRListHandler::DestroyInstance();
        spFrameFixture::TearDown();
    }

    // The main window of a run with its call records, logged in to the account "sip1000".
    spCDRListHandler* StartAndLogIn()
    {
        spCDRListHandler* list = spCDRListHandler::GetInstance();
        EXPECT_TRUE(list->Init(m_frame.get()));
        m_frame->SetCallRecordSink(
            [list](int call_id, const wxString& date, const wxString& location,
                   const wxString& number, const wxString& cost, const wxString& duration)
            { list->AddCallCDR(call_id, date, location, number, cost, duration); });
        m_frame->StartUp();
        Settle();
        Fill("1000", "4321");
        ClickOk();
        AnswerLogin(1234, "sip1000");
        Settle();
        EXPECT_TRUE(m_frame->IsShown());
        return list;
    }
};
} // namespace

TEST_F(RecordsQuit, NoKeepsTheProgramAndTheCallYesSavesTheRecords)
{
    spSetClock([] { return int64_t{1718884800000}; }); // 20 June 2024, 12:00 GMT
    Build();
    spCDRListHandler* list = StartAndLogIn();
    wxString file = spGlobalSettings::GetInstance()->m_data_dir + "sip1000/cdr_list.xml";
    list->AddCDR("Fri, 14 Jun 2024 15:04:05 GMT", wxString::FromUTF8("Z\xc3\xbcrich"),
                 "41441234567", "0.12", "00:01:05");
    Seam::PutCall(7);
    std::string before = ReadText(file);
    ASSERT_FALSE(before.empty());

    spSignalHub* hub = spSignalHub::GetInstance();
    {
        spMessageBoxRecorder no(wxNO);
        EXPECT_FALSE(hub->m_quit.emit(false));
        EXPECT_FALSE(m_frame->Close(false));
        EXPECT_EQ(no.m_boxes.size(), 2u);
    }
    Settle();
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_FALSE(m_frame->IsQuitting());
    EXPECT_EQ(Seam::CallInSlot(), 7);
    EXPECT_EQ(m_handler->GetCallCount(), 1);
    EXPECT_TRUE(CallsFrom("Hangup").empty());
    EXPECT_EQ(ReadText(file), before) << "the records heard of no quit";

    {
        spMessageBoxRecorder yes(wxYES);
        EXPECT_TRUE(hub->m_quit.emit(false));
        EXPECT_EQ(yes.m_boxes.size(), 1u);
    }
    EXPECT_TRUE(m_frame->IsQuitting());
    EXPECT_NE(ReadText(file).find("Z\xc3\xbcrich"), std::string::npos);
    PumpIdle();
    EXPECT_FALSE(m_frame);

    // The next run finds the account's record.
    Seam::SetCallCount(0);
    spCDRListHandler::DestroyInstance();
    NewFrame();
    list = StartAndLogIn();
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetItem(1)->m_location, wxString::FromUTF8("Z\xc3\xbcrich"));
}

// The quit ends the call on screen and the window waits for the engine's end of it: the call's
// detail (from the far end's answer to BYE) comes after the records were saved, and is saved
// too; the end of the call lets the window go.
TEST_F(RecordsQuit, CallTheQuitEndsIsRecordedWhenItsEndComes)
{
    spSetClock([] { return int64_t{1718884800000}; }); // 20 June 2024, 12:00 GMT
    Build();
    StartAndLogIn();
    const wxString file = spGlobalSettings::GetInstance()->m_data_dir + "sip1000/cdr_list.xml";
    Seam::PutCall(7);
    FrameSeam::SetCallOnScreen(*m_frame, 7);
    fake_engine::ClearCalls();
    {
        spMessageBoxRecorder yes(wxYES);
        EXPECT_TRUE(spSignalHub::GetInstance()->m_quit.emit(false));
    }
    EXPECT_EQ(CallsFrom("Hangup"), std::vector<std::string>{"Hangup 7"});
    ASSERT_TRUE(m_frame) << "the window waits for the end of the call";
    EXPECT_EQ(ReadText(file).find("United Kingdom"), std::string::npos);

    // The engine's end of the call, as its notifications deliver it: the detail, then "ended".
    const spCallDetailInfo detail{7,
                                  "completed",
                                  "sip1000",
                                  1223,
                                  "442071234567",
                                  11,
                                  65,
                                  "cdr-7",
                                  "x",
                                  "USD",
                                  "Thu, 20 Jun 2024 11:59:00 GMT",
                                  "#,##0.00",
                                  "United Kingdom"};
    m_handler->OnCallDetail(QVE_DETAIL_CALL, &detail);
    m_handler->OnCallStatus(7, QVE_CALL_STAT_ENDED, 200, "OK", 0, "", "");
    const std::string saved = ReadText(file);
    EXPECT_NE(saved.find("United Kingdom"), std::string::npos) << saved;
    EXPECT_NE(saved.find("USD 0.11"), std::string::npos) << saved;
    EXPECT_TRUE(spPumpIdleUntil([&] { return !m_frame; }));
}

// A call whose end never comes keeps the window, and so the program, for a bounded time only.
TEST_F(RecordsQuit, CallWhoseEndNeverComesLetsTheWindowGo)
{
    Build();
    StartAndLogIn();
    Seam::PutCall(7);
    FrameSeam::SetCallOnScreen(*m_frame, 7);
    EXPECT_TRUE(spSignalHub::GetInstance()->m_quit.emit(true));
    EXPECT_EQ(CallsFrom("Hangup"), std::vector<std::string>{"Hangup 7"});
    EXPECT_TRUE(spPumpIdleUntil([&] { return !m_frame; }, 20000));
}

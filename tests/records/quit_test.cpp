// Quitting with a call up: the main window's question decides and the call records agree; the
// records come back in the next run.
#include "app/clock.h"
#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "records/cdr_list_handler.h"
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

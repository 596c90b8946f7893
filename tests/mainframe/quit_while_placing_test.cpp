// Quitting while the dial tone plays: the frame outlives the call path that plays it.
#include "app/signal_hub.h"
#include "engine/sound_player.h"
#include "tests/mainframe/frame_fixture.h"

#include <wx/combobox.h>
#include <wx/timer.h>

// The dial tone runs the event loop; a quit in that time must not pull the frame away from
// under the call path.
class QuitWhilePlacingTest : public spFrameFixture
{
};

TEST_F(QuitWhilePlacingTest, FrameOutlivesTheCallPathThatIsPlayingTheDialTone)
{
    BuildAndStart();
    LogIn();
    wxTimer quit;
    quit.Bind(wxEVT_TIMER, [](wxTimerEvent&) { spSignalHub::GetInstance()->m_quit.emit(false); });
    bool alive_after_tone = false;
    {
        spMainFrame::PlacingCall placing(m_frame.get());
        quit.StartOnce(100);
        spSoundPlayer::GetInstance()->PlayAndWait("resource/dialtone.wav", -1);
        alive_after_tone = m_frame && m_frame->IsQuitting();
        EXPECT_FALSE(m_frame->IsShown()) << "everything hides at once";
    }
    EXPECT_TRUE(alive_after_tone);
    EXPECT_TRUE(PumpIdleUntil([this] { return !m_frame; }))
        << "the frame goes once the call path has returned";
}

TEST_F(QuitWhilePlacingTest, QuittingDuringTheDialToneCallsNoOne)
{
    BuildAndStart();
    LogIn();
    wxComboBox* box = NumberBox();
    ASSERT_NE(box, nullptr);
    box->ChangeValue("5551234");
    fake_engine::ClearCalls();
    wxTimer quit;
    quit.Bind(wxEVT_TIMER, [](wxTimerEvent&) { spSignalHub::GetInstance()->m_quit.emit(false); });
    quit.StartOnce(100);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
    enter.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(enter); // returns once the tone has played
    EXPECT_TRUE(m_frame && m_frame->IsQuitting());
    for (const std::string& call : fake_engine::Calls())
        EXPECT_NE(call.rfind("Call ", 0), 0u) << call;
    PumpIdle();
    EXPECT_FALSE(m_frame);
}

// Quitting while the dial tone plays: the frame outlives the call path that plays it.
#include "app/signal_hub.h"
#include "engine/sound_player.h"
#include "tests/mainframe/frame_fixture.h"

#include <wx/timer.h>

// The dial tone runs the event loop; a quit in that time must not pull the frame away from
// under the call path.
class QuitWhilePlacingTest : public spFrameFixture
{
};

TEST_F(QuitWhilePlacingTest, FrameOutlivesTheCallPathThatIsPlayingTheDialTone)
{
    BuildAndStart();
    Fill("1000", "4321");
    ClickOk();
    AnswerLogin();
    Settle();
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
    PumpIdle();
    EXPECT_FALSE(m_frame) << "the frame goes once the call path has returned";
}

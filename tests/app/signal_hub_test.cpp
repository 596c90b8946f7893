// The signal hub: results of m_quit and connections that end with their owner.
#include "app/signal_hub.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
struct Screen : sigc::trackable
{
    int calls = 0;
    bool answer = false;
    bool OnQuit(bool)
    {
        ++calls;
        return answer;
    }
    void OnDialChar(char) { ++calls; }
};
} // namespace

TEST(SignalHub, QuitHappensOnlyWhenEverySlotAgrees)
{
    struct Case
    {
        std::vector<bool> answers; // of the slots, in connection order
        bool quit;
        int slots_run;
    } cases[] = {
        {{}, false, 0},
        {{true}, true, 1},
        {{true, true}, true, 2},
        // The window's "No" stands even though the records, connected last, always agree;
        // the records never hear of a quit that does not happen.
        {{false, true}, false, 1},
        {{true, false}, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.answers));
        spSignalHub* hub = spSignalHub::GetInstance();
        std::vector<Screen> screens(c.answers.size());
        int run = 0;
        for (size_t i = 0; i < screens.size(); ++i)
        {
            screens[i].answer = c.answers[i];
            hub->m_quit.connect(sigc::mem_fun(screens[i], &Screen::OnQuit));
        }
        EXPECT_EQ(hub->m_quit.emit(false), c.quit);
        for (const Screen& screen : screens)
            run += screen.calls;
        EXPECT_EQ(run, c.slots_run);
        spSignalHub::DestroyInstance();
    }
}

TEST(SignalHub, DestroyedScreenIsNoLongerCalledAndNewHubIsEmpty)
{
    spSignalHub* hub = spSignalHub::GetInstance();
    Screen kept;
    {
        Screen gone;
        hub->m_dial_char.connect(sigc::mem_fun(gone, &Screen::OnDialChar));
    }
    hub->m_dial_char.connect(sigc::mem_fun(kept, &Screen::OnDialChar));
    hub->m_dial_char.emit('5');
    EXPECT_EQ(kept.calls, 1);
    hub->m_incoming_call.emit(1, "caller", "name"); // no slot: no effect

    spSignalHub::DestroyInstance();
    spSignalHub::GetInstance()->m_dial_char.emit('6');
    EXPECT_EQ(kept.calls, 1);
    spSignalHub::DestroyInstance();
}

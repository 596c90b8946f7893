// The signal hub: results of m_quit and connections that end with their owner.
#include "app/signal_hub.h"

#include <gtest/gtest.h>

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

TEST(SignalHub, QuitAnswersTheLastSlotAndFalseWithoutSlots)
{
    spSignalHub* hub = spSignalHub::GetInstance();
    EXPECT_FALSE(hub->m_quit.emit(false));
    Screen first, last;
    first.answer = false;
    last.answer = true;
    hub->m_quit.connect(sigc::mem_fun(first, &Screen::OnQuit));
    hub->m_quit.connect(sigc::mem_fun(last, &Screen::OnQuit));
    EXPECT_TRUE(hub->m_quit.emit(true));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(last.calls, 1);
    spSignalHub::DestroyInstance();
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

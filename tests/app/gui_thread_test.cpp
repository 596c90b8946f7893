// Work and events handed to the GUI thread from any thread: run there in order, or dropped with
// an owner that goes first.
#include "app/gui_thread.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>
#include <wx/event.h>
#include <wx/thread.h>

namespace
{
// A private event type, so the handler bound in each test sees only the events posted here.
wxDEFINE_EVENT(TEST_EVT_TEXT, wxCommandEvent);

enum
{
    ITEMS = 200
};
} // namespace

TEST(GuiThread, WorkAndEventsFromAWorkerRunOnTheGuiThreadInOrder)
{
    std::vector<int> ran;
    int off_gui_thread = 0;
    wxEvtHandler target;
    std::vector<wxString> texts;
    target.Bind(TEST_EVT_TEXT,
                [&](wxCommandEvent& event)
                {
                    // This counts every call that runs off the main thread; the test requires the
                    // total to stay 0.
                    off_gui_thread += !wxThread::IsMain();
                    texts.push_back(event.GetString());
                });
    // The worker interleaves work items and events. Both must arrive in the order they were
    // posted, each list counting 0 to ITEMS-1.
    std::thread worker(
        [&]
        {
            for (int i = 0; i < ITEMS; ++i)
            {
                EXPECT_TRUE(spRunOnGuiThread(
                    [&ran, &off_gui_thread, i]
                    {
                        off_gui_thread += !wxThread::IsMain();
                        ran.push_back(i);
                    }));
                wxCommandEvent event(TEST_EVT_TEXT);
                event.SetString(wxString::Format("text %d", i));
                EXPECT_TRUE(spRunOnGuiThread(target, event));
            }
        });
    // Pumping the GUI thread's events is what runs the posted work, so this loop must come before
    // the checks.
    EXPECT_TRUE(spPumpUntil([&] { return ran.size() == ITEMS && texts.size() == ITEMS; }));
    worker.join();
    EXPECT_EQ(0, off_gui_thread);
    // Both sizes bound the loop, so a pump that timed out short does not index past either list.
    for (size_t i = 0; i < ran.size() && i < texts.size(); ++i)
    {
        EXPECT_EQ(int(i), ran[i]);
        EXPECT_EQ(wxString::Format("text %d", int(i)), texts[i]);
    }
}

TEST(GuiThread, WorkAndEventsOfAnOwnerDestroyedFirstAreDropped)
{
    bool ran = false;
    int events = 0;
    auto owner = std::make_unique<wxEvtHandler>();
    owner->Bind(TEST_EVT_TEXT, [&](wxCommandEvent&) { ++events; });
    EXPECT_TRUE(spRunOnGuiThread(*owner, [&] { ran = true; }));
    EXPECT_TRUE(spRunOnGuiThread(*owner, wxCommandEvent(TEST_EVT_TEXT)));
    // The owner is destroyed before any pumping, while its work and event are still queued.
    owner.reset();
    bool marker = false;
    // The marker is posted after the owner's items, and items run in order, so once it has run the
    // dropped ones would already have run.
    EXPECT_TRUE(spRunOnGuiThread([&] { marker = true; }));
    EXPECT_TRUE(spPumpUntil([&] { return marker; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(0, events);
}

TEST(GuiThread, EmptyWorkIsRefused)
{
    wxEvtHandler owner;
    // An empty function is refused both with and without an owner.
    EXPECT_FALSE(spRunOnGuiThread(std::function<void()>()));
    EXPECT_FALSE(spRunOnGuiThread(owner, std::function<void()>()));
}

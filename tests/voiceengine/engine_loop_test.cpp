// The engine thread's command queue: commands run there, and one that cannot be queued is
// reported to its caller instead of being dropped unseen.
#include "voiceengine/engine_loop.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace
{
// The upper bound for waiting on a command the loop accepted. A refused command is not waited for.
const auto WAIT = std::chrono::seconds(20);

// Runs `work` through Run or Post; answers the loop's answer, and whether work ran in time.
struct Outcome
{
    int err;
    bool ran;
};

// The promise is shared so the command can be copied into the queue and still outlive Send if it
// runs late. After an error the future is checked with no wait, so a refused command that ran
// anyway would still count as ran.
Outcome Send(spEngineLoop& loop, bool post, std::thread::id* where)
{
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> done = ran->get_future();
    auto work = [ran, where]
    {
        *where = std::this_thread::get_id();
        ran->set_value();
    };
    const int err = post ? loop.Post(work) : loop.Run(work);
    const bool in_time =
        done.wait_for(err ? std::chrono::seconds(0) : WAIT) == std::future_status::ready;
    return {err, in_time};
}
} // namespace

TEST(EngineLoop, CommandsRunOnTheEngineThreadOnlyWhileItRuns)
{
    enum Stage
    {
        BEFORE_START,
        RUNNING,
        AFTER_STOP
    };
    spEngineLoop loop;
    std::atomic<bool> torn_down{false};
    // Each stage is tried with Run and with Post. The cases are ordered because one loop object
    // goes from stopped to running to stopped.
    const struct Case
    {
        Stage stage;
        bool post;
    } cases[] = {{BEFORE_START, false}, {BEFORE_START, true}, {RUNNING, false},
                 {RUNNING, true},       {AFTER_STOP, false},  {AFTER_STOP, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << (c.post ? ", posted" : ", run"));
        // Start happens once, before the first RUNNING case. The teardown it registers must have
        // run by the time Stop returns.
        if (c.stage == RUNNING && !loop.IsRunning())
        {
            ASSERT_EQ(0, loop.Start([] { return 0; }, [&] { torn_down = true; }));
        }
        if (c.stage == AFTER_STOP && loop.IsRunning())
        {
            ASSERT_EQ(0, loop.Stop(&spEngineLoop::Quit));
            EXPECT_TRUE(torn_down);
        }
        std::thread::id where;
        const Outcome outcome = Send(loop, c.post, &where);
        EXPECT_EQ(c.stage == RUNNING, outcome.err == 0);
        EXPECT_EQ(c.stage == RUNNING, outcome.ran);
        if (outcome.ran)
        {
            // A command that ran must have run on a thread other than the test's own.
            EXPECT_NE(std::this_thread::get_id(), where);
        }
    }
}

TEST(EngineLoop, FailedSetupEndsTheThreadAndRefusesCommands)
{
    spEngineLoop loop;
    bool torn_down = false;
    // Start returns the setup's nonzero result, with the teardown already run and the loop not
    // running.
    EXPECT_EQ(7, loop.Start([] { return 7; }, [&] { torn_down = true; }));
    EXPECT_TRUE(torn_down);
    EXPECT_FALSE(loop.IsRunning());
    std::thread::id where;
    EXPECT_NE(0, Send(loop, false, &where).err);
    EXPECT_NE(0, Send(loop, true, &where).err);
}

TEST(EngineLoop, FullQueueRefusesAPostAndIsWaitedOutByARun)
{
    spEngineLoop loop;
    ASSERT_EQ(0, loop.Start([] { return 0; }, nullptr));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // This first command blocks the engine thread on released, so later posts stay queued.
    ASSERT_EQ(0, loop.Post([released] { released.wait(); }));
    // The engine thread is held: posts fill the queue until it refuses one.
    std::atomic<int> ran{0};
    int posted = 0;
    int err = 0;
    // A refusal is expected as EAGAIN. The cap of a million posts ends the loop even if none is
    // ever refused.
    while (posted < 1000000 && (err = loop.Post([&] { ++ran; })) == 0)
        ++posted;
    EXPECT_EQ(EAGAIN, err);
    std::atomic<int> run_err{-1};
    // Run gets its own thread because it waits for room and for its command to run. Releasing the
    // engine thread lets the queue drain.
    std::thread runner([&] { run_err = loop.Run([&] { ++ran; }); });
    release.set_value();
    runner.join();
    EXPECT_EQ(0, run_err);
    // Every accepted post plus the single Run command must have run; the refused post is not
    // counted.
    EXPECT_EQ(posted + 1, ran);
    EXPECT_EQ(0, loop.Stop(&spEngineLoop::Quit));
}

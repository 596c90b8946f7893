// The engine thread and its command queue.
#include "voiceengine/engine_loop.h"

#include "voiceengine/re_include.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <future>
#include <mutex>
#include <sys/resource.h>

struct spEngineLoop::Command
{
    std::function<void()> work;
    std::promise<void>* done = nullptr; // null: nobody waits
};

namespace
{
// The highest descriptor this process has open; -1 when that cannot be told.
int HighestOpenDescriptor()
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int highest = -1;
    while (const dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
            highest = std::max(highest, std::atoi(entry->d_name));
    }
    closedir(dir);
    return highest;
}

// libre watches descriptors below its table size only, and fills the whole table (some 36
// bytes a descriptor) when it starts. The engine's sockets take the lowest free numbers: the
// table holds what the process has open when the engine starts and room for 1024 more, within
// the open-file limit.
int PollTableSize()
{
    rlimit limit{};
    int most = 4096;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        most = static_cast<int>(limit.rlim_cur < 1024    ? 1024
                                : limit.rlim_cur > 65536 ? 65536
                                                         : limit.rlim_cur);
    const int highest = HighestOpenDescriptor();
    return highest < 0 ? most : std::min(most, highest + 1 + 1024);
}
} // namespace

spEngineLoop::~spEngineLoop()
{
    // A loop that cannot be told to stop is still joinable: std::thread then ends the process
    // rather than leave the thread running on this object's freed state.
    if (m_thread.joinable())
        (void)Stop(&spEngineLoop::Quit);
}

void spEngineLoop::OnCommand(int, void* data, void*)
{
    Command* command = static_cast<Command*>(data);
    if (command->work)
        command->work();
    if (command->done)
        command->done->set_value();
    delete command;
}

int spEngineLoop::Start(const std::function<int()>& setup, std::function<void()> teardown)
{
    if (m_thread.joinable())
        return -1;
    m_teardown = std::move(teardown);
    std::promise<int> started;
    std::future<int> started_result = started.get_future();
    m_thread = std::thread(
        [this, &setup, &started]
        {
            // runs on: engine thread
            int err = re_thread_init();
            if (!err)
                err = fd_setsize(PollTableSize());
            if (!err)
                err = mqueue_alloc(&m_queue, &spEngineLoop::OnCommand, this);
            const int result = err ? -1 : setup();
            if (result != 0)
            {
                if (!err && m_teardown)
                    m_teardown();
                m_queue = static_cast<struct mqueue*>(mem_deref(m_queue));
                re_thread_close();
                started.set_value(result);
                return;
            }
            started.set_value(0);
            re_main(nullptr);
            if (m_teardown)
                m_teardown();
            m_queue = static_cast<struct mqueue*>(mem_deref(m_queue));
            re_thread_close();
        });
    const int result = started_result.get();
    if (result != 0)
        m_thread.join();
    return result;
}

int spEngineLoop::Run(const std::function<void()>& work)
{
    if (IsEngineThread())
    {
        work();
        return 0;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    const int err = Push(new Command{work, &done}, true);
    if (err == 0)
        finished.wait();
    return err;
}

int spEngineLoop::Post(std::function<void()> work)
{
    return Push(new Command{std::move(work), nullptr}, false);
}

int spEngineLoop::Push(Command* command, bool wait_for_room)
{
    if (!m_queue)
    {
        delete command;
        return ENOTCONN;
    }
    int err = mqueue_push(m_queue, 0, command);
    // A full queue (its pipe) only means the engine thread is behind: a caller that waits for
    // its command anyway waits for room as well.
    while (err == EAGAIN && wait_for_room)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        err = mqueue_push(m_queue, 0, command);
    }
    if (err != 0)
        delete command;
    return err;
}

int spEngineLoop::Stop(const std::function<void()>& stop)
{
    if (!m_thread.joinable())
        return 0;
    // Without the stop command the loop would never end: joining would wait for ever.
    const int err = Run(stop);
    if (err == 0)
        m_thread.join();
    return err;
}

void spEngineLoop::Quit()
{
    re_cancel();
}

// The engine thread and its command queue.
#include "voiceengine/engine_loop.h"

#include "voiceengine/re_include.h"

#include <condition_variable>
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
// libre watches file descriptors below its table size only; a program with many open files
// needs a larger table than its default.
int PollTableSize()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 4096;
    return static_cast<int>(limit.rlim_cur < 1024    ? 1024
                            : limit.rlim_cur > 65536 ? 65536
                                                     : limit.rlim_cur);
}
} // namespace

spEngineLoop::~spEngineLoop()
{
    if (m_thread.joinable())
        Stop(&spEngineLoop::Quit);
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

void spEngineLoop::Run(const std::function<void()>& work)
{
    if (IsEngineThread())
    {
        work();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    Command* command = new Command{work, &done};
    if (!m_queue || mqueue_push(m_queue, 0, command) != 0)
    {
        delete command;
        return;
    }
    finished.wait();
}

void spEngineLoop::Post(std::function<void()> work)
{
    Command* command = new Command{std::move(work), nullptr};
    if (!m_queue || mqueue_push(m_queue, 0, command) != 0)
        delete command;
}

void spEngineLoop::Stop(const std::function<void()>& stop)
{
    if (!m_thread.joinable())
        return;
    Run(stop);
    m_thread.join();
}

void spEngineLoop::Quit()
{
    re_cancel();
}

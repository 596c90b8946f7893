// The engine thread: runs libre's loop, takes work from other threads through a command queue.
#pragma once

#include <functional>
#include <thread>

struct mqueue;

class spEngineLoop
{
public:
    spEngineLoop() = default;
    spEngineLoop(const spEngineLoop&) = delete;
    spEngineLoop& operator=(const spEngineLoop&) = delete;
    ~spEngineLoop();

    // Starts the thread and runs `setup` on it before the loop; answers setup's result.
    // When setup (or the loop's own start) fails, `teardown` has run and the thread has ended.
    int Start(const std::function<int()>& setup, std::function<void()> teardown);

    // Runs `work` on the engine thread and waits until it has run (at once when called there).
    // Callers make sure the loop is running (the engine's state lock). A full queue is waited
    // out. Answers 0, or the error (an errno value) when the command could not be queued:
    // `work` has not run and never will.
    [[nodiscard]] int Run(const std::function<void()>& work);

    // Queues `work` for the engine thread without waiting. Answers 0, or the error (an errno
    // value; EAGAIN while the queue is full) when the command could not be queued: `work`
    // never runs.
    [[nodiscard]] int Post(std::function<void()> work);

    // Runs `stop` on the engine thread, which must end the loop by calling Quit() there
    // (at once or later); then `teardown` runs there and the thread is joined. Answers 0, or
    // the error when `stop` could not be queued: the loop then still runs.
    [[nodiscard]] int Stop(const std::function<void()>& stop);

    // Ends the loop after the current handler. runs on: engine thread
    static void Quit();

    bool IsEngineThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
    bool IsRunning() const { return m_thread.joinable(); }

private:
    struct Command;
    static void OnCommand(int id, void* data, void* arg); // runs on: engine thread
    // Hands `command` to the queue, or deletes it and answers the error; while the queue is
    // full, waits for room or answers EAGAIN at once.
    int Push(Command* command, bool wait_for_room);

    std::thread m_thread;
    struct mqueue* m_queue = nullptr; // created and freed on the engine thread
    std::function<void()> m_teardown;
};

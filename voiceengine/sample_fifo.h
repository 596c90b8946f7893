// A locked queue of 16-bit samples between two threads (the engine thread and the sound
// server's thread), with a jitter reserve: reading gives silence until `prefill` samples have
// gathered, and again after the queue ran dry; past `capacity` the oldest samples go.
// A reserve that stays larger than needed is only delay: when the queue has not come down to
// `prefill` plus `slack` samples within `trim_window` samples read, the surplus is dropped
// (0: never).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

class spSampleFifo
{
public:
    spSampleFifo(size_t prefill, size_t capacity, size_t slack = 0, size_t trim_window = 0)
        : m_prefill(prefill), m_capacity(capacity), m_slack(slack), m_trim_window(trim_window)
    {
    }

    void Write(const int16_t* samples, size_t count);
    // Fills `count` samples: queued ones, or silence while the reserve builds up.
    // Answers how many came from the queue.
    size_t Read(int16_t* samples, size_t count);
    // Drops what is queued; the reserve builds up again.
    void Clear();
    size_t Size() const;

private:
    void TrimStanding(size_t count); // m_mutex held

    mutable std::mutex m_mutex; // guards every member below
    std::deque<int16_t> m_samples;
    size_t m_prefill;
    size_t m_capacity;
    size_t m_slack;
    size_t m_trim_window;
    bool m_filling = true;
    size_t m_read_in_window = 0;
    size_t m_lowest = SIZE_MAX; // the smallest size after a read in this window
};

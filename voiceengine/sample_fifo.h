// A locked queue of 16-bit samples between two threads (the engine thread and the sound
// server's thread), with a jitter reserve: reading gives silence until `prefill` samples have
// gathered, and again after the queue ran dry; past `capacity` the oldest samples go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

class spSampleFifo
{
public:
    spSampleFifo(size_t prefill, size_t capacity) : m_prefill(prefill), m_capacity(capacity) {}

    void Write(const int16_t* samples, size_t count);
    // Fills `count` samples: queued ones, or silence while the reserve builds up.
    // Answers how many came from the queue.
    size_t Read(int16_t* samples, size_t count);
    // Drops what is queued; the reserve builds up again.
    void Clear();
    size_t Size() const;

private:
    mutable std::mutex m_mutex; // guards every member below
    std::deque<int16_t> m_samples;
    size_t m_prefill;
    size_t m_capacity;
    bool m_filling = true;
};

// The sample queue between the engine and the sound server.
#include "voiceengine/sample_fifo.h"

#include <algorithm>

void spSampleFifo::Write(const int16_t* samples, size_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_samples.insert(m_samples.end(), samples, samples + count);
    // When a write pushes the queue past `m_capacity`, the oldest samples are erased so that
    // exactly `m_capacity` remain. For example, capacity 800 with 700 queued and 200 written gives
    // 900, so the first 100 go.
    if (m_samples.size() > m_capacity)
        m_samples.erase(m_samples.begin(),
                        m_samples.begin() + static_cast<long>(m_samples.size() - m_capacity));
}

size_t spSampleFifo::Read(int16_t* samples, size_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // While filling, a read needs at least the larger of `m_prefill` and `count`. With prefill 480
    // and reads of 160, every read gives silence and answers 0 until 480 samples are queued. After
    // that one full read ends the filling.
    if (m_filling && m_samples.size() < std::max(m_prefill, count))
    {
        std::fill(samples, samples + count, 0);
        return 0;
    }
    m_filling = false;
    const size_t taken = std::min(count, m_samples.size());
    std::copy(m_samples.begin(), m_samples.begin() + static_cast<long>(taken), samples);
    m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<long>(taken));
    std::fill(samples + taken, samples + count, 0);
    if (taken < count) // ran dry: gather the reserve again
    {
        m_filling = true;
        // A lowest size of 0 keeps the window that was running when the queue ran dry from
        // trimming anything. The window then ends and resets as usual.
        m_lowest = 0;
    }
    else
        TrimStanding(count);
    return taken;
}

void spSampleFifo::TrimStanding(size_t count)
{
    if (!m_trim_window)
        return;
    // `m_lowest` keeps the smallest size seen after a full read in the current window.
    m_lowest = std::min(m_lowest, m_samples.size());
    m_read_in_window += count;
    if (m_read_in_window < m_trim_window)
        return;
    // The surplus is dropped only if the queue never came down to `m_prefill` plus `m_slack` in
    // the window. The cut brings the lowest level back to `m_prefill`: with prefill 480, slack 160
    // and lowest 1000, the 520 oldest samples go.
    if (m_lowest > m_prefill + m_slack)
        m_samples.erase(m_samples.begin(),
                        m_samples.begin() + static_cast<long>(m_lowest - m_prefill));
    m_read_in_window = 0;
    m_lowest = SIZE_MAX;
}

void spSampleFifo::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_samples.clear();
    // After a clear, reads give silence again until the reserve has gathered.
    m_filling = true;
    m_read_in_window = 0;
    m_lowest = SIZE_MAX;
}

size_t spSampleFifo::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_samples.size();
}

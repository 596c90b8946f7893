// The one object of a class of the audio layer, made on first use and ended only on request.
#pragma once

#include <atomic>
#include <mutex>

// Holds the object: a library that holds the audio layer ends it as it is unloaded; a use after
// that makes a new one.
template <typename T> class spLayerInstance
{
public:
    // The object, made by make() when there is none.
    template <typename Maker> T* Get(Maker make)
    {
        T* object = m_object.load(std::memory_order_acquire);
        if (object)
            return object;
        std::lock_guard<std::mutex> guard(m_mutex);
        object = m_object.load(std::memory_order_relaxed);
        if (!object)
        {
            object = make();
            m_object.store(object, std::memory_order_release);
        }
        return object;
    }

    // When there is an object, hands it to end(), which deletes it, and forgets it. Only while
    // nothing else uses it; end() may still Get it.
    template <typename Ender> void End(Ender end)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (T* object = m_object.load(std::memory_order_relaxed))
        {
            end(object);
            m_object.store(nullptr, std::memory_order_release);
        }
    }

private:
    std::atomic<T*> m_object{nullptr};
    std::mutex m_mutex;
};

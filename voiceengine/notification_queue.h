// The engine's notifications on their way to the listeners: queued by the engine thread,
// announced through the wake-up callback, delivered by ProcessEvents on the caller's thread.
#pragma once

#include "engine/engine_contract.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// One notification: calls one listener operation with records it owns.
using spNotification = std::function<void(spEngineListener&)>;

class spNotificationQueue
{
public:
    enum
    {
        MAX_LISTENERS = 8
    };

    // The callback to call when notifications wait; null stops the calls.
    void SetWakeup(QVE_WakeupCallback wakeup);

    // Queues a notification; calls the wake-up callback when the queue was announced empty.
    // runs on: engine thread
    void Push(spNotification notification);

    // Delivers every waiting notification, in order, to every listener, on the calling thread.
    // A call from inside a listener returns at once; the outer delivery takes what came.
    void Deliver();

    // QVE_SUCCESS, QVE_ERR_TOO_MANY_LISTENERS, or QVE_EER_LISTENER_NOT_FOUND.
    int AddListener(spEngineListener* listener);
    // Once this returns, the listener receives nothing more; a delivery on another thread is
    // waited for.
    int RemoveListener(spEngineListener* listener);

    // Drops every waiting notification and every listener; a delivery under way on another
    // thread ends after its current notification.
    void Clear();

private:
    bool PopFront(spNotification& out);
    bool IsListening(spEngineListener* listener);

    std::mutex m_mutex; // guards m_queue, m_listeners, m_wakeup, m_announced
    std::deque<spNotification> m_queue;
    std::vector<spEngineListener*> m_listeners;
    QVE_WakeupCallback m_wakeup = nullptr;
    bool m_announced = false; // a wake-up was called and its delivery has not emptied the queue

    std::recursive_mutex m_delivery_mutex; // held while a notification is being delivered
    std::atomic<std::thread::id> m_delivering{};
};

// Notifications from the engine thread to the listeners on the program's thread.
#include "voiceengine/notification_queue.h"

#include <algorithm>

void spNotificationQueue::SetWakeup(QVE_WakeupCallback wakeup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wakeup = wakeup;
    // Clearing the flag lets the next Push call the new callback, even when the old one was
    // already called.
    m_announced = false;
}

void spNotificationQueue::Push(spNotification notification)
{
    QVE_WakeupCallback wakeup = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(notification));
        // Only the first push after the queue was drained calls the wake-up: three pushes in a row
        // give one call.
        if (!m_announced && m_wakeup)
        {
            m_announced = true;
            wakeup = m_wakeup;
        }
    }
    // The callback runs outside m_mutex, so it may call back into this queue without deadlock.
    if (wakeup)
        wakeup();
}

bool spNotificationQueue::PopFront(spNotification& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty())
    {
        // Draining to empty re-arms the wake-up for the next Push.
        m_announced = false;
        return false;
    }
    out = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

bool spNotificationQueue::IsListening(spEngineListener* listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void spNotificationQueue::Deliver()
{
    // A listener that calls Deliver from inside a notification returns here; the outer loop then
    // takes what was queued.
    if (m_delivering.load() == std::this_thread::get_id())
        return;
    // A delivery on another thread is waited for; RemoveListener takes the same lock.
    std::lock_guard<std::recursive_mutex> delivery(m_delivery_mutex);
    m_delivering = std::this_thread::get_id();
    spNotification notification;
    while (PopFront(notification))
    {
        std::vector<spEngineListener*> listeners;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The list is copied, so listeners may add or remove listeners while they are being
            // called.
            listeners = m_listeners;
        }
        for (spEngineListener* listener : listeners)
            if (IsListening(listener)) // a listener may remove another one
                notification(*listener);
    }
    m_delivering = std::thread::id();
}

int spNotificationQueue::AddListener(spEngineListener* listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Adding the same listener twice succeeds without a second entry, so it is notified once.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return QVE_SUCCESS;
    if (m_listeners.size() >= MAX_LISTENERS)
        return QVE_ERR_TOO_MANY_LISTENERS;
    m_listeners.push_back(listener);
    return QVE_SUCCESS;
}

int spNotificationQueue::RemoveListener(spEngineListener* listener)
{
    // The delivery lock is taken first, so a delivery on another thread ends before the listener
    // is removed. It is recursive, so a listener may remove itself from inside Deliver.
    std::lock_guard<std::recursive_mutex> delivery(m_delivery_mutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return QVE_EER_LISTENER_NOT_FOUND;
    m_listeners.erase(it);
    return QVE_SUCCESS;
}

void spNotificationQueue::Clear()
{
    // Not the delivery lock: a listener may be inside an entry that waits for the caller.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_listeners.clear();
    // With the queue empty, the next Push announces itself through the wake-up again.
    m_announced = false;
}

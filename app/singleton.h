// The process-wide objects' one way of coming and going: built on first use, destroyed on request.
#pragma once

#include <atomic>

// Derive as `class spThing : public spSingleton<spThing>` and befriend spSingleton<spThing> when
// the constructor or destructor is private.
template <class T> class spSingleton
{
public:
    // The object, built on the first call. GUI thread only.
    static T* GetInstance()
    {
        T* instance = ms_instance.load();
        if (!instance)
        {
            instance = new T;
            ms_instance.store(instance);
        }
        return instance;
    }

    // Destroys the object; a later GetInstance builds a fresh one.
    static void DestroyInstance() { delete ms_instance.exchange(nullptr); }

protected:
    // The object when it exists, without building it; safe on any thread.
    static T* ExistingInstance() { return ms_instance.load(); }

private:
    static inline std::atomic<T*> ms_instance{nullptr};
};

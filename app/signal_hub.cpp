// The signal hub singleton.
#include "app/signal_hub.h"

spSignalHub* spSignalHub::ms_instance = nullptr;

spSignalHub* spSignalHub::GetInstance()
{
    // Built on first use; each later call returns the same hub.
    if (!ms_instance)
        ms_instance = new spSignalHub;
    return ms_instance;
}

void spSignalHub::DestroyInstance()
{
    delete ms_instance;
    // Cleared so that a later GetInstance builds a fresh, empty hub.
    ms_instance = nullptr;
}

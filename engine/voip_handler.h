// Everything the program asks of the voice engine (placeholder until the engine binding lands).
#pragma once

#include <wx/event.h>

class spVoipHandler : public wxEvtHandler
{
public:
    static spVoipHandler* GetInstance();
    static void DestroyInstance();

    // Loads and starts the voice engine with the user's settings.
    bool InitEngine();
    // Ends the call, the registration and the engine.
    void Shutdown();

private:
    spVoipHandler() = default;
    static spVoipHandler* ms_instance;
};

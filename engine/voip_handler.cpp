// Voice engine handler (placeholder: the engine starts and stops without doing anything).
#include "engine/voip_handler.h"

spVoipHandler* spVoipHandler::ms_instance = nullptr;

spVoipHandler* spVoipHandler::GetInstance()
{
    if (!ms_instance)
        ms_instance = new spVoipHandler;
    return ms_instance;
}

void spVoipHandler::DestroyInstance()
{
    delete ms_instance;
    ms_instance = nullptr;
}

bool spVoipHandler::InitEngine() { return true; }
void spVoipHandler::Shutdown() {}

// Call records (placeholder: keeps nothing yet).
#include "records/cdr_list_handler.h"

spCDRListHandler* spCDRListHandler::ms_instance = nullptr;

spCDRListHandler* spCDRListHandler::GetInstance()
{
    if (!ms_instance)
        ms_instance = new spCDRListHandler;
    return ms_instance;
}

void spCDRListHandler::DestroyInstance()
{
    delete ms_instance;
    ms_instance = nullptr;
}

bool spCDRListHandler::Init(spMainFrame*)
{
    return true;
}

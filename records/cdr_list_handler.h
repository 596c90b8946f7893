// The local call-detail records of the account that is online (placeholder).
#pragma once

#include <sigc++/trackable.h>

class spMainFrame;

class spCDRListHandler : public sigc::trackable
{
public:
    static spCDRListHandler* GetInstance();
    static void DestroyInstance();
    // Connects the handler to the hub; answers true when it is ready.
    bool Init(spMainFrame* frame);

private:
    spCDRListHandler() = default;
    static spCDRListHandler* ms_instance;
};

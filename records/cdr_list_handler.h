// The local call-detail records of the account that is online (placeholder).
#pragma once

#include "app/singleton.h"

#include <sigc++/trackable.h>

class spMainFrame;

class spCDRListHandler : public spSingleton<spCDRListHandler>, public sigc::trackable
{
public:
    // Connects the handler to the hub; answers true when it is ready.
    bool Init(spMainFrame* frame);

private:
    friend class spSingleton<spCDRListHandler>;
    spCDRListHandler() = default;
};

// A call put on the main window's screen without placing one, for its tests.
#pragma once

#include "mainframe/main_frame.h"

class spMainFrameTestSeam
{
public:
    // The call the window follows, as placing it leaves it (-1: none).
    static void SetCallOnScreen(spMainFrame& frame, int call_id) { frame.m_call_id = call_id; }
};

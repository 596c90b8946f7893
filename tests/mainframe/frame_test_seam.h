// What the main window bound and switched on, and a call put on its screen, for its tests.
#pragma once

#include "mainframe/main_frame.h"

#include <wx/panel.h>

class spMainFrameTestSeam
{
public:
    static bool ShowsTechDetails(const spMainFrame& frame) { return frame.m_profile.tech_details; }
    static bool FormatsCalls(const spMainFrame& frame) { return frame.m_profile.format_call; }
    static bool LoginReopened(const spMainFrame& frame) { return frame.m_login_reopened; }
    static bool EndCallFaceLoaded(const spMainFrame& frame) { return frame.m_bmp_end_up.IsOk(); }

    static spBitmapButton* DialButton(const spMainFrame& frame) { return frame.m_dial_button; }
    static spBitmapButton* CallHistoryButton(const spMainFrame& frame)
    {
        return frame.m_call_history_button;
    }
    // The faces the buttons take: dial, end call, call history.
    static const wxBitmap& DialFace(const spMainFrame& frame) { return frame.m_bmp_dial_up; }
    static const wxBitmap& EndCallFace(const spMainFrame& frame) { return frame.m_bmp_end_up; }
    static const wxBitmap& CallHistoryFace(const spMainFrame& frame)
    {
        return frame.m_bmp_call_history;
    }
    static bool CallTimerRunning(const spMainFrame& frame)
    {
        return frame.m_call_timer.IsRunning();
    }
    static wxWindow* Balance(const spMainFrame& frame) { return frame.m_balance; }
    static wxWindow* AccountNumber(const spMainFrame& frame) { return frame.m_account_number; }
    static wxWindow* CallDetailsPanel(const spMainFrame& frame)
    {
        return frame.m_call_details_panel;
    }

    // The call the window follows, as placing it leaves it (-1: none).
    static void SetCallOnScreen(spMainFrame& frame, int call_id) { frame.m_call_id = call_id; }
};

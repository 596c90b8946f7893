// The program's own event types: how other threads and deferred work reach the GUI thread.
#pragma once

#include <wx/event.h>

// Posted with spRunOnGuiThread (app/gui_thread.h) so that the handler runs on the GUI thread.
wxDECLARE_EVENT(spEVT_COMBO_SELECTED_DEFERRED, wxCommandEvent);
wxDECLARE_EVENT(spEVT_SHOW_MESSAGE, wxCommandEvent);
wxDECLARE_EVENT(spEVT_ENGINE_WAKEUP, wxCommandEvent);
wxDECLARE_EVENT(spEVT_PROXY_RESULT, wxCommandEvent);
wxDECLARE_EVENT(spEVT_HISTORY_DOWNLOADED, wxCommandEvent);
wxDECLARE_EVENT(spEVT_HISTORY_DOWNLOAD_FAILED, wxCommandEvent);
wxDECLARE_EVENT(spEVT_SOUND_FINISHED, wxCommandEvent);
// A change of the sound server's devices (our audio layer's subscription).
wxDECLARE_EVENT(spEVT_AUDIO_DEVICES_CHANGED, wxCommandEvent);

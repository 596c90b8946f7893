// Allocation of the program's own event types.
#include "app/app_events.h"

// Each line gives a type declared in app_events.h its single definition, with a fresh event type
// id taken from wxNewEventType when statics are initialised.
wxDEFINE_EVENT(spEVT_COMBO_SELECTED_DEFERRED, wxCommandEvent);
wxDEFINE_EVENT(spEVT_SHOW_MESSAGE, wxCommandEvent);
wxDEFINE_EVENT(spEVT_ENGINE_WAKEUP, wxCommandEvent);
wxDEFINE_EVENT(spEVT_PROXY_RESULT, wxCommandEvent);
wxDEFINE_EVENT(spEVT_HISTORY_DOWNLOADED, wxCommandEvent);
wxDEFINE_EVENT(spEVT_HISTORY_DOWNLOAD_FAILED, wxCommandEvent);
wxDEFINE_EVENT(spEVT_SOUND_FINISHED, wxCommandEvent);
wxDEFINE_EVENT(spEVT_AUDIO_DEVICES_CHANGED, wxCommandEvent);

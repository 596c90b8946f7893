// Ending a toolkit dialog that runs the desktop's own modal loop (the native message box).
#pragma once

class wxWindow;

// Ends the modal run of dialog, shown by the desktop's own dialog, as its Cancel would; nothing
// when dialog is not such a dialog or not on the screen.
void spCancelNativeDialog(wxWindow* dialog);

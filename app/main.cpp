// The program's entry.
#include "app/gui.h"

wxIMPLEMENT_APP(GUI);

// Where a panel draws its background picture.
#pragma once

#include <wx/gdicmn.h>

// The picture's top-left corner in a client area: in a direction where the client is larger,
// centred (wxALIGN_CENTER_HORIZONTAL / wxALIGN_CENTER_VERTICAL, tested first, halves rounded
// toward zero) or at the far edge (wxALIGN_RIGHT / wxALIGN_BOTTOM), else at 0; at 0 in a
// direction where the picture is not smaller.
wxPoint spPictureOffset(const wxSize& client, const wxSize& picture, long align);

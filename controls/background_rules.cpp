// Placement of a panel's background picture.
#include "controls/background_rules.h"

namespace
{
int Offset(int client, int picture, bool centre, bool far_edge)
{
    // Where the picture is as large as the client or larger, it starts at 0 and is cut off at the
    // far edge.
    if (client <= picture)
        return 0;
    if (centre)
        return (client - picture) / 2;
    return far_edge ? client - picture : 0;
}
} // namespace

wxPoint spPictureOffset(const wxSize& client, const wxSize& picture, long align)
{
    // Centring is tested before the far edge, so centre together with right still centres.
    return wxPoint(
        Offset(client.x, picture.x, align & wxALIGN_CENTER_HORIZONTAL, align & wxALIGN_RIGHT),
        Offset(client.y, picture.y, align & wxALIGN_CENTER_VERTICAL, align & wxALIGN_BOTTOM));
}

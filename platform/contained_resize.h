// Size changes of a window's children kept inside it, away from the top-level window.
#pragma once

class wxWindow;

// From now on a child of parent that asks for a new size (a label whose text changed, a child
// shown or hidden) is measured and placed again within parent alone. Without this the toolkit
// takes every such request up to the top-level window, which measures its whole content and
// asks the X server about its screen and work area before it finds that nothing outside
// parent moves: a label rewritten every second costs that every second. The program places
// its children itself and sizes parent from outside, so nothing outside parent follows from
// a child's request. Null or a window without children's container: nothing changes.
void spContainChildResizes(wxWindow* parent);

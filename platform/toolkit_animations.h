// The toolkit's own animations of its native widgets, switched off for the program.
#pragma once

// The toolkit fades its widgets from one look to the next (a window that gains the focus
// fades from its inactive colours, a focused field fades its frame in): some 25 frames in the
// 400 ms after a window shows, drawn while nobody can tell them from a plain change. With
// this the widgets take their new look at once. Call once, after the toolkit has started.
void spSkipToolkitAnimations();

// The Enter key pressed and released on the X server (XTest), each sent at once.
#pragma once

void spPressEnter();
void spReleaseEnter();

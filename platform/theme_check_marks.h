// Check and radio marks of the toolkit's built-in theme drawn from its pre-rendered pictures.
#pragma once

// The built-in theme draws check and radio marks from vector pictures first, which loads a
// vector renderer of several megabytes the first time a box shows checked. The same theme
// ships each mark pre-rendered as well; this makes it use those at scale 1, while the
// built-in theme is the one in use. Call once, after the toolkit has started.
void spUsePrerenderedCheckMarks();

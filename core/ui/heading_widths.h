// Every grid column at least as wide as its heading: a heading is never cut
// or elided. A column narrower than its heading is widened when its grid is
// shown and whenever the headings or the columns change; a column the user
// narrows by hand stays as he left it, and a column the grid stretches or
// sizes to its contents keeps that rule.
#pragma once

namespace core {

// Watches the program's grids (once; showWindow calls it).
void keepHeadingsWhole();

}  // namespace core

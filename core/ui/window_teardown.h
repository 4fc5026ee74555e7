// A window's slots never run on its half-destroyed self. A window deleted
// while it is shown (not closed first) is hidden and loses the focus inside
// the destructors of QDialog and QWidget, after its own class's members are
// gone: an edit left then emits editingFinished into the window's lambdas,
// the application's focusChanged reaches its slots, and its lists' current
// rows move as their controls go. From the first event of that end (its
// dynamic type fallen back to QDialog or QWidget), or at the latest when it
// announces its destruction, nothing inside the window emits any more and the
// application's signals no longer reach it.
#pragma once

namespace core {

// Watches every window shown from now on: top-level windows and the work
// area's children (once per application; the program and the window tests
// install it at start).
void guardWindowTeardowns();

}  // namespace core

// A click on a check box toggles it from the state the user saw. The press
// moves the focus first: the field left runs its exit rule, which may set
// the box (a contract kind that is periodic ticks "Periodinis"); the click
// then toggled the box back and was lost. The box is put back as it was seen
// before the press goes on, so the click gives what the user aimed at and
// the box's handlers hear it.
#pragma once

namespace core {

// Watches the program's check boxes (once; showWindow calls it).
void keepBoxClicksAsSeen();

}  // namespace core

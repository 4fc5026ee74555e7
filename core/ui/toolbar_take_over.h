// The record toolbar as the production, low-value-asset and fixed-asset
// windows drive it (the frame's, so windows of any subsystem may use it): they set the six buttons directly and take the buttons
// over with handlers of their own instead of binding the record menu.
//
// A take-over is kept per window: a pressed button runs the handlers of the
// window that took the buttons over when that window is the current MDI
// child (a window outside the MDI area counts whenever it holds them, the
// latest first), and otherwise does what the button does without a
// take-over. So closing one of two such windows leaves the other its
// buttons, in either order, and a window that is gone is never called.
#pragma once

#include "core/ui/record_toolbar.h"

class QWidget;

namespace core {

// Flags in the order Gerai, Naujas, Kopija, Nutraukti, Pašalinti,
// Spausdinti: the six buttons are disabled, then each whose flag is 1 is
// enabled. The record menu items are left as they are.
void EnableToolbarButtons(int gerai, int naujas, int kopija, int nutraukti, int pasalinti,
                          int spausdinti);
// "Gerai" on or off (only when its state differs).
void EnableOkButton();
void DisableOkButton();
// The caller's changed flag set and "Gerai" enabled, or cleared and disabled.
void SetDocumentModified(bool &modified);
void SetDocumentSaved(bool &modified);

// A window's own handlers of the six buttons; an empty one makes its button
// do nothing while the window holds the buttons.
struct ToolbarButtonHandlers {
    RecordHandler Gerai;
    RecordHandler Naujas;
    RecordHandler Kopija;
    RecordHandler Nutraukti;
    RecordHandler Pasalinti;
    RecordHandler Spausdinti;
};

// The window takes the buttons over with its handlers (a second call
// replaces its earlier ones). The buttons act as before once it gives them
// back or is gone.
void SaveToolbarHandlers(QWidget *window, const ToolbarButtonHandlers &own);
// The window gives the buttons back (when it closes); the take-overs of
// other windows stay.
void RestoreToolbarHandlers(QWidget *window);
// True while the window holds a take-over.
bool holdsToolbarButtons(const QWidget *window);

}  // namespace core

/*
 * Lets a window take over the record toolbar's buttons and switches those buttons on and off.
 * SaveToolbarHandlers puts the window and its handlers in a shared list and hooks takenOverHandler
 * into the toolbar; asked for an action, that function searches the list from the latest entry
 * back for one that fits the current child window. RestoreToolbarHandlers takes the window out
 * again. Without a toolbar the button functions do nothing, but the list is still kept.
 */
#include "core/ui/toolbar_take_over.h"

#include "core/ui/mdi_area.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <utility>
#include <vector>

namespace core {
namespace {

struct TakeOver {
    // Becomes null when the window is destroyed, which is how entries never given back are found
    // and dropped.
    QPointer<QWidget> window;
    ToolbarButtonHandlers handlers;
};

// In the order taken, the latest last.
std::vector<TakeOver> &takeOvers() {
    static std::vector<TakeOver> list;
    return list;
}

void dropGoneWindows() {
    std::vector<TakeOver> &list = takeOvers();
    std::erase_if(list, [](const TakeOver &t) { return t.window.isNull(); });
}

const RecordHandler &handlerFor(const ToolbarButtonHandlers &h, RecordAction a) {
    // The function returns a reference, so the "no handler" case needs an object that outlives the
    // call.
    static const RecordHandler none;
    switch (a) {
    case ActionGerai: return h.Gerai;
    case ActionNaujas: return h.Naujas;
    case ActionKopija: return h.Kopija;
    case ActionNutraukti: return h.Nutraukti;
    case ActionPasalinti: return h.Pasalinti;
    case ActionSpausdinti: return h.Spausdinti;
    default: return none;
    }
}

// The handler of the window holding the buttons for the current child.
RecordHandler takenOverHandler(RecordAction a) {
    dropGoneWindows();
    RecordToolbar *toolbar = RecordToolbar::instance();
    QMdiArea *area = toolbar ? toolbar->area() : nullptr;
    QMdiSubWindow *current = area ? area->currentSubWindow() : nullptr;
    const std::vector<TakeOver> &list = takeOvers();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        QMdiSubWindow *sub = enclosingSubWindow(it->window);
        // A window with no enclosing child window fits whichever child is current. Otherwise, with
        // A in child 1 and B, taken later, in child 2, B is passed over while child 1 is current
        // and A answers.
        if (sub && sub != current) continue;
        // Copies, because the list may change before the result is called, and the window may be
        // gone by then.
        const QPointer<QWidget> window = it->window;
        const RecordHandler own = handlerFor(it->handlers, a);
        // A window without a handler for this action still gives a callable one that does nothing;
        // the empty one below means that no entry fits.
        return [window, own] {
            if (window && own) own();
        };
    }
    return RecordHandler();
}

QPushButton *toolbarButton(RecordAction a) {
    RecordToolbar *toolbar = RecordToolbar::instance();
    return toolbar ? toolbar->button(a) : nullptr;
}

void setToolbarButton(RecordAction a, bool on) {
    if (QPushButton *b = toolbarButton(a)) b->setEnabled(on);
}

}  // namespace

void EnableToolbarButtons(int gerai, int naujas, int kopija, int nutraukti, int pasalinti,
                          int spausdinti) {
    const std::pair<RecordAction, int> flags[] = {
        {ActionGerai, gerai},         {ActionNaujas, naujas},       {ActionKopija, kopija},
        {ActionNutraukti, nutraukti}, {ActionPasalinti, pasalinti}, {ActionSpausdinti, spausdinti},
    };
    for (const auto &f : flags) setToolbarButton(f.first, false);
    // Only the value 1 switches a button on; 0, 2 or -1 leave it off after the first pass.
    for (const auto &f : flags)
        if (f.second == 1) setToolbarButton(f.first, true);
}

void EnableOkButton() {
    QPushButton *b = toolbarButton(ActionGerai);
    if (b && !b->isEnabled()) b->setEnabled(true);
}

void DisableOkButton() {
    QPushButton *b = toolbarButton(ActionGerai);
    if (b && b->isEnabled()) b->setEnabled(false);
}

// Sets the caller's own flag and the button together, so the two agree; SetDocumentSaved is the
// reverse.
void SetDocumentModified(bool &modified) {
    modified = true;
    EnableOkButton();
}

void SetDocumentSaved(bool &modified) {
    modified = false;
    DisableOkButton();
}

void SaveToolbarHandlers(QWidget *window, const ToolbarButtonHandlers &own) {
    if (!window) return;
    // A window has one entry at most, and taking the buttons again makes it the latest: A, B
    // becomes B, A.
    RestoreToolbarHandlers(window);
    takeOvers().push_back({window, own});
    // Set at each take-over, so a toolbar created after an earlier one is hooked too. It stays set
    // when the list empties, and takenOverHandler then gives an empty handler.
    if (RecordToolbar *toolbar = RecordToolbar::instance()) toolbar->buttonTakeOver = takenOverHandler;
}

void RestoreToolbarHandlers(QWidget *window) {
    // Clears entries of destroyed windows as well, so a null window removes just those.
    std::erase_if(takeOvers(), [window](const TakeOver &t) { return t.window.isNull() || t.window == window; });
}

bool holdsToolbarButtons(const QWidget *window) {
    for (const TakeOver &t : takeOvers())
        if (t.window && t.window == window) return true;
    return false;
}

}  // namespace core

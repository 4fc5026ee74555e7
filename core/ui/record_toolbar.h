// The one record toolbar and "Į&rašas" menu of the program. They act on the
// active document window: the window binds its own routines to the eight
// record actions when it becomes active, says which are available, and gives
// the main window's own handlers back when it is deactivated or closed.
// Arguments always come in the order of RecordAction.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;

namespace core {

enum RecordAction {
    ActionGerai = 0,
    ActionNaujas,
    ActionKopija,
    ActionPasalinti,
    ActionSpausdinti,
    ActionAnkstesnis,
    ActionKitas,
    ActionNutraukti,
    RecordActionCount
};

using RecordHandler = std::function<void()>;
// Eight handlers in RecordAction order; an empty one makes its item do nothing.
using RecordMenuHandlers = std::array<RecordHandler, RecordActionCount>;
// Eight bytes in RecordAction order; exactly 1 enables.
using ToolbarState = std::array<int, RecordActionCount>;

// What a document, list or report window implements to be served by the
// toolbar. On activation the toolbar binds the actions the window offers to
// its routines and applies toolbarState(); on deactivation it restores the
// main window's handlers; on close it switches the toolbar off when the
// window was the last one. While working the window calls SetToolbarState.
class RecordWindow {
public:
    virtual ~RecordWindow();
    virtual void recordOk() {}
    virtual void recordNew() {}
    virtual void recordCopy() {}
    virtual void recordDelete() {}
    virtual void recordPrint() {}
    virtual void recordPrevious() {}
    virtual void recordNext() {}
    virtual void recordCancel() {}
    // Actions the window offers (others get empty handlers).
    virtual std::array<bool, RecordActionCount> offeredActions() const;
    // The actions available in the window's current state.
    virtual ToolbarState toolbarState() const = 0;
    // Written into ActiveFormName on activation when not empty.
    virtual QString recordFormName() const { return QString(); }
    // Runs the exit of the control that has the focus before a record
    // command acts on the window (a toolbar button takes no focus); false
    // when the control refused what was typed (it keeps the focus and the
    // command does nothing).
    virtual bool leaveFocusedControl() { return true; }
};

// The main window's own handler target: a window of the older style that is
// served by ActiveFormName (see ownHandlerTargets()).
using OwnHandlerTarget = std::function<void(RecordAction)>;

class RecordToolbar : public QObject {
    Q_OBJECT
public:
    // Makes the eight actions, the button panel on top of host and follows
    // the sub-windows of area. The last one made serves the free functions.
    RecordToolbar(QMainWindow *host, QMdiArea *area);
    ~RecordToolbar() override;

    static RecordToolbar *instance();

    QAction *action(RecordAction a) const { return actions_[a]; }
    // gbtn, njbtn, kbtn, dbtn, spbtn and nubtn; null for Ankstesnis and Kitas.
    QPushButton *button(RecordAction a) const { return buttons_[a]; }
    QPushButton *helpButton() const { return help_; }
    QPushButton *quitButton() const { return quit_; }
    QWidget *panel() const { return panel_; }

    void bind(const RecordMenuHandlers &handlers);
    void setState(const ToolbarState &state);
    void restoreOwnHandlers();
    void resetIfLastChild();
    void setEnabled(RecordAction a, bool on);

    // The main window's own handlers, served by ActiveFormName.
    void ownAction(RecordAction a);

    QMdiArea *area() const { return area_; }

    // The commands behind the "Pagalba" and "Baigti" buttons.
    std::function<void()> onHelp;
    std::function<void()> onQuit;
    // Windows that take the buttons over (core/ui/toolbar_take_over.h):
    // the handler a pressed button runs instead of its menu item; empty: the item.
    std::function<RecordHandler(RecordAction)> buttonTakeOver;

protected:
    // The program's menu shortcuts win over the keys an edit keeps for itself
    // (Ctrl+X "Nutraukti", Ctrl+A "Ankstesnis", Ctrl+E ...).
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void trigger(RecordAction a);
    void onSubWindowActivated(QMdiSubWindow *w);
    void buttonPressed(RecordAction a);

    QMainWindow *host_;
    QMdiArea *area_;
    std::array<QAction *, RecordActionCount> actions_{};
    std::array<QPushButton *, RecordActionCount> buttons_{};
    RecordMenuHandlers handlers_;
    QPushButton *help_ = nullptr;
    QPushButton *quit_ = nullptr;
    QWidget *panel_ = nullptr;
    // The sub-window whose routines are bound; compared only, never used
    // after it is destroyed.
    QMdiSubWindow *bound_ = nullptr;
};

// The windows the own handlers serve, by ActiveFormName ("OpForma",
// "Pirkimas", "DuomKop", ...); each subsystem adds its own.
void registerOwnHandlerTarget(const QString &activeFormName, OwnHandlerTarget target);
void clearOwnHandlerTargets();
// True when the own handlers serve that action for that name.
bool ownHandlerServes(const QString &activeFormName, RecordAction a);

// The protocol's calls; each acts on the toolbar of the main window and does
// nothing when there is none.
void BindRecordMenuHandlers(const RecordHandler &gerai, const RecordHandler &naujas,
                            const RecordHandler &kopija, const RecordHandler &pasalinti,
                            const RecordHandler &spausdinti, const RecordHandler &ankstesnis,
                            const RecordHandler &kitas, const RecordHandler &nutraukti);
void SetToolbarState(int gerai, int naujas, int kopija, int pasalinti, int spausdinti,
                     int ankstesnis, int kitas, int nutraukti);
void RestoreMainMenuHandlers();
void ResetToolbarIfLastChild();
void EnableOkAction(bool on);
void EnableNewAction(bool on);
void EnableCopyAction(bool on);
void EnableDeleteAction(bool on);

}  // namespace core

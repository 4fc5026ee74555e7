// The period editor "TPerForma" over its work copy and the period pick list
// "TPasPerForma" that the '+' key of period edits opens.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QPointer>
#include <QWidget>

namespace ledger {

// Registers the editor and installs the pick list behind the period keys.
void registerPeriodWindows(core::FormRegistry &registry);

// The pick list: made when the windows are registered at the program's start
// and kept for the program's life. It shows
// PERIODAI.DB; Enter or a double click fills the targets and runs their exit
// handlers (editingFinished); Esc or the keypad '-' hides it.
class TPasPerForma : public QWidget {
    Q_OBJECT
public:
    static TPasPerForma &instance();
    // A period edit (from-to) or a pair of from and to edits; the others are cleared.
    void showFor(QLineEdit *fromTo, QLineEdit *from, QLineEdit *to);
    QTableWidget *grid() const { return grid_; }
    // Chooses the current period.
    void Prisk();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    explicit TPasPerForma(QWidget *parent = nullptr);
    void reread();
    QTableWidget *grid_ = nullptr;
    QPointer<QLineEdit> fromTo_, from_, to_;
};

}  // namespace ledger

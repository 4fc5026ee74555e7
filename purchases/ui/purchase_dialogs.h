// The small windows of the purchases module: the expense-item picker
// TPbaras, the expense-item dictionary TBaras over BARAI.DB, the cash order
// choice TSpirkDlg and the cost distribution method TPapildIslSkirstymasDlg.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QDialog>

namespace purchases {

// "Išlaidų straipsniai": the chosen item carries into the documents of the
// rest of the run (session expenseItem, expenseItemTitle); "Nutraukti"
// leaves none and keeps the list window closed.
class TPbaras : public QDialog {
public:
    explicit TPbaras(QWidget *parent = nullptr);
    QTableView *DBGrid1 = nullptr;
    void GeraiClick();
    void NutrauktiClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QList<QPair<int, QString>> rows_;
};

// The print choice of a purchase paid in cash: the invoice, the cash expense
// order or both, and the order's number.
class TSpirkDlg : public QDialog {
public:
    explicit TSpirkDlg(QWidget *parent = nullptr);
    QListWidget *LBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;  // "&Orderio numeris"
    int orderNumber = 0;         // preset by the caller
    bool confirmed = false;
    int choice = 0;  // 0 the invoice, 1 the order, 2 both
    void GeraiClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

// "Savikainos skaičiavimas": by sum (0), by quantity (1); -1 cancelled,
// also by the close box. The last method chosen stays selected.
class TPapildIslSkirstymasDlg : public QDialog {
public:
    explicit TPapildIslSkirstymasDlg(QWidget *parent = nullptr);
    QButtonGroup *Metodas = nullptr;
    int result = -1;

protected:
    void reject() override;
};

// The method of a distribution asked through the dialog (-1 cancelled).
int AskDistributionMethod(QWidget *parent);

// TPbaras, TBaras, TSpirkDlg and TPapildIslSkirstymasDlg by their names.
void registerPurchaseDialogs(core::FormRegistry &registry);

}  // namespace purchases

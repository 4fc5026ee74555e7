// The controls the two receipt windows (the statement window and the receipt
// import) share: the bank, method and file rows, the run's buttons with the
// warning and the two pages ("Importuoti mokėjimai", "Klaidingi įrašai").
#pragma once

#include "core/ui/widgets_forward.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace bank {

struct BankFileControls {
    QComboBox *bank = nullptr;     // ComboBoxB "Bankas"
    QLabel *bankCode = nullptr;    // LabelBk "B/k"
    QLabel *account = nullptr;     // LabelAs "A/S"
    QLineEdit *method = nullptr;   // EditMKodas "Mok. būdas"
    QLineEdit *file = nullptr;     // EditFailas "Failas"
    QToolButton *browse = nullptr; // SpeedButton1
};
// The rows into the form; the bank rows only withBank (else made hidden).
BankFileControls AddBankFileRows(QWidget *owner, QFormLayout *form, const QString &dataFolder, bool withBank);
// ComboBoxBChange: the chosen bank's code and account, or the method's.
void ShowBankLabels(const BankFileControls &c, const QString &dataFolder);

struct ReceiptRunControls {
    QPushButton *read = nullptr;     // Button2 "Atrinkti"
    QPushButton *form = nullptr;     // IplaukuFormavBtn "Suformuoti įplaukas"
    QCheckBox *confirm = nullptr;    // CheckBoxTvirtinti "Formuoti patvirtintas įplaukas"
    QLabel *warning = nullptr;       // Label1
    QTabWidget *pages = nullptr;
    QTableView *grid = nullptr;      // SMDBGrid1
    QPlainTextEdit *errors = nullptr;  // Memo1
};
// The buttons (then `more` on their row), the warning and the pages over the model.
ReceiptRunControls AddReceiptRunControls(QWidget *owner, QVBoxLayout *layout, QAbstractItemModel *model,
                                         const QList<QWidget *> &more = {});
// The error lines on their page; the warning shows when there are any.
void ShowErrorLines(const ReceiptRunControls &c, const QStringList &lines);

// Zenklas of valiuta.db by Kodas.
QHash<int, QString> CurrencySigns(const QString &dataFolder);
// Closes the window's sub-window (or the window itself outside the main window).
void CloseWindowOf(QWidget *window);

}  // namespace bank

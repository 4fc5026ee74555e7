/*
 * Builds the rows, buttons and pages that the receipt windows have in common and hands them back
 * as structs of plain pointers. Qt parents own the widgets, so the structs can be copied freely
 * and own nothing. The other functions work on such a struct or on the window itself: they fill
 * the bank labels and the error page, read the currency signs, interpret movement keys and close
 * the window.
 */
#include "bank/ui/receipt_window_parts.h"

#include "bank/orders/order_export.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

// Every pointer in the result is set, whatever withBank says, so callers need no null checks. The
// object names are set here and do not depend on the window.
BankFileControls AddBankFileRows(QWidget *owner, QFormLayout *form, const QString &dataFolder, bool withBank) {
    BankFileControls c;
    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // The lambda returns a plain QWidget pointer, and each cast goes back to exactly the type
    // created in the same expression. Keep the two types equal when changing a row.
    c.bank = static_cast<QComboBox *>(named(new QComboBox(owner), "ComboBoxB"));
    c.bankCode = static_cast<QLabel *>(named(new QLabel(owner), "LabelBk"));
    c.account = static_cast<QLabel *>(named(new QLabel(owner), "LabelAs"));
    c.method = static_cast<QLineEdit *>(named(new QLineEdit(owner), "EditMKodas"));
    c.file = static_cast<QLineEdit *>(named(new QLineEdit(owner), "EditFailas"));
    c.browse = static_cast<QToolButton *>(named(new QToolButton(owner), "SpeedButton1"));
    c.browse->setText(QStringLiteral("..."));
    if (withBank) {
        // ShowBankLabels() later passes the position in this list to LabelsForItem(), so the items
        // must stay in the order given and unsorted.
        c.bank->addItems(CompanyBankItems(dataFolder));
        form->addRow(QStringLiteral("Bankas"), c.bank);
        form->addRow(QStringLiteral("B/k"), c.bankCode);
        form->addRow(QStringLiteral("A/S"), c.account);
    } else {
        // These widgets are children of the owner but in no layout. Without hide() they would
        // appear in its top left corner over the other controls.
        c.bank->hide();
        c.bankCode->hide();
        c.account->hide();
    }
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(c.file);
    fileRow->addWidget(c.browse);
    form->addRow(QStringLiteral("Mok. būdas"), c.method);
    form->addRow(QStringLiteral("Failas"), fileRow);
    return c;
}

void ShowBankLabels(const BankFileControls &c, const QString &dataFolder) {
    // With no bank chosen the index is -1, and the method text goes along as the second source.
    // When the answer is not set, the labels keep their former texts.
    const BankLabels l = LabelsForItem(dataFolder, c.bank->currentIndex(), c.method->text());
    if (!l.set) return;
    c.bankCode->setText(l.bankCode);
    c.account->setText(l.account);
}

ReceiptRunControls AddReceiptRunControls(QWidget *owner, QVBoxLayout *layout, QAbstractItemModel *model,
                                         const QList<QWidget *> &more) {
    ReceiptRunControls c;
    auto *buttons = new QHBoxLayout;
    c.read = new QPushButton(QStringLiteral("Atrinkti"), owner);
    c.read->setObjectName(QStringLiteral("Button2"));
    c.form = new QPushButton(QStringLiteral("Suformuoti įplaukas"), owner);
    c.form->setObjectName(QStringLiteral("IplaukuFormavBtn"));
    c.confirm = new QCheckBox(QStringLiteral("Formuoti patvirtintas įplaukas"), owner);
    c.confirm->setObjectName(QStringLiteral("CheckBoxTvirtinti"));
    buttons->addWidget(c.read);
    buttons->addWidget(c.form);
    buttons->addWidget(c.confirm);
    for (QWidget *w : more) buttons->addWidget(w);
    layout->addLayout(buttons);
    c.warning = new QLabel(QStringLiteral("Dėmesio! Ne visus įrašus pavyko importuoti !..."), owner);
    c.warning->setObjectName(QStringLiteral("Label1"));
    c.warning->hide();
    layout->addWidget(c.warning);
    c.pages = new QTabWidget(owner);
    c.grid = new QTableView(c.pages);
    c.grid->setObjectName(QStringLiteral("SMDBGrid1"));
    // The view does not take ownership of the model, so the model needs an owner of its own.
    c.grid->setModel(model);
    c.grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    c.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    c.grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    c.errors = new QPlainTextEdit(c.pages);
    c.errors->setObjectName(QStringLiteral("Memo1"));
    c.errors->setReadOnly(true);
    c.pages->addTab(c.grid, QStringLiteral("Importuoti mokėjimai"));
    c.pages->addTab(c.errors, QStringLiteral("Klaidingi įrašai"));
    layout->addWidget(c.pages, 1);
    return c;
}

// Call it after every run: an empty list clears the page and hides the warning left from the run
// before.
void ShowErrorLines(const ReceiptRunControls &c, const QStringList &lines) {
    c.errors->setPlainText(lines.join(QLatin1Char('\n')));
    c.warning->setVisible(!lines.isEmpty());
}

// Reads the table once into a hash, so later changes to it are not seen. If a code occurs twice,
// the record read last wins.
QHash<int, QString> CurrencySigns(const QString &dataFolder) {
    QHash<int, QString> out;
    db::Table v(dataFolder, QString::fromLatin1(ddf::valiuta::table_));
    v.open(db::OpenMode::ReadOnly);
    for (v.first(); !v.eof(); v.next())
        out.insert(int(v.field(QStringLiteral("Kodas")).asInteger()), v.field(QStringLiteral("Zenklas")).asString());
    return out;
}

// Gives 1 to move to the next control, -1 to move to the previous one and 0 for a key that does
// not move the focus.
int FocusStepOfKey(const QKeyEvent *key) {
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        return 1;
    case Qt::Key_Escape:
    case Qt::Key_Up:
        return -1;
    default:
        return 0;
    }
}

// Inside the main window the widget's parent is its MDI frame. Closing the frame closes the widget
// as well, while closing only the widget would not go through the frame.
void CloseWindowOf(QWidget *window) {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) sub->close();
    else window->close();
}

}  // namespace bank

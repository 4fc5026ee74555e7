/*
 * Builds three dialogs and one grid window over the expense items, and registers all four under
 * their class names. The dialogs hand back their answers in two ways: TPbaras writes the chosen
 * item into the session, while the other two leave theirs in public fields that are read once the
 * dialog has closed. The two showEvent handlers reset the answer state at each showing, so a
 * preset such as the order number has to be in place before the dialog is shown. The distribution
 * method chosen last outlives its dialog in a function-local static.
 */
#include "purchases/ui/purchase_dialogs.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_dictionary_window.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace purchases {

namespace {

// The object name is decoded as Latin-1, so it has to stay plain ASCII; the caption arrives as a
// ready QString and may hold Lithuanian letters.
QPushButton *pdButton(QWidget *parent, const QString &text, const char *name) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The method chosen last; the dialog shows it selected again.
int &lastDistributionMethod() {
    // Lives for the rest of the run and starts at 0, by sum. Only the OK handler of
    // TPapildIslSkirstymasDlg writes it, so it stays 0 or 1 and is a valid button id for the
    // constructor.
    static int method = 0;
    return method;
}

}  // namespace

// ---------------------------------------------------------------- TPbaras

TPbaras::TPbaras(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPbaras"));
    setWindowTitle(QStringLiteral("Išlaidų straipsniai"));
    auto *l = new QVBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // showEvent casts the grid's model back to QStandardItemModel without a check, so a model of
    // another type set here would break it.
    DBGrid1->setModel(new QStandardItemModel(this));
    l->addWidget(DBGrid1);
    auto *buttons = new QHBoxLayout;
    QPushButton *ok = pdButton(this, QStringLiteral("Gerai"), "Gerai");
    QPushButton *cancel = pdButton(this, QStringLiteral("Nutraukti"), "Nutraukti");
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    l->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TPbaras::GeraiClick);
    connect(cancel, &QPushButton::clicked, this, &TPbaras::NutrauktiClick);
    resize(420, 360);
}

// Each showing starts from no chosen item and reads the table afresh, so changes made in the
// expense-item dictionary since the last showing appear. The session's item is emptied before the
// user has answered, and GeraiClick fills it again.
void TPbaras::showEvent(QShowEvent *e) {
    core::SessionState &s = core::session();
    s.expenseItem.clear();
    s.expenseItemTitle.clear();
    rows_.clear();
    auto *m = static_cast<QStandardItemModel *>(DBGrid1->model());
    // clear() drops the header texts along with the rows, which is why the labels are set again
    // after it.
    m->clear();
    m->setHorizontalHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")});
    db::Table t(s.dataFolder, QString::fromLatin1(ddf::BARAI::table_));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        // rows_ and the grid's model grow in step, one entry per record, so a grid row number is
        // also the index into rows_. GeraiClick relies on this; sorting or filtering the grid
        // alone would make it pick the wrong item.
        rows_.append({int(t.field(QString::fromLatin1(ddf::BARAI::Kodas)).asInteger()),
                      t.field(QString::fromLatin1(ddf::BARAI::Pavadinimas)).asString()});
        m->appendRow({new QStandardItem(QString::number(rows_.last().first)), new QStandardItem(rows_.last().second)});
    }
    // Preselecting the first row lets the user accept it at once with "Gerai".
    if (!rows_.isEmpty()) DBGrid1->selectRow(0);
    DBGrid1->setFocus();
    QDialog::showEvent(e);
}

// Stores the selected item in the session as text. For code 12 titled "Nuoma" the session gets
// "12" and "Nuoma - "; the separator is part of the stored title, so text can be appended to it
// directly.
void TPbaras::GeraiClick() {
    core::SessionState &s = core::session();
    // Without a current row the first one is taken. On an empty list value() returns its default
    // pair, so the code becomes "0" and nothing is indexed out of range.
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    const QPair<int, QString> item = rows_.value(row, {0, QString()});
    s.expenseItemChosen = true;
    s.expenseItem = QString::number(item.first);
    s.expenseItemTitle = item.second + QStringLiteral(" - ");
    accept();
}

void TPbaras::NutrauktiClick() {
    core::session().expenseItemChosen = false;
    reject();
}

// ---------------------------------------------------------------- TSpirkDlg

TSpirkDlg::TSpirkDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSpirkDlg"));
    setWindowTitle(QStringLiteral("SpirkDlg"));
    auto *l = new QVBoxLayout(this);
    LBox1 = new QListWidget(this);
    LBox1->setObjectName(QStringLiteral("LBox1"));
    LBox1->addItems({QStringLiteral("    Pirkimo sąskaita - faktūra"), QStringLiteral("    Kasos išlaidų orderis"),
                     QStringLiteral("    Abu")});
    LBox1->installEventFilter(this);
    l->addWidget(LBox1);
    auto *row = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto *label = new QLabel(QStringLiteral("&Orderio numeris"), this);
    label->setBuddy(Edit1);
    row->addWidget(label);
    row->addWidget(Edit1);
    l->addLayout(row);
    auto *buttons = new QHBoxLayout;
    QPushButton *ok = pdButton(this, QStringLiteral("Gerai"), "Gerai");
    QPushButton *cancel = pdButton(this, QStringLiteral("Nutraukti"), "Nutraukti");
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    l->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TSpirkDlg::GeraiClick);
    // Lowers confirmed before closing, so a caller that looks at the flag alone also sees the
    // cancel.
    connect(cancel, &QPushButton::clicked, this, [this] {
        confirmed = false;
        reject();
    });
}

// Runs at each showing: the first choice is selected again and the number edit is filled from
// orderNumber. The caller therefore sets orderNumber before showing the dialog; a later change
// would not reach the edit.
void TSpirkDlg::showEvent(QShowEvent *e) {
    LBox1->setCurrentRow(0);
    Edit1->setText(QString::number(orderNumber));
    confirmed = false;
    QDialog::showEvent(e);
}

// Releasing Enter in the list moves on to the order number, so the dialog can be filled in from
// the keyboard. The event is consumed there; other events go to the base class.
bool TSpirkDlg::eventFilter(QObject *o, QEvent *e) {
    if (o == LBox1 && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Accepts only when the edit holds a whole number, whichever of the three choices is selected.
// Text such as "12a" or an empty edit brings up message 3, and the dialog stays open with
// orderNumber and choice untouched.
void TSpirkDlg::GeraiClick() {
    bool ok = false;
    const int number = Edit1->text().trimmed().toInt(&ok);
    if (!ok) {
        core::ShowErrorByCode(3, Edit1->text());
        confirmed = false;
        return;
    }
    orderNumber = number;
    confirmed = true;
    // currentRow() is -1 when nothing is selected, and max turns that into 0, the invoice. The
    // other row numbers serve as the choice unchanged, so the order of the list's items has to
    // match the codes 0, 1 and 2.
    choice = std::max(0, LBox1->currentRow());
    accept();
}

// ---------------------------------------------------------------- TPapildIslSkirstymasDlg

TPapildIslSkirstymasDlg::TPapildIslSkirstymasDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPapildIslSkirstymasDlg"));
    setWindowTitle(QStringLiteral("Savikainos skaičiavimas"));
    auto *l = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral(" Metodas "), this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto *bl = new QVBoxLayout(box);
    Metodas = new QButtonGroup(this);
    const QString items[] = {QStringLiteral("Proporcingai sumai"), QStringLiteral("Proporcingai kiekiui")};
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(items[i], box);
        // The loop index becomes the button id, and checkedId() later returns it as the method.
        // Reordering the captions would thus change what 0 and 1 mean to the callers.
        Metodas->addButton(r, i);
        bl->addWidget(r);
    }
    // One button is checked from the start and the group is exclusive, so checkedId() in the OK
    // handler gives 0 or 1 and not the -1 of an empty group.
    Metodas->button(lastDistributionMethod())->setChecked(true);
    l->addWidget(box);
    auto *buttons = new QHBoxLayout;
    QPushButton *ok = pdButton(this, QStringLiteral("&Gerai"), "Gerai");
    QPushButton *cancel = pdButton(this, QStringLiteral("&Atsisakyti"), "Atsisakyti");
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    l->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        result = Metodas->checkedId();
        lastDistributionMethod() = result;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &TPapildIslSkirstymasDlg::reject);
}

void TPapildIslSkirstymasDlg::reject() {
    // "&Atsisakyti", Esc and the close box alike.
    result = -1;
    // The base class is named explicitly, because a plain reject() would call this override again
    // without end.
    QDialog::reject();
}

// exec() blocks until the dialog closes, and the dialog lives on the stack, so its result is
// copied out before it is destroyed.
int AskDistributionMethod(QWidget *parent) {
    TPapildIslSkirstymasDlg d(parent);
    d.exec();
    return d.result;
}

// ---------------------------------------------------------------- registration

namespace {

core::GridDictionaryWindow *makeExpenseItems() {
    QList<core::GridEditColumn> columns{
        {QString::fromLatin1(ddf::BARAI::Kodas), QStringLiteral("Kodas"), core::GridEditColumn::Kind::Integer},
        {QString::fromLatin1(ddf::BARAI::Pavadinimas), QStringLiteral("Pavadinimas"), core::GridEditColumn::Kind::Text,
         60}};
    // Shared ownership, because the grid has to outlive this function. The definition takes a
    // share through owner, while its grid pointer and the lambdas below hold only the raw pointer
    // and depend on that share.
    auto grid = std::make_shared<core::GridEditModel>(core::session().dataFolder, QString::fromLatin1(ddf::BARAI::table_),
                                                      QStringList{QString::fromLatin1(ddf::BARAI::Kodas)}, columns,
                                                      core::GridEditModel::Writing::Cached);
    grid->reload();
    core::GridDictionaryDef d;
    d.className = QStringLiteral("TBaras");
    d.caption = QStringLiteral("Išlaidų straipsniai");
    d.grid = grid.get();
    d.owner = grid;
    d.save = [m = grid.get()] { return m->save().ok; };
    // An empty grid is refused before the question is asked; any answer but Yes leaves the row in
    // place.
    d.deleteRow = [m = grid.get()](int row) {
        if (m->rowCount() == 0 || core::AskByCode(7) != core::Answer::Yes) return false;
        return m->removeRows(row, 1);
    };
    // Unsaved rows bring up question 9. Yes answers with the outcome of the save, so a failed save
    // counts as a refusal; No lets the changes go, and any other answer refuses.
    d.confirmClose = [m = grid.get()] {
        if (!m->isModified()) return true;
        switch (core::AskByCode(9)) {
        case core::Answer::Yes: return m->save().ok;
        case core::Answer::No: return true;
        default: return false;
        }
    };
    d.actions = {core::ActionGerai, core::ActionNaujas, core::ActionPasalinti, core::ActionNutraukti};
    return new core::GridDictionaryWindow(d);
}

}  // namespace

// The three dialog factories only create their dialog and ignore the request and the area, so
// showing it is left to the caller. The TBaras factory also shows its window in the given area.
void registerPurchaseDialogs(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TPbaras"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *) -> QWidget * { return new TPbaras; });
    registry.registerForm(QStringLiteral("TSpirkDlg"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *) -> QWidget * { return new TSpirkDlg; });
    registry.registerForm(QStringLiteral("TPapildIslSkirstymasDlg"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *) -> QWidget * {
                              return new TPapildIslSkirstymasDlg;
                          });
    registry.registerForm(QStringLiteral("TBaras"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              core::GridDictionaryWindow *w = makeExpenseItems();
                              // Closing frees the window.
                              w->setAttribute(Qt::WA_DeleteOnClose);
                              core::showWindow(w, area);
                              return w;
                          });
}

}  // namespace purchases

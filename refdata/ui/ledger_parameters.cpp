/*
 * Builds a form of date and number edits plus three switches over a LedgerParameters model, and
 * saves it on "Gerai" or on close. The model is loaded first and fills the widgets; typing and
 * toggling then write straight back into it. Typed text and completed dates also set changed_,
 * which closeEvent() reads to decide whether to save. Both ways out go through save(), and a
 * refusal keeps the window open.
 */
#include "refdata/ui/ledger_parameters.h"

#include "core/dates.h"
#include "refdata/ui/settings_registration.h"
#include "refdata/ui/window_parts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace refdata {
namespace {

// Indexed by edit number, so the order must match the LedgerParameters constants. The "&" marks
// the Alt key letter, which reaches the edit through setBuddy() below.
const char *const kEditLabels[LedgerParameters::EditCount] = {
    "&Pardavimo faktūros           nuo datos",
    "Įp&laukos                            nuo datos",
    "P&irkimo faktūros                nuo datos",
    "&Mokėjimai                         nuo datos",
    "&Tikrinti   datą  ",
    "---",
    "&Operacijų autonumeravimas nuo",
    "&Uždarytos operacijos iki  datos",
};

}  // namespace

TKodat::TKodat(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), model_(dataFolder, pdbPath) {
    setObjectName(QStringLiteral("Kodat"));
    setWindowTitle(QStringLiteral("Operacijų kontrolė"));
    model_.load();

    auto *grid = new QGridLayout;
    std::array<QLabel *, LedgerParameters::EditCount> labels{};
    for (int i = 0; i < LedgerParameters::EditCount; ++i) {
        auto *e = new QLineEdit(this);
        // Object names count from 1 while indexes count from 0: edits_[0] is "Edit1".
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setMaxLength(LedgerParameters::isDateEdit(i) ? 10 : 12);
        e->setText(model_.edits[i]);
        e->installEventFilter(this);
        edits_[i] = e;
        labels[i] = new QLabel(QString::fromUtf8(kEditLabels[i]), this);
        labels[i]->setBuddy(e);
        // textEdited fires only for the user's typing, not for setText(), so code that sets a text
        // must update the model and changed_ itself, as EditExit() does.
        connect(e, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            model_.edits[i] = text;
            changed_ = true;
        });
    }
    // The range "from --- to" shares one row.
    int row = 0;
    for (int i : {LedgerParameters::SalesFrom, LedgerParameters::ReceiptsFrom,
                  LedgerParameters::PurchasesFrom, LedgerParameters::PaymentsFrom}) {
        grid->addWidget(labels[i], row, 0);
        // The row advances only with the last widget placed on it, so a label and its edit stay
        // together. These four pairs take rows 0 to 3, the range takes row 4, and numbering and
        // closing date take rows 5 and 6.
        grid->addWidget(edits_[i], row++, 1);
    }
    grid->addWidget(labels[LedgerParameters::CheckFrom], row, 0);
    grid->addWidget(edits_[LedgerParameters::CheckFrom], row, 1);
    grid->addWidget(labels[LedgerParameters::CheckTo], row, 2);
    grid->addWidget(edits_[LedgerParameters::CheckTo], row++, 3);
    grid->addWidget(labels[LedgerParameters::NumberingFrom], row, 0);
    grid->addWidget(edits_[LedgerParameters::NumberingFrom], row++, 1);
    grid->addWidget(labels[LedgerParameters::ClosingDate], row, 0);
    grid->addWidget(edits_[LedgerParameters::ClosingDate], row++, 1);
    edits_[LedgerParameters::ClosingDate]->setEnabled(model_.closingDateEditable);

    CheckBox1 = new QCheckBox(QStringLiteral("Buhalt.operacijoje prie sąskaitos vedamas padalinys"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("Pardavimo faktūroje nerodyti buhalt. sąskaitų ir PP"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("Pajamų ir sanaudų suvestinė pagal padalinius,projektus"), this);
    // The states are set before the signals are connected, so loading does not run the toggle
    // handlers.
    CheckBox1->setChecked(model_.operPadalinys);
    CheckBox2->setChecked(model_.pardavimoPP);
    CheckBox3->setChecked(model_.dkpProjektus);
    // The switches set no changed flag: a close without an edit keeps them.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { model_.operPadalinys = on; });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { model_.pardavimoPP = on; });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) { model_.dkpProjektus = on; });
    for (QCheckBox *b : {CheckBox1, CheckBox2, CheckBox3}) {
        b->installEventFilter(this);
        // Each switch spans the four columns that the range row needs for its two labels and two
        // edits.
        grid->addWidget(b, row++, 0, 1, 4);
    }

    auto *top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addStretch();
    setTabOrder(edits_[LedgerParameters::ClosingDate], CheckBox1);
}

TKodat::~TKodat() = default;

std::array<bool, core::RecordActionCount> TKodat::offeredActions() const {
    return core::offeredOnly({core::ActionGerai});
}

core::ToolbarState TKodat::toolbarState() const {
    return core::availableOnly({core::ActionGerai});
}

// Runs from eventFilter() when an edit loses the focus. Edits that hold no date, and empty dates,
// are left as they are.
void TKodat::EditExit(int edit) {
    if (!LedgerParameters::isDateEdit(edit)) return;
    QLineEdit *e = edits_[edit];
    const QString text = e->text().trimmed();
    if (text.isEmpty()) return;
    const QString full = core::NormalizeDateText(text);
    // The comparison uses the untrimmed text, so dropping outer spaces also counts as a change.
    if (full != e->text()) {
        e->setText(full);
        model_.edits[edit] = full;
        changed_ = true;
    }
}

bool TKodat::save() {
    // All edits are copied again because a text set by code does not pass through the textEdited
    // handler.
    for (int i = 0; i < LedgerParameters::EditCount; ++i) model_.edits[i] = edits_[i]->text();
    const int result = model_.save();
    // EditCount, one past the last index, means success. A smaller result from 0 up is the index
    // of the edit to correct: 3 puts the focus in edits_[3]. A negative result names no edit, and
    // a disabled closing date cannot take the focus, so in those cases the focus stays put.
    if (result == LedgerParameters::EditCount) {
        changed_ = false;
        saved_ = true;
        return true;
    }
    if (result >= 0 && edits_[result]->isEnabled()) edits_[result]->setFocus();
    return false;
}

void TKodat::GeraiClick() {
    // A successful save() has cleared changed_, so the closeEvent() that follows does not save a
    // second time.
    if (save()) close();
}

bool TKodat::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        // The event is passed on afterwards, so the edit still does its own focus handling. A
        // switch matches no edit here and is skipped.
        for (int i = 0; i < LedgerParameters::EditCount; ++i)
            if (watched == edits_[i]) EditExit(i);
    } else if (event->type() == QEvent::KeyPress) {
        if (moveFocusOnKey(this, static_cast<QKeyEvent *>(event))) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TKodat::closeEvent(QCloseEvent *event) {
    // A change is saved on close without a question; a refused save stays.
    if (changed_ && !saved_ && !save()) {
        // ignore() cancels the close; without the return, accept() below would override it.
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace refdata

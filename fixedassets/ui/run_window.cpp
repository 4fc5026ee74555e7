/*
 * Walks the user through fixed-asset cards, runs depreciation for a chosen period and lets a
 * card's last amount be corrected. The card model and the run object do the reading, checking and
 * writing, while the window asks and shows. The year and month controls feed periodChanged, which
 * builds the period text that btnSkaicClick later works with. A run passes a fixed order of checks
 * and questions before Run is called, and an early return leaves it uncalled. Afterwards the grids
 * are filled from the stored data again, not from what was typed.
 */
#include "fixedassets/ui/run_window.h"

#include "core/clock.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "ddf/names.h"
#include "fixedassets/sql_names.h"
#include "core/ui/work_progress_window.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "core/ui/window_parts.h"
#include "platform/db/table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

namespace R = ddf::AMORT;

// A name's position here is its index in the month box, so January is 0. periodChanged adds 1 to
// that index before passing it to periodOf, which makes the order part of the calculation.
const char *const kMonthNames[] = {"Sausis",  "Vasaris",   "Kovas",    "Balandis", "Gegužė",    "Birželis",
                                   "Liepa",   "Rugpjūtis", "Rugsėjis", "Spalis",   "Lapkritis", "Gruodis"};

// The column count comes from the titles, so a title added at a call also needs a matching put()
// in the code that fills that grid. Cells cannot be edited in place; a changed amount goes through
// the edits below the history.
QTableWidget *listGrid(QWidget *parent, const char *name, const QStringList &titles) {
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The table takes ownership of the item and deletes the one it replaces, so a cell can be written
// repeatedly without freeing anything here.
void put(QTableWidget *g, int row, int column, const QString &text, bool right = false) {
    auto *item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(row, column, item);
}

// Accepts a comma or a point as the decimal sign: "12,50" becomes "12.50" and reads as 12.5.
// Thousands separators are not removed, so "1 234,50" fails. Empty text fails as well, with 0
// returned, so the caller must look at ok and not at the number.
double typedAmount(const QString &text, bool *ok) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    return t.toDouble(ok);
}

}  // namespace

TfrmNsdSkaic::TfrmNsdSkaic(const QString &folder, const FixedAssetSettings &settings, QWidget *parent)
    : QWidget(parent), folder_(folder), settings_(settings),
      run_(std::make_unique<DepreciationRun>(folder, settings)),
      model_(std::make_unique<CardModel>(folder, settings, CardModel::Rules::Editor, QString())) {
    setObjectName(QStringLiteral("frmNsdSkaic"));
    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    auto *calc = new QWidget(tabs_);
    auto *cl = new QVBoxLayout(calc);
    auto *fields = new QGridLayout;
    const char *norm = settings.normInYears() ? "Atsk. norma, metais" : "Atsk. norma, % per metus";
    // The field name serves three times: as the object name of the value label, as its key in
    // values_, and in showCard as the name of the field to read. Adding a row here is therefore
    // enough to have the field displayed.
    const struct {
        const char *field, *caption;
    } shown[] = {{R::InvNr, "Inv. Nr."},         {R::Pavadinimas, "Pavadinimas"}, {R::PradVerte, "Prad. vertė"},
                 {R::PradNusdv, "Prad. nusidėvėjimas"}, {R::LikvVerte, "Likvidac.vertė"}, {R::AmNorma, norm},
                 {R::EksplData, "Eksploat. pradžios data"}, {R::LikvData, "Likvidavimo data"},
                 {R::KortData, "Kortelės data"}, {R::AmSifras, "Amort. šifras"}, {R::Stovis, "Kort. stovis"},
                 {R::Klase, "Klasė"}};
    for (int i = 0; i < int(std::size(shown)); ++i) {
        // Six fields to a column block, each block taking a caption and a value column. Index 7
        // lands in row 7 % 6 = 1 with its caption in column (7 / 6) * 2 = 2 and its value in
        // column 3.
        fields->addWidget(new QLabel(QString::fromUtf8(shown[i].caption), calc), i % 6, (i / 6) * 2);
        auto *value = new QLabel(calc);
        value->setObjectName(QString::fromLatin1(shown[i].field));
        value->setMinimumWidth(90);
        fields->addWidget(value, i % 6, (i / 6) * 2 + 1);
        values_[QString::fromLatin1(shown[i].field)] = value;
    }
    // The card's opening-balance mark, shown only: the run reads it.
    balanceBox_ = new QCheckBox(QStringLiteral(" Likutis"), calc);
    balanceBox_->setObjectName(QStringLiteral("cbLikutis"));
    // The box is kept out of the Tab order, but a mouse click still reaches it and toggles it,
    // hence the handler that follows. setChecked does not emit clicked, so that handler cannot
    // trigger itself.
    balanceBox_->setFocusPolicy(Qt::NoFocus);
    // A click does not change the card: the box goes back to what it shows.
    connect(balanceBox_, &QCheckBox::clicked, this,
            [this] { balanceBox_->setChecked(model_->hasCard() && model_->value(R::Likutis).toBool()); });
    fields->addWidget(balanceBox_, 5, 4, 1, 2);
    const char *accounts[] = {"Turto", "Nusidėvėjimo", "Sąnaudų"};
    for (int i = 0; i < 3; ++i) {
        fields->addWidget(new QLabel(QString::fromUtf8(accounts[i]), calc), 6, i * 2);
        auto *value = new QLabel(calc);
        // The number at the end is the index into the array that classAccounts returns. The
        // lblSask prefix marks these labels as not being card fields, which showCard relies on
        // when it goes through values_.
        value->setObjectName(QStringLiteral("lblSask%1").arg(i));
        fields->addWidget(value, 6, i * 2 + 1);
        values_[QStringLiteral("lblSask%1").arg(i)] = value;
    }
    cl->addLayout(fields);

    auto *mid = new QHBoxLayout;
    mid->addWidget(new QLabel(QStringLiteral("Likutinė vertė"), calc));
    residual_ = new QLineEdit(calc);
    residual_->setObjectName(QStringLiteral("Edit3"));
    residual_->setReadOnly(true);
    mid->addWidget(residual_);
    const char *buttons[] = {"btnPirmas", "btnAnkstesnis", "btnSekantis", "btnPaskutinis"};
    const char *captions[] = {"|<", "<", ">", ">|"};
    // The button's index is cast straight to CardModel::Move, so the order of the captions has to
    // stay the order of that enumeration.
    for (int i = 0; i < 4; ++i)
        core::addPlainButton(calc, mid, QString::fromLatin1(captions[i]), [this, i] { moveTo(CardModel::Move(i)); })
            ->setObjectName(QString::fromLatin1(buttons[i]));
    core::addPlainButton(calc, mid, QStringLiteral("Ieškoti Inv. Nr."), [this] {
        searchPanel_->show();
        searchEdit_->clear();
        searchEdit_->setFocus();
    })->setObjectName(QStringLiteral("SpeedButton1"));
    searchPanel_ = new QWidget(calc);
    auto *sp = new QHBoxLayout(searchPanel_);
    sp->setContentsMargins(0, 0, 0, 0);
    searchEdit_ = new QLineEdit(searchPanel_);
    searchEdit_->setObjectName(QStringLiteral("Edit1"));
    // Enter in this edit is caught by eventFilter, which performs the search; there is no separate
    // button for it.
    searchEdit_->installEventFilter(this);
    sp->addWidget(searchEdit_);
    searchPanel_->hide();
    mid->addWidget(searchPanel_);
    mid->addStretch(1);
    cl->addLayout(mid);

    history_ = listGrid(calc, "dbgNsdIst", {QStringLiteral("Skaič. data"), QStringLiteral("Suma"), QStringLiteral("Iš viso")});
    cl->addWidget(history_, 1);

    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("Nusidėvėjimas skaičiuojamas už"), calc));
    month_ = new QComboBox(calc);
    month_->setObjectName(QStringLiteral("cbMenuo"));
    for (const char *m : kMonthNames) month_->addItem(QString::fromUtf8(m));
    periodRow->addWidget(month_);
    year_ = new QSpinBox(calc);
    year_->setObjectName(QStringLiteral("seMetai"));
    year_->setRange(1990, 2100);
    periodRow->addWidget(year_);
    // The month box is hidden but not removed: its current index still goes into periodOf together
    // with the year.
    if (settings.BUDGET) month_->hide();
    useDept_ = new QCheckBox(QStringLiteral("Perkeliant sumas į DK naudoti padalinius."), calc);
    useDept_->setObjectName(QStringLiteral("cbUseDept"));
    periodRow->addWidget(useDept_);
    periodRow->addStretch(1);
    runButton_ = core::addPlainButton(calc, periodRow, QStringLiteral("Vykdyti skaičiavimus"), [this] { btnSkaicClick(); });
    runButton_->setObjectName(QStringLiteral("btnSkaic"));
    cl->addLayout(periodRow);

    auto *changeRow = new QHBoxLayout;
    change_ = core::addPlainButton(calc, changeRow, QStringLiteral("Pakeisti IT elemento amortizacijos sumą"),
                                   [this] { bbtnKeistiSumaClick(); });
    change_->setObjectName(QStringLiteral("bbtnKeistiSuma"));
    changedPeriod_ = new QLabel(calc);
    changedPeriod_->setObjectName(QStringLiteral("lblSD"));
    changeRow->addWidget(changedPeriod_);
    amount_ = new QLineEdit(calc);
    amount_->setObjectName(QStringLiteral("ebAmSuma"));
    total_ = new QLineEdit(calc);
    total_->setObjectName(QStringLiteral("ebAmIsViso"));
    // The filter makes Enter lead from the amount to the total and on to the write button.
    amount_->installEventFilter(this);
    total_->installEventFilter(this);
    changeRow->addWidget(amount_);
    changeRow->addWidget(total_);
    writeChange_ = core::addPlainButton(calc, changeRow, QStringLiteral("Įrašyti pakeitimus"),
                                        [this] { bbtnIrasytiPakeitimusClick(); });
    writeChange_->setObjectName(QStringLiteral("bbtnIrasytiPakeitimus"));
    changeRow->addStretch(1);
    cl->addLayout(changeRow);
    tabs_->addTab(calc, QStringLiteral("Skaičiavimai"));

    auto *ledgerPage = new QWidget(tabs_);
    auto *ll = new QVBoxLayout(ledgerPage);
    ll->addWidget(new QLabel(QStringLiteral("Buhalterinė operacija"), ledgerPage));
    operations_ = listGrid(ledgerPage, "dbgBuh1", {QStringLiteral("Dok. Nr."), QStringLiteral("Data"), QStringLiteral("Komentaras")});
    lines_ = listGrid(ledgerPage, "dbgBuh2",
                      {QStringLiteral("Buh. sąsk."), QStringLiteral("Sąskaitos pavadinimas"), QStringLiteral("Padalinys"),
                       QStringLiteral("Debetas"), QStringLiteral("Kreditas")});
    ll->addWidget(operations_, 1);
    ll->addWidget(lines_, 1);
    // Connected before the first showOperations call, so that selecting a row there already fills
    // the lines below.
    connect(operations_, &QTableWidget::currentCellChanged, this, [this] { showOperationLines(); });
    tabs_->addTab(ledgerPage, QStringLiteral("Sąskaitos"));

    // The first card must be loaded before showCard runs, and hasCards reports the result of this
    // move to the code that opened the window.
    model_->move(CardModel::Move::First);
    const QDate today = core::today();
    year_->setValue(today.year());
    month_->setCurrentIndex(today.month() - 1);
    // The date is set before the two signals are connected, and periodChanged is then called once
    // by hand. Connected earlier, setting the year and the month could each start a period check
    // and raise its message box.
    settingUp_ = false;
    connect(year_, &QSpinBox::valueChanged, this, [this] { periodChanged(); });
    connect(month_, &QComboBox::currentIndexChanged, this, [this] { periodChanged(); });
    periodChanged();
    showCard();
    showOperations();
    resize(760, 600);
}

TfrmNsdSkaic::~TfrmNsdSkaic() = default;

// Rebuilds period_ and the title from the controls and then asks the run whether the period may be
// calculated. The button is enabled first and disabled again on a refusal, so choosing an
// acceptable period after a refused one makes it usable. period_ holds the chosen period in both
// cases.
void TfrmNsdSkaic::periodChanged() {
    if (settingUp_) return;
    runButton_->setEnabled(true);
    period_ = run_->periodOf(year_->value(), month_->currentIndex() + 1);
    setWindowTitle(QStringLiteral("Nusidėvėjimas už ") + period_);
    const RunMessage refused = run_->periodControlMessage(period_, core::today());
    if (!refused.isEmpty()) {
        runButton_->setEnabled(false);
        core::ShowMessageBox(refused.kind, refused.text());
    }
}

// Redraws everything that depends on the current card: fields, accounts, residual value, history
// and the state of the move buttons. Without a card the labels and the residual value become empty
// and the box is cleared, so nothing of a former card stays visible.
void TfrmNsdSkaic::showCard() {
    const bool has = model_->hasCard();
    for (auto &[field, label] : values_) {
        // These keys are not field names of the card table; their texts are set from classAccounts
        // further down.
        if (field.startsWith(QLatin1String("lblSask"))) continue;
        label->setText(has ? model_->text(field.toLatin1().constData()) : QString());
    }
    balanceBox_->setChecked(has && model_->value(R::Likutis).toBool());
    const std::array<QString, 3> accounts = has ? model_->classAccounts() : std::array<QString, 3>{};
    for (int i = 0; i < 3; ++i) values_[QStringLiteral("lblSask%1").arg(i)]->setText(accounts[size_t(i)]);
    // Rounded to two places before formatting, so the display follows RoundReal and not the
    // rounding of the number formatter.
    residual_->setText(has ? QString::number(core::RoundReal(2, model_->balance().residual()), 'f', 2) : QString());
    const QList<core::RowValues> rows = model_->detailRows(ddf::ELEMENT::table_);
    history_->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        put(history_, r, 0, rows[r].value(QString::fromLatin1(ddf::ELEMENT::SkaicData)).toString());
        put(history_, r, 1, QString::number(rows[r].value(QString::fromLatin1(ddf::ELEMENT::AmSuma)).toDouble(), 'f', 2), true);
        put(history_, r, 2, QString::number(rows[r].value(QString::fromLatin1(ddf::ELEMENT::AmIsViso)).toDouble(), 'f', 2), true);
    }
    // The last row is the one that bbtnKeistiSumaClick offers for change, so it is the one
    // highlighted.
    if (!rows.isEmpty()) history_->selectRow(int(rows.size()) - 1);
    const QStringList order = model_->numbers();
    // The position is -1 without a card or when its number is not in the list, and then neither
    // pair of buttons is enabled. With three numbers, position 0 enables just the forward pair, 1
    // enables both and 2 just the backward pair.
    const qsizetype at = has ? order.indexOf(model_->storedNumber()) : -1;
    for (const char *name : {"btnPirmas", "btnAnkstesnis"})
        if (auto *b = findChild<QPushButton *>(QString::fromLatin1(name))) b->setEnabled(at > 0);
    for (const char *name : {"btnSekantis", "btnPaskutinis"})
        if (auto *b = findChild<QPushButton *>(QString::fromLatin1(name))) b->setEnabled(at >= 0 && at + 1 < order.size());
}

void TfrmNsdSkaic::moveTo(CardModel::Move where) {
    model_->move(where);
    showCard();
}

// The order of the steps matters: the period check, the consent to delete an earlier calculation,
// the closed-period check, the posting check and the ledger date all come before Run. Leaving at
// one of them means no run is started.
void TfrmNsdSkaic::btnSkaicClick() {
    // A copy, so the checks, the questions and the request refer to one period even if period_
    // changes while a dialog is open.
    const QString P = period_;
    const PeriodCheck check = run_->CheckPeriod(P);
    if (check.outcome == PeriodCheck::Outcome::Stop) {
        core::ShowMessageBox(check.message.kind, check.message.text());
        return;
    }
    bool deleteEarlier = false;
    if (check.outcome == PeriodCheck::Outcome::AskDeletion) {
        if (!core::AskYesNo(check.message.text())) return;
        // Asked after the user has agreed to the deletion: consent alone does not allow replacing
        // a calculation in a closed period.
        const RunMessage closed = run_->closedPeriodMessage(P);
        if (!closed.isEmpty()) {
            core::ShowMessageBox(closed.kind, closed.text());
            return;
        }
        deleteEarlier = true;
    }
    // Cards that could not be posted are named before the ledger date is asked.
    if (const RunMessage refused = run_->postingRefusal(P, deleteEarlier); !refused.isEmpty()) {
        core::ShowMessageBox(refused.kind, refused.text());
        return;
    }
    // The ledger date: in the period's month, asked until it is.
    QString date;
    for (;;) {
        const QString typed = core::InputDate(QStringLiteral("Pasirinkimas"), QStringLiteral("Į Didžiąją knygą rašysime šią datą?"),
                                              run_->proposedLedgerDate(P));
        if (!core::dialogState().DateAccepted) return;
        // An accepted but empty answer means the last day of the period. Typed text is read with
        // the session's century divider, which ReadTypedDate needs for the year. Cancelling the
        // dialog has already left the method at this point.
        date = typed.trimmed().isEmpty() ? lastDayOfPeriod(P) : ReadTypedDate(typed, core::session().centuryDivider);
        if (DepreciationRun::ledgerDateAllowed(P, date)) break;
        core::ShowMessageBox(2, DepreciationRun::ledgerDateRefusal());
    }
    RunRequest request;
    request.period = P;
    request.ledgerDate = date;
    request.deleteEarlier = deleteEarlier;
    request.useDepartments = useDept_->isChecked();
    core::ProgressWindowProgress progress;
    const RunResult result = run_->Run(request, &progress);
    if (!result.message.isEmpty()) core::ShowMessageBox(result.message.kind, result.message.text());
    if (result.outcome != RunResult::Outcome::Cancelled) {
        // After a written run the window returns to the first card. With another outcome that is
        // not a cancellation the current card is loaded again, because the model still holds what
        // it read before the run.
        if (result.outcome == RunResult::Outcome::Written) model_->move(CardModel::Move::First);
        else if (model_->hasCard()) model_->load(model_->storedNumber());
        showCard();
    }
    // Done after a cancelled run too, so the list of operations shows what the ledger holds now.
    showOperations();
}

// Copies the last history row into the two edits and hides its own button until
// bbtnIrasytiPakeitimusClick brings it back. A card without history rows has nothing to change,
// and the button then stays visible.
void TfrmNsdSkaic::bbtnKeistiSumaClick() {
    const QList<core::RowValues> rows = model_->detailRows(ddf::ELEMENT::table_);
    if (rows.isEmpty()) return;
    change_->hide();
    const core::RowValues &last = rows.last();
    amount_->setText(QString::number(last.value(QString::fromLatin1(ddf::ELEMENT::AmSuma)).toDouble(), 'f', 2));
    total_->setText(QString::number(last.value(QString::fromLatin1(ddf::ELEMENT::AmIsViso)).toDouble(), 'f', 2));
    changedPeriod_->setText(last.value(QString::fromLatin1(ddf::ELEMENT::SkaicData)).toString());
    amount_->setFocus();
    amount_->selectAll();
}

// Both texts must be readable and a card must be loaded before the change is passed on. The row to
// change is not named here: ChangeLastDepreciation gets the card's number and finds the last row
// itself.
void TfrmNsdSkaic::bbtnIrasytiPakeitimusClick() {
    bool okAmount = false, okTotal = false;
    const double amount = typedAmount(amount_->text(), &okAmount);
    const double total = typedAmount(total_->text(), &okTotal);
    if (okAmount && okTotal && model_->hasCard()) {
        const RunMessage refused = run_->ChangeLastDepreciation(model_->storedNumber(), amount, total, useDept_->isChecked());
        if (!refused.isEmpty()) core::ShowMessageBox(refused.kind, refused.text());
    } else {
        // Quotes the text that failed: the amount if that one was unreadable, otherwise the total.
        core::ShowErrorByCode(5, okAmount ? total_->text() : amount_->text());
    }
    // The change button returns after a refusal as well, and the card is redrawn from the model,
    // so an amount that was not accepted does not appear in the history.
    change_->show();
    showCard();
    showOperations();
}

// Lists the ledger headers of the depreciation document type and selects the last one.
void TfrmNsdSkaic::showOperations() {
    db::Table t(folder_, QString::fromLatin1(ddf::Buh1::table_));
    t.open(db::OpenMode::ReadOnly);
    // The same value as both bounds narrows the table to one document type. The bounds apply to
    // the leading field of the active index, so opening the table with a different index would
    // change what they mean.
    t.setRange({kDepreciationDocumentType}, {kDepreciationDocumentType});
    operations_->setRowCount(0);
    for (t.first(); !t.eof(); t.next()) {
        const int r = operations_->rowCount();
        operations_->insertRow(r);
        put(operations_, r, 0, t.field(QString::fromLatin1(ddf::Buh1::Dnum)).asString());
        put(operations_, r, 1, t.field(QString::fromLatin1(ddf::Buh1::Odata)).asString());
        put(operations_, r, 2, t.field(QString::fromLatin1(ddf::Buh1::Koment)).asString());
    }
    if (operations_->rowCount() > 0) operations_->selectRow(operations_->rowCount() - 1);
    // Called directly as well, because the grid does not signal when its current row stays the
    // same or when it has no rows; the lines would then belong to the former content.
    showOperationLines();
}

// Reads the debit and credit lines of the selected operation. The document number is taken back
// from the text of the first column, so that column has to keep showing the plain number.
void TfrmNsdSkaic::showOperationLines() {
    lines_->setRowCount(0);
    const int r = operations_->currentRow();
    // No current row leaves the lines empty. The item is tested too, since a row exists from
    // insertRow on while its first cell is set afterwards.
    if (r < 0 || !operations_->item(r, 0)) return;
    const int number = operations_->item(r, 0)->text().toInt();
    db::Query q(folder_);
    using namespace ddf::buh2;
    // The operation's lines through the index on the operation's key.
    const db::SqlTable l(folder_, L(table_), QStringLiteral("l"));
    const db::SqlTable k(folder_, L(ddf::SASK::table_), QStringLiteral("k"));
    // The values are read by position below: 0 account, 1 account name, 2 Pkodas, 3 Sapoz, 4 Suma.
    // The first arg call fills markers %1 to %9 and the second the remaining %10 and %11, so a new
    // marker shifts the numbering in both. The type and the number are bound as parameters and not
    // pasted into the text.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 LEFT JOIN %7 ON %8 WHERE %9 AND %10 ORDER BY %11")
                  .arg(l.field(L(Bsask)), k.field(L(ddf::SASK::SAPAV)), l.field(L(Pkodas)), l.field(L(Sapoz)),
                       l.field(L(Suma)), l.from(), k.from(),
                       k.where(L(ddf::SASK::BSASK), QStringLiteral("="), l.field(L(Bsask))),
                       l.where(L(Dtip), QStringLiteral("="), QStringLiteral(":t")))
                  .arg(l.where(L(Dnum), QStringLiteral("="), QStringLiteral(":n")), l.addedOrder()));
    q.bind(QStringLiteral("t"), kDepreciationDocumentType);
    q.bind(QStringLiteral("n"), number);
    q.exec();
    for (; !q.eof(); q.next()) {
        const int row = lines_->rowCount();
        lines_->insertRow(row);
        put(lines_, row, 0, q.value(0).toString());
        // The left join keeps a line whose account is not in the account table. Its name then
        // comes back null and is replaced by a notice, so the amount still appears.
        put(lines_, row, 1, q.value(1).isNull() ? QStringLiteral("Nenurodyta sąskaita !") : q.value(1).toString());
        put(lines_, row, 2, q.value(2).toString());
        const QString amount = QString::number(q.value(4).toDouble(), 'f', 2);
        // One amount goes into one of two columns: Sapoz 1 puts it under Debetas, another value
        // under Kreditas. The other cell stays without an item.
        put(lines_, row, q.value(3).toInt() == 1 ? 3 : 4, amount, true);
    }
}

// Handles Enter in the search edit and in the two amount edits, and consumes the key there. Other
// keys and other objects go on to the base class.
bool TfrmNsdSkaic::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == searchEdit_) {
                searchPanel_->hide();
                // A number that does not exist leaves the card shown.
                const QString before = model_->storedNumber();
                // The number was remembered before the attempt because load works on the model
                // itself; loading it again restores the card that was displayed.
                if (!model_->load(searchEdit_->text())) model_->load(before);
                showCard();
                return true;
            }
            if (o == amount_) {
                total_->setFocus();
                total_->selectAll();
                return true;
            }
            if (o == total_) {
                writeChange_->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmNsdSkaic::recordOk() { core::closeWithFrame(this); }

std::array<bool, core::RecordActionCount> TfrmNsdSkaic::offeredActions() const {
    return core::offeredOnly({core::ActionGerai});
}

core::ToolbarState TfrmNsdSkaic::toolbarState() const { return core::availableOnly({core::ActionGerai}); }

void registerRunWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmNsdSkaic"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The settings are read again at each opening, and the window keeps
                              // its own copy in settings_.
                              const FixedAssetSettings &settings = reloadModuleSettings();
                              auto *w = new TfrmNsdSkaic(core::session().dataFolder, settings);
                              if (!w->hasCards()) {
                                  core::ShowMessageBox(3, QStringLiteral("Nėra ilgalaikio turto elementų!\r\n"
                                                                         "Skaičiavimai nereikalingi."));
                                  // The window has no parent yet and was not handed to the area,
                                  // so it has to be deleted here. The null result tells the caller
                                  // that nothing was opened.
                                  delete w;
                                  return nullptr;
                              }
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets

/*
 * Edits one settlement act: the model holds the header, lines, accounts and rates, and the window
 * copies them into its widgets and takes the user's changes back. An edit that alters the choice
 * of documents goes through collect, which fills the lines anew and redraws them; an edit of a
 * covered amount changes one line or one side. The lines are mirrored in a work table of the
 * window's own, which serves the filter, so it has to follow each change of the lines. loading_ is
 * set while widgets are filled by code, so that their signals are not taken for typing. What may
 * be edited follows from the model's mode and its confirm flag, and leaving an act with changes
 * asks about saving first.
 */
#include "debts/ui/settlement_act_window.h"
#include "contracts/open_requests.h"
#include "core/ui/document_form.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/ui/window_parts.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/pick_list.h"
#include "debts/work_tables.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "core/error_messages.h"
#include "debts/acts/act_container.h"
#include "debts/acts/act_workbook.h"
#include "printforms/printing.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/open_request.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "ddf/names.h"
#include "debts/open_requests.h"
#include "debts/settlement_act_names.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace debts {

namespace {

QString amountText(double v) { return QString::number(v, 'f', 2); }
QString optionalText(const std::optional<double> &v) { return v ? amountText(*v) : QString(); }

// Any kind other than 1, 2 or 3 falls through to the fourth word. The word is cut to 10
// characters.
QString kindWord(int tipas) {
    const SettlementActTypeNamesData &n = SettlementActTypeNames();
    const QString w = tipas == 1 ? n.pirkimas : tipas == 2 ? n.pardavimas : tipas == 3 ? n.mokejimas : n.iplauka;
    return w.left(10);
}

QLineEdit *edit(QWidget *parent, const char *objectName) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    return e;
}

// The grid starts with no rows and with editing off; a caller that wants editing sets the triggers
// itself and limits the cells by their flags.
QTableWidget *grid(QWidget *parent, const char *objectName, const QStringList &titles) {
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(objectName));
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// The result of a client lookup; with found false both texts are empty.
struct Party {
    bool found = false;
    QString name, contact;
};

// Looks the code up by number, so surrounding blanks do not matter, and a text that is not a whole
// number ends as not found before the table is opened. The table is opened anew on each call, so
// the name is the one stored now.
Party findParty(const QString &code) {
    Party p;
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok);
    if (!ok) return p;
    db::Table t(core::session().dataFolder, QString::fromLatin1(ddf::Pirktiek::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({n})) return p;
    p.found = true;
    p.name = t.field(QString::fromLatin1(ddf::Pirktiek::TPav)).asString().trimmed();
    p.contact = t.field(QString::fromLatin1(ddf::Pirktiek::Kontakt)).asString().trimmed();
    return p;
}

// The flag is written on each call, so the pointer must not be null. An unknown code gives an
// empty name.
QString partyName(const QString &code, bool *found) {
    const Party p = findParty(code);
    *found = p.found;
    return p.name;
}

// The act beside `from` in the order of the numbers (0 first, 1 prior, 2 next,
// 3 last); 0 when there is none. A number not stored (a new act) stands after
// the last one.
int neighbourAct(int from, int where) {
    db::Table t(core::session().dataFolder, QString::fromLatin1(ddf::Suder1::table_));
    t.open(db::OpenMode::ReadOnly);
    // With no acts there is no record to read a number from; 0 tells moveTo to stay where it is.
    if (t.isEmpty()) return 0;
    const QString numeris = QString::fromLatin1(ddf::Suder1::Numeris);
    if (where == 0) t.first();
    else if (where == 3) t.last();
    else if (from > 0 && t.findKey({from})) {
        if (where == 1) t.prior();
        else t.next();
        // A step past either end stands on no act. With acts 3, 5 and 8, next from 5 gives 8 and
        // next from 8 gives 0.
        if (t.eof() || t.bof()) return 0;
    } else if (where == 1) {
        // The number is not stored, so the one prior to it is the last act; next from there falls
        // to the 0 below.
        t.last();
    } else {
        return 0;
    }
    return int(t.field(numeris).asInteger());
}

// The last act in the table's own order, or 0 when there are none. The constructor uses it to
// choose what to open, recordDelete to choose what to show next.
int lastActNumber() {
    db::Table t(core::session().dataFolder, QString::fromLatin1(ddf::Suder1::table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.isEmpty()) return 0;
    t.last();
    return int(t.field(QString::fromLatin1(ddf::Suder1::Numeris)).asInteger());
}

}  // namespace

TPoFSuder::TPoFSuder(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), model_(core::session().dataFolder) {
    setObjectName(QString::fromLatin1(kSettlementActWindowClass));
    const QString work = core::session().workFolder;
    // The name is kept in linesTable_ because every write to the table and the drop in the
    // destructor go by it.
    linesTable_ = freeWorkTableName(work, QStringLiteral("SudAktas"));
    db::Folder::createTable(work, linesTable_, actDocumentTableDef());
    // Opened before buildUi runs, which hands this table to the filter button.
    linesView_ = std::make_unique<db::Table>(work, linesTable_);
    linesView_->open();
    setWindowTitle(QStringLiteral("Tarpusavio atsiskaitymo aktas"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    // Set until the header is shown: the edits' handlers do nothing meanwhile, and the act does
    // not count as changed just by being displayed.
    loading_ = true;
    const auto *handOver = request.payloadAs<SettlementActRequest>();
    // Not asked for a new act: the act named, else the last one.
    int toOpen = request.DocumentToOpen;
    // A handed-over client always means a new act, even when the request also names a document:
    // with DocumentToOpen 12 and a payload, act 12 is not loaded. A load that fails ends in a new
    // act as well.
    if (toOpen <= 0 && !request.NewRecordRequested && !handOver) toOpen = lastActNumber();
    const bool loaded = toOpen > 0 && !request.NewRecordRequested && !handOver && model_.LoadAct(toOpen);
    if (loaded) loadedNumber_ = model_.header.Numeris;
    if (!loaded) {
        model_.NewAct(core::companySettings().TIK_DATA_E2);
        if (handOver) {
            model_.header.client = QString::number(handOver->client);
            // Contract 0 means none and must become an empty text, not "0".
            model_.header.contract = handOver->contract != 0 ? QString::number(handOver->contract) : QString();
        }
    }
    showHeader();
    loading_ = false;
    // clientLeft returns at once while loading_ is set, so this stands after the flag is cleared.
    // It fills in the party's name and contact and collects the documents. showHeader has already
    // made shownClient_ equal to this client, so it goes on only because there are no lines yet.
    if (handOver) clientLeft();
    showDocuments();
    // Comes after showDocuments, since it goes over the grid's rows to set which cells can be
    // edited.
    setReadOnly(model_.mode() == ActMode::Confirmed);
    refreshToolbar();
}

TPoFSuder::~TPoFSuder() {
    // The view is closed before its table is dropped. The drop's database error is caught here
    // because an exception leaving a destructor would end the program.
    linesView_.reset();
    try {
        db::Folder::dropTable(core::session().workFolder, linesTable_);
    } catch (const db::DbError &) {
        // Left to the work folder's cleanup.
    }
}

// Replaces the whole work table with the model's lines. Nr is the line's index plus one, and that
// is the only link between a stored row and a grid row: applyFilter and writeLineRow both count on
// it.
void TPoFSuder::writeLinesTable() {
    const QString work = core::session().workFolder;
    // The delete and the inserts go in one transaction, so a failure halfway does not leave a part
    // of the lines behind.
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Query q(work);
    const QString table = db::Folder::sqlName(work, linesTable_);
    q.exec(QStringLiteral("DELETE FROM %1").arg(table));
    q.prepare(QStringLiteral("INSERT INTO %1 (Nr, Tipas, FaktNr, SaskNr, PKodas, Data, DSuma, KSuma, DApmSuma, "
                             "KApmSuma, Bsask, VKodas, VSuma, VApmSuma, VKursas) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                             "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)")
                  .arg(table));
    // An amount not entered is stored as NULL, which keeps it apart from an entered 0 when
    // filtering.
    const auto optional = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
    for (size_t i = 0; i < model_.lines.size(); ++i) {
        const ActLine &l = model_.lines[i];
        q.bind(1, int(i) + 1);
        q.bind(2, l.Tipas);
        q.bind(3, l.FaktNr.left(35));
        q.bind(4, l.SaskNr);
        q.bind(5, l.PKodas);
        q.bind(6, db::textToDate(l.Data));
        q.bind(7, l.DSuma);
        q.bind(8, l.KSuma);
        q.bind(9, optional(l.DApmSuma));
        q.bind(10, optional(l.KApmSuma));
        q.bind(11, l.Bsask.isEmpty() ? QVariant() : QVariant(l.Bsask.left(10)));
        q.bind(12, l.VKodas);
        q.bind(13, l.VSuma);
        q.bind(14, optional(l.VApmSuma));
        q.bind(15, l.VKursas);
        q.exec();
    }
    tx.commit();
}

// Updates just the three covered amounts of one line, for edits that touch a single row. The table
// must already hold the current lines, as showDocuments leaves it; a row outside them throws from
// at(). The filter is not run again, so the edited row stays in view even if it no longer matches.
void TPoFSuder::writeLineRow(int row) {
    const QString work = core::session().workFolder;
    const ActLine &l = model_.lines.at(size_t(row));
    const auto optional = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
    db::Query q(work);
    q.prepare(QStringLiteral("UPDATE %1 SET DApmSuma = ?1, KApmSuma = ?2, VApmSuma = ?3 WHERE Nr = ?4")
                  .arg(db::Folder::sqlName(work, linesTable_)));
    q.bind(1, optional(l.DApmSuma));
    q.bind(2, optional(l.KApmSuma));
    q.bind(3, optional(l.VApmSuma));
    q.bind(4, row + 1);
    q.exec();
}

// Hides the grid rows whose line the filtered work table does not give. Rows are hidden, never
// removed, so a grid row's number stays the index into model_.lines that the edit handlers use.
void TPoFSuder::applyFilter() {
    const int rows = documents_->rowCount();
    if (!filtras_->isFiltered()) {
        for (int r = 0; r < rows; ++r) documents_->setRowHidden(r, false);
        return;
    }
    // Each row starts as hidden, and the pass below marks those still in the table: Nr 3 shows row
    // 2. A number outside the grid is passed over.
    std::vector<bool> shown(size_t(rows), false);
    const QString nr = QStringLiteral("Nr");
    for (linesView_->first(); !linesView_->eof(); linesView_->next()) {
        const int r = int(linesView_->field(nr).asInteger()) - 1;
        if (r >= 0 && r < rows) shown[size_t(r)] = true;
    }
    for (int r = 0; r < rows; ++r) documents_->setRowHidden(r, !shown[size_t(r)]);
}

// Creates the widgets and connects them; the values come later from showHeader and showDocuments.
// It needs linesView_ open, and its handlers lean on loading_ to tell typing from filling.
void TPoFSuder::buildUi() {
    auto *top = new QVBoxLayout(this);
    excel_ = new QPushButton(QStringLiteral("Excel"), this);
    excel_->setObjectName(QStringLiteral("sbExcel"));
    excel_->setToolTip(QStringLiteral("Dokumentą į EXCEL"));
    excel_->setFocusPolicy(Qt::NoFocus);
    auto *tools = new QHBoxLayout;
    const char *const moves[4][2] = {{"sbFirst", "Pirmas įrašas"},
                                     {"sbPrior", "Ankstesnis įrašas"},
                                     {"sbNext", "Kitas įrašas"},
                                     {"sbLast", "Paskutinis įrašas"}};
    const char *const arrows[4] = {"|<", "<", ">", ">|"};
    // The index is what neighbourAct takes as its direction, so the order of the names must stay
    // first, prior, next, last.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(arrows[i]), this);
        b->setObjectName(QString::fromLatin1(moves[i][0]));
        b->setToolTip(QString::fromUtf8(moves[i][1]));
        // Without a focus policy the click leaves the focus in the current edit, so it does not by
        // itself make that edit finish.
        b->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { moveTo(i); });
    }
    tools->addWidget(excel_);
    filtras_ = new core::TFilterButton(this);
    filtras_->setObjectName(QStringLiteral("sbFilter"));
    filtras_->setText(QStringLiteral("Filtras"));
    filtras_->setFocusPolicy(Qt::NoFocus);
    tools->addWidget(filtras_);
    {
        // The grid's columns, by its titles.
        const db::TableDef def = actDocumentTableDef();
        // Each pair is a work table field and its label. The field must exist in
        // actDocumentTableDef, as its type is looked up there. The texts are read as Latin-1, so a
        // label with a letter outside it would come out garbled.
        const char *const shown[][2] = {{"Tipas", "Tipas"},          {"FaktNr", "Numeris"},
                                        {"Data", "Data"},            {"VKodas", "Val."},
                                        {"VKursas", "Kursas"},       {"VSuma", "Suma valiuta"},
                                        {"DSuma", "Debetas"},        {"DApmSuma", "Deng debetas"},
                                        {"KSuma", "Kreditas"},       {"KApmSuma", "Deng kreditas"},
                                        {"VApmSuma", "Deng. suma valiuta"}};
        QList<core::FilterField> fields;
        for (const auto &f : shown) {
            core::FilterField field;
            field.name = QString::fromLatin1(f[0]);
            field.label = QString::fromLatin1(f[1]);
            field.type = def.fields.at(def.fieldIndex(field.name)).type;
            fields << field;
        }
        filtras_->SetDBDataSet(linesView_.get(), fields);
    }
    // The button changes what linesView_ gives; the grid is not bound to that table, so its rows
    // have to be matched by hand.
    connect(filtras_, &core::TFilterButton::filterChanged, this, [this] { applyFilter(); });
    tools->addStretch();
    top->addLayout(tools);
    connect(excel_, &QPushButton::clicked, this, [this] { ExportToExcel(); });
    auto *head = new QFormLayout;
    numeris_ = edit(this, "Numeris");
    aktoNr_ = edit(this, "AktoNumeris");
    data_ = edit(this, "Data");
    operData_ = edit(this, "OperData");
    asmuo_ = edit(this, "Asmuo");
    klientas_ = edit(this, "Klientas");
    klientoAsmuo_ = edit(this, "KlientoAsmuo");
    tiekejas_ = edit(this, "Tiekejas");
    tiekejoAsmuo_ = edit(this, "TiekejoAsmuo");
    sutartis_ = edit(this, "Sutartis");
    // The same two edits are told apart again in eventFilter, where they share one pick list.
    skoluData_ = edit(this, "SkoluData");
    // The person edits take the employee's name from the pick list.
    for (QLineEdit *e : {asmuo_, klientoAsmuo_}) e->setProperty("tag", 2);
    for (QLineEdit *e : {asmuo_, klientoAsmuo_, klientas_, tiekejas_}) e->installEventFilter(this);
    copies_ = new QSpinBox(this);
    copies_->setObjectName(QStringLiteral("EgzempSk"));
    copies_->setRange(1, 9);
    copies_->setValue(1);
    klientoPav_ = new QLabel(this);
    klientoPav_->setObjectName(QStringLiteral("KlientoPav"));
    tiekejoPav_ = new QLabel(this);
    tiekejoPav_->setObjectName(QStringLiteral("TiekejoPav"));
    patvirtinti_ = new QCheckBox(QStringLiteral("Patvirtinti"), this);
    patvirtinti_->setObjectName(QStringLiteral("Patvirtinti"));
    trisalis_ = new QCheckBox(QStringLiteral("Trišalis aktas"), this);
    trisalis_->setObjectName(QStringLiteral("Trisalis"));
    skoluSuder_ = new QCheckBox(QStringLiteral("Skolų suderinimas"), this);
    skoluSuder_->setObjectName(QStringLiteral("SkoluSuderinimas"));
    // Puts two widgets side by side in one form row; the form takes the layout over when the row
    // is added.
    auto row = [](QWidget *a, QWidget *b) {
        auto *h = new QHBoxLayout;
        h->addWidget(a);
        h->addWidget(b);
        return h;
    };
    head->addRow(QStringLiteral("Numeris"), row(numeris_, patvirtinti_));
    head->addRow(QStringLiteral("Akto nr."), aktoNr_);
    head->addRow(QStringLiteral("Data"), row(data_, operData_));
    head->addRow(QStringLiteral("Atsak. asmuo"), asmuo_);
    head->addRow(QStringLiteral("Klientas"), row(klientas_, klientoPav_));
    head->addRow(QStringLiteral("Kliento asmuo"), klientoAsmuo_);
    head->addRow(QStringLiteral("Tiekėjas"), row(tiekejas_, tiekejoPav_));
    head->addRow(QStringLiteral("Tiekėjo asmuo"), tiekejoAsmuo_);
    head->addRow(QStringLiteral("Sutartis"), sutartis_);
    head->addRow(row(trisalis_, skoluSuder_));
    head->addRow(QStringLiteral("Skolų data"), skoluData_);
    head->addRow(QStringLiteral("Egzemp. sk."), copies_);
    const QString pdb = core::session().pdbPath;
    // The contract row shows only when the settings file exists and switches it on; a missing file
    // or key leaves it hidden. The edit is still created, so the other methods can use it without
    // asking.
    const bool contracts = !pdb.isEmpty() && QFileInfo::exists(pdb) &&
                           ini::IniFile(pdb).readBool(QStringLiteral("SUTARTYS"), QStringLiteral("PARDAVIME"), false);
    head->setRowVisible(sutartis_, contracts);
    top->addLayout(head);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    const QString sign = core::companySettings().currencySign;
    auto *docsPage = new QWidget(pages_);
    auto *dl = new QVBoxLayout(docsPage);
    documents_ = grid(docsPage, "Documents",
                      {QStringLiteral("Tipas"), QStringLiteral("Numeris"), QStringLiteral("Data"), QStringLiteral("Val."),
                       QStringLiteral("Kursas"), QStringLiteral("Suma valiuta"), QStringLiteral("Debetas, ") + sign,
                       QStringLiteral("Deng debetas ") + sign, QStringLiteral("Kreditas, ") + sign,
                       QStringLiteral("Deng kreditas ") + sign, QStringLiteral("Deng. suma valiuta")});
    documents_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Opens the editing that grid() turned off. Which cells accept it is decided by the flags
    // showRow sets, so only the two covered amounts do.
    documents_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked |
                                QAbstractItemView::AnyKeyPressed);
    // The filter sees '+' before the grid does, otherwise the key would start an editor in the
    // cell.
    documents_->installEventFilter(this);
    dl->addWidget(documents_);
    auto *totals = new QHBoxLayout;
    debitOpen_ = new QLabel(docsPage);
    debitOpen_->setObjectName(QStringLiteral("DebetoLikutis"));
    creditOpen_ = new QLabel(docsPage);
    creditOpen_->setObjectName(QStringLiteral("KreditoLikutis"));
    debitTotal_ = edit(docsPage, "DebetoSuma");
    creditTotal_ = edit(docsPage, "KreditoSuma");
    debitTotal_->installEventFilter(this);
    creditTotal_->installEventFilter(this);
    sulyginti_ = new QPushButton(QStringLiteral("Sulyginti"), docsPage);
    sulyginti_->setObjectName(QStringLiteral("Sulyginti"));
    sulyginti_->setToolTip(QStringLiteral("Sulyginti kliento ir įmonės dengiamus įsiskolinimus"));
    // The list needs one common type for its elements, hence the casts to QWidget.
    for (QWidget *w : {static_cast<QWidget *>(debitOpen_), static_cast<QWidget *>(debitTotal_),
                       static_cast<QWidget *>(creditOpen_), static_cast<QWidget *>(creditTotal_),
                       static_cast<QWidget *>(sulyginti_)})
        totals->addWidget(w);
    dl->addLayout(totals);
    pages_->addTab(docsPage, QStringLiteral("Faktūros"));

    auto *accPage = new QWidget(pages_);
    auto *al = new QVBoxLayout(accPage);
    accounts_ = grid(accPage, "Accounts",
                     {QStringLiteral("Sąskaita"), QStringLiteral("Pavadinimas"), QStringLiteral("Kor. debeto sąsk."),
                      QStringLiteral("Padalinys"), QStringLiteral("Debetas"), QStringLiteral("Kreditas")});
    al->addWidget(accounts_);
    auto *accTotals = new QHBoxLayout;
    accountDebit_ = new QLabel(accPage);
    accountDebit_->setObjectName(QStringLiteral("SaskDebetas"));
    accountCredit_ = new QLabel(accPage);
    accountCredit_->setObjectName(QStringLiteral("SaskKreditas"));
    accTotals->addWidget(accountDebit_);
    accTotals->addWidget(accountCredit_);
    al->addLayout(accTotals);
    pages_->addTab(accPage, QStringLiteral("Sąskaitos"));

    auto *otherPage = new QWidget(pages_);
    auto *ol = new QFormLayout(otherPage);
    notes_ = new QPlainTextEdit(otherPage);
    notes_->setObjectName(QStringLiteral("Pastabos"));
    bank_ = new QComboBox(otherPage);
    bank_->setObjectName(QStringLiteral("Bankas"));
    // The header keeps the index and not the text: choosing "3" stores 2, and showHeader sets the
    // same index back.
    for (int i = 1; i <= 5; ++i) bank_->addItem(QStringLiteral("%1").arg(i));
    ol->addRow(QStringLiteral("Pastabos"), notes_);
    ol->addRow(QStringLiteral("Įmonės bankas:"), bank_);
    pages_->addTab(otherPage, QStringLiteral("Kita"));

    auto *ratesPage = new QWidget(pages_);
    auto *rl = new QVBoxLayout(ratesPage);
    ratesDate_ = new QLabel(ratesPage);
    ratesDate_->setObjectName(QStringLiteral("KursuData"));
    rl->addWidget(ratesDate_);
    rates_ = grid(ratesPage, "Rates",
                  {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Ženklas"),
                   QStringLiteral("Kiekis už 1 EUR"), QStringLiteral("Kursas")});
    rates_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::AnyKeyPressed);
    // Takes a typed currency code or rate into the model. Both cells of the row must be readable,
    // so in the empty last row the first one typed waits for the second. Code 0 is ignored.
    connect(rates_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (loading_ || (item->column() != 0 && item->column() != 3)) return;
        bool codeOk = false, rateOk = false;
        const int code = rates_->item(item->row(), 0) ? rates_->item(item->row(), 0)->text().trimmed().toInt(&codeOk) : 0;
        const double kursas =
            rates_->item(item->row(), 3) ? rates_->item(item->row(), 3)->text().trimmed().toDouble(&rateOk) : 0;
        if (!codeOk || !rateOk || code == 0) return;
        try {
            model_.setRate(code, kursas);
        } catch (const db::DbError &e) {
            core::ShowErrorByCode(0, e.message());
            return;
        }
        // showRates removes all rows, including the item whose change is being reported here, so
        // the redraw is queued until this handler has returned. The documents are redrawn as well.
        QMetaObject::invokeMethod(this, [this] {
            showRates();
            showDocuments();
        }, Qt::QueuedConnection);
        changed();
    });
    rl->addWidget(rates_);
    pages_->addTab(ratesPage, QStringLiteral("Valiutų kursai"));
    top->addWidget(pages_);

    // textEdited comes from typing only, not from setText, so filling these edits does not mark
    // the act as changed. Their texts reach the header later, in pullHeader.
    for (QLineEdit *e : {aktoNr_, asmuo_, klientoAsmuo_, tiekejoAsmuo_, operData_})
        connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
    // Leaving the edit with the number unchanged does nothing. Otherwise the model judges the
    // text, and the edit then shows the number the model holds, so a refused one does not stay on
    // screen.
    connect(numeris_, &QLineEdit::editingFinished, this, [this] {
        if (loading_ || model_.mode() == ActMode::Confirmed || numeris_->text() == QString::number(model_.header.Numeris))
            return;
        const QString typed = numeris_->text();
        const NumberCheck c = model_.CheckNumber(typed);
        if (c == NumberCheck::NotANumber) core::ShowErrorByCode(3, typed);
        if (c == NumberCheck::Taken) core::ShowErrorByCode(4, typed);
        numeris_->setText(QString::number(model_.header.Numeris));
        changed();
    });
    connect(klientas_, &QLineEdit::editingFinished, this, [this] {
        if (core::leftWithinItsWindow(klientas_)) clientLeft();
    });
    connect(tiekejas_, &QLineEdit::editingFinished, this, [this] {
        if (core::leftWithinItsWindow(tiekejas_)) supplierLeft();
    });
    connect(data_, &QLineEdit::editingFinished, this, [this] { actDateLeft(); });
    connect(sutartis_, &QLineEdit::editingFinished, this, [this] {
        // Leaving the edit untouched must not collect again, since that would rebuild the lines
        // and the covered amounts typed into them.
        if (loading_ || sutartis_->text() == model_.header.contract) return;
        model_.header.contract = sutartis_->text().trimmed();
        collect();
    });
    // An empty date is accepted and stored as such; any other text is brought to the full form
    // first, so that the comparison with the header is between like forms and the same date does
    // not collect again.
    connect(skoluData_, &QLineEdit::editingFinished, this, [this] {
        if (loading_ || skoluData_->isReadOnly()) return;
        QString text = skoluData_->text().trimmed();
        if (!text.isEmpty()) text = core::NormalizeDateText(text);
        skoluData_->setText(text);
        if (text == model_.header.SkoluData) return;
        model_.header.SkoluData = text;
        collect();
    });
    connect(operData_, &QLineEdit::editingFinished, this, [this] {
        if (loading_ || model_.mode() == ActMode::Confirmed || operData_->isReadOnly()) return;
        const QString text = operData_->text().trimmed();
        // An empty edit is left alone here; pullHeader takes whatever text stands in it.
        if (text.isEmpty()) return;
        const QString full = core::NormalizeDateText(text);
        if (full != operData_->text()) operData_->setText(full);
        model_.header.OperData = full;
    });
    // clicked answers the user only, so showHeader can set the box without coming here. Switching
    // on just opens the supplier's edits; switching off puts the client's code, name and contact
    // in them and collects the documents again.
    connect(trisalis_, &QCheckBox::clicked, this, [this](bool on) {
        model_.header.Trisalis = on;
        tiekejas_->setEnabled(on);
        tiekejoAsmuo_->setEnabled(on);
        if (!on) {
            tiekejas_->setText(klientas_->text());
            tiekejoPav_->setText(klientoPav_->text());
            tiekejoAsmuo_->setText(klientoAsmuo_->text());
            model_.header.TiekejoAsmuo = klientoAsmuo_->text();
            collect();
        }
        changed();
    });
    connect(skoluSuder_, &QCheckBox::clicked, this, [this](bool on) {
        model_.header.SkoluSuderinimas = on;
        skoluData_->setEnabled(on);
        // Without debt reconciliation the debts date has no meaning, so it is emptied in both the
        // edit and the header before the documents are collected.
        if (!on) {
            skoluData_->clear();
            model_.header.SkoluData.clear();
            collect();
        }
        changed();
    });
    connect(patvirtinti_, &QCheckBox::clicked, this, [this](bool on) {
        // The click has already turned the box over, so for a confirmed act it is put back;
        // confirmation is not undone from here.
        if (model_.mode() == ActMode::Confirmed) {
            patvirtinti_->setChecked(true);
            return;
        }
        // Only notes the wish and locks the form; the confirming itself is left to the save. The
        // flag goes first because setReadOnly reads it through showRow, and unticking before the
        // save opens the form again.
        model_.confirm = on;
        setReadOnly(on);
        changed();
    });
    // Takes a typed covered amount. Text that is not a number, an empty one included, means no
    // amount and not 0. The row is drawn again from the model afterwards, so it shows what the
    // model made of the input, and then the work table and the totals follow.
    connect(documents_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (loading_) return;
        const int column = item->column();
        if (column != ColDengDebetas && column != ColDengKreditas) return;
        bool ok = false;
        const double v = item->text().trimmed().toDouble(&ok);
        model_.setCovered(size_t(item->row()), column == ColDengDebetas, ok ? std::optional<double>(v) : std::nullopt);
        showRow(item->row());
        writeLineRow(item->row());
        showTotals();
        changed();
    });
    connect(debitTotal_, &QLineEdit::editingFinished, this, [this] { totalLeft(true); });
    connect(creditTotal_, &QLineEdit::editingFinished, this, [this] { totalLeft(false); });
    // Levelling can touch many lines, so the whole grid and the work table are redone, not a
    // single row.
    connect(sulyginti_, &QPushButton::clicked, this, [this] {
        model_.equalize();
        showDocuments();
        changed();
    });
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        // Page 1 is the accounts page by the order of the addTab calls. Its rows are derived from
        // the act, so they are built when the page is opened and not at each edit; a confirmed
        // act's rows are not rebuilt.
        if (page == 1 && model_.mode() != ActMode::Confirmed) {
            model_.BuildAccountRows(false);
            showAccounts();
        }
    });
}

// Copies the header into the edits. The earlier value of loading_ is put back at the end, so a
// caller that has already set it is not released too early.
void TPoFSuder::showHeader() {
    const ActHeader &h = model_.header;
    const bool was = loading_;
    loading_ = true;
    numeris_->setText(QString::number(h.Numeris));
    aktoNr_->setText(h.AktoNumeris);
    data_->setText(h.Data);
    operData_->setText(h.OperData);
    asmuo_->setText(h.Asmuo);
    klientas_->setText(h.client);
    klientoAsmuo_->setText(h.KlientoAsmuo);
    // In an act of two parties the supplier's side shows the client, whatever the header's
    // supplier holds.
    tiekejas_->setText(h.Trisalis ? h.supplier : h.client);
    tiekejoAsmuo_->setText(h.TiekejoAsmuo);
    sutartis_->setText(h.contract);
    skoluData_->setText(h.SkoluData);
    skoluData_->setEnabled(h.SkoluSuderinimas);
    trisalis_->setChecked(h.Trisalis);
    tiekejas_->setEnabled(h.Trisalis);
    tiekejoAsmuo_->setEnabled(h.Trisalis);
    skoluSuder_->setChecked(h.SkoluSuderinimas);
    patvirtinti_->setChecked(model_.confirm);
    bank_->setCurrentIndex(h.Bankas);
    bool found = false;
    klientoPav_->setText(partyName(h.client, &found));
    tiekejoPav_->setText(partyName(h.Trisalis ? h.supplier : h.client, &found));
    // Remembers what is on screen, so that clientLeft, supplierLeft and actDateLeft can tell a
    // real change from merely passing through the edit.
    shownClient_ = h.client;
    shownSupplier_ = tiekejas_->text();
    shownDate_ = h.Data;
    showRates();
    loading_ = was;
}

// Takes back the fields that typing only marks as changed. The number, the parties, the contract
// and the act date have handlers of their own and are not read here. It has to run before saving,
// exporting or printing, or those would use the old texts.
void TPoFSuder::pullHeader() {
    ActHeader &h = model_.header;
    h.AktoNumeris = aktoNr_->text();
    h.OperData = operData_->text().trimmed();
    h.Asmuo = asmuo_->text();
    h.KlientoAsmuo = klientoAsmuo_->text();
    h.TiekejoAsmuo = tiekejoAsmuo_->text();
    h.Bankas = bank_->currentIndex();
}

// Draws one line from the model, making the items the first time and reusing them later. The flags
// are worked out anew each time, which is how the grid gets locked and opened.
void TPoFSuder::showRow(int row) {
    const ActLine &l = model_.lines.at(size_t(row));
    const bool was = loading_;
    // Setting an item's text or flags emits itemChanged; without the flag each cell would come
    // back as if typed.
    loading_ = true;
    const bool editable = model_.mode() != ActMode::Confirmed && !model_.confirm;
    auto cell = [&](int column, const QString &text) {
        QTableWidgetItem *item = documents_->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            documents_->setItem(row, column, item);
        }
        item->setText(text);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable && (column == ColDengDebetas || column == ColDengKreditas)) flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
    };
    cell(ColTipas, kindWord(l.Tipas));
    cell(ColNumeris, l.FaktNr);
    cell(ColData, l.Data);
    cell(ColValiuta, QString::number(l.VKodas));
    cell(ColKursas, QString::number(l.VKursas));
    cell(ColSumaValiuta, amountText(l.VSuma));
    // A zero debit or credit is left blank, while a covered amount is blank only when absent: an
    // entered 0 shows as 0.00.
    cell(ColDebetas, l.DSuma != 0 ? amountText(l.DSuma) : QString());
    cell(ColDengDebetas, optionalText(l.DApmSuma));
    cell(ColKreditas, l.KSuma != 0 ? amountText(l.KSuma) : QString());
    cell(ColDengKreditas, optionalText(l.KApmSuma));
    cell(ColDengValiuta, optionalText(l.VApmSuma));
    loading_ = was;
}

// Redraws everything that depends on the lines. The work table is written before applyFilter,
// which reads from it which rows to show; the other way round it would hide rows by the old lines.
void TPoFSuder::showDocuments() {
    const bool was = loading_;
    loading_ = true;
    documents_->setRowCount(int(model_.lines.size()));
    for (int r = 0; r < int(model_.lines.size()); ++r) showRow(r);
    loading_ = was;
    writeLinesTable();
    applyFilter();
    showTotals();
    if (pages_->currentIndex() == 1) showAccounts();
}

void TPoFSuder::showTotals() {
    const ActSums s = model_.SumActLines();
    debitOpen_->setText(amountText(s.DSuma));
    creditOpen_->setText(amountText(s.KSuma));
    debitTotal_->setText(amountText(s.DApmSuma));
    creditTotal_->setText(amountText(s.KApmSuma));
}

// Lists the account rows with their sums. Tipas 1 counts as debit and 2 as credit: a row of type 1
// with 100 and one of type 2 with 40 give 100.00 and 40.00 below the grid. A row of another type
// shows no amount and adds nothing.
void TPoFSuder::showAccounts() {
    accounts_->setRowCount(int(model_.accounts.size()));
    double debit = 0, credit = 0;
    for (int r = 0; r < int(model_.accounts.size()); ++r) {
        const ActAccountRow &a = model_.accounts[size_t(r)];
        const QStringList texts{a.Saskaita, a.Pavadinimas, a.Tekstas,
                                a.Padalinys != 0 ? QString::number(a.Padalinys) : QString(),
                                a.Tipas == 1 ? amountText(a.Dsuma) : QString(),
                                a.Tipas == 2 ? amountText(a.Ksuma) : QString()};
        for (int c = 0; c < int(texts.size()); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            accounts_->setItem(r, c, item);
        }
        debit += a.Tipas == 1 ? a.Dsuma : 0;
        credit += a.Tipas == 2 ? a.Ksuma : 0;
    }
    accountDebit_->setText(amountText(debit));
    accountCredit_->setText(amountText(credit));
}

void TPoFSuder::showRates() {
    const bool was = loading_;
    loading_ = true;
    // Puts loading_ back on every way out, the early return for an empty date included.
    struct Restore {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{loading_, was};
    const QString date = model_.header.Data;
    ratesDate_->setText(QStringLiteral("Valiutų kursai datai: ") + date);
    // The rows are cleared before the date is tested, so an act without a date shows none and the
    // grid is disabled.
    rates_->setRowCount(0);
    rates_->setEnabled(!date.isEmpty());
    if (date.isEmpty()) return;
    db::Table c(core::session().dataFolder, QString::fromLatin1(ddf::valiuta::table_));
    c.open(db::OpenMode::ReadOnly);
    const QMap<int, double> &rates = model_.rates();
    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        const int code = it.key();
        const double kursas = it.value();
        // A rate whose code is not in the currency table is still listed, with its name and sign
        // left blank.
        const bool found = c.findKey({code});
        // The last text is the inverse rate to 12 decimals, for dates from 2015 on: 1.25 gives
        // 0.800000000000. Dates written year first with fixed widths compare correctly as text. A
        // zero rate leaves the cell blank, which avoids the division.
        const QStringList texts{
            QString::number(code), found ? c.field(QString::fromLatin1(ddf::valiuta::Pavadinimas)).asString() : QString(),
            found ? c.field(QString::fromLatin1(ddf::valiuta::Zenklas)).asString() : QString(), QString::number(kursas),
            date >= QLatin1String("2015.01.01") && kursas != 0 ? QString::number(1 / kursas, 'f', 12) : QString()};
        const int r = rates_->rowCount();
        rates_->insertRow(r);
        for (int i = 0; i < int(texts.size()); ++i) {
            auto *item = new QTableWidgetItem(texts[i]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (i == 3 ? Qt::ItemIsEditable : Qt::NoItemFlags));
            rates_->setItem(r, i, item);
        }
    }
    // A row to type a new rate of the act date into.
    const int r = rates_->rowCount();
    rates_->insertRow(r);
    for (int i = 0; i < 5; ++i) {
        auto *item = new QTableWidgetItem;
        // Here the code can be typed too; in the rows above only the rate can, so an existing rate
        // cannot be moved to another currency.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (i == 0 || i == 3 ? Qt::ItemIsEditable : Qt::NoItemFlags));
        rates_->setItem(r, i, item);
    }
}

// Locks or opens the form. The grid's cells go by model_.mode() and model_.confirm and not by the
// argument, so the model must be brought up to date before this is called.
void TPoFSuder::setReadOnly(bool on) {
    for (QLineEdit *e : {numeris_, aktoNr_, data_, operData_, asmuo_, klientas_, klientoAsmuo_, sutartis_,
                         debitTotal_, creditTotal_})
        e->setReadOnly(on);
    tiekejas_->setReadOnly(on);
    tiekejoAsmuo_->setReadOnly(on);
    skoluData_->setReadOnly(on);
    trisalis_->setEnabled(!on);
    skoluSuder_->setEnabled(!on);
    sulyginti_->setEnabled(!on);
    bank_->setEnabled(!on);
    notes_->setReadOnly(on);
    // The rates grid is locked by its edit triggers, so its item flags can stay as showRates set
    // them.
    rates_->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked |
                                     QAbstractItemView::AnyKeyPressed);
    const bool was = loading_;
    loading_ = true;
    for (int r = 0; r < documents_->rowCount(); ++r) showRow(r);
    loading_ = was;
}

// The one place where a change on screen marks the act as modified and enables saving. During
// loading it does nothing, so showing an act does not make it changed.
void TPoFSuder::changed() {
    if (loading_) return;
    model_.setModified();
    refreshToolbar();
}

// Has the model collect the open documents for the header as it stands, so callers must store the
// new client, contract or date first. Payment terms the model could not find are reported one by
// one, and the lines are still shown.
void TPoFSuder::collect() {
    model_.CollectOpenDocuments();
    for (const QString &term : model_.missingTerms())
        core::ShowErrorByCode(7, QStringLiteral("Mok.term. ") + term.trimmed());
    showDocuments();
    // The account rows are rebuilt only when their page is in view; otherwise opening the page
    // does it.
    if (pages_->currentIndex() == 1) {
        model_.BuildAccountRows(false);
        showAccounts();
    }
    changed();
}

// Takes over the typed client once its edit is left. A known new code brings the name and the
// contact and collects the documents again; an unknown one is reported and changes nothing else on
// screen.
void TPoFSuder::clientLeft() {
    if (loading_ || klientas_->isReadOnly()) return;
    const QString typed = klientas_->text().trimmed();
    // With 15 shown and an unknown 99 typed, the header holds 99 while shownClient_ stays 15.
    // Typing 15 again ends here: the header is set right and the lines are kept. With no lines yet
    // the method goes on, which the constructor relies on.
    if (typed == shownClient_ && !model_.lines.empty()) {
        model_.header.client = typed;  // an unknown code typed meanwhile goes
        return;
    }
    const Party party = findParty(typed);
    if (!party.found) {
        // Said, and kept as typed: the save refuses it. 0 is none.
        if (documents::NoCodeTyped(typed)) return;
        core::ShowErrorByCode(7, typed);
        model_.header.client = typed;
        return;
    }
    shownClient_ = typed;
    model_.header.client = typed;
    klientoPav_->setText(party.name);
    klientoAsmuo_->setText(party.contact);
    model_.header.KlientoAsmuo = party.contact;
    // In an act of two parties the client is the supplier as well, so that side follows along.
    if (!model_.header.Trisalis) {
        tiekejas_->setText(typed);
        tiekejoPav_->setText(party.name);
        tiekejoAsmuo_->setText(party.contact);
        model_.header.supplier = typed;
        model_.header.TiekejoAsmuo = party.contact;
    }
    collect();
}

// The supplier's counterpart of clientLeft, which works only for an act of three parties. Unlike
// there, a code that is not found takes the focus back to the edit, even when none was typed.
void TPoFSuder::supplierLeft() {
    if (loading_ || !model_.header.Trisalis) return;
    const QString typed = tiekejas_->text().trimmed();
    if (typed == shownSupplier_) {
        model_.header.supplier = typed;  // an unknown code typed meanwhile goes
        return;
    }
    const Party party = findParty(typed);
    if (!party.found) {
        if (!documents::NoCodeTyped(typed)) {
            core::ShowErrorByCode(7, typed);
            model_.header.supplier = typed;
        }
        core::takeFocusInOwnWindow(tiekejas_);
        return;
    }
    shownSupplier_ = typed;
    model_.header.supplier = typed;
    tiekejoPav_->setText(party.name);
    tiekejoAsmuo_->setText(party.contact);
    model_.header.TiekejoAsmuo = party.contact;
    collect();
}

// Takes over the act's date. Fewer than 6 characters count as no date and give today's; the rest
// is brought to the full form before comparing.
void TPoFSuder::actDateLeft() {
    if (loading_ || model_.mode() == ActMode::Confirmed) return;
    QString text = data_->text().trimmed();
    if (text.size() < 6) text = db::dateToText(core::today());
    text = core::NormalizeDateText(text);
    data_->setText(text);
    if (text != shownDate_) {
        shownDate_ = text;
        // The date must be in the header before the rates are reloaded, since showRates reads it
        // from there. The account rows are built after the rates.
        model_.header.Data = text;
        model_.reloadRates();
        showRates();
        model_.BuildAccountRows(false);
        showAccounts();
        changed();
    }
    // The operation date follows the act's date each time this edit is left, not only when the
    // date has changed.
    operData_->setText(text);
    model_.header.OperData = text;
}

// Hands a typed total of one side to the model and redraws all lines. Text that is not a number
// counts as 0.
void TPoFSuder::totalLeft(bool debit) {
    if (loading_ || (debit ? debitTotal_ : creditTotal_)->isReadOnly()) return;
    bool ok = false;
    const double target = (debit ? debitTotal_ : creditTotal_)->text().trimmed().toDouble(&ok);
    const ActSums s = model_.SumActLines();
    // Compared as shown, to two decimals: a sum of 100.004 stands in the edit as 100.00, and
    // leaving it untouched must not count as typing a new total.
    if (amountText(ok ? target : 0) == amountText(debit ? s.DApmSuma : s.KApmSuma)) return;
    model_.typeTotal(debit, ok ? target : 0);
    showDocuments();
    changed();
}

// Catches '+' and '*' before the widgets take them as text. In a party or person edit they open a
// pick list; in the documents grid and the two totals '+' takes the open amounts whole. Keys not
// handled here go on to the base class.
bool TPoFSuder::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *w = static_cast<QWidget *>(o);
        if (w == sutartis_ && (k->text() == QLatin1String("+") || k->text() == QLatin1String("*")) &&
            !sutartis_->isReadOnly() && !klientas_->isReadOnly()) {
            // '+' the client's sales contracts, '*' its purchase contracts.
            core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
            contracts::ContractPickRequest p;
            p.ContractKind = k->text() == QLatin1String("+") ? 0 : 1;
            p.ClientText = klientas_->text();
            r.carry(p);
            r.PickTarget = sutartis_;
            core::openDocumentWindow(r);
            return true;
        }
        // Each edit has its own list number; 0 marks a widget without one, and the key then goes
        // on to the checks below.
        const int kind = w == asmuo_ || w == klientoAsmuo_ ? 1 : w == klientas_ ? 10 : w == tiekejas_ ? 6 : 0;
        if (kind != 0 && (k->text() == QLatin1String("+") || k->text() == QLatin1String("*")))
            return core::PickOnKey(kind, w, k);
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->text() == QLatin1String("+")) {
        // The same condition as in showRow, so '+' cannot fill a cell that typing could not
        // change.
        const bool editable = model_.mode() != ActMode::Confirmed && !model_.confirm;
        if (o == documents_ && editable) {
            const int row = documents_->currentRow(), column = documents_->currentColumn();
            if (row >= 0 && (column == ColDengDebetas || column == ColDengKreditas)) {
                // Only this line changes, so its row and its record are updated on their own.
                // Returning true keeps the '+' from opening the cell's editor.
                model_.takeWhole(size_t(row), column == ColDengDebetas);
                showRow(row);
                writeLineRow(row);
                showTotals();
                changed();
                return true;
            }
        }
        if ((o == debitTotal_ || o == creditTotal_) && editable) {
            // The whole side is taken here, so all the lines are drawn and stored again.
            model_.takeSideWhole(o == debitTotal_);
            showDocuments();
            changed();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Saves the act and returns true only when it is stored. False means the model stopped without an
// error or an error was shown; callers such as askSaveChanges then stay on this act.
bool TPoFSuder::save() {
    // "Gerai" from a party's edit not yet left leaves it first.
    if (klientas_->hasFocus() && klientas_->text().trimmed() != model_.header.client) clientLeft();
    if (tiekejas_->hasFocus() && tiekejas_->text().trimmed() != model_.header.supplier) supplierLeft();
    pullHeader();
    try {
        if (!model_.SaveAct({}, [](const QString &dates) { return core::AskByCode(1, dates) == core::Answer::Yes; },
                            core::promptAnswers()))
            return false;
    } catch (const ActError &e) {
        // The model refused the act: the box shows the confirm flag as the model left it, and the
        // form is opened so the user can correct it.
        patvirtinti_->setChecked(model_.confirm);
        setReadOnly(false);
        core::ShowErrorByCode(0, e.text());
        refreshToolbar();
        // A party the clients do not hold: its edit.
        if (model_.refusedCode.field == QLatin1String(ddf::Suder1::KlientoKodas)) klientas_->setFocus();
        if (model_.refusedCode.field == QLatin1String(ddf::Suder1::TiekejoKodas)) tiekejas_->setFocus();
        return false;
    } catch (const db::DbError &e) {
        // After a database error the box is cleared and the form opened for another attempt.
        patvirtinti_->setChecked(false);
        setReadOnly(false);
        core::ShowErrorByCode(0, e.message());
        refreshToolbar();
        return false;
    }
    // The number may have been settled only by the save, so it is taken from the model now; moveTo
    // steps from it.
    loadedNumber_ = model_.header.Numeris;
    loading_ = true;
    showHeader();
    loading_ = false;
    showDocuments();
    showAccounts();
    // Last among the redraws, once the mode after the save is known: an act that is now confirmed
    // is locked.
    setReadOnly(model_.mode() == ActMode::Confirmed);
    refreshToolbar();
    return true;
}

void TPoFSuder::recordOk() { save(); }

// Exports the act as it stands on screen, unsaved changes included. The client's name comes from
// the label, so it is the one last looked up. On an exception the error is handled here and the
// file name returned is empty.
QString TPoFSuder::ExportToExcel() {
    pullHeader();
    try {
        return ExportActToExcel(model_, {core::companySettings().company.IMPAV, klientoPav_->text()});
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

// Tells whether the caller may leave the act: yes when nothing has changed, when the user declines
// to save, or when the save succeeds. Cancel or a failed save says no, so no typing is lost.
bool TPoFSuder::askSaveChanges() {
    if (!model_.modified()) return true;
    const core::Answer a =
        core::AskByCode(0, QStringLiteral("Tarpusavio atsiskaitymo aktas buvo pakeistas. Ar išsaugoti?"));
    return a != core::Answer::Cancel && (a != core::Answer::Yes || save());
}

// Shows the act just loaded into the model, so LoadAct must come first. The steps run as in the
// constructor: header, lines, then the locking, which needs the rows.
void TPoFSuder::showLoaded() {
    loadedNumber_ = model_.header.Numeris;
    loading_ = true;
    showHeader();
    loading_ = false;
    showDocuments();
    setReadOnly(model_.mode() == ActMode::Confirmed);
    refreshToolbar();
}

void TPoFSuder::moveTo(int where) {
    if (!askSaveChanges()) return;
    // Worked out after the question, because a save made there changes loadedNumber_. A new act
    // passes 0, so from it "prior" leads to the last stored act and "next" nowhere.
    const int number = neighbourAct(model_.mode() == ActMode::New ? 0 : loadedNumber_, where);
    if (number <= 0 || !model_.LoadAct(number)) return;
    showLoaded();
}

void TPoFSuder::recordNew() {
    if (!askSaveChanges()) return;
    // No stored act is on screen from here on, so there is no number to step from.
    loadedNumber_ = 0;
    loading_ = true;
    model_.NewAct(core::companySettings().TIK_DATA_E2);
    showHeader();
    loading_ = false;
    showDocuments();
    setReadOnly(false);
    refreshToolbar();
}

// Deletes the act after asking and shows the last one left; a confirmed act is not touched. When
// no acts remain the window closes.
void TPoFSuder::recordDelete() {
    if (model_.mode() == ActMode::Confirmed) return;
    if (core::AskByCode(3) != core::Answer::Yes) return;
    try {
        // A new act has nothing stored to delete, so it is simply dropped in favour of the last
        // stored one.
        if (model_.mode() != ActMode::New && !model_.DeleteAct()) return;
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
        return;
    }
    const int last = lastActNumber();
    if (last == 0) {
        close();
        return;
    }
    model_.LoadAct(last);
    showLoaded();
}

void TPoFSuder::recordCancel() { close(); }

// Prints what is on screen without saving it. The notes are not part of what pullHeader takes, so
// they are handed over separately.
void TPoFSuder::recordPrint() {
    pullHeader();
    // The source lives only until this method returns, so the list must not keep the pointer.
    const ActPrintSource source(model_, notes_->toPlainText());
    printforms::ShowPrintFormList(kSettlementActDocumentType, copies_->value(), &source);
}

// Which buttons the window uses at all; whether each is enabled at the moment is told by
// toolbarState. Actions not named stay false.
std::array<bool, core::RecordActionCount> TPoFSuder::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionPasalinti] = a[core::ActionSpausdinti] =
        a[core::ActionNutraukti] = true;
    return a;
}

// Saving is offered only with changes and deleting only while the act is not confirmed. Actions
// not named stay 0 from the initialization.
core::ToolbarState TPoFSuder::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = model_.modified() ? 1 : 0;
    s[core::ActionNaujas] = 1;
    s[core::ActionPasalinti] = model_.mode() != ActMode::Confirmed ? 1 : 0;
    s[core::ActionSpausdinti] = 1;
    s[core::ActionNutraukti] = 1;
    return s;
}

// Has to be called after each change of the mode or the modified flag, since the toolbar does not
// watch the model. The states go by position, so their order must match the action numbers.
void TPoFSuder::refreshToolbar() {
    const core::ToolbarState s = toolbarState();
    core::SetToolbarState(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
}

void TPoFSuder::closeEvent(QCloseEvent *e) {
    // A refusal keeps the window open with its changes; an accepted close also deletes it, as
    // WA_DeleteOnClose is set.
    if (!askSaveChanges()) {
        e->ignore();
        return;
    }
    e->accept();
}

// Lets the window be opened by its class name through an OpenRequest. The plain pointer is not
// released here because the window deletes itself on closing.
void registerSettlementActWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kSettlementActWindowClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TPoFSuder(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts

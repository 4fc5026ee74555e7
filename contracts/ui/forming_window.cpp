/*
 * Leads the user through four pages that turn sales contracts into invoices: a query, the
 * proposals to edit, a warning and the list of results. ContractForming holds the proposals and
 * does the calculating and creating; this window passes it texts and reads rows back. Toliau and
 * Atgal move between pages, and showStep sets the buttons to match. The editing grid shows
 * proposals through order_, a list of their Numeris keys in shown order, so a row number must be
 * translated before it reaches forming_. SukurtiFakturas runs only from the warning page, after a
 * Yes.
 */
#include "contracts/ui/forming_window.h"

#include "contracts/contract_forming.h"
#include "contracts/contract_lookups.h"
#include "contracts/contract_records.h"
#include "contracts/open_requests.h"
#include "core/clock.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/currency_dialog.h"
#include "core/ui/document_form.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace contracts {

namespace {

// The values are page indexes in steps_, so they must follow the order in which the constructor
// adds the pages.
enum Step { Query = 0, Editing, Warning, List };

QString fmoney(double v) { return QString::number(v, 'f', 2); }

const char *const kWarning[] = {
    "          Dabar bus kuriamos faktūros ir įrašomos į pardavimo faktūrų sąrašą.",
    "          Šio veiksmo vėliau nebebus galima anuliuoti, nebent tik rankiniu",
    "          būdu pašalinti visas sukurtas faktūras. Faktūros įrašomos",
    "          nepatvirtintos, po to kiekvieną iš jų atidarykite ir patvirtinkite.",
    "",
    "          Spauskite mygtuką \"Toliau\", jei norite tęsti.",
};

}  // namespace

TPoFSutartFormav::TPoFSutartFormav(QWidget *parent)
    : QWidget(parent), forming_(std::make_unique<ContractForming>()) {
    setObjectName(QStringLiteral("TPoFSutartFormav"));
    setWindowTitle(QStringLiteral("Pardavimo faktūrų formavimas"));
    // The answer of the dialog is read from the shared currency state and not from the dialog
    // itself. The result is the rate for one unit: 45.60 for 100 units gives 0.456. With RateUnits
    // 0 the rate is returned undivided, which avoids a division by zero; nullopt tells forming_
    // that no rate is known.
    forming_->confirmRate = [](int currency, const QString &date) -> std::optional<double> {
        core::TValiutDlg dlg;
        dlg.GetRate(currency, date, true);
        const core::CurrencyState &s = core::currencyState();
        if (!s.RateKnown) return std::nullopt;
        return s.RateUnits == 0 ? s.CurrencyRate : s.CurrencyRate / s.RateUnits;
    };
    auto *layout = new QVBoxLayout(this);
    steps_ = new QStackedWidget(this);
    auto *query = new QWidget(steps_);
    auto *editing = new QWidget(steps_);
    auto *warning = new QWidget(steps_);
    auto *list = new QWidget(steps_);
    buildQueryStep(query);
    buildEditingStep(editing);
    {
        auto *w = new QVBoxLayout(warning);
        warning_ = new QPlainTextEdit(warning);
        warning_->setObjectName(QStringLiteral("Memo1"));
        warning_->setReadOnly(true);
        QStringList lines;
        // The literals hold Lithuanian letters as UTF-8 bytes, so fromLatin1, used elsewhere for
        // plain field names, would garble them.
        for (const char *l : kWarning) lines << QString::fromUtf8(l);
        warning_->setPlainText(lines.join(u'\n'));
        w->addWidget(warning_);
    }
    {
        auto *w = new QVBoxLayout(list);
        w->addWidget(new QLabel(QStringLiteral("Suformuotų faktūrų sąrašas"), list));
        createdModel_ = new core::RowsGridModel(this);
        createdModel_->setColumns({{QStringLiteral("FaktNr"), QStringLiteral("Numeris"), -1, true},
                                   {QStringLiteral("Data"), QStringLiteral("Data"), -1, true},
                                   {QStringLiteral("Klientas"), QStringLiteral("Klientas"), -1, true},
                                   {QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas"), -1, true},
                                   {QStringLiteral("IsViso"), QStringLiteral("Suma"), 2, true},
                                   {QStringLiteral("Valiuta"), QStringLiteral("Valiuta"), -1, true},
                                   {QStringLiteral("Sutartis"), QStringLiteral("Sutartis"), -1, true},
                                   {QStringLiteral("SutNumeris"), QStringLiteral("Sut. numeris"), -1, true}});
        // This list takes its rows straight from forming_, in its own order and without order_, so
        // the sorting and the tick filter of the editing page have no effect here. Toliau reloads
        // it after creating the invoices.
        createdModel_->rows = [this] { return int(forming_->proposals().size()); };
        createdModel_->value = [this](int row, const QString &f) -> QVariant {
            const Proposal &p = forming_->proposals().at(row);
            if (f == QLatin1String("FaktNr")) return p.FaktNr;
            if (f == QLatin1String("Data")) return p.Data;
            if (f == QLatin1String("Klientas")) return p.Klientas;
            if (f == QLatin1String("Pavadinimas")) return forming_->clientName(p.Klientas);
            if (f == QLatin1String("IsViso")) return p.IsViso;
            if (f == QLatin1String("Valiuta")) return forming_->currencySign(p.VKodas);
            if (f == QLatin1String("Sutartis")) return p.Sutartis;
            if (f == QLatin1String("SutNumeris")) return p.SutNumeris;
            return QVariant();
        };
        auto *grid = new core::RowsGridView(createdModel_, list);
        grid->setObjectName(QStringLiteral("DBGridSukurtos"));
        w->addWidget(grid, 1);
    }
    steps_->addWidget(query);
    steps_->addWidget(editing);
    steps_->addWidget(warning);
    steps_->addWidget(list);
    layout->addWidget(steps_, 1);
    auto *buttons = new QHBoxLayout;
    excel_ = core::addPlainButton(this, buttons, QStringLiteral("Perkelti sąrašą i Excel"), [this] { toExcel(); });
    excel_->setObjectName(QStringLiteral("ButtonExcel"));
    buttons->addStretch(1);
    back_ = core::addPlainButton(this, buttons, QStringLiteral("<< Atgal"), [this] { Atgal(); });
    back_->setObjectName(QStringLiteral("ButtonAtgal"));
    next_ = core::addPlainButton(this, buttons, QStringLiteral("Toliau >>"), [this] { Toliau(); });
    next_->setObjectName(QStringLiteral("ButtonToliau"));
    cancel_ = core::addPlainButton(this, buttons, QStringLiteral("Nutraukti"), [this] { core::closeInFrame(this); });
    cancel_->setObjectName(QStringLiteral("ButtonNutraukti"));
    layout->addLayout(buttons);
    // Must come after the buttons are made, since showStep changes all four of them.
    showStep(Query);
    resize(860, 560);
}

// Defined where ContractForming and db::Table are complete types, which their owning pointers need
// for deletion.
TPoFSutartFormav::~TPoFSutartFormav() = default;

// Looks the edit up by object name. A name that buildQueryStep did not enter gives a null pointer,
// and callers use the result directly, so both spellings must agree.
QLineEdit *TPoFSutartFormav::edit(const char *name) const { return edits_.value(QString::fromLatin1(name)); }

// The shown page is the wizard's only state; no separate step variable has to be kept in agreement
// with it.
int TPoFSutartFormav::step() const { return steps_->currentIndex(); }

// Builds the edits from one table, in which the object name also serves as the key in edits_. The
// third value is the kind of pick list; 0 means the field has none, and eventFilter then leaves
// its keys alone. The defaults at the end need the filled edits_.
void TPoFSutartFormav::buildQueryStep(QWidget *page) {
    auto *g = new QGridLayout(page);
    const struct {
        const char *name;
        const char *caption;
        int pick;
    } fields[] = {
        {"EditKlientas", "Klientas", 10},          {"EditKlientuGrupe", "Klientų kategorija", 28},
        {"EditSutartiesRusis", "Sutarties rūšis", 24}, {"EditAsmuo", "Asmuo", 1},
        {"EditNuoData", "Pajamų laikotarpis", 0},  {"EditIkiData", "-", 0},
        {"DateEditFormavimo", "Formavimo data", 0}, {"EditValiuta", "Valiuta", 17},
        {"EditNumeris", "Pradėti nuo numerio", 0}, {"EditIstraipsnis", "Išlaidų straipsnis", 4},
        {"EditDokumentoNr", "Dokumento Nr.", 0},   {"EditPadalinys", "Padalinys", 16},
    };
    int row = 0;
    for (const auto &f : fields) {
        auto *l = new QLabel(QString::fromUtf8(f.caption), page);
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(f.name));
        // Kept on the widget so that one event filter can serve the whole page without a second
        // table.
        e->setProperty("pickKind", f.pick);
        e->installEventFilter(this);
        l->setBuddy(e);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        edits_.insert(e->objectName(), e);
        ++row;
    }
    g->setRowStretch(row, 1);
    edit("DateEditFormavimo")->setText(core::systemDateText(core::today()));
    edit("EditNumeris")->setText(QString::number(forming_->nextInvoiceNumber()));
    edit("EditDokumentoNr")->setText(forming_->proposedDocumentNumber());
}

// Sets up the proposals grid and three tabs that follow its current row or its totals. The grid's
// callbacks use members created further down; that works because order_ is still empty here, so no
// row can become current before the page is complete.
void TPoFSutartFormav::buildEditingStep(QWidget *page) {
    auto *layout = new QVBoxLayout(page);
    auto *sorts = new QHBoxLayout;
    const char *sortCaptions[] = {"Numeris", "Data", "Klientas", "Suma", "Sutartis", "Sutarties numeris"};
    // The button's position is the column number used by the switch in refreshProposals, so
    // captions and cases must stay in the same order. Object names count from 1: "Data" has index
    // 1 and is SortButton2.
    for (int i = 0; i < 6; ++i)
        core::addPlainButton(page, sorts, QString::fromUtf8(sortCaptions[i]), [this, i] { SortBy(i); })
            ->setObjectName(QStringLiteral("SortButton%1").arg(i + 1));
    sorts->addStretch(1);
    layout->addLayout(sorts);
    proposalsModel_ = new core::RowsGridModel(this);
    proposalsModel_->setColumns({
        {QStringLiteral("FaktNr"), QStringLiteral("Numeris")},
        {QStringLiteral("Data"), QStringLiteral("Data")},
        {QStringLiteral("PajData"), QStringLiteral("Laikotarpis"), -1, true},
        {QStringLiteral("Sutartis"), QStringLiteral("Sutartis"), -1, true},
        {QStringLiteral("SutNumeris"), QStringLiteral("Sutarties numeris"), -1, true},
        {QStringLiteral("Klientas"), QStringLiteral("Klientas"), -1, true},
        {QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas"), -1, true},
        {QStringLiteral("IsViso"), QStringLiteral("IsViso"), 2, true},
        {QStringLiteral("Valiuta"), QString(), -1, true},
        {QStringLiteral("Formuoti"), QStringLiteral("Form uoti")},
        {QStringLiteral("DokumentoNr"), QStringLiteral("DokumentoNr")},
    });
    proposalsModel_->rows = [this] { return int(order_.size()); };
    proposalsModel_->value = [this](int row, const QString &f) -> QVariant {
        // Goes from row to key to position. With order_ holding 7 and 3, row 1 is proposal 3,
        // wherever that stands in proposals(). A row past the end gives key 0, and a key that is
        // not found shows an empty cell.
        const int i = forming_->indexOf(order_.value(row));
        if (i < 0) return QVariant();
        const Proposal &p = forming_->proposals().at(i);
        // Number 0 stands for "not numbered" and shows as empty; proposalText turns an emptied
        // cell back into 0.
        if (f == QLatin1String("FaktNr")) return p.FaktNr == 0 ? QString() : QString::number(p.FaktNr);
        if (f == QLatin1String("Data")) return p.Data;
        if (f == QLatin1String("PajData")) return p.PajData;
        if (f == QLatin1String("Sutartis")) return p.Sutartis;
        if (f == QLatin1String("SutNumeris")) return p.SutNumeris;
        if (f == QLatin1String("Klientas")) return p.Klientas;
        if (f == QLatin1String("Pavadinimas")) return forming_->clientName(p.Klientas);
        if (f == QLatin1String("IsViso")) return p.IsViso;
        if (f == QLatin1String("Valiuta")) return forming_->currencySign(p.VKodas);
        if (f == QLatin1String("Formuoti")) return p.Formuoti ? QStringLiteral("T") : QString();
        if (f == QLatin1String("DokumentoNr")) return p.DokumentoNr;
        return QVariant();
    };
    proposalsModel_->setText = [this](int row, const QString &f, const QString &t) { return proposalText(row, f, t); };
    proposals_ = new core::RowsGridView(proposalsModel_, page);
    proposals_->setObjectName(QStringLiteral("SMDBGrid"));
    // No rows are added here.
    proposals_->appendRow = [] { return -1; };
    // "Form uoti" is a check box: Space turns it over.
    proposals_->onPickerKey = [this](int row, const QString &f, QChar key) {
        if (f != QLatin1String("Formuoti") || key != QLatin1Char(' ')) return false;
        const int i = forming_->indexOf(order_.value(row));
        if (i < 0) return true;
        // Only the model is reloaded, and order_ stays as it was. With "Rodyti tik formuojamas"
        // on, a row unticked here therefore keeps its place until the next refreshProposals, and
        // the rows do not shift under the user's cursor.
        forming_->setTicked(order_.value(row), !forming_->proposals().at(i).Formuoti);
        proposalsModel_->reload();
        showTotals();
        return true;
    };
    connect(proposals_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { refreshCurrent(); });
    layout->addWidget(proposals_, 2);

    auto *tabs = new QTabWidget(page);
    auto *info = new QWidget(tabs);
    auto *il = new QGridLayout(info);
    totals_ = new QLabel(info);
    totals_->setObjectName(QStringLiteral("LabelSumos"));
    il->addWidget(totals_, 0, 0, 1, 3);
    period_ = new QLabel(info);
    period_->setObjectName(QStringLiteral("LabelLaikotarpis"));
    il->addWidget(period_, 1, 0, 1, 3);
    onlyTicked_ = new QCheckBox(QStringLiteral("Rodyti tik formuojamas"), info);
    onlyTicked_->setObjectName(QStringLiteral("CheckBoxFormuojamos"));
    il->addWidget(onlyTicked_, 2, 0);
    // The filter is applied while order_ is built, so a change of the box has to rebuild it.
    connect(onlyTicked_, &QCheckBox::toggled, this, [this] { refreshProposals(); });
    auto *row = new QHBoxLayout;
    core::addPlainButton(info, row, QStringLiteral("Pernumeruoti faktūras"), [this] { renumber(); })
        ->setObjectName(QStringLiteral("ButtonPernumeruoti"));
    core::addPlainButton(info, row, QStringLiteral("Atidaryti sutartį"), [this] { openContract(); })
        ->setObjectName(QStringLiteral("ButtonAtidarytiSutarti"));
    row->addStretch(1);
    il->addLayout(row, 3, 0, 1, 3);
    tabs->addTab(info, QStringLiteral("Bendra informacija"));

    auto *content = new QWidget(tabs);
    auto *cl = new QVBoxLayout(content);
    linesModel_ = new core::RowsGridModel(this);
    linesModel_->setColumns({
        {QStringLiteral("PrKodas"), QStringLiteral("Kodas")},
        {QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas"), -1, true},
        {QStringLiteral("Vnt"), QStringLiteral("Vnt"), -1, true},
        {QStringLiteral("Kiekis"), QStringLiteral("Kiekis")},
        {QStringLiteral("Kaina"), QStringLiteral("Kaina")},
        {QStringLiteral("Suma"), QStringLiteral("Suma"), 2},
        {QStringLiteral("PVMKodas"), QStringLiteral("Pvm"), -1, false, 12},
    });
    // The lines are asked from forming_ for the current proposal at each call, so the model holds
    // no copy; it has to be reloaded when another proposal becomes current, which refreshCurrent
    // does.
    linesModel_->rows = [this] { return int(forming_->linesOf(currentProposal()).size()); };
    linesModel_->value = [this](int row, const QString &f) -> QVariant {
        const QList<ProposalLine> lines = forming_->linesOf(currentProposal());
        // The list is fetched anew for each cell and can be shorter than the grid still assumes,
        // for instance after the current proposal changed.
        if (row >= lines.size()) return QVariant();
        const ProposalLine &l = lines.at(row);
        if (f == QLatin1String("PrKodas")) return l.PrKodas;
        if (f == QLatin1String("Pavadinimas")) return forming_->goodsName(l.PrKodas);
        if (f == QLatin1String("Vnt")) return QString();
        if (f == QLatin1String("Kiekis")) return l.Kiekis;
        if (f == QLatin1String("Kaina")) return l.Kaina;
        if (f == QLatin1String("Suma")) return l.Suma;
        // A negative code means no VAT code and shows as empty, while 0 is shown as "0"; lineText
        // stores -1 for an emptied cell to match.
        if (f == QLatin1String("PVMKodas")) return l.PVMKodas < 0 ? QString() : QString::number(l.PVMKodas);
        return QVariant();
    };
    linesModel_->setText = [this](int row, const QString &f, const QString &t) { return lineText(row, f, t); };
    lines_ = new core::RowsGridView(linesModel_, content);
    lines_->setObjectName(QStringLiteral("DBGridTurinys"));
    lines_->onPickerKey = [this](int, const QString &f, QChar key) {
        if (f != QLatin1String("PrKodas")) return false;
        QChar c = key;
        return core::PickGoodsGroupOnKey(lines_, c);
    };
    cl->addWidget(lines_, 1);
    auto *lineButtons = new QHBoxLayout;
    core::addPlainButton(content, lineButtons, QStringLiteral("Pridėti eilutę"), [this] {
        forming_->addLine(currentProposal());
        linesModel_->reload();
    })->setObjectName(QStringLiteral("ButtonPrideti"));
    core::addPlainButton(content, lineButtons, QStringLiteral("Pašalinti eilutę"), [this] {
        const QModelIndex i = lines_->currentIndex();
        if (!i.isValid()) return;
        // Removing a line can change the invoice's sum, so the proposals grid and the totals are
        // read again together with the lines.
        forming_->removeLine(currentProposal(), i.row());
        linesModel_->reload();
        proposalsModel_->reload();
        showTotals();
    })->setObjectName(QStringLiteral("ButtonPasalinti"));
    lineButtons->addStretch(1);
    cl->addLayout(lineButtons);
    tabs->addTab(content, QStringLiteral("Faktūros turinys"));

    auto *issuedPage = new QWidget(tabs);
    auto *ip = new QVBoxLayout(issuedPage);
    issued_ = std::make_unique<db::Table>(core::session().dataFolder, QString::fromLatin1(ddf::pard1::table_));
    issued_->open(db::OpenMode::ReadOnly);
    // The same value refreshCurrent uses when there is no contract. Without it the grid would
    // start with the invoices of all contracts before a proposal is current.
    issued_->setFilter(db::Condition::eq(QStringLiteral("Sutartis"), -999999999));
    issuedSource_ = new core::TDataSource(this);
    issuedSource_->setTable(issued_.get());
    issuedGrid_ = new core::TDBSortGrid(issuedPage);
    issuedGrid_->setObjectName(QStringLiteral("DBGridIsrasytos"));
    issuedGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    issuedGrid_->setIndexColumns({QStringLiteral("FaktNr"), QStringLiteral("FaktD"), QString()});
    // "Liko" is computed from two fields of the row: Suma 121.00 with ASuma 100.00 shows 21.00
    // left to pay.
    issuedGrid_->setDataSource(issuedSource_,
                               {{QStringLiteral("FaktNr"), QStringLiteral("Numeris")},
                                {QStringLiteral("FaktD"), QStringLiteral("Data")},
                                {QStringLiteral("TPoz"), QStringLiteral("Tvirtinti")},
                                {QStringLiteral("PVMSu"), QStringLiteral("PVM suma"), QStringLiteral("0.00")},
                                {QStringLiteral("Suma"), QStringLiteral("Iš viso"), QStringLiteral("0.00")},
                                {QStringLiteral("ASuma"), QStringLiteral("Apmokėta"), QStringLiteral("0.00")},
                                {QString(), QStringLiteral("Liko"), QStringLiteral("0.00"),
                                 {QStringLiteral("Suma"), QStringLiteral("ASuma")},
                                 [](const QVariantList &in) -> QVariant { return in.value(0).toDouble() - in.value(1).toDouble(); }},
                                {QStringLiteral("MTerm"), QStringLiteral("Terminas")}});
    connect(issuedGrid_, &QTableView::doubleClicked, this, [this] {
        core::OpenRequest r(QStringLiteral("TPardavimas"));
        // The number is read from the table's current record, not from the clicked index, so the
        // table has to stand on the grid's row.
        r.DocumentToOpen = int(issued_->field(QStringLiteral("FaktNr")).asInteger());
        r.ListIndexFields = QStringLiteral("FaktNr");
        core::openDocumentWindow(r);
    });
    ip->addWidget(issuedGrid_);
    tabs->addTab(issuedPage, QStringLiteral("Pagal sutartį išrašytos faktūros"));
    layout->addWidget(tabs, 1);
}

// Changes the page and the buttons only; callers must refresh the data first. The result page has
// no way back, because the invoices already exist by then, and its cancel button becomes "Baigti".
void TPoFSutartFormav::showStep(int step) {
    steps_->setCurrentIndex(step);
    back_->setVisible(step == Editing || step == Warning);
    next_->setVisible(step != List);
    excel_->setVisible(step == Editing || step == List);
    cancel_->setText(step == List ? QStringLiteral("Baigti") : QStringLiteral("Nutraukti"));
}

// Serves the query edits in two ways: pick keys while typing, and tidying of dates on leaving.
// Leaving a field is passed on to the base class, so the focus change itself is not held up.
bool TPoFSutartFormav::eventFilter(QObject *o, QEvent *e) {
    auto *line = qobject_cast<QLineEdit *>(o);
    if (line && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (line == edit("EditNuoData") || line == edit("EditIkiData")) {
            // Keys such as arrows and Shift carry no text, so the first character is taken only
            // when there is one. A "+" in either period edit fills both ends and is swallowed, or
            // it would be typed into the field.
            QChar c = k->text().isEmpty() ? QChar() : k->text().at(0);
            if (c == QLatin1Char('+')) {
                core::PickPeriodRangeOnKey(edit("EditNuoData"), edit("EditIkiData"), &c);
                return true;
            }
        }
        const int kind = line->property("pickKind").toInt();
        if (kind && core::PickOnKey(kind, line, k)) return true;
    }
    if (line && core::leavesField(e, o)) {
        // The period edits move to whole months.
        const QString t = line->text().trimmed();
        if (!t.isEmpty() && (line == edit("EditNuoData") || line == edit("EditIkiData"))) {
            // The text is normalized first, so the rounding gets a regular date. The flag passed
            // with it is true for the start of the period and false for its end, so each end is
            // rounded in its own direction.
            const QString d = core::NormalizeDateText(t);
            line->setText(core::RoundDateToMonth(d, line == edit("EditNuoData")));
        } else if (!t.isEmpty() && line == edit("DateEditFormavimo")) {
            line->setText(core::NormalizeDateText(t));
        }
    }
    return QWidget::eventFilter(o, e);
}

// Moves on only when the work of the current page succeeds; each early return leaves the user
// where the problem can be corrected. The result page has no case, since its button is hidden.
void TPoFSutartFormav::Toliau() {
    switch (step()) {
    case Query: {
        FormingQuery q;
        q.client = edit("EditKlientas")->text();
        q.clientCategory = edit("EditKlientuGrupe")->text();
        q.kind = edit("EditSutartiesRusis")->text();
        q.person = edit("EditAsmuo")->text();
        q.periodFrom = edit("EditNuoData")->text();
        q.periodTo = edit("EditIkiData")->text();
        q.formingDate = edit("DateEditFormavimo")->text();
        q.currency = edit("EditValiuta")->text();
        q.startNumber = edit("EditNumeris")->text();
        q.expenseItem = edit("EditIstraipsnis")->text();
        q.documentNumber = edit("EditDokumentoNr")->text();
        q.department = edit("EditPadalinys")->text();
        core::ProgressWindowProgress progress;
        // The texts go over as typed, and forming_ does the reading. False keeps the query page
        // open with its fields untouched.
        if (!forming_->FormuotiPasiulyma(q, &progress)) return;
        period_->setText(QStringLiteral("Pajamų laikotarpis: ") + forming_->periodLabel());
        // Until refreshProposals runs, order_ still holds the keys of an earlier proposal list, so
        // it is rebuilt before the page is shown. A new list starts in Numeris order.
        sortColumn_ = 0;
        refreshProposals();
        showStep(Editing);
        return;
    }
    case Editing: {
        // No value means that the rates are settled and the step can go on. Otherwise the value is
        // the key of the proposal concerned, and its row is selected. If the tick filter hides
        // that row, nothing is selected, but the step is still held.
        if (const std::optional<int> declined = forming_->PatikrintiKursa()) {
            const int row = int(order_.indexOf(*declined));
            if (row >= 0) proposals_->selectRow(row);
            return;
        }
        showStep(Warning);
        return;
    }
    case Warning: {
        // Nothing ticked is nothing to form: said before the question.
        if (forming_->totals().count == 0) {
            core::ShowErrorByCode(0, QStringLiteral("Nėra ką formuoti."));
            showStep(Editing);
            return;
        }
        if (core::AskByCode(0, QStringLiteral("Ar tikrai norite sukurti pardavimo faktūras?")) != core::Answer::Yes)
            return;
        core::ProgressWindowProgress progress;
        // Returns the invoices that could not be created. They are reported in one message, a
        // heading and then a line for each, and the result page follows even when some are left.
        const QList<NotCreated> left = forming_->SukurtiFakturas(&progress);
        if (!left.isEmpty()) {
            QStringList lines{QStringLiteral("Nesukurtos faktūros:")};
            for (const NotCreated &n : left) lines << NotCreatedText(n);
            core::ShowErrorByCode(0, lines.join(u'\n'));
        }
        createdModel_->reload();
        showStep(List);
        return;
    }
    }
}

// Going back touches neither the proposals nor the edits. From the query page, however, Toliau
// calls FormuotiPasiulyma again instead of returning to the proposals already edited.
void TPoFSutartFormav::Atgal() {
    if (step() == Warning) showStep(Editing);
    else if (step() == Editing) showStep(Query);
}

// Sorting is ascending only; pressing the same button again does not reverse it.
void TPoFSutartFormav::SortBy(int column) {
    sortColumn_ = column;
    refreshProposals();
}

// Rebuilds order_, which the rest of the editing page relies on: copies the proposals that pass
// the tick filter, sorts the copies and keeps only their keys. The proposals inside forming_ are
// not reordered.
void TPoFSutartFormav::refreshProposals() {
    QList<Proposal> shown;
    for (const Proposal &p : forming_->proposals())
        if (!onlyTicked_->isChecked() || p.Formuoti) shown << p;
    const int c = sortColumn_;
    // A stable sort leaves equal rows in forming_'s order, so two invoices with the same sum do
    // not change places between refreshes.
    std::stable_sort(shown.begin(), shown.end(), [c](const Proposal &a, const Proposal &b) {
        switch (c) {
        // The second key decides ties: two proposals of the same date are ordered by client.
        case 1: return std::tie(a.Data, a.Klientas) < std::tie(b.Data, b.Klientas);
        case 2: return std::tie(a.Klientas, a.Data) < std::tie(b.Klientas, b.Data);
        case 3: return a.IsViso < b.IsViso;
        case 4: return std::tie(a.Sutartis, a.Data) < std::tie(b.Sutartis, b.Data);
        case 5: return a.SutNumeris < b.SutNumeris;
        default: return a.Numeris < b.Numeris;
        }
    });
    order_.clear();
    for (const Proposal &p : shown) order_ << p.Numeris;
    proposalsModel_->reload();
    if (!order_.isEmpty() && !proposals_->currentIndex().isValid()) proposals_->setCurrentIndex(proposalsModel_->index(0, 0));
    // Called directly because the current row number can stay the same while another proposal has
    // moved into that row; currentRowChanged is not certain to come then, and the tabs would show
    // the old invoice.
    refreshCurrent();
    showTotals();
}

// Returns a key, not a row. It is 0 when no row is current or when the row lies outside order_.
int TPoFSutartFormav::currentProposal() const {
    const QModelIndex i = proposals_->currentIndex();
    return i.isValid() ? order_.value(i.row()) : 0;
}

void TPoFSutartFormav::refreshCurrent() {
    linesModel_->reload();
    const int i = forming_->indexOf(currentProposal());
    const int contract = i >= 0 ? forming_->proposals().at(i).Sutartis : 0;
    // Contract 0 is replaced as well, or a missing current row would list the invoices that have 0
    // in Sutartis.
    issued_->setFilter(db::Condition::eq(QStringLiteral("Sutartis"), contract != 0 ? contract : -999999999));
    issued_->first();
    issuedGrid_->gridModel()->reload();
}

// The figures come from forming_ and not from the shown rows, so the tick filter and the sorting
// do not change them.
void TPoFSutartFormav::showTotals() {
    const ContractForming::Totals t = forming_->totals();
    totals_->setText(QStringLiteral("Faktūrų skaičius: %1   Suma: %2   PVM: %3   Iš viso: %4")
                         .arg(t.count)
                         .arg(fmoney(t.sum), fmoney(t.vat), fmoney(t.total)));
}

// Takes the text typed into a cell of the proposals grid. False is returned only for an invoice
// number that is not a whole number, such as "12a", after the error is shown and before anything
// is stored. A column not named here changes nothing and still returns true.
bool TPoFSutartFormav::proposalText(int row, const QString &f, const QString &t) {
    const int proposal = order_.value(row);
    const QString text = t.trimmed();
    if (f == QLatin1String("FaktNr")) {
        bool ok = true;
        const int n = text.isEmpty() ? 0 : text.toInt(&ok);
        if (!ok) {
            core::ShowTranslatedException(db::DbError(db::ErrorCode::ConvertError, text));
            return false;
        }
        forming_->setInvoiceNumber(proposal, n);
    } else if (f == QLatin1String("Data")) {
        // An emptied date is stored as empty text and skips the normalizing.
        forming_->setDate(proposal, text.isEmpty() ? QString() : core::NormalizeDateText(text));
    } else if (f == QLatin1String("Formuoti")) {
        // Typed: empty, "0", "F" or "N" clear the box; anything else ticks it.
        const QString up = text.toUpper();
        forming_->setTicked(proposal, !text.isEmpty() && up != QLatin1String("0") && up != QLatin1String("F") &&
                                          up != QLatin1String("N"));
    } else if (f == QLatin1String("DokumentoNr")) {
        forming_->setDocumentNumber(proposal, t);
    }
    showTotals();
    return true;
}

// Reads codes as whole numbers and the other columns as decimals into one double, which holds any
// int exactly, so int(v) gives back the code typed. An empty text means 0, except for PVMKodas,
// where it means -1. A text that cannot be read returns before a setter is called.
bool TPoFSutartFormav::lineText(int row, const QString &f, const QString &t) {
    const int proposal = currentProposal();
    const QString text = t.trimmed();
    double v = 0;
    bool ok = true;
    if (f == QLatin1String("PrKodas") || f == QLatin1String("PVMKodas"))
        v = text.isEmpty() ? (f == QLatin1String("PVMKodas") ? -1 : 0) : text.toInt(&ok);
    else
        ok = text.isEmpty() || core::parseGridNumber(text, &v);
    if (!ok) {
        core::ShowTranslatedException(db::DbError(db::ErrorCode::ConvertError, text));
        return false;
    }
    if (f == QLatin1String("PrKodas")) forming_->setLineGoods(proposal, row, int(v));
    else if (f == QLatin1String("Kiekis")) forming_->setLineQuantity(proposal, row, v);
    else if (f == QLatin1String("Kaina")) forming_->setLinePrice(proposal, row, v);
    else if (f == QLatin1String("Suma")) forming_->setLineSum(proposal, row, v);
    else if (f == QLatin1String("PVMKodas")) forming_->setLineVat(proposal, row, int(v));
    // A changed quantity, price or sum can alter IsViso in the proposals grid, so that grid is
    // read again too.
    proposalsModel_->reload();
    showTotals();
    return true;
}

// Starts from the number on the query page, or from the next invoice number if that field holds no
// whole number.
void TPoFSutartFormav::renumber() {
    bool ok = false;
    int start = edit("EditNumeris")->text().trimmed().toInt(&ok);
    if (!ok) start = forming_->nextInvoiceNumber();
    const QModelIndex at = proposals_->currentIndex();
    // Passes order_, so the numbering follows the order the user sees, and proposals hidden by the
    // tick filter are not in the list. Renumbering leaves order_ alone, so the same index
    // afterwards still points to the same proposal.
    forming_->Pernumeruoti(order_, start);
    proposalsModel_->reload();
    if (at.isValid()) proposals_->setCurrentIndex(at);
}

void TPoFSutartFormav::openContract() {
    const int i = forming_->indexOf(currentProposal());
    if (i < 0) return;
    const int number = forming_->proposals().at(i).Sutartis;
    // Opens the newest version of the contract. A negative version means that none was found, and
    // then no window is opened.
    const int version = forming_->newestVersion(number);
    if (version < 0) return;
    core::OpenRequest r(QStringLiteral("TPoFSutartis"));
    ContractRequest p;
    p.ContractKind = kSalesContract;
    p.hasRecord = true;
    p.Numeris = number;
    p.Pakeitimas = version;
    r.carry(p);
    core::openDocumentWindow(r);
}

// The result page sends all proposals in forming_'s order; the editing page sends only the shown
// ones, in the shown order. The button is visible on these two pages only, so the else branch
// stands for editing.
void TPoFSutartFormav::toExcel() {
    if (step() == List) {
        QList<int> all;
        for (const Proposal &p : forming_->proposals()) all << p.Numeris;
        forming_->exportToExcel(all, false);
    } else {
        forming_->exportToExcel(order_, true);
    }
}

std::array<bool, core::RecordActionCount> TPoFSutartFormav::offeredActions() const {
    return core::offeredOnly({core::ActionNutraukti});
}

core::ToolbarState TPoFSutartFormav::toolbarState() const { return core::availableOnly({core::ActionNutraukti}); }

// Takes the same way out as the "Nutraukti" button on the window.
void TPoFSutartFormav::recordCancel() { core::closeInFrame(this); }

// The question asks whether to go on working, so Yes keeps the window open and any other answer
// closes it. It is asked only where proposals would be lost; the query and result pages close at
// once.
void TPoFSutartFormav::closeEvent(QCloseEvent *e) {
    if ((step() == Editing || step() == Warning) &&
        core::AskByCode(0, QStringLiteral("Ar norite tęsti?")) == core::Answer::Yes) {
        e->ignore();
        return;
    }
    e->accept();
}

// The request is not used: the window starts on the query page with its default values.
void registerFormingWindow(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TPoFSutartFormav"), core::FormKind::F,
                            [](const core::OpenRequest &) { return new TPoFSutartFormav; });
}

}  // namespace contracts

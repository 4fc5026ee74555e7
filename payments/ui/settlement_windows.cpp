/*
 * Builds four tool windows that show a model's proposals as text rows, let the user drop rows and
 * then write the rest. A grid row has the same index as its proposal in the model, so each removal
 * goes to the model first and the grid is filled again from it. Three windows build their list in
 * the constructor, while the overpaid one waits for its button. Writes run through written():
 * after an error the window stays open, and after success three of the windows name the skipped
 * documents and close. The registration at the end decides whether a request reuses a live window
 * or makes a new one.
 */
#include "payments/ui/settlement_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/commands.h"
#include "core/error_messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/work_progress_window.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"
#include "payments/open_requests.h"
#include "payments/ui/document_window_parts.h"
#include "platform/ini/ini_file.h"

#include <QFileInfo>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>

namespace payments {

namespace {

// The settings shared by the four grids: cells cannot be edited and one whole row is chosen at a
// time, so currentRow() alone tells what "Pašalinti" removes.
QTableWidget *proposalGrid(QWidget *parent, const QStringList &titles) {
    auto *g = new QTableWidget(parent);
    g->setObjectName(QStringLiteral("DBGrid1"));
    g->setColumnCount(int(titles.size()));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    // Tab leaves the grid for the buttons: the rows are only chosen.
    g->setTabKeyNavigation(false);
    return g;
}

// Fills the grid with the rows, keeping the current row where it can.
void fillGrid(QTableWidget *g, const QList<QStringList> &rows) {
    // Read before the row count changes, since shrinking the table can move or clear the current
    // row.
    const int at = g->currentRow();
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            // The last column of each of these grids is an amount, so it alone is set to the
            // right.
            if (c == rows[r].size() - 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns the item from here on and deletes the one it replaces, so refilling
            // does not leak.
            g->setItem(r, c, item);
        }
    // After a removal the selection stays at the same height. With 5 rows and the last (4)
    // removed, qBound(0, 4, 3) gives 3, the new last row; with no earlier current row (-1) it
    // starts at 0.
    if (!rows.isEmpty()) g->setCurrentCell(qBound(0, at < 0 ? 0 : at, int(rows.size()) - 1), 0);
}

QPushButton *button(QWidget *parent, const char *name, const char *text, const char *hint = nullptr) {
    auto *b = new QPushButton(utf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    if (hint) b->setToolTip(utf8(hint));
    return b;
}

// Two decimals and a decimal point whatever the system locale: 1234.5 becomes "1234.50".
QString amountText(double v) { return QString::number(v, 'f', 2); }

// Runs a write; an error is shown and the window stays with its rows.
bool written(const std::function<void()> &write) {
    // The result tells the caller whether it may go on to report and close; on false the caller's
    // result variable must not be used. Exceptions derived from std::exception are the ones
    // caught.
    try {
        write();
        return true;
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return false;
    }
}

// A tool writes what still fits and leaves out what another station changed
// meanwhile: the user is told which, so that nothing is left out unsaid.
void tellSkipped(const QStringList &skipped) {
    if (skipped.isEmpty()) return;
    core::ShowMessageBox(4, QStringLiteral("Kitoje darbo vietoje pakeisti dokumentai neįrašyti: %1. Parinkite "
                                           "dokumentus iš naujo.")
                                .arg(skipped.join(QStringLiteral(", "))));
}

// Kind 2 alone means purchases; any other value, 0 included, falls to sales.
SettlementSide sideOf(const core::OpenRequest &r) {
    return r.RequestedWindowKind == 2 ? SettlementSide::Purchases : SettlementSide::Sales;
}

}  // namespace

// ---------------------------------------------------------------- TfAvansPadeng

TfAvansPadeng::TfAvansPadeng(const QString &dataFolder, SettlementSide side, QWidget *parent)
    : QWidget(parent), model_(dataFolder, side) {
    setObjectName(QStringLiteral("fAvansPadeng"));
    setWindowTitle(AdvanceCovering::caption());
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    UzrasytiBtn = button(this, "UzrasytiBtn", "Užrašyti");
    DelBtn = button(this, "DelBtn", "Pašalinti", "Pašalinti eilutę");
    CheckBox1 = new QCheckBox(utf8("Rašyti į didžiąją knygą"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    top->addWidget(UzrasytiBtn);
    top->addWidget(DelBtn);
    top->addWidget(CheckBox1);
    top->addStretch();
    DBGrid1 = proposalGrid(this, {utf8("Klient.kodas"), utf8("Faktūros Nr"), utf8("Mokėjimo Nr"),
                                  core::FieldCaption("FaktSask"), core::FieldCaption("MokSask"),
                                  QStringLiteral("Suma")});
    layout->addWidget(DBGrid1, 1);
    connect(UzrasytiBtn, &QPushButton::clicked, this, [this] { UzrasytiBtnClick(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
    // Closing destroys the window, which also clears the QPointer that perSide() keeps, so the
    // next request makes a fresh window with a new list.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString pdb = core::session().pdbPath;
    // Set before BuildProposals() so that the model has the account by then. Without the file the
    // model keeps its own value; with the file but no such key it becomes empty.
    if (!pdb.isEmpty() && QFileInfo::exists(pdb))
        model_.advanceAccount =
            ini::IniFile(pdb).readString(QStringLiteral("AvansuSask"), QStringLiteral("Sask"), QString()).trimmed();
    core::ProgressWindowProgress progress;
    // The list is built before the window is shown, so it first appears with its rows in place.
    model_.BuildProposals(&progress);
    showProposals();
    resize(640, 420);
}

void TfAvansPadeng::showProposals() {
    QList<QStringList> rows;
    // Rows are added in the model's order without leaving any out, because DelBtnClick() uses the
    // grid's row number as the index of the proposal.
    for (const AdvanceProposal &p : model_.proposals())
        rows << QStringList{QString::number(p.Tpkodas), QString::number(p.FaktNr), QString::number(p.MokNr),
                            p.FaktSask, p.MokSask, amountText(p.Suma)};
    fillGrid(DBGrid1, rows);
}

void TfAvansPadeng::DelBtnClick() {
    // With no current row the index is -1, and it is passed to the model as it is.
    model_.removeProposal(DBGrid1->currentRow());
    showProposals();
}

void TfAvansPadeng::UzrasytiBtnClick() {
    // The check box is read only here, so its state at the moment of writing counts.
    model_.writeToLedger = CheckBox1->isChecked();
    // A copy from before the write: the result gives only the numbers of skipped proposals, and
    // the message needs their document numbers even if the write alters the model's list.
    const QList<AdvanceProposal> proposals = model_.proposals();
    AdvanceWriteResult result;
    if (!written([&] { result = model_.Uzrasyti(); })) return;
    QStringList skipped;
    // A skipped proposal with invoice 120 and advance 45 is told as "faktūra 120 – avansas 45".
    for (const AdvanceProposal &p : proposals)
        if (result.skipped.contains(p.Nr))
            skipped << QStringLiteral("faktūra %1 – avansas %2").arg(p.FaktNr).arg(p.MokNr);
    tellSkipped(skipped);
    // Comes last, after the message, because closing ends the life of the window and its model.
    core::closeWithFrame(this);
}

std::array<bool, core::RecordActionCount> TfAvansPadeng::offeredActions() const {
    return core::offeredOnly({core::ActionSpausdinti});
}

// Printing stays available with an empty list too; PrintProposals() then returns before any output
// is started.
core::ToolbarState TfAvansPadeng::toolbarState() const { return core::availableOnly({core::ActionSpausdinti}); }

void TfAvansPadeng::PrintProposals(const QString &pdfPath) {
    const QList<QStringList> rows = model_.printRows();
    if (rows.isEmpty()) return;
    const QString caption = windowTitle();
    // Positions in the page's 210 units from the 15-unit margin.
    static const double kColumns[] = {0, 30, 60, 90, 110, 130};
    // The drawing function borrows rows and caption by reference, so it is valid only while this
    // call runs. The page description that comes back is kept in lastPrint.
    lastPrint = core::PrintTextOutput(QStringLiteral("AvansPadeng"), pdfPath, [&](core::TextListPrinter &p) {
        // Set before begin(), so that the heading is already in place when the first page starts.
        // It takes the page number from the printer it is given.
        p.pageHead = [&](core::TextListPrinter &pr) {
            pr.text(0, core::companyHeadingLine());
            pr.text(170, QStringLiteral("Lapas %1").arg(pr.pageNumber()));
            pr.skipLines(1);
            pr.text(55, caption, true, 12);
            pr.skipLines(2);
            pr.text(0, core::today().toString(QStringLiteral("yyyy.MM.dd")));
            pr.skipLines(1);
            pr.rule(0, 160);
            pr.skipLines(1);
            const char *titles[] = {"Klient.kodas", "Faktūros Nr.", "Mokėjimo Nr.", "Fakt.sąsk.", "Mokėj.sąsk.", "Suma"};
            for (int i = 0; i < 6; ++i) pr.text(kColumns[i], QString::fromUtf8(titles[i]));
            pr.skipLines(1);
            pr.rule(0, 160);
            pr.skipLines(2);
        };
        if (!p.begin(15)) return;
        for (const QStringList &r : rows) {
            // Asked before the row's first text, so that a page break falls between rows and not
            // inside one.
            p.ensureRoom(3);
            // Reads six texts from each row, one for each position in kColumns, so printRows()
            // must give at least six.
            for (int i = 0; i < 6; ++i) p.text(kColumns[i], r[i]);
            p.skipLines(1);
        }
        p.end();
    });
}

// ---------------------------------------------------------------- TfPermokPadeng

TfPermokPadeng::TfPermokPadeng(const QString &dataFolder, SettlementSide side, QWidget *parent)
    : QWidget(parent), model_(dataFolder, side) {
    setObjectName(QStringLiteral("fPermokPadeng"));
    setWindowTitle(model_.caption());
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    SpeedButton2 = button(this, "SpeedButton2", "Atrinkti permokėtus dokumentus");
    UzrasytiBtn = button(this, "UzrasytiBtn", "Užrašyti");
    DelBtn = button(this, "DelBtn", "Pašalinti", "Pašalinti eilutę");
    SpeedButton1 = button(this, "SpeedButton1", "Įplaukos,kuriuose  nėra faktūros Nr.");
    DateEdit = namedEdit(this, "DateEdit");
    CountEdit = namedEdit(this, "CountEdit");
    for (QWidget *w : std::initializer_list<QWidget *>{SpeedButton2, UzrasytiBtn, DelBtn, SpeedButton1, DateEdit, CountEdit})
        top->addWidget(w);
    top->addStretch();
    DBGrid1 = proposalGrid(this, {core::FieldCaption("Tpkodas"), QStringLiteral("Sasknr1"),
                                  core::FieldCaption("Tfaktnr1"), QStringLiteral("SaskNr2"),
                                  core::FieldCaption("Tfaktnr2"), QStringLiteral("Suma")});
    layout->addWidget(DBGrid1, 1);
    const bool type1 = core::companySettings().companyType == 1;
    // Given to the model here, before any search or write can be started from the buttons.
    model_.companyType1 = type1;
    // The limits get values for every company, since SpeedButton2Click() reads both edits even
    // when they are hidden. Outside type 1 the search thus runs with the date the window was made
    // and the count 200.
    DateEdit->setText(type1 ? QStringLiteral("2013.12.31") : core::today().toString(QStringLiteral("yyyy.MM.dd")));
    CountEdit->setText(QStringLiteral("200"));
    SpeedButton1->setVisible(type1);
    DateEdit->setVisible(type1);
    CountEdit->setVisible(type1);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(UzrasytiBtn, &QPushButton::clicked, this, [this] { UzrasytiBtnClick(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);
}

void TfPermokPadeng::showProposals() {
    QList<QStringList> rows;
    for (const OverpaidProposal &p : model_.proposals())
        rows << QStringList{QString::number(p.Tpkodas), QString::number(p.FaktNr1), p.TFaktNr1,
                            QString::number(p.FaktNr2), p.TFaktNr2, amountText(p.Suma)};
    fillGrid(DBGrid1, rows);
}

void TfPermokPadeng::SpeedButton2Click() {
    // The limits are taken from the edits at each search, so a changed date or count needs a new
    // press to affect the list. The count goes on as text, for the model to interpret.
    model_.dateLimit = DateEdit->text().trimmed();
    model_.countLimit = CountEdit->text();
    core::ProgressWindowProgress progress;
    // The model decides when debts are recalculated and for which side; the window only supplies
    // the way to do it, through the named command.
    model_.FindOverpaid(&progress, [](const QString &side) {
        core::commands().run(QStringLiteral("recalculateClientDebts"), side);
    });
    showProposals();
    // Moves the keyboard to the rows found, so that the arrow keys choose among them at once.
    DBGrid1->setFocus();
}

void TfPermokPadeng::DelBtnClick() {
    model_.removeProposal(DBGrid1->currentRow());
    showProposals();
}

void TfPermokPadeng::UzrasytiBtnClick() {
    // The date is read again, so an edit made after the search applies to the write as well; the
    // count is not taken anew.
    model_.dateLimit = DateEdit->text().trimmed();
    // Copied before the write for the same reason as in TfAvansPadeng: the skipped numbers are
    // matched to document numbers afterwards.
    const QList<OverpaidProposal> proposals = model_.proposals();
    OverpaidWriteResult result;
    if (!written([&] { result = model_.Uzrasyti(); })) return;
    QStringList skipped;
    // Both numbers go in with one arg() call. They are free text, and two chained calls would
    // treat a "%2" inside the first number as a place to fill.
    for (const OverpaidProposal &p : proposals)
        if (result.skipped.contains(p.Nr)) skipped << QStringLiteral("%1 – %2").arg(p.TFaktNr1, p.TFaktNr2);
    tellSkipped(skipped);
    core::closeWithFrame(this);
}

void TfPermokPadeng::SpeedButton1Click() {
    QMdiArea *area = nullptr;
    // Climbs from parent to parent until an MDI area is met, since frame widgets lie between it
    // and this window. Outside an area the loop ends at the top with null, which is passed on.
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::FormRegistry::instance().open(core::OpenRequest(QStringLiteral("TfIplaukosBeDokument")), area);
}

// ---------------------------------------------------------------- TfIplaukosBeDokument

TfIplaukosBeDokument::TfIplaukosBeDokument(const QString &dataFolder, QWidget *parent)
    : QWidget(parent), model_(dataFolder) {
    setObjectName(QStringLiteral("fIplaukosBeDokument"));
    setWindowTitle(ReceiptsWithoutInvoice::caption());
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    UzrasytiBtn = button(this, "UzrasytiBtn", "Užrašyti");
    DelBtn = button(this, "DelBtn", "Pašalinti", "Pašalinti eilutę");
    top->addWidget(UzrasytiBtn);
    top->addWidget(DelBtn);
    top->addStretch();
    DBGrid1 = proposalGrid(this, {QStringLiteral("Numeris"), QStringLiteral("Tpkodas"), QStringLiteral("Suma"),
                                  core::FieldCaption("Vsuma")});
    layout->addWidget(DBGrid1, 1);
    connect(UzrasytiBtn, &QPushButton::clicked, this, [this] { UzrasytiBtnClick(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
    setAttribute(Qt::WA_DeleteOnClose);
    core::ProgressWindowProgress progress;
    // The rows are listed once, here; later calls of showRows() only redraw what the model still
    // holds.
    model_.List(&progress);
    showRows();
    resize(520, 380);
}

void TfIplaukosBeDokument::showRows() {
    QList<QStringList> rows;
    for (const ReceiptWithoutInvoice &r : model_.rows())
        rows << QStringList{QString::number(r.Mnum), QString::number(r.Tpkodas), amountText(r.Suma),
                            amountText(r.VSuma)};
    fillGrid(DBGrid1, rows);
}

void TfIplaukosBeDokument::DelBtnClick() {
    model_.removeRow(DBGrid1->currentRow());
    showRows();
}

void TfIplaukosBeDokument::UzrasytiBtnClick() {
    // The outcome is not needed: the window stays open either way, and the grid is drawn again
    // from the rows the model has after the write.
    written([&] { model_.Uzrasyti(); });
    showRows();
}

// ---------------------------------------------------------------- TfMokAvansKoreg

TfMokAvansKoreg::TfMokAvansKoreg(const QString &dataFolder, int supplier, int bookNumber,
                                 const QString &invoiceDate, QWidget *parent)
    : QWidget(parent), model_(dataFolder, supplier, bookNumber, invoiceDate) {
    setObjectName(QStringLiteral("fMokAvansKoreg"));
    setWindowTitle(AdvanceCorrections::caption());
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    UzrasytiBtn = button(this, "UzrasytiBtn", "Užrašyti");
    DelBtn = button(this, "DelBtn", "Pašalinti", "Pašalinti eilutę");
    top->addWidget(UzrasytiBtn);
    top->addWidget(DelBtn);
    top->addStretch();
    DBGrid1 = proposalGrid(this, {QStringLiteral("Numeris"), QStringLiteral("Data"),
                                  core::FieldCaption("Istraipsnis"), QStringLiteral("Suma")});
    layout->addWidget(DBGrid1, 1);
    connect(UzrasytiBtn, &QPushButton::clicked, this, [this] { UzrasytiBtnClick(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
    setAttribute(Qt::WA_DeleteOnClose);
    // Works for the one supplier, book number and invoice date given to the model above, and runs
    // without a progress window.
    model_.BuildProposals();
    showProposals();
    resize(520, 360);
}

void TfMokAvansKoreg::showProposals() {
    QList<QStringList> rows;
    for (const AdvanceCorrection &p : model_.proposals())
        rows << QStringList{QString::number(p.Mnum), p.Data, p.Istraipsnis, amountText(p.Suma)};
    fillGrid(DBGrid1, rows);
}

void TfMokAvansKoreg::DelBtnClick() {
    model_.removeProposal(DBGrid1->currentRow());
    showProposals();
}

void TfMokAvansKoreg::UzrasytiBtnClick() {
    AdvanceCorrectionResult result;
    if (!written([&] { result = model_.Uzrasyti(); })) return;
    QStringList skipped;
    // The skipped list already holds the advance numbers shown to the user, so no copy of the
    // proposals is needed: 45 becomes "avansas 45".
    for (const int advance : result.skipped) skipped << QStringLiteral("avansas %1").arg(advance);
    tellSkipped(skipped);
    core::closeWithFrame(this);
}

// ---------------------------------------------------------------- registration

namespace {

// One window per side: a live one of the request's side comes to the front.
template <class W>
QWidget *perSide(const core::OpenRequest &r, QMdiArea *area) {
    // Each window class gets its own map, so an advance window and an overpaid window of the same
    // side do not replace each other. An entry turns null by itself when its window is destroyed.
    static std::map<int, QPointer<W>> open;
    const SettlementSide side = sideOf(r);
    // For a side not yet asked for, this creates a null entry. The reference stays valid when
    // other sides are added, so it can be filled below.
    QPointer<W> &live = open[int(side)];
    if (live) {
        live->raise();
        live->activateWindow();
        // The live window is returned as it stands: its list is not built again, and rows the user
        // removed stay removed.
        return live;
    }
    auto *w = new W(core::session().dataFolder, side);
    // Remembered before it is shown, so a request arriving while the window is being shown finds
    // this one.
    live = w;
    core::showWindow(w, area, {}, true);
    return w;
}

}  // namespace

void registerSettlementWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfAvansPadeng"), core::FormKind::N, &perSide<TfAvansPadeng>);
    registry.registerForm(QStringLiteral("TfPermokPadeng"), core::FormKind::N, &perSide<TfPermokPadeng>);
    // Each request makes a new window, because the content depends on the supplier, book number
    // and invoice date it carries and not on a side.
    registry.registerForm(QStringLiteral("TfMokAvansKoreg"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              const AdvanceCorrectionRequest p = r.payloadOr<AdvanceCorrectionRequest>();
                              auto *w = new TfMokAvansKoreg(core::session().dataFolder, p.supplier, p.bookNumber,
                                                            p.invoiceDate);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    // This name is also what the overpaid window's SpeedButton1Click() asks for, so the two must
    // stay the same. Nothing is read from the request.
    registry.registerForm(QStringLiteral("TfIplaukosBeDokument"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfIplaukosBeDokument(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments

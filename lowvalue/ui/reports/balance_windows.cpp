/*
 * Runs the query windows of five balance reports from one class and a table of settings, and the
 * opening balance list with its card actions. The kind given to the constructor picks a row of the
 * table and decides which filter edits are made; an edit the kind lacks stays null and is tested
 * before use. A run goes from the edits through parameters() to the report function of the kind
 * and, once something is built, to the printout callback. The sort panel is loaded from the data
 * folder on opening and saved on closing if the remember box is ticked. The list rereads its rows
 * on activation and after a deletion, and opens cards and its report by class name through the
 * form registry.
 */
#include "lowvalue/ui/reports/balance_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/mdi_area.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/sort_group_panel.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/sort_grid.h"
#include "lowvalue/batches.h"
#include "lowvalue/open_requests.h"
#include "lowvalue/opening_card.h"
#include "lowvalue/reports/report_support.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lowvalue {

namespace {

// The window captions are plain char literals with Lithuanian letters, so they must be read as
// UTF-8; Latin-1, which does for the class, object and file names, would garble them.
QString bwU(const char *s) { return QString::fromUtf8(s); }

// Pick-list kinds of the filter edits.
constexpr int kDepartmentPick = 16, kPersonPick = 1, kClassPick = 44, kAccountPick = 4, kReasonPick = 47,
              kWriteOffReasonPick = 46, kKindPick = 50;

// Gives nine captions, or eleven when the report also has a document number and a date. The ninth
// differs: the write-offs call it the plain reason, the other reports the reason of acquisition.
QStringList bwCaptions(bool eleven, bool writeOffReason) {
    QStringList c{QStringLiteral("Kort. Nr."),   QStringLiteral("Pavadinimas"),      QStringLiteral("Padalinys"),
                  QStringLiteral("Mat. atsk. asmuo"), QStringLiteral("Buh. klasė"), QStringLiteral("Sąskaita"),
                  QStringLiteral("Fondas"),      QStringLiteral("Turto rūšis"),
                  writeOffReason ? QStringLiteral("Priežastis") : QStringLiteral("Įsig.priežastis")};
    if (eleven) c << QStringLiteral("Dok.Nr.") << QStringLiteral("Data");
    return c;
}

// Keeps the order of its arguments, because the panel's load and save take the list files by
// position.
QStringList bwFiles(const char *a, const char *b, const char *c, const char *d) {
    return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c), QString::fromLatin1(d)};
}

bool bwIsEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// The table is built at the first call and lives until the program ends. A window can therefore
// hold the returned reference in spec_ instead of a copy.
const BalanceWindowSpec &balanceWindowSpec(BalanceReportKind kind) {
    using K = BalanceReportKind;
    static const BalanceWindowSpec specs[] = {
        {K::Opening, "TfrmTlikSp", "frmTlikSp", "Pradiniai likučiai.Ataskaita", 0,
         bwFiles("TTAt1.txt", "TTAt2.txt", "TTAt3.txt", "TTAt4.txt"), bwCaptions(false, false)},
        {K::Balances, "TfrmTTAtLik", "frmTTAtLik", "TT. Likučiai. ", 73001,
         bwFiles("TTSt1.txt", "TTSt2.txt", "TTSt3.txt", "TTSt4.txt"), bwCaptions(false, false)},
        {K::AtDate, "TFrmTTLikdat", "FrmTTLikdat", "TT.Likučiai datai.", 73002,
         bwFiles("TTLt1.txt", "TTLt2.txt", "TTLt3.txt", "TTLt4.txt"), bwCaptions(false, false)},
        {K::Acquisitions, "TfrmTTpirkNur", "frmTTpirkNur", "TT.Pirkimai", 73003,
         bwFiles("TTAt10.txt", "TTAt12.txt", "TTAt13.txt", "TTAt14.txt"), bwCaptions(true, false)},
        {K::WriteOffs, "TfrmTTAtNur", "frmTTAtNur", "TT. Nurašymas", 0,
         bwFiles("TTAt20.txt", "TTAt21.txt", "TTAt22.txt", "TTAt23.txt"), bwCaptions(true, true)},
    };
    // The number of the kind is the index, and the kind stored in the row is not compared. The
    // rows must stand in the order of the enumerators: the third row, AtDate, is found only while
    // its enumerator is 2. A row added or moved without the enum would give a window the settings
    // of another report.
    return specs[int(kind)];
}

// ---------------------------------------------------------------- query windows

BalanceQueryWindow::BalanceQueryWindow(BalanceReportKind kind, QMdiArea *area, QWidget *parent)
    : ReportQueryWindow(area, parent), spec_(balanceWindowSpec(kind)) {
    printsItself = true;
    using K = BalanceReportKind;
    setObjectName(QString::fromLatin1(spec_.objectName));
    setWindowTitle(bwU(spec_.caption));
    setProperty("helpContext", spec_.helpContext);
    // Closing destroys the window and, with it, its child widgets, so nobody should keep a plain
    // pointer to it past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    v->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid);
    // The counter moves on only when an edit is really made, so absent edits leave no gap in the
    // grid. The department edit stands in row 0 for the opening balances, but in row 1 where a
    // date or period comes first.
    int row = 0;
    // One member serves two purposes: a single date for AtDate and a period for the acquisitions
    // and write-offs. Code that reads it has to look at the kind first, and for the two other
    // kinds it is null.
    if (kind == K::AtDate) ebLaikotarpis = labelledEdit(grid, "ebLaikotarpis", "Data", row++);
    if (kind == K::Acquisitions || kind == K::WriteOffs)
        ebLaikotarpis = labelledEdit(grid, "ebLaikotarpis", "Atask.laikotarpis", row++);
    ebPadal = labelledEdit(grid, "ebPadal", "Padalinys", row++);
    ebMAA = labelledEdit(grid, "ebMAA", "Mat. atsak. asmuo", row++);
    ebBuhKlase = labelledEdit(grid, "ebBuhKlase", "Buh. klasė", row++);
    ebSaskaita = labelledEdit(grid, "ebSaskaita", "Buh. sąskaita", row++);
    ebFondas = labelledEdit(grid, "ebFondas", "Fondas", row++);
    ebPriezatis = labelledEdit(grid, "ebPriezatis", "Priežastis", row++);
    ebTR = labelledEdit(grid, "ebTR", "Turto rūšis", row++);
    if (kind == K::Balances || kind == K::AtDate) ebGallaikas = labelledEdit(grid, "ebGallaikas", "Galioja iki", row++);
    if (kind == K::Acquisitions || kind == K::WriteOffs) ebKort = labelledEdit(grid, "ebKort", "Kortelės Nr", row++);

    auto *form = new QGroupBox(QStringLiteral(" Ataskaitos forma "), this);
    form->setObjectName(QStringLiteral("rgForma"));
    auto *fl = new QVBoxLayout(form);
    rbT = new QRadioButton(QStringLiteral("Trumpa"), form);
    rbT->setObjectName(QStringLiteral("rbT"));
    rbD = new QRadioButton(QStringLiteral("Detali"), form);
    rbD->setObjectName(QStringLiteral("rbD"));
    // One of the two forms is ticked from the start, since parameters() reads rbT alone and takes
    // everything else as the detailed form.
    rbD->setChecked(true);
    fl->addWidget(rbT);
    fl->addWidget(rbD);
    // The filter is what lets Enter and the arrow keys walk over these buttons, see eventFilter.
    for (QRadioButton *r : {rbT, rbD}) r->installEventFilter(this);
    auto *side = new QVBoxLayout;
    side->addWidget(form);
    side->addStretch();
    top->addLayout(side);

    panel = new core::SortGroupPanelBox(spec_.captions,
                                        kind == K::Opening ? core::CaptionMapping::OpeningBalances
                                                           : core::CaptionMapping::Reports,
                                        this);
    v->addWidget(panel);
    CheckBox1 = new QCheckBox(kind == K::Opening ? QStringLiteral("TT pavadinimas spausdinamas per dvi eilutės")
                                                 : QStringLiteral("TT pavadinimas spausdinamas per dvi eilutes"),
                              this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox3 = new QCheckBox(QStringLiteral("Detalizacija pagal padalinį"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setChecked(true);
    for (QCheckBox *c : {CheckBox1, CheckBox3}) {
        c->installEventFilter(this);
        v->addWidget(c);
    }
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton2, "SpeedButton2"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));

    // Filled only after the edits exist, as the pairs hold their pointers. Funds are picked from
    // the same list as accounts, and the reason edit gets the list of write-off reasons in the
    // write-off window and another list elsewhere.
    keys.picks = {{ebPadal, kDepartmentPick}, {ebMAA, kPersonPick},   {ebBuhKlase, kClassPick},
                  {ebSaskaita, kAccountPick}, {ebFondas, kAccountPick},
                  {ebPriezatis, kind == K::WriteOffs ? kWriteOffReasonPick : kReasonPick}, {ebTR, kKindPick}};
    // AtDate is left out although it has the same edit: its text is one date, which eventFilter
    // and parameters() normalize themselves, and not a period.
    if (kind == K::Acquisitions || kind == K::WriteOffs) {
        keys.period = ebLaikotarpis;
        keys.normalizeBlankPeriod = false;
    }
    if (kind == K::AtDate) ebLaikotarpis->setText(core::systemDateText(core::today()));

    // The lists remembered in the data folder, then the panel's state.
    panel->panel().load(core::session().dataFolder, spec_.listFiles);
    // Loading fills the panel's data, and the refresh then brings its controls into line with it.
    // In the other order the window would open showing the state before the load.
    panel->RefreshSortGroupPanels();
    // The panel is the context object, so the connection ends with the panel that the lambda uses.
    // The signal is clicked, which a setChecked() from code does not raise.
    connect(rbT, &QRadioButton::clicked, panel, [this] { panel->RefreshSortGroupPanels(); });
    connect(rbD, &QRadioButton::clicked, panel, [this] { panel->RefreshSortGroupPanels(); });
    rememberParameters(CheckBoxIsiminti, SpeedButton2);
    // Empties the lists in memory and shows that. This class writes the list files in closeEvent
    // alone, so until then the files on disk keep their contents as far as this handler goes.
    connect(SpeedButton2, &QPushButton::clicked, panel, [this] {
        panel->panel().Clear();
        panel->RefreshSortGroupPanels();
    });
    // Set as a replaceable function so that a caller can take the finished printout instead of a
    // preview; RunReport calls whatever is stored here at the moment of the run.
    printout = [](const BalancePrintout &p) { ShowBalancePrintout(p); };
    (ebLaikotarpis ? ebLaikotarpis : ebPadal)->setFocus();
}

BalanceQueryWindow::~BalanceQueryWindow() = default;

// Leaving an edit only rewrites its text, and the event still goes on to the base class. Escape
// and the walking keys are used up here: they return true, so neither the control nor the base
// class sees them.
bool BalanceQueryWindow::eventFilter(QObject *o, QEvent *e) {
    // The dates are written out in full when left.
    if (e->type() == QEvent::FocusOut) {
        // The kind is tested because the same edit may hold a period, which must not be passed
        // through the normalizing of a single date.
        if (o == ebLaikotarpis && spec_.kind == BalanceReportKind::AtDate)
            ebLaikotarpis->setText(core::NormalizeDateText(ebLaikotarpis->text().trimmed()));
        // A blank limit stays blank, since blank means that no limit is set; see validUntil in
        // parameters().
        if (o == ebGallaikas && !ebGallaikas->text().trimmed().isEmpty())
            ebGallaikas->setText(core::NormalizeDateText(ebGallaikas->text().trimmed()));
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Escape works from whichever filtered control has the focus. The key is reported as
        // handled, so that nothing more is done with it for a window that is already closing.
        if (k->key() == Qt::Key_Escape) {
            core::closeWithFrame(this);
            return true;
        }
        // The radio buttons and check boxes walk on as the edits do.
        if (qobject_cast<QRadioButton *>(o) || qobject_cast<QCheckBox *>(o)) {
            // A radio button would itself use Up and Down to change the choice in its group. Taken
            // here first, the keys move the focus and leave the choice as it is.
            if (bwIsEnter(k) || k->key() == Qt::Key_Down) {
                focusNextChild();
                return true;
            }
            if (k->key() == Qt::Key_Up) {
                focusPreviousChild();
                return true;
            }
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// Reads the controls but also writes to them: texts are trimmed and dates put into full form, so
// that the user sees the values the report is made with. Values the kind has no edit for keep the
// defaults of ReportParams.
ReportParams BalanceQueryWindow::parameters() {
    using K = BalanceReportKind;
    // The search goes through nested widgets too, so line edits inside child controls are trimmed
    // along with the filters.
    for (QLineEdit *e : findChildren<QLineEdit *>()) e->setText(e->text().trimmed());
    ReportParams p;
    p.filters.departments = ebPadal->text();
    p.filters.persons = ebMAA->text();
    p.filters.classes = ebBuhKlase->text();
    p.filters.accounts = ebSaskaita->text();
    p.filters.funds = ebFondas->text();
    p.filters.reasons = ebPriezatis->text();
    p.filters.kinds = ebTR->text();
    if (ebKort) p.filters.cards = ebKort->text();
    // Normalized again although eventFilter does it on leaving, because a run can start while the
    // edit still has the focus. A blank text leaves validUntil at its default.
    if (ebGallaikas && !ebGallaikas->text().isEmpty()) {
        ebGallaikas->setText(core::NormalizeDateText(ebGallaikas->text()));
        p.filters.validUntil = ebGallaikas->text();
    }
    if (spec_.kind == K::AtDate) {
        ebLaikotarpis->setText(core::NormalizeDateText(ebLaikotarpis->text()));
        p.date = ebLaikotarpis->text();
    }
    // Only these two reports have a range; both of its ends are returned through the pointers, and
    // the other kinds leave them untouched.
    if (spec_.kind == K::Acquisitions || spec_.kind == K::WriteOffs) normalizePeriod(ebLaikotarpis, &p.from, &p.to);
    p.fields = panel->panel().fieldTable();
    p.form = rbT->isChecked() ? ReportForm::Short : ReportForm::Detailed;
    p.detailByDepartment = CheckBox3->isChecked();
    return p;
}

// Gathers the parameters, builds the result for the kind, adds the print settings and hands
// everything to printout. It returns false in three cases: the short form has no sort fields, the
// user cancelled, or the report function built nothing.
bool BalanceQueryWindow::RunReport() {
    using K = BalanceReportKind;
    const ReportParams p = parameters();
    // The short form without sort fields builds and prints nothing: said so.
    if (p.form == ReportForm::Short && p.fields.isEmpty()) {
        core::ShowErrorByCode(0, QStringLiteral("Trumpa ataskaitos forma spausdinama pagal rūšiavimo laukus: "
                                                "pasirinkite bent vieną lauką skiltyje „Rūšiavimas“."));
        return false;
    }
    const QString folder = core::session().dataFolder;
    const DepartmentTree tree(folder);
    // Problems in the department tree are shown one by one but do not stop the run; the report is
    // still built with the tree as it was read.
    for (const QString &problem : tree.problems()) core::ShowErrorByCode(0, problem);
    // The two empty braces stand for the result and the settings, which are filled in below once
    // the report is built.
    BalancePrintout out{spec_.kind, p, {}, {}, folder};
    {
        // The inner block ends the life of the progress object before the printout is shown;
        // without it the object would last as long as the function.
        core::ProgressWindowProgress progress;
        switch (spec_.kind) {
        case K::Opening: out.result = OpeningBalances(folder, p, tree, &progress); break;
        case K::Balances: out.result = CurrentBalances(folder, p, tree, &progress); break;
        case K::AtDate: out.result = BalancesAtDate(folder, p, tree, &progress); break;
        case K::Acquisitions: out.result = Acquisitions(folder, p, tree, &progress); break;
        case K::WriteOffs: out.result = WriteOffs(folder, p, tree, &progress); break;
        }
    }
    // Tested before any setting is made, so that a cancelled run leaves no printout behind. No
    // message is given here.
    if (out.result.cancelled || !out.result.built) return false;
    core::ReportPrintSettings &s = out.settings;
    s.nameOnTwoLines = CheckBox1->isChecked();
    // The acquisitions give 1, the write-offs 2 and the three balance reports 0.
    s.titleMode = spec_.kind == K::Acquisitions ? 1 : spec_.kind == K::WriteOffs ? 2 : 0;
    s.subtotals = panel->panel().hasSubtotals();
    s.fields = p.fields;
    // What goes before the builder's subtitle depends on the kind. The current balances get
    // today's date and the two period reports the text of the period edit, each followed by one
    // space; the opening balances and those at a date take the subtitle unchanged.
    switch (spec_.kind) {
    case K::Opening: s.subtitle = out.result.subtitle; break;
    case K::Balances:
        s.subtitle = core::systemDateText(core::today()) + QLatin1Char(' ') + out.result.subtitle;
        break;
    case K::AtDate: s.subtitle = out.result.subtitle; break;
    case K::Acquisitions:
    case K::WriteOffs: s.subtitle = ebLaikotarpis->text() + QLatin1Char(' ') + out.result.subtitle; break;
    }
    if (printout) printout(out);
    return true;
}

// The result of RunReport is dropped, as nothing here depends on it and the refusal of an empty
// short form has already been shown.
void BalanceQueryWindow::recordOk() {
    runKeepingToolbar([this] { RunReport(); });
}

// The lists are saved before the base class handles the closing, while the panel is surely there.
// With the box unticked or no data folder set, nothing is written here, and the files stay as they
// were loaded.
void BalanceQueryWindow::closeEvent(QCloseEvent *e) {
    if (CheckBoxIsiminti->isChecked() && !core::session().dataFolder.isEmpty())
        panel->panel().save(core::session().dataFolder, spec_.listFiles);
    ReportQueryWindow::closeEvent(e);
}

// ---------------------------------------------------------------- opening balance list

TfrmTLikS::TfrmTLikS(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTLikS"));
    setWindowTitle(QStringLiteral("Likučiai. Sąrašas"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    model_ = new core::GridModel(this);
    const Formats f = Formats::company();
    // The first text of each column is the field name, which has to match the names given to
    // setRows in reread(). Quantity and price follow the masks of the company settings, while the
    // sum has two decimals in any case.
    model_->setColumns({{QStringLiteral("KortNr"), QStringLiteral("Kort.Nr")},
                        {QStringLiteral("Pavad"), QStringLiteral("Pavadinimas")},
                        {QStringLiteral("Pkodas"), QStringLiteral("Padalinys")},
                        {QStringLiteral("MatAts"), QStringLiteral("Mat.ats")},
                        {QStringLiteral("Kiekis"), QStringLiteral("Kiekis"), f.quantityMask()},
                        {QStringLiteral("Kaina"), QStringLiteral("Kaina"), f.priceMask()},
                        {QStringLiteral("Suma"), QStringLiteral("Suma"), QStringLiteral("0.00")}});
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Needed for Enter, which eventFilter turns into opening the card, just as a double click
    // does.
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this] { recordOk(); });
    layout->addWidget(grid_, 1);
    resize(680, 420);
    // Comes last because it uses both the model and the grid made above.
    reread();
}

TfrmTLikS::~TfrmTLikS() = default;

// Replaces all rows and finds the current one again by its card number, since its position may
// have changed. If card 12 stood in row 5 and a row above it is gone, it is found in row 4.
void TfrmTLikS::reread() {
    // Has to be taken before rows_ is replaced, because currentCard() looks the number up in rows_
    // by grid position.
    const QString keep = currentCard();
    rows_ = readOpeningList(core::session().dataFolder);
    std::vector<QVariantList> values;
    values.reserve(size_t(rows_.size()));
    // Row 0 is the fallback: it is selected when the former card no longer exists or when nothing
    // was selected before.
    int at = 0;
    for (int i = 0; i < rows_.size(); ++i) {
        const OpeningListRow &r = rows_[i];
        values.push_back({r.KortNr, r.Pavad, r.Pkodas, r.MatAts, r.Kiekis, r.Kaina, r.Suma});
        if (r.KortNr == keep) at = i;
    }
    model_->setRows({QStringLiteral("KortNr"), QStringLiteral("Pavad"), QStringLiteral("Pkodas"),
                     QStringLiteral("MatAts"), QStringLiteral("Kiekis"), QStringLiteral("Kaina"),
                     QStringLiteral("Suma")},
                    std::move(values));
    if (!rows_.isEmpty()) grid_->selectRow(at);
    // The toolbar follows the list while it is the active window.
    QMdiArea *area = core::enclosingMdiArea(this);
    // The toolbar is shared by the windows, so a list in the background must not change it. Before
    // the window has been placed in an area there is no frame to compare with, and the step is
    // skipped.
    if (area && area->activeSubWindow() && area->activeSubWindow()->widget() == this) {
        const core::ToolbarState t = toolbarState();
        core::SetToolbarState(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
    }
}

// Gives an empty text when no row is current. The upper bound is tested as well, because the grid
// and rows_ are changed one after the other, not together.
QString TfrmTLikS::currentCard() const {
    const int row = grid_ ? grid_->currentIndex().row() : -1;
    return row >= 0 && row < rows_.size() ? rows_[row].KortNr : QString();
}

bool TfrmTLikS::event(QEvent *e) {
    // Every activation reads the balances again.
    if (e->type() == QEvent::WindowActivate) reread();
    return QWidget::event(e);
}

bool TfrmTLikS::eventFilter(QObject *o, QEvent *e) {
    // Enter is used up here, so the table does nothing of its own with it.
    if (o == grid_ && e->type() == QEvent::KeyPress && bwIsEnter(static_cast<QKeyEvent *>(e))) {
        recordOk();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Packs the mode and the current card into a request and lets the registry create the card window
// by its class name. The card number goes along for a new card too, and is empty when the list has
// no current row.
void TfrmTLikS::openCard(int mode) {
    core::OpenRequest r(QStringLiteral("TfrmLikKor"));
    OpeningCardRequest p;
    p.mode = OpeningCardRequest::Mode(mode);
    p.card = currentCard();
    r.carry(p);
    core::FormRegistry::instance().create(r, core::enclosingMdiArea(this));
}

// Opening and copying need a row to start from and do nothing on an empty list; recordNew has no
// such test, as the first card must be possible there.
void TfrmTLikS::recordOk() {
    if (!rows_.isEmpty()) openCard(int(OpeningCardRequest::Mode::Open));
}

void TfrmTLikS::recordNew() { openCard(int(OpeningCardRequest::Mode::New)); }

void TfrmTLikS::recordCopy() {
    if (!rows_.isEmpty()) openCard(int(OpeningCardRequest::Mode::Copy));
}

// The list is reread whatever the outcome of the deletion. If the card is gone, reread() falls
// back to the first row; if it was kept, the same row stays current.
void TfrmTLikS::recordDelete() {
    core::Answers answers = core::promptAnswers();
    DeleteOpeningCard(core::session().dataFolder, currentCard(), answers);
    reread();
    grid_->setFocus();
}

// Prints nothing itself, but opens the query window of the opening balance report. Mind the class
// names: TfrmTlikSp is that window, TfrmTLikS this list.
void TfrmTLikS::recordPrint() {
    if (rows_.isEmpty()) return;
    core::FormRegistry::instance().create(core::OpenRequest(QStringLiteral("TfrmTlikSp")), core::enclosingMdiArea(this));
}

void TfrmTLikS::recordCancel() { core::closeWithFrame(this); }

// Names the actions this window has at all, which does not change; toolbarState() says which of
// them are enabled at the moment.
std::array<bool, core::RecordActionCount> TfrmTLikS::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionKopija] = a[core::ActionPasalinti] =
        a[core::ActionSpausdinti] = a[core::ActionKitas] = a[core::ActionAnkstesnis] = a[core::ActionNutraukti] =
            true;
    return a;
}

core::ToolbarState TfrmTLikS::toolbarState() const {
    core::ToolbarState s{};
    // The five actions that need a row follow this value: 0 on an empty list, otherwise 1. New,
    // delete and cancel are enabled in both cases.
    const int any = rows_.isEmpty() ? 0 : 1;
    s[core::ActionGerai] = s[core::ActionKopija] = s[core::ActionSpausdinti] = s[core::ActionKitas] =
        s[core::ActionAnkstesnis] = any;
    s[core::ActionNaujas] = s[core::ActionPasalinti] = s[core::ActionNutraukti] = 1;
    return s;
}

void ShowBalancePrintout(const BalancePrintout &p) {
    printforms::ShowReportPreview(BuildBalancePrintout(p), QStringLiteral("Ataskaita"));
}

// ---------------------------------------------------------------- registration

void registerBalanceWindows(core::FormRegistry &registry) {
    // Each kind is captured by value, because the function is called long after the loop has
    // ended. It is registered under the class name from the settings table, the name an
    // OpenRequest must carry to reach it.
    for (BalanceReportKind kind : {BalanceReportKind::Opening, BalanceReportKind::Balances, BalanceReportKind::AtDate,
                                   BalanceReportKind::Acquisitions, BalanceReportKind::WriteOffs})
        registry.registerForm(QString::fromLatin1(balanceWindowSpec(kind).className), core::FormKind::N,
                              [kind](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                                  auto *w = new BalanceQueryWindow(kind, area);
                                  core::showWindow(w, area, {}, true);
                                  return w;
                              });
    registry.registerForm(QStringLiteral("TfrmTLikS"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfrmTLikS;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace lowvalue

/*
 * Collects the filters for a journal of advance reports, then builds the journal and shows,
 * exports or prints it. recordOk reads the filters through parameters() and creates the journal
 * window, whose constructor does the whole calculation under a progress display. A journal cut
 * short is deleted unshown; a finished one goes to openReport. The grid model, values(), the Excel
 * export and the printout all read the same result_, and their headings come from the window's
 * labels, so those must be filled before any of them is used.
 */
#include "budget/ui/advance_journal_windows.h"

#include "budget/ui/budget_window_parts.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/pick_list.h"
#include "core/work_progress.h"
#include "printforms/printing.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace budget {

namespace {
constexpr int kJournalDocumentType = 90;
// Pick list numbers for the two filter fields, separate from the caption numbers below: accounts
// are 4 here and 10 there, so the two sets must not be mixed.
constexpr int kPersonsPick = 1;
constexpr int kAccountsPick = 4;
constexpr int kPersonsCaption = 0;
constexpr int kAccountsCaption = 10;
}  // namespace

class AdvanceJournalModel : public QAbstractTableModel {
public:
    // Stores a reference, not a copy, so the model shows whatever the window's result_ holds and
    // the window must call reload() after filling it.
    AdvanceJournalModel(const AdvanceJournalResult &r, QObject *parent) : QAbstractTableModel(parent), r_(r) {}
    // The rows live outside the model, so there is nothing to do between the two calls; the reset
    // makes the views ask for the row count and cells again.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    // A valid parent means a cell, and cells in a table have no children, hence 0 here and in
    // columnCount.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(r_.rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 7; }
    QVariant data(const QModelIndex &index, int role) const override {
        // Only the code and the sum are aligned right. Both are text, so the view would otherwise
        // put them on the left.
        if (role == Qt::TextAlignmentRole && (index.column() == 5 || index.column() == 2))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        const AdvanceJournalLine &l = r_.rows[index.row()];
        switch (index.column()) {
        case 0: return l.Numeris;
        case 1: return l.Data;
        case 2: return l.Kodas;
        case 3: return l.Pavarde;
        case 4: return l.Komentaras;
        case 5: return l.Suma;
        // Column 6, the last one. A new column needs its own case here, a title in headerData, a
        // larger columnCount and a width in the journal's constructor.
        default: return l.Bsask;
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        // In the same order as the cases in data(). The section check below keeps the index inside
        // this array.
        static const char *titles[] = {"Numeris", "Data", "Kodas", "Vardas, pavardė", "Komentaras", "Suma", "Bsask"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 7)
            return core::FieldCaption(QString::fromUtf8(titles[section]));
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    const AdvanceJournalResult &r_;
};

// ---------------------------------------------------------------- query

TfAvApyskZurnalUzkl::TfAvApyskZurnalUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfAvApyskZurnalUzkl"));
    setWindowTitle(QStringLiteral("Avanso apyskaitų žurnalas"));
    auto *grid = new QGridLayout(this);
    Edit1 = labelledEdit(grid, "Edit1", "Ataskaitinis &laikotarpis", 0);
    Edit2 = labelledEdit(grid, "Edit2", "Atskaitingas asmuo", 1);
    Edit3 = labelledEdit(grid, "Edit3", "Skolos sąskaita", 2);
    // Several codes may be picked into one filter: the pick goes in at the cursor.
    Edit2->setProperty("tag", 1);
    Edit3->setProperty("tag", 1);
    ComboBoxGrupavimas = new QComboBox(this);
    ComboBoxGrupavimas->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    // The empty first entry is the initial choice and means no grouping. parameters() passes on
    // the chosen text itself, not its position.
    ComboBoxGrupavimas->addItems({QString(), kGroupByPerson, kGroupByAccount});
    grid->addWidget(namedLabel(this, "LabelGrupavimas", QStringLiteral("Grupavimas")), 3, 0);
    grid->addWidget(ComboBoxGrupavimas, 3, 1);
    RadioGroupForma = radioBox(this, grid, 4, "RadioGroupForma", QStringLiteral(" Forma "),
                               {QStringLiteral("Trumpa"), QStringLiteral("Galutinės sumos")});
    // Creates the check box and the button and stores them through the pointers given, so it has
    // to come before rememberParameters uses them.
    grid->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"), 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    keys.period = Edit1;
    // The same kinds of list as the constants above, tied to the fields they fill.
    keys.picks = {{Edit2, kPersonsPick}, {Edit3, kAccountsPick}};
    keys.last = ComboBoxGrupavimas;
    keys.ownArrows = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    resize(440, 300);
}

// Turns the fields into the parameters of one journal. Blank persons or accounts are passed on as
// empty strings.
AdvanceJournalParams TfAvApyskZurnalUzkl::parameters() {
    AdvanceJournalParams p;
    // Given the field itself as well as the two dates to fill, which is why this method is not
    // const.
    normalizePeriod(Edit1, &p.dateFrom, &p.dateTo);
    p.dataFolder = core::session().dataFolder;
    p.persons = Edit2->text().trimmed();
    p.accounts = Edit3->text().trimmed();
    p.grouping = ComboBoxGrupavimas->currentText();
    // Anything but the second choice gives form 0, including -1, which QButtonGroup returns when
    // no button is checked.
    p.form = RadioGroupForma->checkedId() == 1 ? 1 : 0;
    return p;
}

// The calculation is already over when the constructor returns, so cutShort() can be asked
// straight away. A cut-short window is deleted by hand, because WA_DeleteOnClose acts only when a
// window closes and this one was never opened.
void TfAvApyskZurnalUzkl::recordOk() {
    auto *report = new TfAvApyskZurnal(parameters());
    if (report->cutShort()) {
        delete report;
        return;
    }
    openReport(report);
}

// ---------------------------------------------------------------- journal

TfAvApyskZurnal::TfAvApyskZurnal(const AdvanceJournalParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), params_(params), model_(new AdvanceJournalModel(result_, this)) {
    // The model is already bound to result_, which the header declares before model_ so that it
    // exists first. The grid stays empty until the build below.
    setObjectName(QStringLiteral("TfAvApyskZurnal"));
    setWindowTitle(QStringLiteral("Avanso apyskaitų registravimo žurnalas"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    LabelLaikotarpis = namedLabel(this, "LabelLaikotarpis", params.dateFrom + QStringLiteral("-") + params.dateTo);
    LabelAsmuo = namedLabel(this, "LabelAsmuo", QStringLiteral("Atskaitingas asmuo: "));
    LabelSaskaita = namedLabel(this, "LabelSaskaita", QStringLiteral("Sąskaita: "));
    Label1 = namedLabel(this, "Label1");
    Label2 = namedLabel(this, "Label2");
    head->addWidget(LabelLaikotarpis, 0, 0, 1, 2);
    head->addWidget(LabelAsmuo, 1, 0);
    head->addWidget(Label1, 1, 1);
    head->addWidget(LabelSaskaita, 2, 0);
    head->addWidget(Label2, 2, 1);
    head->setColumnStretch(1, 1);
    SpeedButton1 = new QPushButton(QStringLiteral("Formos"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Spausdinti formą"));
    head->addWidget(SpeedButton1, 0, 2);
    sbXLS = excelButton("sbXLS");
    head->addWidget(sbXLS, 0, 3);
    v->addLayout(head);
    Grid = reportGrid(model_, 4, true);
    Grid->setObjectName(QStringLiteral("Grid"));
    v->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    LabelVisoSk = namedLabel(this, "LabelVisoSk", QStringLiteral("Avanso apyskaitų iš viso: "));
    bottom->addWidget(LabelVisoSk);
    bottom->addStretch();
    bottom->addWidget(namedLabel(this, "LabelViso", QStringLiteral("Iš viso:")));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    bottom->addWidget(Edit1);
    v->addLayout(bottom);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });

    // The two name lookups share one caption query, so both must stay between opening and closing
    // it. They fill Label1 and Label2, which the printout leaves out when empty.
    core::OpenCaptionQuery();
    core::ShowCodeWithName(kPersonsCaption, params.persons, Label1);
    core::ShowCodeWithName(kAccountsCaption, params.accounts, Label2);
    core::CloseCaptionQuery();

    resize(900, 520);
    buildWithProgress([&](core::WorkProgress &progress) {
        progress.start(QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
        qint64 done = 0;
        // BuildJournal calls the function back as it works; each call moves the progress on by one
        // and returns true once the user has asked to cancel. The result is assigned into the
        // existing member, so the model's reference stays good.
        result_ = BuildJournal(params_, [&progress, &done] {
            progress.step(++done);
            return progress.cancelRequested();
        });
    });
    // Must follow the build, or the grid would go on showing the empty result it was created with.
    model_->reload();
    setColumnWidths(Grid, {70, 80, 60, 220, 220, 90, 70});
    // Padded on the left to 12 characters: 1234.5 becomes "1234.50" with five spaces before it.
    Edit1->setText(QString::number(result_.total, 'f', 2).rightJustified(12, QLatin1Char(' ')));
    // Appends to the label's present text, so it may run only once per window.
    LabelVisoSk->setText(LabelVisoSk->text() + QString::number(result_.count));
}

TfAvApyskZurnal::~TfAvApyskZurnal() = default;

// A copy of the headings, total and rows for the print forms.
payments::AdvanceJournalValues TfAvApyskZurnal::values() const {
    payments::AdvanceJournalValues v;
    v.LabelLaikotarpis = LabelLaikotarpis->text();
    v.Label1 = Label1->text();
    v.Label2 = Label2->text();
    v.total = result_.total;
    // The row is filled by position, and its order is not that of the grid: the account comes
    // before the sum and the comment is last. A field moved in AdvanceJournalRow has to be moved
    // here too.
    for (const AdvanceJournalLine &l : result_.rows)
        v.AvansApAtask << payments::AdvanceJournalRow{l.Numeris, l.Data, l.Kodas, l.Pavarde, l.Bsask, l.Suma, l.Komentaras};
    return v;
}

// Passes this window along, so that the form is printed from this journal when several are open.
void TfAvApyskZurnal::SpeedButton1Click() { printforms::ShowPrintFormList(kJournalDocumentType, 1, this); }

QString TfAvApyskZurnal::sbXLSClick() {
    return ExportAdvanceJournalToExcel(result_, AdvanceJournalHeading{windowTitle(), LabelLaikotarpis->text(),
                                                                      Label1->text(), Label2->text()});
}

void TfAvApyskZurnal::recordPrint() { Spausdinti(); }

// Draws the journal as text with a head on each page, then the rows and the total. An empty
// pdfPath means the printer.
core::PageDescription TfAvApyskZurnal::Spausdinti(const QString &pdfPath) {
    // The heading and date are taken once, so all pages carry the same ones. The page head uses
    // them by reference, and they live until PrintTextOutput has returned.
    const QString heading = core::companyHeadingLine();
    const QString today = core::systemDateText(core::today());
    return core::PrintTextOutput(QStringLiteral("AvApyskZurnal"), pdfPath, [&](core::TextListPrinter &p) {
        // Set before begin, so that the first page can have its head as well.
        p.pageHead = [&](core::TextListPrinter &t) {
            t.text(0, heading);
            t.text(170, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(2);
            t.text(60, windowTitle(), true);
            t.skipLines(2);
            t.text(0, LabelLaikotarpis->text());
            t.skipLines(1);
            // Without a person or account filter its line is dropped, so the height of the head
            // varies and the rows cannot count on a fixed starting position.
            if (!Label1->text().isEmpty()) {
                t.text(0, QStringLiteral("Atskaitingas asmuo: ") + Label1->text());
                t.skipLines(1);
            }
            if (!Label2->text().isEmpty()) {
                t.text(0, QStringLiteral("Sąskaita: ") + Label2->text());
                t.skipLines(1);
            }
            t.text(0, today);
            t.skipLines(1);
            // The column lines stand at these positions. The titles below and the row texts
            // further down use positions chosen to fit between them, so all three change together:
            // the sum, for example, is printed at 158, between the lines at 155 and 180.
            t.frame(200, 3, {20, 40, 60, 100, 155, 180});
            t.skipLines(1);
            const std::pair<double, const char *> titles[] = {{3, "Numeris"},    {28, "Data"},     {45, "Kodas"},
                                                              {65, "Vardas,pavardė"}, {115, "Komentaras"},
                                                              {162, "Suma"},     {183, "Sąskaita"}};
            for (const auto &[x, title] : titles) t.text(x, QString::fromUtf8(title));
            t.skipLines(2);
        };
        // When printing does not begin, nothing is drawn and end is not called.
        if (!p.begin(5)) return;
        for (const AdvanceJournalLine &l : result_.rows) {
            // Asked before each row, so that a page change falls between rows and not inside one.
            p.ensureRoom(5);
            p.text(0, l.Numeris.rightJustified(8, QLatin1Char(' ')));
            p.text(20, l.Data);
            p.text(40, l.Kodas.rightJustified(8, QLatin1Char(' ')));
            p.text(60, l.Pavarde, false, 9);
            p.text(100, l.Komentaras, false, 9);
            if (!l.Suma.trimmed().isEmpty()) p.text(158, core::TextListPrinter::amount(l.Suma.toDouble(), 11));
            p.text(182, l.Bsask);
            p.skipLines(1);
        }
        p.skipLines(1);
        p.text(100, QStringLiteral("Iš viso:"));
        // The total comes from the build and is not added up from the printed rows.
        p.text(158, core::TextListPrinter::amount(result_.total, 11));
        p.end();
    });
}

// Only the query window is registered; the journal window is created by recordOk.
void registerAdvanceJournalWindows(core::FormRegistry &registry) {
    core::registerQueryWindow(registry, QStringLiteral("TfAvApyskZurnalUzkl"),
                              [](QMdiArea *area) { return new TfAvApyskZurnalUzkl(area); });
}

}  // namespace budget

/*
 * Asks for a period and filters, then shows creditor debts by expense item as a grid, a printout
 * and a workbook. Confirming the query window gathers its edits into a parameter structure and
 * constructs the report window from it, which builds its rows during construction. Only the query
 * window is registered, so the report is reached through it. The filter labels double as state: an
 * empty label means no filter, and both the screen and the printout leave it out.
 */
#include "debts/ui/creditor_windows.h"

#include "core/excel_handover.h"
#include "core/open_request.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/field_captions.h"
#include "core/work_progress.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace debts {

namespace {

// Each number is paired with its edit in keys.picks in the query constructor.
constexpr int kCreditorDepartmentPick = 16, kCreditorProjectPick = 22, kCreditorObjectPick = 23,
              kCreditorClientPick = 10;
// The text holds non-ASCII letters, so it has to be converted with fromUtf8; the class names use
// fromLatin1. Both windows take it as their caption, and the printout repeats it through
// windowTitle.
const char kCreditorCaption[] = "Kreditorinis įsiskolinimas pagal išlaidų straipsnius";

// Keeps an absent sum apart from a zero one: the first gives an empty cell, the second "0.00".
QString creditorCell(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); }

}  // namespace

// ---------------------------------------------------------------- query window

TfSkolosPagalStrUzkl::TfSkolosPagalStrUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QString::fromLatin1(kCreditorQueryClass));
    setWindowTitle(QString::fromUtf8(kCreditorCaption));
    setProperty("helpContext", 23064);
    QVBoxLayout *v = nullptr;
    // queryGrid hands back the outer layout through v, which the group box and the remember row
    // below are added to.
    QGridLayout *grid = queryGrid(&v);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 1);
    EditProjektas = labelledEdit(grid, "EditProjektas", "Projektas", 2);
    EditObjektas = labelledEdit(grid, "EditObjektas", "Objektas", 3);
    // The client edit is kept hidden, as the window has it.
    EditKlientas = queryEdit("EditKlientas");
    EditKlientas->hide();
    auto *box = new QGroupBox(QStringLiteral(" Forma "), this);
    box->setObjectName(QStringLiteral("RadioGroupForma"));
    auto *bl = new QHBoxLayout(box);
    Trumpa = new QRadioButton(QStringLiteral("Trumpa"), box);
    Trumpa->setObjectName(QStringLiteral("RadioGroupForma_0"));
    Detali = new QRadioButton(QStringLiteral("Detali (pagal klientus)"), box);
    Detali->setObjectName(QStringLiteral("RadioGroupForma_1"));
    // The two buttons share a parent, so Qt keeps them exclusive, and the short form is what
    // parameters reports until the user picks the other.
    Trumpa->setChecked(true);
    bl->addWidget(Trumpa);
    bl->addWidget(Detali);
    v->addWidget(box);
    // Fills CheckBoxIsiminti and SpeedButton1 through their addresses, so it has to come before
    // rememberParameters uses them.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    v->addStretch();
    keys.period = EditLaikotarpis;
    keys.picks = {{EditPadalinys, kCreditorDepartmentPick},
                  {EditProjektas, kCreditorProjectPick},
                  {EditObjektas, kCreditorObjectPick},
                  {EditKlientas, kCreditorClientPick}};
    // The last edit named is the last visible one, not the hidden client edit.
    keys.last = EditObjektas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
}

TfSkolosPagalStrUzkl::~TfSkolosPagalStrUzkl() = default;

bool TfSkolosPagalStrUzkl::eventFilter(QObject *o, QEvent *e) {
    // Enter in the client edit opens the report.
    if (o == EditKlientas && e->type() == QEvent::KeyPress) {
        // The event type test above makes this cast valid. Both the main Return key and the keypad
        // Enter count, and returning true stops further handling of the key.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            recordOk();
            return true;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

CreditorDebtParams TfSkolosPagalStrUzkl::parameters() {
    CreditorDebtParams p;
    p.dataFolder = core::session().dataFolder;
    // Runs before the period text is read, so the report heading carries whatever the edit holds
    // after normalising.
    normalizePeriod(EditLaikotarpis, &p.periodFrom, &p.periodTo);
    p.periodText = EditLaikotarpis->text();
    // Trimming turns a filter of blanks into an empty string, which the report window treats as no
    // filter and gives no label.
    p.departmentRange = EditPadalinys->text().trimmed();
    p.projectRange = EditProjektas->text().trimmed();
    p.objectRange = EditObjektas->text().trimmed();
    p.detailed = Detali->isChecked();
    return p;
}

// The report is built inside the constructor, so its rows exist before openReport receives the
// window.
void TfSkolosPagalStrUzkl::recordOk() { openReport(new TfSkolosPagalStr(parameters())); }

// ---------------------------------------------------------------- report window

TfSkolosPagalStr::TfSkolosPagalStr(const CreditorDebtParams &params, QWidget *parent)
    : DebtReportWindow(parent), report_(std::make_unique<CreditorDebts>(params)) {
    // report_ is already created when the callback is passed; the grid below reads its rows, so
    // the build has to come first.
    QVBoxLayout *v = startFrame(kCreditorReportClass, QString::fromUtf8(kCreditorCaption),
                                [this](core::WorkProgress &progress) { report_->build(&progress); });
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label4 = headLabel(v, "Label4");
    Label5 = headLabel(v, "Label5");
    Label1->setText(core::companyHeadingLine());
    Label2->setText(QStringLiteral("Ataskaitinis laikotarpis :  ") + params.periodText);
    // A label gets text only when its filter is set. Printing tests the same emptiness, so a
    // caption without a value must not be put here.
    if (!params.departmentRange.isEmpty()) Label3->setText(QStringLiteral("Padalinys: ") + params.departmentRange);
    if (!params.projectRange.isEmpty()) Label4->setText(QStringLiteral("Projektas: ") + params.projectRange);
    if (!params.objectRange.isEmpty()) Label5->setText(QStringLiteral("Objektas: ") + params.objectRange);
    for (QLabel *l : {Label3, Label4, Label5}) l->setVisible(!l->text().isEmpty());

    const QStringList titles{core::FieldCaption("Istraipsnis"), QStringLiteral("Pavadinimas"),
                             QStringLiteral("Skola prad."), QStringLiteral("Skola pab."),
                             QStringLiteral("10 dienų"),    QStringLiteral("45 dienos")};
    model_ = new QStandardItemModel(int(report_->rows().size()), titles.size(), this);
    model_->setHorizontalHeaderLabels(titles);
    int row = 0;
    for (const CreditorDebtRow &r : report_->rows()) {
        model_->setItem(row, 0, new QStandardItem(r.item));
        model_->setItem(row, 1, new QStandardItem(r.name));
        // The order follows the last four titles: opening debt, closing debt, 10 days and 45 days,
        // placed in columns 2 to 5.
        const std::optional<double> sums[] = {r.start, r.end, r.days10, r.days45};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QStandardItem(creditorCell(sums[c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model_->setItem(row, 2 + c, item);
        }
        ++row;
    }
    finishGrid(v, {80, 280, 90, 90, 90, 90}, 900);
}

TfSkolosPagalStr::~TfSkolosPagalStr() = default;

void TfSkolosPagalStr::recordPrint() { Print(); }

core::PageDescription TfSkolosPagalStr::Print(const QString &pdfPath) {
    return printText(pdfPath, QStringLiteral("SkolosPagalStr"), [this](core::TextListPrinter &p) {
        p.pageHead = [this](core::TextListPrinter &pr) {
            pr.text(0, Label1->text());
            pr.text(155, QStringLiteral("Lapas ") + QString::number(pr.pageNumber()));
            pr.skipLines(2);
            pr.text(0, windowTitle(), false, 14);
            pr.skipLines(2);
            pr.text(0, Label2->text(), false, 10);
            for (QLabel *l : {Label3, Label4, Label5}) {
                // An unset filter takes no line, so the head grows by nought to three lines. With
                // only a project chosen, one line appears between the period and the frame.
                if (l->text().isEmpty()) continue;
                pr.skipLines(1);
                pr.text(0, l->text());
            }
            pr.skipLines(1);
            pr.frame(190, 3, {25, 90, 115, 140, 165});
            pr.skipLines(1);
            pr.text(5, QStringLiteral("Kodai"));
            pr.text(40, QStringLiteral("Įsiskolinimo pavadinimas"));
            pr.text(95, QStringLiteral("Likutis prad."));
            pr.text(120, QStringLiteral("Likutis pab."));
            pr.text(148, QStringLiteral("10 dienų"));
            pr.text(175, QStringLiteral("45 dienų"));
            pr.skipLines(2);
        };
        if (p.begin(10)) {
            for (const CreditorDebtRow &r : report_->rows()) {
                p.ensureRoom(5);
                p.text(0, r.item);
                p.text(25, r.name);
                const std::optional<double> sums[] = {r.start, r.end, r.days10, r.days45};
                bool allNothing = true;
                // True when each sum is absent or within 0.009 of zero, so 0.005 counts as nothing
                // and 0.01 does not.
                for (const auto &s : sums) allNothing = allNothing && std::abs(s.value_or(0)) <= 0.009;
                // Amounts are left out only for a row with no item code and no sums, which then
                // prints as a bare name. A coded row with zero sums still prints its four amounts,
                // as does an uncoded row with one real sum.
                if (!(r.item.isEmpty() && allNothing)) {
                    // Absent sums print as zero here, unlike the grid and workbook, which leave
                    // them blank.
                    const double at[] = {95, 120, 145, 170};
                    for (int c = 0; c < 4; ++c)
                        p.text(at[c], core::TextListPrinter::amount(sums[c].value_or(0), 11));
                }
                p.skipLines(1);
            }
            p.end();
        }
    });
}

QString TfSkolosPagalStr::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Suvestinė"));
    excel::Sheet &s = book.activeSheet();
    summarySheetHead(s, Label1->text(), Label2->text(), Label3->text());
    // The shared sheet head takes three texts, so the project and object filters are placed
    // separately.
    s.setText(QStringLiteral("C3"), Label4->text());
    // The object filter, which the titles row would cover.
    s.setText(QStringLiteral("E3"), Label5->text());
    int row = 6;
    for (const CreditorDebtRow &r : report_->rows()) {
        s.setText(row, 1, r.item);
        s.setText(row, 2, r.name);
        const std::optional<double> sums[] = {r.start, r.end, r.days10, r.days45};
        for (int c = 0; c < 4; ++c) {
            // An absent sum leaves its cell empty without shifting the others, since the column
            // comes from c: the 10 day sum, c = 2, is always in column 5.
            if (!sums[c]) continue;
            s.setNumber(row, 3 + c, *sums[c]);
            s.setNumberFormat(excel::Range(row, 3 + c), QStringLiteral("0.00"));
        }
        ++row;
    }
    return core::FinishExcel(book, QStringLiteral("SkolosPagalStr"));
}

void registerCreditorWindows(core::FormRegistry &registry) {
    // The open request is ignored: each call creates a fresh query window, shows it in the given
    // area and returns it.
    registry.registerForm(QString::fromLatin1(kCreditorQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfSkolosPagalStrUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts

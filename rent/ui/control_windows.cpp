/*
 * Asks for the parameters of the control report on shared-out indirect expenses, then builds,
 * shows and prints it. The query window gathers department, period, coefficient and choice of
 * documents into one parameter set and opens a result window with it. The result window builds the
 * report while it is being constructed and keeps the rows, from which both the grid and the
 * printout are filled. Only the query window is registered with the form registry; the result is
 * reached through its OK.
 */
#include "rent/ui/control_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace rent {

namespace {

// Shared by both window titles and the heading of the printed page.
const QString kControlCaption = QStringLiteral("Netiesioginių išlaidų paskirstymo kontrolė");
constexpr int kControlDepartmentPick = 16;

}  // namespace

TfIslKontrolUzkl::TfIslKontrolUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfIslKontrolUzkl"));
    setWindowTitle(kControlCaption);
    // The window deletes itself when closed, so a pointer kept to it elsewhere is not valid after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    PadalinysEdit = labelledEdit(grid, "PadalinysEdit", "Padalinys", 0);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 1);
    NuomosKoef1Edit = labelledEdit(grid, "NuomosKoef1Edit", "Koeficientas", 2);
    auto *box = new QGroupBox(QStringLiteral("Paskirstymai"), this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto *bl = new QVBoxLayout(box);
    RadioGroup1 = new QButtonGroup(this);
    // The position of a text is its button id, and that id is what parameters() passes on as the
    // documents choice: 0 confirmed only, 1 unconfirmed, 2 all. Reordering the texts would change
    // what a choice means.
    const QString texts[] = {QStringLiteral("Tik patvirtinti"), QStringLiteral("Nepatvirtinti"), QStringLiteral("Visi")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(texts[i], box);
        b->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        // Keeps the buttons out of the Tab order, so the keyboard moves among the edits; a mouse
        // click still selects them.
        b->setFocusPolicy(Qt::NoFocus);
        RadioGroup1->addButton(b, i);
        bl->addWidget(b);
    }
    RadioGroup1->button(0)->setChecked(true);
    v->addWidget(box);
    // Creates the check box and the button and hands them back through the two pointers, so it
    // must run before the lines that use them.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.period = EditLaikotarpis;
    keys.picks = {{PadalinysEdit, kControlDepartmentPick}};
    keys.last = NuomosKoef1Edit;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    PadalinysEdit->setFocus();
}

TfIslKontrolUzkl::~TfIslKontrolUzkl() = default;

// Not a plain read: the coefficient edit is rewritten in its normalized form before it is read, so
// the screen and the report show the same text.
ControlParams TfIslKontrolUzkl::parameters() {
    ControlParams p;
    normalizePeriod(EditLaikotarpis, &p.from, &p.to);
    NuomosKoef1Edit->setText(controlCoefficientText(NuomosKoef1Edit->text()));
    p.departmentText = PadalinysEdit->text();
    p.coefficientText = NuomosKoef1Edit->text();
    // checkedId() is -1 when no button is checked; that case counts as choice 0.
    p.documents = qMax(0, RadioGroup1->checkedId());
    return p;
}

void TfIslKontrolUzkl::recordOk() {
    // Taken before the period text is read in the next line, because parameters() passes the
    // period edit to normalizePeriod and the report heading should show the text as it stands
    // afterwards.
    const ControlParams p = parameters();
    openReport(new TfIslKontrol(p, EditLaikotarpis->text()));
}

// ---------------------------------------------------------------- report window

TfIslKontrol::TfIslKontrol(const ControlParams &params, const QString &periodText, QWidget *parent)
    : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("TfIslKontrol"));
    setWindowTitle(kControlCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    LabelLaikotarpis = headLabel(v, "LabelLaikotarpis");
    LabelPadalinys = headLabel(v, "LabelPadalinys");
    LabelKoef = headLabel(v, "LabelKoef");
    // The five columns match the five cells taken from each report row below, in the same order.
    model_ = new QStandardItemModel(0, 5, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("   Kodas"), QStringLiteral("                  Pavadinimas"),
                                       QStringLiteral("     Plotas"), QStringLiteral("    Suma"),
                                       QStringLiteral("Koeficientas")});
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(AtaskGrid, {59, 293, 68, 68, 84});  // the last heading whole in this font
    v->addWidget(AtaskGrid, 1);
    resize(640, 420);

    // Building happens before the labels and the grid are filled, since the department's name
    // comes out of the report as well. The lambda stores the result in report_, which PrintReport
    // reads later.
    const QString dataFolder = core::session().dataFolder;
    // Cancelled, the rows made so far stay on screen (no total row under them).
    core::runWithProgress([&](core::WorkProgress &progress) { report_ = BuildDistributionControl(dataFolder, params, &progress); });
    LabelLaikotarpis->setText(QStringLiteral("Ataskaitinis laikotarpis: ") + periodText);
    // Shows the department as typed, with the name added when the report found one: code 12 gives
    // "Padalinys:12", followed by two spaces and the name.
    QString department = QStringLiteral("Padalinys:") + params.departmentText;
    if (!report_.departmentName.isEmpty()) department += QStringLiteral("  ") + report_.departmentName;
    LabelPadalinys->setText(department);
    LabelKoef->setText(QStringLiteral("Koeficientas:  ") +
                       (params.coefficientText.isEmpty() ? QStringLiteral("nenurodytas") : params.coefficientText));
    for (const QStringList &row : report_.rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < 5; ++c) {
            // value() gives an empty text for a column the row does not have, so a shorter row
            // still fills the grid.
            auto *item = new QStandardItem(row.value(c));
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Only the coefficient column is tested. The font is copied from the grid, so a
            // flagged cell differs from its neighbours in weight alone.
            if (c == 4 && controlCellFlagged(row.value(c))) {
                QFont f = AtaskGrid->font();
                f.setBold(true);
                item->setFont(f);
            }
            items << item;
        }
        model_->appendRow(items);
    }
    AtaskGrid->setFocus();
}

void TfIslKontrol::recordPrint() { PrintReport(); }

// Prints from the stored rows and the label texts, not from the grid, so the bold marks of the
// screen do not appear on paper.
core::PageDescription TfIslKontrol::PrintReport(const QString &pdfPath) {
    // Date and company heading are taken once, before printing starts, so all pages carry the same
    // ones; the page number is read inside the page head instead.
    const QString today = core::systemDateText(core::today());
    const QString heading = core::companyHeadingLine();
    return core::PrintTextOutput(QStringLiteral("IslKontrol"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            t.skipLines(1);
            t.text(0, heading);
            t.text(170, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(2);
            t.text(60, kControlCaption, true);
            t.skipLines(2);
            t.text(0, LabelLaikotarpis->text());
            t.skipLines(1);
            t.text(0, LabelPadalinys->text());
            t.text(110, LabelKoef->text());
            t.skipLines(1);
            t.text(0, today);
            t.skipLines(1);
            // The inner positions 20, 115, 140 and 165 divide the five columns. The headings below
            // and the cell positions further down are set to fit between them, so all three have
            // to be changed together.
            t.frame(190, 3, {20, 115, 140, 165});
            t.skipLines(1);
            t.text(5, QStringLiteral("Kodas"));
            t.text(50, QStringLiteral("Pavadinimas"));
            t.text(123, QStringLiteral("Plotas"));
            t.text(146, QStringLiteral("Suma"));
            t.text(172, QStringLiteral("Koef."));
            t.skipLines(2);
        };
        // When printing cannot begin, the rows and end() are skipped.
        if (!p.begin(15)) return;
        // Left edges of the cells: the name starts right at its divider, the three number columns
        // 5 units after theirs.
        const double x[] = {0, 20, 120, 145, 170};
        for (const QStringList &row : report_.rows) {
            // Asks for more room than the single line a row advances, which keeps the last row off
            // the very end of the page.
            p.ensureRoom(3);
            for (int c = 0; c < 5; ++c) {
                // The name is cut to 50 characters to keep it from running into the area column;
                // the grid shows it in full.
                const QString cell = c == 1 ? row.value(c).left(50) : row.value(c);
                if (!cell.isEmpty()) p.text(x[c], cell);
            }
            p.skipLines(1);
        }
        p.end();
    });
}

// The factory ignores the open request, as this window takes no starting values, and shows the
// window itself before handing it back.
void registerControlWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfIslKontrolUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfIslKontrolUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace rent

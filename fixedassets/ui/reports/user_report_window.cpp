/*
 * Shows a finished user report: its parameters as labels above, its lines in a grid, with export
 * to a workbook and printing. The window keeps its own copy of the report it is given, so a later
 * run of the query does not alter it. Export and printedReport read the rows back from the grid
 * and take everything else from that copy. It is opened either directly by the query window or
 * through the form registry, which uses the shared hand-over.
 */
#include "fixedassets/ui/reports/user_report_window.h"

#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "fixedassets/ui/reports/listing_windows.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace fixedassets {

namespace {
constexpr int kUserReportType = 65;
}

// report_ is a copy and is initialised before the body runs, which builds the labels and the grid
// from it rather than from the argument.
TfrmAtaskVart::TfrmAtaskVart(const UserReportOutput &report, const QString &folder, QWidget *parent)
    : QWidget(parent), report_(report), folder_(folder) {
    setObjectName(QStringLiteral("frmAtaskVart"));
    setWindowTitle(QStringLiteral("Vartotojo ataskaita"));
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QGridLayout;
    // Captions and object names run in parallel: the period first, then the eight filters in the
    // order in which the query window collects them. An entry moved in one array has to move in
    // the other, and in the query as well.
    const char *const captions[] = {"Nusid. sk. laikotarpis", "Padalinys",         "Mat. atsak. asmuo",
                                    "Pirkimo data",           "Buh. klasė",        "Buvimo vieta",
                                    "Skaičiavimo būdas",      "Turto buh. grupė",  "Turto rūšis"};
    const char *const names[] = {"lblLaikotarpis", "lblPadal",    "lblMAA",        "lblPirkData", "lblBuhKlase",
                                 "lblBV",          "lblSkaicMet", "lblTurtoGrupe", "lblTR"};
    for (int i = 0; i < 9; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), this);
        // Index 0 is the period, so filter i - 1 belongs to caption i. A filter missing from the
        // list gives an empty label instead of a failed access.
        auto *value = new QLabel(i == 0 ? report_.period : report_.filters.value(i - 1), this);
        value->setObjectName(QString::fromLatin1(names[i]));
        caption->setBuddy(value);
        // Five captions go in each pair of columns: i = 4 lands in row 4, columns 0 and 1, and i =
        // 7 in row 2, columns 2 and 3. Column 4 is left for grouping and sorting.
        panel->addWidget(caption, i % 5, (i / 5) * 2);
        panel->addWidget(value, i % 5, (i / 5) * 2 + 1);
        if (i == 0)
            lblLaikotarpis = value;
        else
            filterLabels << value;
    }
    lblGrupavimas = new QLabel(report_.grouping, this);
    lblGrupavimas->setObjectName(QStringLiteral("lblGrupavimas"));
    lblRusiavimas = new QLabel(report_.sorting, this);
    lblRusiavimas->setObjectName(QStringLiteral("lblRusiavimas"));
    panel->addWidget(new QLabel(QStringLiteral("Grupavimas:"), this), 0, 4);
    panel->addWidget(lblGrupavimas, 1, 4);
    panel->addWidget(new QLabel(QStringLiteral("Rūšiavimas:"), this), 2, 4);
    panel->addWidget(lblRusiavimas, 3, 4);
    panel->setColumnStretch(5, 1);
    layout->addLayout(panel);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new QLabel(CurrencyCaption(), this));
    row->addStretch(1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("XLS"));
    SpeedButton1->setToolTip(QStringLiteral("Ataskaitą į EXCEL'į"));
    row->addWidget(SpeedButton1);
    layout->addLayout(row);

    const QStringList headings = UserReportHeadings(report_.shortForm);
    sgA = new QTableWidget(int(report_.rows.size()), int(headings.size()), this);
    sgA->setObjectName(QStringLiteral("sgA"));
    sgA->setHorizontalHeaderLabels(headings);
    sgA->verticalHeader()->hide();
    // One width for each column, shared by both forms, the short one using as many from the left
    // as it has headings. UserReportHeadings must not give more than these twelve.
    const int widths[] = {30, 200, 85, 65, 65, 70, 70, 70, 85, 65, 85, 65};
    for (int c = 0; c < headings.size(); ++c) sgA->setColumnWidth(c, widths[c]);
    // The headings decide the number of columns; a row with fewer values is filled up with empty
    // cells.
    for (int i = 0; i < report_.rows.size(); ++i)
        for (int c = 0; c < headings.size(); ++c)
            sgA->setItem(i, c, new QTableWidgetItem(report_.rows.at(i).value(c)));
    layout->addWidget(sgA, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    resize(1000, 600);
    sgA->setFocus();
}

// Hands out the report with the grid's present texts in place of the stored rows; period, filters,
// grouping and sorting stay as they were given.
UserReportOutput TfrmAtaskVart::printedReport() const {
    UserReportOutput r = report_;
    r.rows = GridTexts(sgA);
    return r;
}

// The workbook is started, filled and finished inside one try block. An exception from any of
// these steps is shown to the user and gives an empty name, so it does not escape into the click
// handler.
QString TfrmAtaskVart::SpeedButton1Click() {
    try {
        excel::Workbook book = core::StartExcel(QStringLiteral("VA"));
        WriteUserReportSheet(book.activeSheet(), report_, GridTexts(sgA));
        return core::FinishExcel(book, QStringLiteral("VA"));
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return QString();
    }
}

void TfrmAtaskVart::recordCancel() { core::closeInFrame(this); }
void TfrmAtaskVart::recordPrint() { printforms::ShowPrintFormList(kUserReportType, 1, this); }

// Cancelling and printing are the two actions offered; toolbarState names the same pair, and a new
// action belongs in both.
std::array<bool, core::RecordActionCount> TfrmAtaskVart::offeredActions() const {
    return core::offeredOnly({core::ActionNutraukti, core::ActionSpausdinti});
}

core::ToolbarState TfrmAtaskVart::toolbarState() const {
    return core::availableOnly({core::ActionNutraukti, core::ActionSpausdinti});
}

void registerUserReportWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmAtaskVart"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The query window's hand-over, copied once.
                              auto *w = new TfrmAtaskVart(userReportOutput(), core::session().dataFolder);
                              // Opened this way the window shows whatever report the query handed
                              // over last, since the open request itself is ignored.
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets

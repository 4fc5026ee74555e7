/*
 * Asks for a period and a currency account, builds the turnover of that account and shows it for
 * printing or export to Excel. The query window's OK gathers the fields into
 * CurrencyTurnoverParams and passes them to reportOpener, which by default opens a report window;
 * its constructor sets up the widgets and then calls build(). The rows end up in the model, and
 * both the printout and the workbook take them from there, together with the window title and the
 * text of Label2.
 */
#include "ledger/ui/reports/currency_turnover_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

// Contains letters outside ASCII, so it has to be read with fromUtf8; fromLatin1 would garble
// them.
const char kCurrencyCaption[] = "Valiutinių sąskaitų apyvarta";
constexpr int kCurrencyHelpContext = 13100;

}  // namespace

void printCurrencyTurnover(core::TextListPrinter &printer, const QString &caption, const QString &accountLabel,
                           const QString &baseSign, const std::vector<CurrencyTurnoverRow> &rows) {
    printer.pageHead = [&](core::TextListPrinter &p) {
        printAccountPageHead(p, caption, accountLabel);
        p.frame(195, 3, {20, 45, 95, 120, 145, 170});
        p.skipLines(1);
        // One title falls into each of the seven frame columns: 22 lies between 20 and 45, and 175
        // is right of 170. The title list must hold at least seven texts, because at() does not
        // allow an index past the end.
        const double titleX[] = {2, 22, 67, 98, 125, 148, 175};
        const QStringList titles = currencyTurnoverColumnTitles(baseSign);
        for (int i = 0; i < 7; ++i)
            p.text(titleX[i], titles.at(i));
        p.skipLines(2);
    };
    if (!printer.begin(10))
        return;
    // The left edge followed by the six frame positions from the page head; a change there must be
    // repeated here to keep the rows under their titles.
    const double x[] = {0, 20, 45, 95, 120, 145, 170};
    for (const CurrencyTurnoverRow &r : rows) {
        printer.ensureRoom(5);
        const QStringList c = currencyTurnoverCells(r);
        for (int i = 0; i < 7; ++i)
            printer.text(x[i], c.at(i), false, i == 2 ? 9 : 0);
        printer.skipLines(1);
    }
    printer.end();
}

TfValiutSaskUzkl::TfValiutSaskUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfValiutSaskUzkl"));
    setWindowTitle(QString::fromUtf8(kCurrencyCaption));
    setProperty("helpContext", kCurrencyHelpContext);
    periodAndAccount("Sąskaita", &Edit1, &Edit2, &CheckBoxIsiminti);
    reportOpener = [this](const CurrencyTurnoverParams &p) { showReport(new TfValiutSaskAtask(p)); };
}

TfValiutSaskUzkl::~TfValiutSaskUzkl() = default;

CurrencyTurnoverParams TfValiutSaskUzkl::parameters() {
    CurrencyTurnoverParams p;
    normalizePeriod(Edit1, &p.firstDate, &p.lastDate);
    p.dataFolder = core::session().dataFolder;
    p.account = Edit2->text().trimmed();
    return p;
}

// With an empty reportOpener the fields are still read, but no report opens.
void TfValiutSaskUzkl::recordOk() {
    const CurrencyTurnoverParams p = parameters();
    if (reportOpener)
        reportOpener(p);
}

TfValiutSaskAtask::TfValiutSaskAtask(const CurrencyTurnoverParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), params_(params),
      model_(new CurrencyTurnoverModel(core::companySettings().currencySign, this)) {
    setObjectName(QStringLiteral("TfValiutSaskAtask"));
    setWindowTitle(currencyTurnoverCaption(params.firstDate, params.lastDate));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    Label1 = headLabel(v, "Label1");
    Label1->setText(core::companyHeadingLine());
    Label2 = headLabel(v, "Label2");
    sbXLS = excelButton("sbXLS");
    v->addWidget(sbXLS, 0, Qt::AlignLeft);
    AtaskGrid = reportGrid(model_, 6, false);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(AtaskGrid, {80, 75, 242, 75, 76, 85, 85});
    v->addWidget(AtaskGrid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    resize(720, 480);
    build();
}

TfValiutSaskAtask::~TfValiutSaskAtask() = default;

// Label2 changes at once, but the rows are moved into the model only when buildWithProgress
// returns true; otherwise the earlier rows stay.
void TfValiutSaskAtask::build() {
    Label2->setText(currencyAccountLabel(params_.dataFolder, params_.account));
    CurrencyTurnoverResult result;
    if (buildWithProgress([&](WorkProgress &progress) { result = BuildCurrencyTurnover(params_, &progress); }))
        model_->setRows(std::move(result.rows));
}

void TfValiutSaskAtask::recordPrint() {
    printOrPdf(QStringLiteral("Rozarera"), QString(), [this](core::TextListPrinter &p) {
        // The currency sign is read from the company settings at the time of printing, while the
        // model was given its own when the window was created.
        printCurrencyTurnover(p, windowTitle(), Label2->text(), core::companySettings().currencySign, model_->rows());
    });
}

QString TfValiutSaskAtask::sbXLSClick() {
    return ExportCurrencyTurnoverToExcel(core::companyHeadingLine(), windowTitle(), Label2->text(),
                                         core::systemDateText(core::today()), core::companySettings().currencySign,
                                         model_->rows());
}

void registerCurrencyTurnoverWindows(core::FormRegistry &registry) {
    // Only the query window is registered; the report window needs parameters and is opened
    // through it.
    registerQueryWindow(registry, QStringLiteral("TfValiutSaskUzkl"),
                        [](QMdiArea *area) { return new TfValiutSaskUzkl(area); });
}

}  // namespace ledger

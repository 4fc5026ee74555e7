#include "reports/ui/sales_returns_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_parts.h"
#include "core/widgets/period_keys.h"
#include "reports/ui/radio_group.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

namespace {

enum SalesReturnsPick { kSrPickGoods = 7, kSrPickClients = 10, kSrPickGoodsGroups = 11, kSrPickDepartments = 16 };

// The sales period may stay blank; typed, it is normalised as the return period is.
bool srLeaveSalesPeriod(QLineEdit *edit) {
    const QString text = edit->text();
    if (text.trimmed().isEmpty()) {
        edit->clear();
        return true;
    }
    QString from, to;
    if (!core::AcceptTypedPeriod(text, &from, &to)) return false;
    edit->setText(from + u'-' + to);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- query window

TfPardGrazUzkl::TfPardGrazUzkl(QMdiArea *area, QWidget *parent) : TradeQueryWindow(area, parent) {
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryFrame("fPardGrazUzkl", QString::fromUtf8(kSalesReturnsCaption), kSalesReturnsHelpContext,
                                   {{&EditLaikotarpis, "EditLaikotarpis", "Laikotarpis", 0},
                                    {&EditPardLaikotarpis, "EditPardLaikotarpis", "Pardavimų data", 0},
                                    {&EditPreke, "EditPreke", "Prekė", kSrPickGoods},
                                    {&EditPrekiuGrupe, "EditPrekiuGrupe", "Prekės grupė", kSrPickGoodsGroups},
                                    {&EditKlientas, "EditKlientas", "Klientas", kSrPickClients},
                                    {&EditPadalinys, "EditPadalinys", "Padalinys", kSrPickDepartments}},
                                   &v);
    // The sales period picks a period, not a dictionary item.
    std::erase_if(keys.picks, [this](const auto &pick) { return pick.first == EditPardLaikotarpis; });
    ComboBoxGrupavimas = groupingCombo(grid, salesReturnsGroupings());
    ComboBoxGrupavimas->setCurrentIndex(0);
    lastField(ComboBoxGrupavimas);
    RadioGroupForma = formRadioGroup();
    v->addWidget(RadioGroupForma);
    rememberFoot(v);
    reportOpener = resultOpener<SalesReturnsRequest, SalesReturnsParams>(area, kSalesReturnsReportClass);
    EditLaikotarpis->setFocus();
}

TfPardGrazUzkl::~TfPardGrazUzkl() = default;

bool TfPardGrazUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == EditPardLaikotarpis) {
        if (core::leavesField(e)) {
            srLeaveSalesPeriod(EditPardLaikotarpis);
        } else if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (!k->text().isEmpty()) {
                QChar key = k->text().at(0);
                core::PickPeriodOnKey(EditPardLaikotarpis, &key);
                if (key.isNull()) return true;
            }
        }
    }
    return TradeQueryWindow::eventFilter(o, e);
}

SalesReturnsParams TfPardGrazUzkl::parameters() {
    SalesReturnsParams p;
    p.dataFolder = core::session().dataFolder;
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.periodText = EditLaikotarpis->text();
    if (srLeaveSalesPeriod(EditPardLaikotarpis) && !EditPardLaikotarpis->text().isEmpty())
        normalizePeriod(EditPardLaikotarpis, &p.salesFrom, &p.salesTo);
    p.salesPeriodText = EditPardLaikotarpis->text();
    p.form = RadioGroupForma->index();
    p.grouping = ComboBoxGrupavimas->currentText();
    p.goods = EditPreke->text().trimmed();
    p.group = EditPrekiuGrupe->text().trimmed();
    p.client = EditKlientas->text().trimmed();
    p.department = EditPadalinys->text().trimmed();
    return p;
}

void TfPardGrazUzkl::recordOk() {
    runKeepingToolbar([this] {
        const SalesReturnsParams p = parameters();
        if (p.dateFrom.isEmpty() || p.dateTo.isEmpty()) return;
        // A list item that is no number nor a range: no report.
        const QString bad = salesReturnsBadList(p);
        if (!bad.isEmpty()) {
            core::ShowErrorByCode(3, bad);
            return;
        }
        core::WaitCursor wait;
        if (reportOpener) reportOpener(p);
    });
}

// ---------------------------------------------------------------- report window

TfPardGrazAtask::TfPardGrazAtask(const SalesReturnsParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent), model_(new ReportRowsModel({[this] { return int(result_.rows.size()); }, [] { return 7; },
                              [this](int row, int column) {
                                  return salesReturnsCell(result_, result_.rows[size_t(row)], column);
                              },
                              [](int column) { return column >= 3; },
                              [](int column) { return salesReturnsTitles().value(column); }}, this)) {
    setObjectName(QStringLiteral("fPardGrazAtask"));
    const auto [v, left, right, top] = resultHead();
    headLabels(left, {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                      {&LabelPadalinys, "LabelPadalinys", &result_.labelPadalinys},
                      {&LabelPreke, "LabelPreke", &result_.labelPreke}});
    headLabels(right, {{&LabelPardLaikotarpis, "LabelPardLaikotarpis", &result_.labelPardLaikotarpis},
                       {&LabelKlientas, "LabelKlientas", &result_.labelKlientas},
                       {&LabelGrupe, "LabelGrupe", &result_.labelGrupe}});
    sbXLS = excelButton("sbXLS");
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    addOutputButtons(top, {sbXLS});
    v->addLayout(top);
    Grid = resultGrid(v, model_, "Grid", {60, 260, 40, 75, 75, 75, 75});
    resize(720, 460);
    buildWithProgress([&](core::WorkProgress &progress) { result_ = BuildSalesReturns(params, &progress); });
    model_->reload();
    showResult(Grid, result_.caption);
}

TfPardGrazAtask::~TfPardGrazAtask() = default;

core::PageDescription TfPardGrazAtask::PrintReport(const QString &pdfPath) {
    return printReportText(QStringLiteral("PardGraz"), pdfPath,
                           [&](core::TextListPrinter &p) { printSalesReturns(p, result_); });
}

QString TfPardGrazAtask::sbXLSClick() {
    return exportReportWorkbook([&] { return ExportSalesReturnsToExcel(result_); });
}

void printSalesReturns(core::TextListPrinter &printer, const SalesReturnsResult &r) {
    const QString today = core::systemDateText(core::today());
    // A label beside another is printed only when it carries a value.
    const auto valued = [](const QString &label, const char *prefix) {
        return label.size() > QString::fromUtf8(prefix).size();
    };
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 60, &r.labelLaikotarpis);
        if (valued(r.labelPardLaikotarpis, "Pardavimų data:")) p.text(110, r.labelPardLaikotarpis);
        p.skipLines(1);
        p.text(0, r.labelPadalinys);
        if (valued(r.labelKlientas, "Klientas:")) p.text(110, r.labelKlientas);
        p.skipLines(1);
        p.text(0, r.labelPreke);
        if (valued(r.labelGrupe, "Grupė:")) p.text(110, r.labelGrupe);
        p.skipLines(1);
        p.text(0, today);
        p.skipLines(1);
        p.frame(200, 3, {20, 90, 100, 125, 150, 175});
        p.skipLines(1);
        const std::pair<double, const char *> titles[] = {{4, "Kodas"},    {40, "Pavadinimas"}, {92, "Vnt."},
                                                          {108, "Kiekis"}, {133, "Kaina"},      {158, "Suma"},
                                                          {178, "PVM suma"}};
        for (const auto &[x, title] : titles) p.text(x, QString::fromUtf8(title));
        p.skipLines(2);
    };
    if (!printer.begin(5)) return;
    // Kiekis, Kaina, Suma, PVMSuma: the cells 3..6 at these positions.
    const double xs[] = {100, 125, 150, 175};
    for (const SalesReturnRow &row : r.rows) {
        printer.ensureRoom(5);
        if (!row.code.isEmpty()) printer.text(0, core::PadNumberLeft(row.code, 9));
        if (!row.name.isEmpty()) printer.text(20, row.name.left(40), false, 9);
        if (!row.unit.isEmpty()) printer.text(93, row.unit);
        for (int c = 3; c < 7; ++c) {
            const QString cell = salesReturnsCell(r, row, c);
            if (!cell.isEmpty()) printer.text(xs[c - 3], core::PadNumberLeft(cell, 11));
        }
        printer.skipLines(1);
    }
    printer.end();
}

// ---------------------------------------------------------------- registration

void registerSalesReturnsWindows(core::FormRegistry &registry) {
    registerTradeReport<TfPardGrazUzkl, TfPardGrazAtask, SalesReturnsRequest>(registry, kSalesReturnsQueryClass,
                                                                              kSalesReturnsReportClass);
}

}  // namespace trade

#include "reports/ui/consignment_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

namespace {

// The pick-list kinds of the edits.
enum ConsignmentPick { kCnPickGoods = 7, kCnPickClients = 10, kCnPickGroups = 11, kCnPickDepartments = 16 };

}  // namespace

// ---------------------------------------------------------------- query window

TfPrekesKonsignUzkl::TfPrekesKonsignUzkl(QMdiArea *area, QWidget *parent) : TradeQueryWindow(area, parent) {
    QVBoxLayout *v = nullptr;
    queryFrame("fPrekesKonsignUzkl", QString::fromUtf8(kConsignmentCaption), kConsignmentHelpContext,
               {{&EditLaikotarpis, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0},
                {&EditPreke, "EditPreke", "Prekė", kCnPickGoods},
                {&EditGrupe, "EditGrupe", "Grupė", kCnPickGroups},
                {&EditPadalinys, "EditPadalinys", "Padalinys", kCnPickDepartments},
                {&EditKlientas, "EditKlientas", "Klientas", kCnPickClients}},
               &v);
    rememberFoot(v);
    // Enter in "Klientas" runs the report.
    keys.last = EditKlientas;
    reportOpener = resultOpener<ConsignmentRequest, ConsignmentParams>(area, kConsignmentReportClass);
    EditLaikotarpis->setFocus();
}

TfPrekesKonsignUzkl::~TfPrekesKonsignUzkl() = default;

ConsignmentParams TfPrekesKonsignUzkl::parameters() {
    ConsignmentParams p;
    p.dataFolder = core::session().dataFolder;
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.periodText = EditLaikotarpis->text();
    p.goods = EditPreke->text();
    p.group = EditGrupe->text();
    p.department = EditPadalinys->text();
    p.client = EditKlientas->text();
    return p;
}

void TfPrekesKonsignUzkl::recordOk() {
    openForPeriod<ConsignmentParams>([this] { return parameters(); }, reportOpener);
}

// ---------------------------------------------------------------- report window

TfPrekesKonsign::TfPrekesKonsign(const ConsignmentParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent),
      model_(new ReportRowsModel({[this] { return int(result_.rows.size()); }, [] { return 14; },
                                  [this](int row, int column) {
                                      return consignmentCell(result_, result_.rows[size_t(row)], column);
                                  },
                                  [](int column) { return column == 0 || column >= 3; },
                                  [](int column) { return consignmentTitles().value(column); }},
                                 this)) {
    setObjectName(QStringLiteral("fPrekesKonsign"));
    const auto [v, left, right, top] = resultHead();
    headLabels(left, {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                      {&LabelKlientas, "LabelKlientas", &result_.labelKlientas}});
    headLabels(right, {{&LabelPreke, "LabelPreke", &result_.labelPreke},
                       {&LabelGrupe, "LabelGrupe", &result_.labelGrupe}});
    sbXLS = excelButton("sbXLS");
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    addOutputButtons(top, {sbXLS});
    v->addLayout(top);
    AtaskGrid = resultGrid(v, model_, "AtaskGrid", {50, 180, 40, 60, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70});
    resize(900, 460);
    buildWithProgress([&](core::WorkProgress &progress) { result_ = BuildConsignment(params, &progress); });
    // The window's own table, as the rows were first added (the total row last).
    table_ = std::make_unique<documents::WorkTable>(core::session().workFolder, QStringLiteral("PrekKonsign"),
                                                    consignmentTableDef());
    QList<QVariantList> rows;
    rows.reserve(qsizetype(result_.rows.size()));
    for (const ConsignmentRow &row : result_.rows) rows << consignmentTableValues(row);
    table_->replace(rows);
    model_->reload();
    showResult(AtaskGrid, result_.caption);
}

TfPrekesKonsign::~TfPrekesKonsign() = default;

QString TfPrekesKonsign::tableName() const { return table_->name(); }

core::PageDescription TfPrekesKonsign::PrintReport(const QString &pdfPath) {
    return printReportText(QStringLiteral("Konsignacija"), pdfPath,
                           [&](core::TextListPrinter &p) { printConsignment(p, result_); });
}

QString TfPrekesKonsign::sbXLSClick() {
    return exportReportWorkbook([&] { return ExportConsignmentToExcel(result_, core::companySettings().companyTitle); });
}

void printConsignment(core::TextListPrinter &printer, const ConsignmentResult &r) {
    const QString today = core::systemDateText(core::today());
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 60, &r.labelLaikotarpis);
        p.skipLines(1);
        p.text(0, r.labelKlientas);
        p.text(175, today);
        p.skipLines(1);
        p.frame(200, 3, {50, 75, 100, 125, 150, 175});
        p.skipLines(1);
        const std::pair<double, const char *> titles[] = {
            {5, "Kodas, mvnt, pavadinimas"}, {58, "Kaina"},     {78, "Prad.likutis"}, {105, "Atiduota"},
            {130, "Parduota"},               {155, "Grąžinta"}, {182, "Likutis"}};
        for (const auto &[x, title] : titles) p.text(x, QString::fromUtf8(title));
        p.skipLines(2);
    };
    if (!printer.begin(10)) return;
    const double xs[] = {75, 100, 125, 150, 175};
    for (const ConsignmentRow &row : r.rows) {
        printer.ensureRoom(3);
        if (row.prkodas) {
            printer.text(5, core::PadNumberLeft(consignmentCell(r, row, 0), 12));
            printer.text(30, row.mvnt);
            printer.text(50, core::PadNumberLeft(row.kaina, 12));
            for (int i = 0; i < 5; ++i) printer.text(xs[i], core::PadNumberLeft(consignmentCell(r, row, 4 + 2 * i), 12));
            printer.skipLines(1);
        }
        printer.text(0, row.pavad);
        for (int i = 0; i < 5; ++i) printer.text(xs[i], core::PadNumberLeft(consignmentCell(r, row, 5 + 2 * i), 12));
        printer.skipLines(2);
    }
    printer.end();
}

// ---------------------------------------------------------------- registration

void registerConsignmentWindows(core::FormRegistry &registry) {
    registerTradeReport<TfPrekesKonsignUzkl, TfPrekesKonsign, ConsignmentRequest>(registry, kConsignmentQueryClass,
                                                                                  kConsignmentReportClass);
}

}  // namespace trade

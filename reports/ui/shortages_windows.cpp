#include "reports/ui/shortages_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "reports/trade/journal_rows.h"
#include "reports/ui/csv_output.h"
#include "reports/ui/radio_group.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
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
enum ShortagePick { kStPickGoods = 7, kStPickClients = 10, kStPickGoodsGroups = 11, kStPickDepartments = 16 };

}  // namespace

// ---------------------------------------------------------------- query window

TfPrekTrukUzkl::TfPrekTrukUzkl(QMdiArea *area, QWidget *parent) : TradeQueryWindow(area, parent) {
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryFrame("fPrekTrukUzkl", QString::fromUtf8(kShortagesCaption), kShortagesHelpContext,
                                   {{&EditLaikotarpis, "EditLaikotarpis", "Laikotarpis", 0},
                                    {&EditPreke, "EditPreke", "Prekė", kStPickGoods},
                                    {&EditPrekiuGrupe, "EditPrekiuGrupe", "Prekės grupė", kStPickGoodsGroups},
                                    {&EditKlientas, "EditKlientas", "Klientas", kStPickClients},
                                    {&EditPadalinys, "EditPadalinys", "Padalinys", kStPickDepartments}},
                                   &v);
    ComboBoxGrupavimas = groupingCombo(grid, shortagesGroupings());
    ComboBoxGrupavimas->setCurrentIndex(0);
    lastField(ComboBoxGrupavimas);
    RadioGroupForma = formRadioGroup();
    v->addWidget(RadioGroupForma);
    rememberFoot(v);
    // Enter in "Grupavimas" runs the report.
    reportOpener = resultOpener<ShortagesRequest, ShortagesParams>(area, kShortagesReportClass);
    EditLaikotarpis->setFocus();
}

TfPrekTrukUzkl::~TfPrekTrukUzkl() = default;

ShortagesParams TfPrekTrukUzkl::parameters() {
    ShortagesParams p;
    p.dataFolder = core::session().dataFolder;
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.periodText = EditLaikotarpis->text();
    p.form = RadioGroupForma->index();
    p.grouping = ComboBoxGrupavimas->currentText();
    p.goods = EditPreke->text();
    p.group = EditPrekiuGrupe->text();
    p.client = EditKlientas->text();
    p.department = EditPadalinys->text();
    return p;
}

void TfPrekTrukUzkl::recordOk() {
    openForPeriod<ShortagesParams>([this] { return parameters(); }, reportOpener);
}

// ---------------------------------------------------------------- report window

TfPrekTrukAtask::TfPrekTrukAtask(const ShortagesParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent), model_(new ReportRowsModel({[this] { return int(result_.rows.size()); }, [] { return 6; },
                              [this](int row, int column) {
                                  return shortagesCell(result_, result_.rows[size_t(row)], column).trimmed();
                              },
                              [](int column) { return column >= 3; },
                              [](int column) { return shortagesTitles().value(column); }}, this)) {
    setObjectName(QStringLiteral("fPrekTrukAtask"));
    const auto [v, left, right, top] = resultHead();
    headLabels(left, {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                      {&LabelKlientas, "LabelKlientas", &result_.labelKlientas},
                      {&LabelPadalinys, "LabelPadalinys", &result_.labelPadalinys}});
    headLabels(right, {{&LabelPreke, "LabelPreke", &result_.labelPreke},
                       {&LabelGrupe, "LabelGrupe", &result_.labelGrupe}});
    sbXLS = excelButton("sbXLS");
    SpeedButton3 = csvButton("SpeedButton3");
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    addOutputButtons(top, {sbXLS, SpeedButton3});
    v->addLayout(top);
    AtaskGrid = resultGrid(v, model_, "AtaskGrid", {65, 270, 30, 78, 78, 78});
    totalsRow(v, {{&Edit1, "Edit1"}});
    resize(700, 460);
    buildWithProgress([&](core::WorkProgress &progress) { result_ = BuildShortages(params, &progress); });
    Edit1->setText(shortagesTotal(result_).trimmed());
    model_->reload();
    showResult(AtaskGrid, result_.caption);
}

TfPrekTrukAtask::~TfPrekTrukAtask() = default;

core::PageDescription TfPrekTrukAtask::PrintReport(const QString &pdfPath) {
    return printReportText(QStringLiteral("PrekTrukumai"), pdfPath,
                           [&](core::TextListPrinter &p) { printShortages(p, result_); });
}

QString TfPrekTrukAtask::sbXLSClick() {
    return exportReportWorkbook([&] { return ExportShortagesToExcel(result_); });
}

QString TfPrekTrukAtask::SpeedButton3Click() {
    return WriteReportCsv(QStringLiteral("PrekTrukumai"), QString::fromLatin1(kShortagesCsvName),
                          shortagesCsv(result_, core::companyHeadingLine(), core::systemDateText(core::today())),
                          chooseFolder);
}

void printShortages(core::TextListPrinter &printer, const ShortagesResult &r) {
    const QString today = core::systemDateText(core::today());
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 50, &r.labelLaikotarpis);
        p.text(140, r.labelPreke);
        p.skipLines(1);
        p.text(0, r.labelPadalinys);
        p.text(140, r.labelGrupe);
        p.skipLines(1);
        p.text(0, r.labelKlientas);
        p.text(140, today);
        p.skipLines(1);
        p.frame(190, 3, {20, 100, 115, 140, 165});
        p.skipLines(1);
        const std::pair<double, const char *> titles[] = {{5, "Kodas"},    {50, "Pavadinimas"}, {102, "M.vnt."},
                                                          {122, "Kiekis"}, {150, "Kaina"},      {173, "Suma"}};
        for (const auto &[x, title] : titles) p.text(x, QString::fromUtf8(title));
        p.skipLines(2);
    };
    if (!printer.begin(20)) return;
    const double xs[] = {0, 20, 105, 115, 140, 165};
    for (const ShortageRow &row : r.rows) {
        printer.ensureRoom(3);
        for (int c = 0; c < 6; ++c) {
            const QString cell = shortagesCell(r, row, c);
            if (!cell.isEmpty()) printer.text(xs[c], cell);
        }
        printer.skipLines(1);
    }
    printer.ensureRoom(3);
    printer.skipLines(1);
    printer.text(20, QStringLiteral("Iš viso:"));
    printer.text(165, core::PadNumberLeft(fixedNumber(r.total, 2), 12));
    printer.end();
}

// ---------------------------------------------------------------- registration

void registerShortageWindows(core::FormRegistry &registry) {
    registerTradeReport<TfPrekTrukUzkl, TfPrekTrukAtask, ShortagesRequest>(registry, kShortagesQueryClass,
                                                                           kShortagesReportClass);
}

}  // namespace trade

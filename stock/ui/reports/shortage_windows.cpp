/*
 * Asks for the shortage report's filters in a query window and shows the result in a report window
 * with print, Excel and CSV outputs. recordOk() packs the controls into a ShortageParams value and
 * hands it to a new report window, whose constructor builds the controls, calculates the report
 * and then reloads the grid's model. The grid, total box, printout and export files all read the
 * one StockShortages object that window owns, so none of them recalculates. The model keeps just a
 * reference to that object, and its rows may be used only while the window holds it.
 */
#include "stock/ui/reports/shortage_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kSsHelp = 43055;
// Pick-list kinds of the four edits, in the numbering addEditRows() expects; 0 would give an edit
// no pick list.
constexpr int kSsGoodsPick = 7, kSsClientPick = 10, kSsGroupPick = 11, kSsDepartmentPick = 16;
// Section and key under which the chosen CSV folder is kept in the program's settings; renaming
// either one loses the folder users have remembered.
const char kSsCsvSection[] = "AtsarguTruk";
const char kSsCsvFolderKey[] = "CSVKatalogas";
const char kSsCsvName[] = "AtsarguTruk.CSV";

}  // namespace

// ---------------------------------------------------------------- grid model

ShortageModel::ShortageModel(const StockShortages &report, QObject *parent)
    : ReportCellsModel(StockShortages::titles(), false, parent), report_(report) {
    // Done here and not in the base constructor, because the row functions are pure virtual there
    // and reach this class's overrides only once its own constructor runs.
    reload();
}

// ---------------------------------------------------------------- query window

TfAtsargTrukUzkl::TfAtsargTrukUzkl(QMdiArea *area, QWidget *parent)
    : StockQueryWindow(area, parent, "fAtsargTrukUzkl", QStringLiteral("Atsargų trūkumai"), kSsHelp) {
    addEditRows({{&Edit1, "Edit1", "Atsarga", kSsGoodsPick},
                 {&Edit2, "Edit2", "Tiekėjas", kSsClientPick},
                 {&Edit3, "Edit3", "Grupė", kSsGroupPick},
                 {&Edit4, "Edit4", "Padalinys", kSsDepartmentPick}});
    // The item texts are data as well as captions: parameters() passes the current text on as the
    // grouping, so rewording an item changes what the report receives. The blank first item gives
    // an empty grouping.
    ComboBoxGrupavimas = groupingRow({QString(), QStringLiteral("Pavadinimas"), QStringLiteral("Grupė")});
    // The order of the buttons is a rule: parameters() casts the checked index straight to
    // ShortagePrice, so index 0 has to be the purchase price, 1 the sale price and 2 the sale
    // price with VAT in that enum too.
    RadioGroupKaina = std::make_unique<RadioChoice>(
        this, "RadioGroupKaina", QString(),
        QStringList{QStringLiteral("Pirkimo kaina"), QStringLiteral("Pardavimo kaina"),
                    QStringLiteral("Pardavimo kaina su PVM")});
    layout_->addWidget(RadioGroupKaina->box());
    rememberParametersRow(&CheckBoxIsiminti, &SpeedButton1);
    keys.last = ComboBoxGrupavimas;
    keys.ownArrows = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
}

TfAtsargTrukUzkl::~TfAtsargTrukUzkl() = default;


ShortageParams TfAtsargTrukUzkl::parameters() const {
    ShortageParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.heading = core::companyHeadingLine();
    p.today = core::systemDateText(core::today());
    p.decimals = ReportDecimals::company();
    p.goods = Edit1->text().trimmed();
    p.suppliers = Edit2->text().trimmed();
    p.groups = Edit3->text().trimmed();
    p.departments = Edit4->text().trimmed();
    p.grouping = ComboBoxGrupavimas->currentText();
    p.price = ShortagePrice(RadioGroupKaina->index());
    return p;
}

// Replaces the base class's way through RunReport(), which this class leaves empty. The filters
// are copied into p first, so the open report does not change when the query window's edits do.
// The wait cursor has to span the construction, as the constructor does the calculating.
void TfAtsargTrukUzkl::recordOk() {
    const ShortageParams p = parameters();
    core::WaitCursor wait;
    openReport(new TfAtsargTruk(p));
}

// ---------------------------------------------------------------- report window

TfAtsargTruk::TfAtsargTruk(const ShortageParams &params, QWidget *parent)
    : StockReportWindow(true, parent), report_(new StockShortages(params)) {
    model_ = new ShortageModel(*report_, this);
    QVBoxLayout *v = resultFrame(QStringLiteral("fAtsargTruk"), report_->caption());
    auto *top = new QHBoxLayout;
    // This heading, the window title and the filter labels below are read before Calculate() runs,
    // so the report's constructor must have set them; a text set while calculating would not show
    // here.
    Label1 = reportLabel(this, "Label1", report_->HeadLabel, true);
    top->addWidget(Label1, 1);
    sbXLS = reportButton(this, top, "sbXLS", "Excel", "Ataskaitą į EXCEL");
    SpeedButton3 = reportButton(this, top, "SpeedButton3", "CSV", "Ataskaitą į CSV formatą");
    v->addLayout(top);
    headLabels(v,
               {{&Label2, "Label2", report_->GoodsLabel},
                {&Label3, "Label3", report_->GroupLabel},
                {&Label4, "Label4", report_->DepartmentLabel}},
               true);
    Grid = reportGrid(model_, 2, true);
    Grid->setObjectName(QStringLiteral("Grid"));
    v->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    addTotalBox(this, bottom, "Label5", QStringLiteral("Iš viso :"), &Label5, &Edit1);
    v->addLayout(bottom);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // The dialog sits behind a public member, so a caller can put another chooser in its place. A
    // cancelled dialog gives an empty string.
    folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    resize(760, 520);
    // Comes after the controls exist and before anything reads results: the model then reloads to
    // pick up the rows, and the total and the column widths follow from the finished figures.
    buildWithProgress([this](core::WorkProgress &progress) { report_->Calculate(&progress); });
    model_->reload();
    Edit1->setText(report_->totalText());
    focusReportGrid(Grid, {60, 300, 45, 80, 80, 80, 80});
}

TfAtsargTruk::~TfAtsargTruk() = default;

void TfAtsargTruk::recordPrint() { PrintReport(); }

// The printing lambdas hold r and pad by reference, so they must finish running before this
// function returns.
core::PageDescription TfAtsargTruk::PrintReport(const QString &pdfPath) {
    const StockShortages &r = *report_;
    const auto pad = [](const QString &t) { return core::PadNumberLeft(t, 12); };
    return core::PrintTextOutput(QStringLiteral("AtsTruk"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            reportPageTop(t, r.params().heading, r.caption(), 175, 1);
            if (!r.DepartmentLabel.isEmpty()) {
                t.text(0, r.DepartmentLabel);
                t.skipLines(1);
            }
            // Goods and group share one line, printed when either is set; with neither, the head
            // is a line shorter.
            if (!r.GoodsLabel.isEmpty() || !r.GroupLabel.isEmpty()) {
                t.text(0, r.GoodsLabel);
                t.text(120, r.GroupLabel);
                t.skipLines(1);
            }
            goodsColumnsPrintHead(t, QStringLiteral("Likutis"), QStringLiteral("Trūk.kiekis"));
        };
        if (!p.begin(5))
            return;
        for (const ShortageRow &row : r.rows()) {
            p.ensureRoom(5);
            const QStringList c = r.cells(row);
            // Left empty for a row without a code, so that the cell is not padded into the column.
            p.text(0, c[0].isEmpty() ? QString() : core::PadNumberLeft(c[0], 9));
            p.text(20, row.Pavadinimas);
            p.text(92, row.Mvnt);
            if (row.Kaina)
                p.text(100, pad(c[3]));
            if (row.Kiekis)
                p.text(125, pad(c[4]));
            if (row.Suma) {
                p.text(150, pad(fixedText(*row.TrukKiekis, 2)));
                p.text(175, pad(c[6]));
            }
            p.skipLines(1);
        }
        p.ensureRoom(5);
        p.skipLines(1);
        p.text(125, QStringLiteral("Iš viso:"));
        // Same column and padding as the row sums, so the figures line up; a report without a
        // total prints a blank and not a zero.
        p.text(175, pad(r.total() ? fixedText(*r.total(), 2) : QString()));
        p.end();
    });
}

QString TfAtsargTruk::sbXLSClick() {
    return core::writeTellingErrors([this] { return ExportShortagesToExcel(*report_); });
}

QString TfAtsargTruk::SpeedButton3Click() {
    // The decimal separator follows the default locale, for example a comma under a Lithuanian
    // one. An empty path means that nothing was written, and the message naming the file is then
    // left out.
    const QString path = writeReportCsv(folderChooser, kSsCsvSection, kSsCsvFolderKey, QString::fromLatin1(kSsCsvName),
                                        [this] { return shortageCsv(*report_, QLocale().decimalPoint().at(0)); });
    if (!path.isEmpty())
        core::ShowErrorByCode(41, QString::fromLatin1(kSsCsvName));
    return path;
}

void registerShortageWindows(core::FormRegistry &registry) {
    // One query window: the menu brings an open one to the front.
    core::registerQueryWindow(registry, QStringLiteral("TfAtsargTrukUzkl"),
                              [](QMdiArea *area) { return new TfAtsargTrukUzkl(area); });
}

}  // namespace stock

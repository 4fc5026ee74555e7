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
constexpr int kSsGoodsPick = 7, kSsClientPick = 10, kSsGroupPick = 11, kSsDepartmentPick = 16;
const char kSsCsvSection[] = "AtsarguTruk";
const char kSsCsvFolderKey[] = "CSVKatalogas";
const char kSsCsvName[] = "AtsarguTruk.CSV";

}  // namespace

// ---------------------------------------------------------------- grid model

ShortageModel::ShortageModel(const StockShortages &report, QObject *parent)
    : ReportCellsModel(StockShortages::titles(), false, parent), report_(report) {
    reload();
}

// ---------------------------------------------------------------- query window

TfAtsargTrukUzkl::TfAtsargTrukUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("fAtsargTrukUzkl"));
    setWindowTitle(QStringLiteral("Atsargų trūkumai"));
    setProperty("helpContext", kSsHelp);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    Edit1 = labelledEdit(grid, "Edit1", "Atsarga", 0);
    Edit2 = labelledEdit(grid, "Edit2", "Tiekėjas", 1);
    Edit3 = labelledEdit(grid, "Edit3", "Grupė", 2);
    Edit4 = labelledEdit(grid, "Edit4", "Padalinys", 3);
    ComboBoxGrupavimas = queryCombo(this, "ComboBoxGrupavimas",
                                    {QString(), QStringLiteral("Pavadinimas"), QStringLiteral("Grupė")});
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 4, 0);
    grid->addWidget(ComboBoxGrupavimas, 4, 1);
    RadioGroupKaina = std::make_unique<RadioChoice>(
        this, "RadioGroupKaina", QString(),
        QStringList{QStringLiteral("Pirkimo kaina"), QStringLiteral("Pardavimo kaina"),
                    QStringLiteral("Pardavimo kaina su PVM")});
    v->addWidget(RadioGroupKaina->box());
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.picks = {{Edit1, kSsGoodsPick}, {Edit2, kSsClientPick}, {Edit3, kSsGroupPick}, {Edit4, kSsDepartmentPick}};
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

void TfAtsargTrukUzkl::recordOk() {
    const ShortageParams p = parameters();
    core::WaitCursor wait;
    openReport(new TfAtsargTruk(p));
}

// ---------------------------------------------------------------- report window

TfAtsargTruk::TfAtsargTruk(const ShortageParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new StockShortages(params)) {
    model_ = new ShortageModel(*report_, this);
    setObjectName(QStringLiteral("fAtsargTruk"));
    setWindowTitle(report_->caption());
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Label1 = reportLabel(this, "Label1", report_->HeadLabel, true);
    top->addWidget(Label1, 1);
    sbXLS = reportButton(this, top, "sbXLS", "Excel", "Ataskaitą į EXCEL");
    SpeedButton3 = reportButton(this, top, "SpeedButton3", "CSV", "Ataskaitą į CSV formatą");
    v->addLayout(top);
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label4 = headLabel(v, "Label4");
    Label2->setText(report_->GoodsLabel);
    Label3->setText(report_->GroupLabel);
    Label4->setText(report_->DepartmentLabel);
    for (QLabel *l : {Label2, Label3, Label4})
        l->setVisible(!l->text().isEmpty());
    Grid = reportGrid(model_, 2, true);
    Grid->setObjectName(QStringLiteral("Grid"));
    v->addWidget(Grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    Label5 = reportLabel(this, "Label5", QStringLiteral("Iš viso :"));
    bottom->addWidget(Label5);
    Edit1 = totalBox(this, "Edit1", true);
    bottom->addWidget(Edit1);
    v->addLayout(bottom);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    resize(760, 520);
    buildWithProgress([this](core::WorkProgress &progress) { report_->Calculate(&progress); });
    model_->reload();
    Edit1->setText(report_->totalText());
    const int widths[] = {60, 300, 45, 80, 80, 80, 80};
    for (int c = 0; c < 7; ++c) {
        Grid->resizeColumnToContents(c);
        Grid->setColumnWidth(c, std::max(widths[c], Grid->columnWidth(c)));
    }
    Grid->setFocus();
    if (model_->rowCount() > 0)
        Grid->setCurrentIndex(model_->index(0, 0));
}

TfAtsargTruk::~TfAtsargTruk() = default;

void TfAtsargTruk::recordPrint() { PrintReport(); }

core::PageDescription TfAtsargTruk::PrintReport(const QString &pdfPath) {
    const StockShortages &r = *report_;
    const auto pad = [](const QString &t) { return core::PadNumberLeft(t, 12); };
    return core::PrintTextOutput(QStringLiteral("AtsTruk"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            t.text(0, r.params().heading);
            t.text(175, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(1);
            t.text(50, r.caption(), true);
            t.skipLines(2);
            if (!r.DepartmentLabel.isEmpty()) {
                t.text(0, r.DepartmentLabel);
                t.skipLines(1);
            }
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
        p.text(175, pad(r.total() ? fixedText(*r.total(), 2) : QString()));
        p.end();
    });
}

QString TfAtsargTruk::sbXLSClick() {
    try {
        return ExportShortagesToExcel(*report_);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

QString TfAtsargTruk::SpeedButton3Click() {
    const QString path = writeReportCsv(folderChooser, kSsCsvSection, kSsCsvFolderKey, QString::fromLatin1(kSsCsvName),
                                        [this] { return shortageCsv(*report_, QLocale().decimalPoint().at(0)); });
    if (!path.isEmpty())
        core::ShowErrorByCode(41, QString::fromLatin1(kSsCsvName));
    return path;
}

void registerShortageWindows(core::FormRegistry &registry) {
    // One query window: the menu brings an open one to the front.
    registry.registerForm(QStringLiteral("TfAtsargTrukUzkl"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfAtsargTrukUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace stock

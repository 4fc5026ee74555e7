#include "reports/ui/waybill_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "printforms/printing.h"
#include "reports/ui/radio_group.h"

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

// The pick-list kinds of the edits.
enum WaybillPick { kWbPickClients = 10, kWbPickDepartments = 16, kWbPickDrivers = 29 };

}  // namespace

// ---------------------------------------------------------------- query window

TfVaztarZurnalUzkl::TfVaztarZurnalUzkl(QMdiArea *area, QWidget *parent) : TradeQueryWindow(area, parent) {
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryFrame("fVaztarZurnalUzkl", QString::fromUtf8(kWaybillCaption), kWaybillHelpContext,
                                   {{&EditLaikotarpis, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0},
                                    {&KlientasEdit, "KlientasEdit", "Klientas", kWbPickClients},
                                    {&VairuotEdit, "VairuotEdit", "Vairuotojas", kWbPickDrivers},
                                    {&PadalinysEdit, "PadalinysEdit", "Padalinys", kWbPickDepartments}},
                                   &v);
    ComboBoxGrupavimas = groupingCombo(grid, waybillGroupings());
    ComboBoxGrupavimas->setCurrentIndex(0);
    ComboBoxRusiavimas = new QComboBox(this);
    ComboBoxRusiavimas->setObjectName(QStringLiteral("ComboBoxRusiavimas"));
    ComboBoxRusiavimas->addItems({QStringLiteral("Data"), QStringLiteral("Numeris")});
    ComboBoxRusiavimas->setCurrentIndex(0);
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Rūšiavimas"), this), row, 0);
    grid->addWidget(ComboBoxRusiavimas, row, 1);
    // Both combos keep their arrows; Enter in either runs the journal.
    ComboBoxGrupavimas->installEventFilter(this);
    lastField(ComboBoxRusiavimas);
    RadioGroup1 = new JournalRadioGroup(
        this, "RadioGroup1", QString(),
        {QStringLiteral("Tik patvirtinti"), QStringLiteral("Nepatvirtinti"), QStringLiteral("Visi")});
    v->addWidget(RadioGroup1);
    rememberFoot(v);
    reportOpener = resultOpener<WaybillJournalRequest, WaybillJournalParams>(area, kWaybillReportClass);
    EditLaikotarpis->setFocus();
}

TfVaztarZurnalUzkl::~TfVaztarZurnalUzkl() = default;

bool TfVaztarZurnalUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == ComboBoxGrupavimas && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            recordOk();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) return false;
    }
    return TradeQueryWindow::eventFilter(o, e);
}

WaybillJournalParams TfVaztarZurnalUzkl::parameters() {
    WaybillJournalParams p;
    p.dataFolder = core::session().dataFolder;
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.periodText = EditLaikotarpis->text();
    p.choice = RadioGroup1->index();
    p.grouping = ComboBoxGrupavimas->currentText();
    p.byNumber = ComboBoxRusiavimas->currentIndex() == 1;
    p.client = KlientasEdit->text();
    p.driver = VairuotEdit->text();
    p.department = PadalinysEdit->text();
    return p;
}

void TfVaztarZurnalUzkl::recordOk() {
    openForPeriod<WaybillJournalParams>([this] { return parameters(); }, reportOpener);
}

// ---------------------------------------------------------------- journal window

TfVaztarZurnal::TfVaztarZurnal(const WaybillJournalParams &params, QWidget *parent)
    : TradeResultWindow(true, parent),
      model_(new ReportRowsModel({[this] { return int(result_.rows.size()); }, [] { return 6; },
                                  [this](int row, int column) {
                                      return waybillCell(result_, result_.rows[size_t(row)], column).trimmed();
                                  },
                                  [](int column) { return column == 1 || column == 2 || column >= 4; },
                                  [](int column) { return waybillTitles().value(column); }},
                                 this)) {
    setObjectName(QStringLiteral("fVaztarZurnal"));
    const auto [v, left, right, top] = resultHead();
    headLabels(left, {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                      {&LabelKlientas, "LabelKlientas", &result_.labelKlientas}});
    headLabels(right, {{&LabelVairuot, "LabelVairuot", &result_.labelVairuot},
                       {&PadalinysLabel, "PadalinysLabel", &result_.labelPadalinys}});
    sbXLS = excelButton("sbXLS");
    SpeedButton1 = new QPushButton(QStringLiteral("Forma"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Spausdinimo formos"));
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    addOutputButtons(top, {sbXLS, SpeedButton1});
    v->addLayout(top);
    AtaskGrid = resultGrid(v, model_, "AtaskGrid", {59, 67, 66, 219, 77, 75});
    LabelVisoSk = headLabel(v, "LabelVisoSk");
    resize(640, 460);
    buildWithProgress([&](core::WorkProgress &progress) { result_ = BuildWaybillJournal(params, &progress); });
    LabelVisoSk->setText(result_.labelVisoSk);
    model_->reload();
    showResult(AtaskGrid, result_.caption);
}

TfVaztarZurnal::~TfVaztarZurnal() = default;

void TfVaztarZurnal::recordPrint() { PrintJournal(); }

core::PageDescription TfVaztarZurnal::PrintJournal(const QString &pdfPath) {
    return printReportText(QStringLiteral("VaztarZurnal"), pdfPath,
                           [&](core::TextListPrinter &p) { printWaybillJournal(p, result_); });
}

QString TfVaztarZurnal::sbXLSClick() {
    return exportReportWorkbook([&] { return ExportWaybillJournalToExcel(result_, core::companySettings().companyTitle); });
}

void TfVaztarZurnal::SpeedButton1Click() { printforms::ShowPrintFormList(kWaybillFormType, 1, &result_); }

void printWaybillJournal(core::TextListPrinter &printer, const WaybillJournalResult &r) {
    const QString today = core::systemDateText(core::today());
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 60, &r.labelLaikotarpis);
        p.skipLines(1);
        p.text(0, r.labelKlientas);
        p.text(140, r.labelVairuot);
        p.skipLines(1);
        p.text(0, today);
        p.skipLines(1);
        p.frame(190, 3, {20, 40, 60, 140, 165});
        p.skipLines(1);
        const std::pair<double, const char *> titles[] = {{6, "Data"},         {23, "Numeris"}, {43, "Klientas"},
                                                          {85, "Pavadinimas"}, {144, "Svoris"}, {168, "Suma"}};
        for (const auto &[x, title] : titles) p.text(x, QString::fromUtf8(title));
        p.skipLines(2);
    };
    if (!printer.begin(15)) return;
    const double xs[] = {0, 20, 40, 62, 140, 165};
    // The grid's lines and one line past the last.
    for (size_t i = 0; i <= r.rows.size(); ++i) {
        printer.ensureRoom(3);
        if (i < r.rows.size()) {
            for (int c = 0; c < 6; ++c) {
                const QString cell = waybillCell(r, r.rows[i], c);
                if (!cell.isEmpty()) printer.text(xs[c], cell);
            }
        }
        printer.skipLines(1);
    }
    printer.skipLines(1);
    printer.text(0, r.labelVisoSk);
    printer.skipLines(3);
    printer.text(0, QStringLiteral("Atsakingas asmuo ____________________________"));
    printer.end();
}

// ---------------------------------------------------------------- registration

void registerWaybillWindows(core::FormRegistry &registry) {
    registerWaybillContainer();
    registerTradeReport<TfVaztarZurnalUzkl, TfVaztarZurnal, WaybillJournalRequest>(registry, kWaybillQueryClass,
                                                                                   kWaybillReportClass);
}

}  // namespace trade

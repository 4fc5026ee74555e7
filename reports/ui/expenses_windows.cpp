#include "reports/ui/expenses_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "reports/ui/radio_group.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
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
enum ExpensePick { kExPickClients = 10, kExPickExpenses = 18 };

}  // namespace

// ---------------------------------------------------------------- query window

TfPapildIslUzkl::TfPapildIslUzkl(QMdiArea *area, QWidget *parent) : TradeQueryWindow(area, parent) {
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryFrame("fPapildIslUzkl", QString::fromUtf8(kExpensesCaption), kExpensesHelpContext,
                                   {{&EditLaikotarpis, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0},
                                    {&KlientasEdit, "KlientasEdit", "Klientas", kExPickClients},
                                    {&PagrTiekEdit, "PagrTiekEdit", "Pagrindinis tiekėjas", kExPickClients},
                                    {&IslaidaEdit, "IslaidaEdit", "Papildoma išlaida", kExPickExpenses}},
                                   &v);
    // The combo follows the edits, so that Enter walks from the last edit to
    // it and runs the report there; the form is chosen by the mouse.
    ComboBoxGrupavimas = groupingCombo(grid, additionalExpensesGroupings());
    ComboBoxGrupavimas->setCurrentIndex(0);
    lastField(ComboBoxGrupavimas);
    RadioGroupForma = new JournalRadioGroup(this, "RadioGroupForma", QStringLiteral(" Forma "),
                                            {QStringLiteral("Trumpa"), QStringLiteral("Galutinės sumos")});
    v->addWidget(RadioGroupForma);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBox1 = new QCheckBox(QStringLiteral("Pagal tiekėjo faktūros numerį"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    v->addWidget(CheckBox1);
    // Enter in "Grupavimas" runs the report.
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    reportOpener = resultOpener<AdditionalExpensesRequest, AdditionalExpensesParams>(area, kExpensesReportClass);
    EditLaikotarpis->setFocus();
}

TfPapildIslUzkl::~TfPapildIslUzkl() = default;

AdditionalExpensesParams TfPapildIslUzkl::parameters() {
    AdditionalExpensesParams p;
    p.dataFolder = core::session().dataFolder;
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.periodText = EditLaikotarpis->text();
    p.form = RadioGroupForma->index();
    p.grouping = ComboBoxGrupavimas->currentText();
    p.supplierInvoiceNumber = CheckBox1->isChecked();
    p.client = KlientasEdit->text();
    p.mainSupplier = PagrTiekEdit->text();
    p.expense = IslaidaEdit->text();
    return p;
}

void TfPapildIslUzkl::recordOk() {
    openForPeriod<AdditionalExpensesParams>([this] { return parameters(); }, reportOpener);
}

// ---------------------------------------------------------------- report window

TfPapildIslAtask::TfPapildIslAtask(const AdditionalExpensesParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent), model_(new ReportRowsModel({[this] { return int(result_.rows.size()); }, [] { return 6; },
                              [this](int row, int column) {
                                  return additionalExpensesCell(result_.rows[size_t(row)], column).trimmed();
                              },
                              [](int column) { return column == 1 || column >= 4; },
                              [](int column) { return additionalExpensesTitles().value(column); }}, this)) {
    setObjectName(QStringLiteral("fPapildIslAtask"));
    const auto [v, left, right, top] = resultHead();
    headLabels(left, {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                      {&LabelKlientas, "LabelKlientas", &result_.labelKlientas}});
    sbXLS = excelButton("sbXLS");
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    addOutputButtons(top, {sbXLS});
    v->addLayout(top);
    AtaskGrid = resultGrid(v, model_, "AtaskGrid", {84, 70, 70, 220, 90, 90});
    resize(700, 460);
    buildWithProgress([&](core::WorkProgress &progress) { result_ = BuildAdditionalExpenses(params, &progress); });
    model_->reload();
    showResult(AtaskGrid, result_.caption);
}

TfPapildIslAtask::~TfPapildIslAtask() = default;

core::PageDescription TfPapildIslAtask::PrintReport(const QString &pdfPath) {
    return printReportText(QStringLiteral("PapildIsl"), pdfPath,
                           [&](core::TextListPrinter &p) { printAdditionalExpenses(p, result_); });
}

QString TfPapildIslAtask::sbXLSClick() {
    return exportReportWorkbook([&] { return ExportAdditionalExpensesToExcel(result_, core::companySettings().companyTitle); });
}

void printAdditionalExpenses(core::TextListPrinter &printer, const AdditionalExpensesResult &r) {
    const QString today = core::systemDateText(core::today());
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 60, &r.labelLaikotarpis);
        p.skipLines(1);
        p.text(0, r.labelKlientas);
        p.skipLines(1);
        p.text(0, today);
        p.skipLines(1);
        p.frame(190, 3, {20, 40, 60, 140, 165});
        p.skipLines(1);
        const std::pair<double, const char *> titles[] = {{6, "Data"},     {23, "Numeris"}, {43, "Kodas"},
                                                          {85, "Turinys"}, {146, "Suma"},   {168, "PVM suma"}};
        for (const auto &[x, title] : titles) p.text(x, QString::fromUtf8(title));
        p.skipLines(2);
    };
    if (!printer.begin(15)) return;
    for (const ExpenseRow &row : r.rows) {
        printer.ensureRoom(3);
        const QString code = additionalExpensesCell(row, 2).trimmed();
        if (!code.isEmpty()) printer.text(45, core::PadNumberLeft(code, 8));
        const std::pair<double, int> cells[] = {{0, 0}, {20, 1}, {62, 3}, {140, 4}, {165, 5}};
        for (const auto &[x, c] : cells) {
            const QString cell = additionalExpensesCell(row, c);
            if (!cell.isEmpty()) printer.text(x, cell);
        }
        printer.skipLines(1);
    }
    printer.end();
}

// ---------------------------------------------------------------- registration

void registerExpenseWindows(core::FormRegistry &registry) {
    registerTradeReport<TfPapildIslUzkl, TfPapildIslAtask, AdditionalExpensesRequest>(registry, kExpensesQueryClass,
                                                                                      kExpensesReportClass);
}

}  // namespace trade

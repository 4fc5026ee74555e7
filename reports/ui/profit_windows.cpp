/*
 * Puts the sales profit and sales below cost reports on screen and on paper, and registers these
 * and related report windows. A query window reads its fields into a parameter structure, which
 * travels in a typed open request to a report window. The report window builds its result while it
 * is being constructed and keeps it in result_. The grid, printout, workbook, CSV file, template
 * copy and printed forms then work from that stored result without building it again. Outputs are
 * therefore set up as callbacks that look at result_ when they run, because it is still empty when
 * they are created.
 */
#include "reports/ui/profit_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "platform/process/launcher.h"
#include "printforms/printing.h"
#include "reports/trade/profit_container.h"
#include "reports/trade/profit_output.h"
#include "reports/ui/acquired_goods_windows.h"
#include "reports/ui/analysis_windows.h"
#include "reports/ui/consignment_windows.h"
#include "reports/ui/csv_output.h"
#include "reports/ui/expenses_windows.h"
#include "reports/ui/sales_returns_windows.h"
#include "reports/ui/shortages_windows.h"
#include "reports/ui/supplier_goods_windows.h"
#include "reports/ui/waybill_windows.h"
#include "reports/ui/radio_group.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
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

constexpr int kSalesProfitHelpContext = 99955;

}  // namespace

// ---------------------------------------------------------------- query window

TfPardPelnasUzkl::TfPardPelnasUzkl(QMdiArea *area, QWidget *parent) : TradeQuery(area, parent) {
    // A reference to the member, not a copy: the field rows below take addresses inside it, and
    // these must stay valid after the constructor returns.
    SalesProfitParams &p = params_;
    // Fields that share a picker differ by the member they fill: client and supplier both use
    // kPickClients, agent and manager both use kPickEmployees. The period row has no picker and no
    // bound member.
    QVBoxLayout *v = queryFrame("fPardPelnasUzkl", QString::fromUtf8(kSalesProfitCaption), kSalesProfitHelpContext,
                                {{&EditLaikotarpis, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0},
                                 {&EditKlientas, "EditKlientas", "Klientas", kPickClients, &p.client},
                                 {&EditPreke, "EditPreke", "Prekė", kPickGoods, &p.goods},
                                 {&EditGrupe, "EditGrupe", "Prekės grupė", kPickGoodsGroups, &p.group},
                                 {&EditPadalinys, "EditPadalinys", "Padalinys", kPickDepartments, &p.department},
                                 {&EditAgentas, "EditAgentas", "Agentas", kPickEmployees, &p.agent},
                                 {&EditTiekejas, "EditTiekejas", "Tiekėjas", kPickClients, &p.supplier},
                                 {&EditKategorija, "EditKategorija", "Kliento kategorija", kPickClientCategories, &p.category},
                                 {&EditVadybininkas, "EditVadybininkas", "Vadybininkas", kPickEmployees, &p.manager},
                                 {&EditArtikulas, "EditArtikulas", "Artikulas", kPickArticles, &p.article}});
    lastField(ComboBoxGrupavimas = groupingCombo(salesProfitGroupings(), &p.grouping));
    auto *radios = new QHBoxLayout;
    RadioGroupForma = formRadioGroup(radios, &p.form);
    // No values are passed with the captions, so a choice is known by its place in the list.
    // Reordering them would change what a stored p.salesKind means.
    RadioGroupPardavimai = radioGroup(radios, "RadioGroupPardavimai", QStringLiteral("Pardavimai"),
                                      {QStringLiteral("Visi"), QStringLiteral("Tik pardavimai"),
                                       QStringLiteral("Tik grąžinimai")}, &p.salesKind);
    RadioGroupPrekes = radioGroup(radios, "RadioGroupPrekes", QStringLiteral("Prekės"),
                                  {QStringLiteral("Visos"), QStringLiteral("Tik sandėliuojamos"), QStringLiteral("Kitos")},
                                  &p.goodsKind);
    v->addLayout(radios);
    CheckBox4 = optionBox(v, "CheckBox4", QStringLiteral("Pridėti  pagr.padalinio poskyrius"), &p.subDepartments);
    rememberFoot(v);
    // The payload type and class name must match the report's registration in
    // registerProfitWindows, which unpacks a SalesProfitRequest under the same class name.
    opens<SalesProfitRequest>(kSalesProfitReportClass);
}

SalesProfitParams TfPardPelnasUzkl::parameters() {
    // The work folder is taken from the session at each call, not once in the constructor. The
    // data folder is not set here; the report's registration fills it in when it is empty.
    readParameters(params_).workFolder = core::session().workFolder;
    return params_;
}

// ---------------------------------------------------------------- report window

TfPardPelnas::TfPardPelnas(const SalesProfitParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent), model_(new SalesProfitModel(result_, this)) {
    // The labels are tied to the addresses of strings in result_ that are still empty here;
    // showBuilt at the end of the constructor supplies the result. The model can already refer to
    // result_ because the class declares result_ before model_.
    const ResultHead h = resultHead("fPardPelnas",
                                    {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                                     {&LabelKlientas, "LabelKlientas", &result_.labelKlientas},
                                     {&LabelPadalinys, "LabelPadalinys", &result_.labelPadalinys}},
                                    {{&LabelPreke, "LabelPreke", &result_.labelPreke},
                                     {&LabelGrupe, "LabelGrupe", &result_.labelGrupe},
                                     {&LabelAgentas, "LabelAgentas", &result_.labelAgentas}});
    printout("PardPelnas", [this](core::TextListPrinter &p) { printSalesProfit(p, result_); });
    workbook = [this] { return ExportSalesProfitToExcel(result_); };
    outputButtons(h, {{&sbXLS, "sbXLS"},
                      {&SpeedButton3, "SpeedButton3", [this] { SpeedButton3Click(); }, Output::Forms, "Formos",
                       "Spausdinti formą"},
                      {&SpeedButton4, "SpeedButton4", [this] { SpeedButton4Click(); }, Output::Csv}});
    QVBoxLayout *v = h.column;
    auto *tpl = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Ataskaita į EXCEL-io šabloną"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label6 = new QLabel(QStringLiteral("Ataskaitos adresas"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label6->setBuddy(Edit1);
    SpeedButton2 = new QPushButton(QStringLiteral("..."), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    Label13 = new QLabel(QStringLiteral("Pradinis kampas"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(60);
    Label13->setBuddy(Edit2);
    SpeedButton1 = excelButton("SpeedButton1");
    SpeedButton1->setToolTip(QStringLiteral("Ataskaitą į EXCEL (pagal FM \"šabloną\")"));
    tpl->addWidget(CheckBox1);
    // One list drives both the initial hiding and the check box, so a control added to the row but
    // left out here would stay visible when the box is cleared.
    const QList<QWidget *> templateControls{Label6, Edit1, SpeedButton2, Label13, Edit2, SpeedButton1};
    for (QWidget *w : templateControls) {
        // Just the path field stretches, so it takes the spare width of the row.
        tpl->addWidget(w, w == Edit1 ? 1 : 0);
        // Hidden by hand because the check box starts unchecked and toggled is emitted on a
        // change, not for the starting state.
        w->setVisible(false);
    }
    tpl->addStretch();
    // The list is captured by value, since the local one is gone by the time the user clicks.
    connect(CheckBox1, &QCheckBox::toggled, this, [templateControls](bool on) {
        for (QWidget *w : templateControls) w->setVisible(on);
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    // A cancelled dialog gives an empty string, which SpeedButton2Click takes as no choice.
    chooseTemplate = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti katalogą"), QString(),
                                            QStringLiteral("Visi failai (*)"));
    };
    v->addLayout(tpl);
    AtaskGrid = resultGrid(v, model_, "AtaskGrid", {61, 212, 74, 76, 75, 74, 75, 77, 383});
    // The build step captures params by reference, so it must run before this constructor returns.
    // The model was created over an empty result_, hence the reload once the rows are there.
    showBuilt(780, 520, [&](core::WorkProgress &progress) { result_ = BuildSalesProfit(params, &progress); },
              result_.caption, [this] { model_->reload(); });
}

TfPardPelnas::~TfPardPelnas() = default;

// Passes the address of the result held here, not a copy, so the forms show the same figures as
// the grid.
void TfPardPelnas::SpeedButton3Click() { printforms::ShowPrintFormList(kSalesProfitFormType, 1, &result_); }

QString TfPardPelnas::SpeedButton4Click() {
    // The heading and date are taken at the click, while the rows date from the build: a report
    // built on Monday and saved on Tuesday carries Tuesday's date. The CSV content is an argument,
    // so it is prepared even if no folder is then chosen.
    return WriteReportCsv(QStringLiteral("PardPelnas"), QString::fromLatin1(kSalesProfitCsvName),
                          salesProfitCsv(result_, core::companyHeadingLine(), core::systemDateText(core::today())),
                          chooseFolder);
}

QString TfPardPelnas::SpeedButton1Click() {
    const ProfitTemplateCopy e =
        CopySalesProfitToTemplate(result_, Edit1->text(), Edit2->text(), core::session().workFolder, core::today());
    // On failure the user sees the message from the copy step and the caller gets an empty string;
    // nothing is opened.
    if (!e.ok) {
        core::ShowErrorByCode(0, e.message);
        return QString();
    }
    // Opens the filled copy, not the template named in Edit1.
    process::launcher().openFile(e.copy);
    return e.copy;
}

void TfPardPelnas::SpeedButton2Click() {
    // Calling an empty std::function would throw, so a missing chooser counts as a cancelled one.
    // Either way the path already in Edit1 is kept.
    const QString file = chooseTemplate ? chooseTemplate() : QString();
    if (!file.isEmpty()) Edit1->setText(QDir::toNativeSeparators(file));
}

// ---------------------------------------------------------------- printout

void printSalesProfit(core::TextListPrinter &printer, const SalesProfitResult &r) {
    // Form 1 prints one line per document under seven columns. Other forms use the layout with up
    // to two lines per row, and among these form 0 adds a blank line.
    const bool detailed = r.form == 1;
    // Read once, so all pages carry the same date even if printing runs past midnight.
    const QString today = core::systemDateText(core::today());
    const QStringList titles = salesProfitTitles();
    // Set before begin() so that the first page can have its head too. It captures locals by
    // reference and must not be called after this function returns.
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 60, &r.labelLaikotarpis);
        if (p.pageNumber() == 1) {
            // The filters on the first page only.
            core::printHeadLines(p, {{{150, r.labelPreke}}, {{0, r.labelKlientas}, {150, r.labelGrupe}}});
            p.text(0, r.labelPadalinys);
        }
        core::printHeadLines(p, {{{150, today}}});
        if (detailed)
            core::printColumnTitles(p, 190, {40, 65, 90, 115, 140, 165},
                                    {{10, "Dokumentas"}, {48, "Kiekis"}, {69, "Pard.kaina"}, {94, "Pard.suma"},
                                     {119, "Savikaina"}, {145, "Svk.suma"}, {172, "Pelnas"}});
        else
            core::printColumnTitles(p, 190, {20, 110, 135, 160},
                                    {{5, "Kodas"}, {50, "Pavadinimas"}, {112, "Kiekis/Pelnas"}, {137, "Kaina/Savik."},
                                     {170, "Suma"}});
    };
    // When the printer does not start, no row is printed and end() is not called.
    if (!printer.begin(10)) return;
    const auto cell = [&](const ProfitRow &row, int c) { return profitCell(r, row, c); };
    for (const ProfitRow &row : r.rows) {
        // Three lines is the most a row moves down: in form 0, one line after the first part and
        // two after the second. Reserving them up front keeps both parts on one page.
        printer.ensureRoom(3);
        if (row.kind == ProfitRow::Empty) {
            printer.skipLines(1);
            continue;
        }
        if (detailed) {
            // Headings join code and name into one text, so a long name can run across the
            // columns. The other layout has no such case and prints headings cell by cell.
            if (row.kind == ProfitRow::GoodsHeading || row.kind == ProfitRow::GroupHeading) {
                printer.text(0, cell(row, 0) + QStringLiteral("    ") + cell(row, 1), true);
                printer.skipLines(2);
                continue;
            }
            // Column 0 is left out here; the document text from column 1 takes the left edge.
            printer.text(0, cell(row, 1));
            // The same six positions as in the detailed column titles above; change both together.
            // Column 2, the quantity, goes to xs[0] = 40 and column 7, the profit, to xs[5] = 165.
            const double xs[] = {40, 65, 90, 115, 140, 165};
            for (int c = 2; c <= 7; ++c)
                if (!cell(row, c).isEmpty()) printer.text(xs[c - 2], cell(row, c));
            printer.skipLines(1);
            continue;
        }
        const std::pair<double, int> first[] = {{0, 0}, {20, 1}, {110, 2}, {137, 3}, {165, 4}};
        for (const auto &[x, c] : first)
            if (!cell(row, c).isEmpty()) printer.text(x, cell(row, c));
        printer.skipLines(1);
        // A row with no cost and no profit stays on one line, without the extra blank line of form
        // 0.
        if (cell(row, 5).isEmpty() && cell(row, 6).isEmpty() && cell(row, 7).isEmpty()) continue;
        // The second line sits under the first to match the double titles: profit (7) below
        // quantity at 110, cost price (5) below price at 137, cost sum (6) below sum at 165.
        const std::pair<double, int> second[] = {{110, 7}, {137, 5}, {165, 6}};
        for (const auto &[x, c] : second)
            if (!cell(row, c).isEmpty()) printer.text(x, cell(row, c));
        printer.skipLines(r.form == 0 ? 2 : 1);
    }
    printer.end();
}

// ---------------------------------------------------------------- sales below cost

TfPardPigiauSavik::TfPardPigiauSavik(QMdiArea *area, QWidget *parent) : TradeQuery(area, parent) {
    setObjectName(QStringLiteral("fPardPigiauSavik"));
    setWindowTitle(QString::fromUtf8(kBelowCostQueryCaption));
    // The window deletes itself when closed, so no pointer to it should be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *grid = new QGridLayout(this);
    Edit1 = labelledEdit(grid, "Edit1", "Ataskaitinis periodas", 0);
    grid->setRowStretch(1, 1);
    // The one field is both the period and the last field, which is why Enter in it runs the
    // report.
    keys.period = Edit1;
    keys.last = Edit1;
    opens<BelowCostRequest>(kBelowCostReportClass);
    resize(380, 90);
}

void TfPardPigiauSavik::recordOk() {
    runKeepingToolbar([this] {
        // The field is read before the wait cursor appears. The cursor then lasts to the end of
        // the lambda and so covers the opener call.
        const BelowCostParams p = parameters();
        core::WaitCursor wait;
        if (reportOpener) reportOpener(p);
    });
}

TfPardPigiauSavikA::TfPardPigiauSavikA(const BelowCostParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent) {
    // Label1 has no source string in the result; the final step of showBuilt below fills it with
    // the company heading.
    const ResultHead h =
        resultHead("fPardPigiauSavikA", {{&Label1, "Label1", nullptr}, {&Label2, "Label2", &result_.label2}}, {}, false);
    printout("PardPigiauSavik", [this](core::TextListPrinter &p) { printBelowCost(p, result_); });
    workbook = [this] { return ExportBelowCostToExcel(result_, core::systemDateText(core::today())); };
    outputButtons(h, {{&sbXLS, "sbXLS"}});
    Grid = resultGrid(h.column,
                      rowsModel(result_.rows, "#.#######", belowCostTitles(),
                                [this](const BelowCostRow &row, int column) {
                                    // Trimmed for the grid; printBelowCost passes the same cells
                                    // on as belowCostCell returns them.
                                    return belowCostCell(result_, row, column).trimmed();
                                }),
                      "Grid", {64, 64, 64, 63, 74, 75, 74, 75, 65});
    showBuilt(700, 460, [&](core::WorkProgress &progress) { result_ = BuildBelowCost(params, &progress); },
              result_.caption, [this] { Label1->setText(core::companyHeadingLine()); });
}

TfPardPigiauSavikA::~TfPardPigiauSavikA() = default;

void printBelowCost(core::TextListPrinter &printer, const BelowCostResult &r) {
    const QString today = core::systemDateText(core::today());
    const QStringList titles = belowCostTitles();
    printer.pageHead = [&](core::TextListPrinter &p) {
        p.skipLines(1);
        p.text(0, core::companyHeadingLine());
        p.text(180, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(1);
        p.text(40, r.caption, true, 12);
        p.skipLines(2);
        p.text(0, r.label2, false, 10);
        p.text(175, today, false, 10);
        p.skipLines(1);
        // Eight dividers make nine columns. The title positions below fall inside them: the fourth
        // title, at 65, lies between 60 and 80.
        p.frame(200, 3, {20, 40, 60, 80, 105, 130, 155, 180});
        p.skipLines(1);
        const double xs[] = {3, 25, 45, 65, 83, 112, 134, 164, 182};
        // Relies on belowCostTitles() giving at least nine titles, one for each position in xs.
        for (int c = 0; c < 9; ++c) p.text(xs[c], titles[c].trimmed());
        p.skipLines(2);
    };
    if (!printer.begin(10)) return;
    // The nine starting positions follow the dividers of the page head, so moving a divider means
    // moving the matching start here.
    core::printRows(printer, int(r.rows.size()), {0, 20, 41, 60, 80, 105, 130, 155, 180},
                    [&](int row, int c) { return belowCostCell(r, r.rows[size_t(row)], c); });
    printer.end();
}

// ---------------------------------------------------------------- registration

void registerProfitWindows(core::FormRegistry &registry) {
    // This call also registers the other report families below, so calling their functions
    // elsewhere as well would register them twice.
    registerProfitContainers();
    registerAnalysisWindows(registry);
    registerSupplierGoodsWindows(registry);
    registerExpenseWindows(registry);
    registerShortageWindows(registry);
    registerSalesReturnsWindows(registry);
    registerWaybillWindows(registry);
    registerAcquiredGoodsWindows(registry);
    registerConsignmentWindows(registry);
    registry.registerForm(QString::fromLatin1(kSalesProfitQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfPardPelnasUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QString::fromLatin1(kSalesProfitReportClass), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              // A copy of the payload's parameters, so filling the folders leaves
                              // the request untouched. Folders the caller has set are kept; empty
                              // ones come from the session.
                              auto params = request.payloadOr<SalesProfitRequest>().params;
                              if (params.dataFolder.isEmpty()) params.dataFolder = core::session().dataFolder;
                              if (params.workFolder.isEmpty()) params.workFolder = core::session().workFolder;
                              // The constructor builds the report at once, so both folders must be
                              // filled in before this point.
                              QWidget *w = new TfPardPelnas(params);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registerTradeReport<TfPardPigiauSavik, TfPardPigiauSavikA, BelowCostRequest>(registry, kBelowCostQueryClass,
                                                                                 kBelowCostReportClass);
}

}  // namespace trade

/*
 * Takes a period, filters, a grouping and a price kind from a query window and shows the supplier
 * goods sold for them in one of two result windows. recordOk() reads the controls through
 * parameters() and hands them to reportOpener, which asks the form registry for the class of the
 * chosen price kind. The factory registered under that class unpacks the request and constructs
 * the window, whose constructor runs BuildSupplierGoods() itself. The grid, the totals, the
 * printout, the workbook and the CSV file then all draw on the one result_ that the window keeps.
 */
#include "reports/ui/supplier_goods_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "reports/trade/journal_rows.h"
#include "reports/ui/csv_output.h"
#include "reports/ui/radio_group.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

namespace {

// The numbers go into the same pick lists as TradePick in the frame's header, so the kinds present
// in both have to keep equal values. Suppliers (6) have no entry there.
enum SupplierPick { kSgPickEmployees = 1, kSgPickSuppliers = 6, kSgPickGoods = 7, kSgPickClients = 10,
                    kSgPickGroups = 11, kSgPickDepartments = 16, kSgPickCategories = 28 };

}  // namespace

// queryFrame() runs first because it makes the grid that groupingCombo() adds its row to. No edit
// here is bound to a value, so parameters() has to read every control itself: a new edit needs a
// line there too.
TfTiekPardPrekesUzkl::TfTiekPardPrekesUzkl(QMdiArea *area, QWidget *parent) : TradeQueryWindow(area, parent) {
    QVBoxLayout *v = queryFrame("fTiekPardPrekesUzkl", QString::fromUtf8(kSupplierGoodsQueryCaption), 23072,
                                {{&LaikotarpisEdit, "LaikotarpisEdit", "Ataskaitinis laikotarpis", 0},
                                 {&TiekejasEdit, "TiekejasEdit", "Tiekėjas", kSgPickSuppliers},
                                 {&KategTiekEdit, "KategTiekEdit", "Tiekėjo kategorija", kSgPickCategories},
                                 {&PrekeEdit, "PrekeEdit", "Prekė", kSgPickGoods},
                                 {&GrupeEdit, "GrupeEdit", "Grupė", kSgPickGroups},
                                 {&PadalinysEdit, "PadalinysEdit", "Padalinys", kSgPickDepartments},
                                 {&PirkejasEdit, "PirkejasEdit", "Pirkėjas", kSgPickClients},
                                 {&KategorijaEdit, "KategorijaEdit", "Pirkėjo kategorija", kSgPickCategories},
                                 {&AgentasEdit, "AgentasEdit", "Agentas", kSgPickEmployees}});
    ComboBoxGrupavimas = groupingCombo(supplierGoodsGroupings());
    auto *radios = new QHBoxLayout;
    // Made without a layout, so it has to be added to the radios row below.
    RadioGroupForma = formRadioGroup();
    // parameters() takes index 1 as the sales price, so the two captions must keep this order.
    RadioGroup1 = new JournalRadioGroup(this, "RadioGroup1", QStringLiteral(" Kaina "),
                                        {QStringLiteral("Savikaina"), QStringLiteral("Pardavimo kaina")});
    radios->addWidget(RadioGroupForma);
    radios->addWidget(RadioGroup1);
    v->addLayout(radios);
    rememberFoot(v);
    // Enter in the department runs the report.
    keys.last = PadalinysEdit;
    // The price kind decides only the class name; the window registered under it sets salesPrice
    // again for itself. The MDI area is held as a plain pointer and has to be alive when the
    // opener runs.
    reportOpener = [area](const SupplierGoodsParams &p) {
        SupplierGoodsRequest r;
        r.params = p;
        const char *cls = p.salesPrice ? kSupplierGoodsPriceClass : kSupplierGoodsCostClass;
        core::FormRegistry::instance().create(core::OpenRequest(QString::fromLatin1(cls)).carry(r), area);
    };
    LaikotarpisEdit->setFocus();
}

TfTiekPardPrekesUzkl::~TfTiekPardPrekesUzkl() = default;

// The period's text is read after normalizePeriod(), so the report heading shows the edit as that
// call leaves it.
SupplierGoodsParams TfTiekPardPrekesUzkl::parameters() {
    SupplierGoodsParams p;
    p.dataFolder = core::session().dataFolder;
    normalizePeriod(LaikotarpisEdit, &p.dateFrom, &p.dateTo);
    p.periodText = LaikotarpisEdit->text();
    p.form = RadioGroupForma->index();
    p.salesPrice = RadioGroup1->index() == 1;
    p.grouping = ComboBoxGrupavimas->currentText();
    p.supplier = TiekejasEdit->text();
    p.supplierCategory = KategTiekEdit->text();
    p.goods = PrekeEdit->text();
    p.group = GrupeEdit->text();
    p.department = PadalinysEdit->text();
    p.buyer = PirkejasEdit->text();
    p.buyerCategory = KategorijaEdit->text();
    p.agent = AgentasEdit->text();
    return p;
}

// The wait cursor is a local of the lambda and so lasts until the opener returns. That covers the
// whole build, which runs inside the result window's constructor. With an empty reportOpener the
// parameters are read and nothing opens.
void TfTiekPardPrekesUzkl::recordOk() {
    runKeepingToolbar([this] {
        const SupplierGoodsParams p = parameters();
        core::WaitCursor wait;
        if (reportOpener) reportOpener(p);
    });
}

// The model is made before there is a result: its functions look into result_ at each call, and it
// reports no rows or columns until reload(). Columns 0 to 2 (code, name, unit) are texts, and the
// figures start at 3: quantity, price and sum at cost, with a second price and sum at the sales
// price, hence 6 or 8.
SupplierGoodsWindow::SupplierGoodsWindow(const SupplierGoodsParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent), model_(new ReportRowsModel({[this] { return int(result_.rows.size()); }, [this] { return result_.salesPrice ? 8 : 6; },
                              [this](int row, int column) {
                                  // printSupplierGoods() prints the same cells untrimmed at fixed
                                  // positions; here the model's alignment does the lining up, so
                                  // outer blanks are dropped.
                                  return supplierGoodsCell(result_, result_.rows[size_t(row)], column).trimmed();
                              },
                              [](int column) { return column >= 3; },
                              [this](int column) {
                                  return supplierGoodsTitles(result_.salesPrice).value(column).trimmed();
                              }}, this)) {
    // The names bind by the order of ResultHead's members. Three of them have the same type, so
    // reordering that struct would swap layouts here without a compile error.
    const auto [v, left, right, top] = resultHead();
    // The labels keep the addresses of result_'s strings. Assigning a built result to result_
    // later changes the texts but not the addresses, so showHeads() finds the new ones.
    headLabels(left, {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                      {&LabelTiekejas, "LabelTiekejas", &result_.labelTiekejas},
                      {&LabelPadalinys, "LabelPadalinys", &result_.labelPadalinys}});
    headLabels(right, {{&LabelPreke, "LabelPreke", &result_.labelPreke},
                       {&LabelGrupe, "LabelGrupe", &result_.labelGrupe}});
    // Only the cost report has this label; at the sales price the pointer stays null and is tested
    // before use.
    if (!params.salesPrice) LabelPirkejas = headLabel(right, "LabelPirkejas");
    printout("TiekPardPrekes", [this](core::TextListPrinter &p) { printSupplierGoods(p, result_); });
    workbook = [this] { return ExportSupplierGoodsToExcel(result_); };
    sbXLS = excelButton("sbXLS");
    SpeedButton3 = csvButton("SpeedButton3");
    addOutputButtons(top, {sbXLS, SpeedButton3});
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    v->addLayout(top);
    // No widths are given, as the model has no columns yet; they are set after reload().
    AtaskGrid = resultGrid(v, model_, "AtaskGrid", {});
    auto *totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Iš viso:"), this));
    const auto totalEdit = [&](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        totals->addWidget(e);
        return e;
    };
    Edit1 = totalEdit("Edit1");
    if (params.salesPrice) Edit2 = totalEdit("Edit2");
    v->addLayout(totals);
    resize(760, 500);
    // From here the order matters: the build fills result_, reload() takes its row and column
    // counts, and only then can the widths, the caption and the head texts be set.
    const bool whole =
        buildWithProgress([&](core::WorkProgress &progress) { result_ = BuildSupplierGoods(params, &progress); });
    model_->reload();
    const int columns = model_->columnCount();
    AtaskGrid->setColumnWidth(0, 60);
    AtaskGrid->setColumnWidth(1, 240);
    AtaskGrid->setColumnWidth(2, 40);
    for (int c = 3; c < columns; ++c) AtaskGrid->setColumnWidth(c, 84);
    setWindowTitle(result_.caption);
    showHeads();
    // This label was made by headLabel() directly, so showHeads() does not know it and its text is
    // set here.
    if (LabelPirkejas) LabelPirkejas->setText(result_.labelPirkejas);
    // A cancelled build shows no totals.
    if (whole && !result_.cancelled) {
        Edit1->setText(supplierGoodsTotal(result_.total));
        if (Edit2) Edit2->setText(supplierGoodsTotal(result_.totalVat));
    }
    AtaskGrid->setFocus();
}

SupplierGoodsWindow::~SupplierGoodsWindow() = default;

// The lambda runs before the base constructor, which chooses its widgets by salesPrice. Forcing
// the flag on a copy keeps the class and its layout in agreement whatever the request carried.
TfTiekPardPrekes::TfTiekPardPrekes(const SupplierGoodsParams &params, QWidget *parent)
    : SupplierGoodsWindow([&] {
          SupplierGoodsParams p = params;
          p.salesPrice = false;
          return p;
      }(), parent) {
    setObjectName(QStringLiteral("fTiekPardPrekes"));
}

// The opposite flag is forced in the same way, so Edit2 exists and LabelPirkejas does not.
TfTiekPardPrekPardKaina::TfTiekPardPrekPardKaina(const SupplierGoodsParams &params, QWidget *parent)
    : SupplierGoodsWindow([&] {
          SupplierGoodsParams p = params;
          p.salesPrice = true;
          return p;
      }(), parent) {
    setObjectName(QStringLiteral("fTiekPardPrekPardKaina"));
}

// Writes the result already held, dated on the day of the click. The folder comes from
// chooseFolder, which resultHead() has set.
QString SupplierGoodsWindow::SpeedButton3Click() {
    return WriteReportCsv(QStringLiteral("TiekejuPardPrekes"), QString::fromLatin1(kSupplierGoodsCsvName),
                          supplierGoodsCsv(result_, core::companyHeadingLine(), core::systemDateText(core::today())),
                          chooseFolder);
}

// The page head lambda refers to locals of this function, so the printer must not call pageHead
// once it has returned.
void printSupplierGoods(core::TextListPrinter &printer, const SupplierGoodsResult &r) {
    const bool price = r.salesPrice;
    // Taken once, so all pages carry the same date even if printing runs past midnight.
    const QString today = core::systemDateText(core::today());
    const double right = price ? 120 : 140;
    printer.pageHead = [&](core::TextListPrinter &p) {
        // Leaves the printer on the period's line, so the goods label is put to its right before
        // the line is skipped.
        printPageTop(p, r.caption, 50, &r.labelLaikotarpis);
        p.text(right, r.labelPreke);
        p.skipLines(1);
        p.text(0, r.labelPadalinys);
        p.text(right, r.labelGrupe);
        p.skipLines(1);
        p.text(0, r.labelTiekejas);
        p.text(right, today);
        p.skipLines(1);
        // The buyer's line is printed only when a buyer was filtered on, and moves the table head
        // one line down.
        if (!price && r.buyerFilter) {
            p.text(0, r.labelPirkejas);
            p.skipLines(1);
        }
        if (price) {
            // The inner positions equal the cell positions in xs from its second entry on; change
            // both together.
            p.frame(200, 4, {20, 85, 100, 120, 140, 160, 180});
            p.skipLines(1);
            const std::pair<double, const char *> heads[] = {{5, "Kodas"},   {40, "Pavadinimas"}, {87, "M.vnt."},
                                                             {105, "Kiekis"}, {125, "Kaina"},      {145, "Suma"},
                                                             {165, "Kaina"},  {185, "Suma"}};
            for (const auto &[x, t] : heads) p.text(x, QString::fromUtf8(t));
            p.skipLines(1);
            // A second heading line tells the two price and sum pairs apart: without VAT under 125
            // and 145, with VAT under 165 and 185.
            const std::pair<double, const char *> second[] = {
                {123, "be PVM"}, {143, "be PVM"}, {163, "su PVM"}, {183, "su PVM"}};
            for (const auto &[x, t] : second) p.text(x, QString::fromUtf8(t));
        } else {
            p.frame(190, 3, {20, 100, 115, 140, 165});
            p.skipLines(1);
            const std::pair<double, const char *> heads[] = {{5, "Kodas"},    {50, "Pavadinimas"}, {102, "M.vnt."},
                                                             {122, "Kiekis"}, {150, "Kaina"},      {173, "Suma"}};
            for (const auto &[x, t] : heads) p.text(x, QString::fromUtf8(t));
        }
        p.skipLines(2);
    };
    if (!printer.begin(price ? 10 : 20)) return;
    // One position for each column index of supplierGoodsCell(), so the entries must number as
    // many as the grid's columns: 8 or 6.
    const std::vector<double> xs = price ? std::vector<double>{0, 20, 85, 100, 120, 140, 160, 180}
                                         : std::vector<double>{0, 20, 105, 115, 140, 165};
    for (const SupplierGoodsRow &row : r.rows) {
        // A row uses one line but asks for three: the total below has no ensureRoom() of its own
        // and relies on what the last row asked for.
        printer.ensureRoom(3);
        for (size_t c = 0; c < xs.size(); ++c) {
            const QString cell = supplierGoodsCell(r, row, int(c));
            if (!cell.isEmpty()) printer.text(xs[c], cell);
        }
        printer.skipLines(1);
    }
    printer.text(20, QStringLiteral("Iš viso:"));
    // The totals stand at the position of their sum column: 140 and 180 are xs[5] and xs[7] at the
    // sales price, 165 is xs[5] at cost.
    const auto total = [&](double v) { return core::PadNumberLeft(fixedNumber(v, 2), price ? 11 : 12); };
    if (price) {
        printer.text(140, total(r.total));
        printer.text(180, total(r.totalVat));
    } else {
        printer.text(165, total(r.total));
    }
    printer.end();
}

void registerSupplierGoodsWindows(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kSupplierGoodsQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfTiekPardPrekesUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    // salesPrice is copied into the factory, which is called long after this lambda is gone.
    const auto report = [&registry](const char *cls, bool salesPrice) {
        registry.registerForm(QString::fromLatin1(cls), core::FormKind::N,
                              [salesPrice](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                                  // The params are a copy, so filling in the session's data folder
                                  // leaves the request as it was.
                                  auto params = request.payloadOr<SupplierGoodsRequest>().params;
                                  if (params.dataFolder.isEmpty()) params.dataFolder = core::session().dataFolder;
                                  // The two classes are siblings, so the conditional needs both
                                  // pointers cast to a common base. The constructor has finished
                                  // building by the time showWindow() is called.
                                  QWidget *w = salesPrice ? static_cast<QWidget *>(new TfTiekPardPrekPardKaina(params))
                                                          : static_cast<QWidget *>(new TfTiekPardPrekes(params));
                                  core::showWindow(w, area, {}, true);
                                  return w;
                              });
    };
    report(kSupplierGoodsCostClass, false);
    report(kSupplierGoodsPriceClass, true);
}

}  // namespace trade

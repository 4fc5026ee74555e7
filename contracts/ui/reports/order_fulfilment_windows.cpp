/*
 * Asks for a period, filters and a grouping, calculates how orders were fulfilled and shows the
 * rows in a nine-column grid. The query window packs its choices into an OrderFulfilmentParams,
 * and recordOk gives them to a new report window, which calculates in its constructor. That window
 * keeps the parameters in params_, the rows in report_ and the head texts in print_. The direct
 * printout draws on all three, the printed forms get print_ with a pointer to the rows, and the
 * workbook gets the rows with texts from print_.
 */
#include "contracts/ui/reports/order_fulfilment_windows.h"

#include "contracts/ui/reports/report_window_parts.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace contracts {

namespace {

// Numbers of pick lists, unrelated to the name numbers below: goods are 7 here and 5 there, a
// client 10 here and 1 there.
constexpr int kOfGoodsPick = 7, kOfGroupPick = 11, kOfClientPick = 10, kOfCategoryPick = 28, kOfKindPick = 27,
              kOfDepartmentPick = 16, kOfCurrencyPick = 17;
// The dictionaries a single code of a head label is named from.
constexpr int kOfNameClient = 1, kOfNameOrderKind = 3, kOfNameGoods = 5, kOfNameGoodsGroup = 6, kOfNameDepartment = 8;

}  // namespace

TfUzsakVykdymoUzkl::TfUzsakVykdymoUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfUzsakVykdymoUzkl"));
    setProperty("helpContext", 73010);
    setWindowTitle(QStringLiteral("Užsakymų vykdymas"));
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryGrid(&v);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Laikotarpis", 0);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 1);
    EditKlientuGrupe = labelledEdit(grid, "EditKlientuGrupe", "Kliento kategorija", 2);
    EditPreke = labelledEdit(grid, "EditPreke", "Prekė", 3);
    EditPrekiuGrupe = labelledEdit(grid, "EditPrekiuGrupe", "Prekės grupė", 4);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 5);
    EditSutartiesRusis = labelledEdit(grid, "EditSutartiesRusis", "Užsakymo rūšis", 6);
    EditUzsakymas = labelledEdit(grid, "EditUzsakymas", "Užsakymas", 7);
    EditValiuta = labelledEdit(grid, "EditValiuta", "Valiuta", 8);
    ComboBoxGrupavimas = new QComboBox(this);
    ComboBoxGrupavimas->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    // The chosen caption itself is passed on as params.grouping, so these texts are values as well
    // as labels, and rewording one changes what the calculation receives. The empty first entry is
    // current at the start and means that no grouping is named.
    ComboBoxGrupavimas->addItems({QString(), QStringLiteral("Grupė"), QStringLiteral("Klientas"),
                                  QStringLiteral("Kliento kategorija"), QStringLiteral("Užsakymas"),
                                  QStringLiteral("Užsakymo rūšis"), QStringLiteral("Padalinys"),
                                  QStringLiteral("Klientas(Kliento padalinys)")});
    // The combo box is made by hand here, not by labelledEdit, so the window has to be set as its
    // event filter explicitly.
    ComboBoxGrupavimas->installEventFilter(this);
    // Row 9 is the first free one, as the edits above take rows 0 to 8; another edit would have to
    // move both of these widgets down.
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 9, 0);
    grid->addWidget(ComboBoxGrupavimas, 9, 1);
    auto *radios = new QHBoxLayout;
    v->addLayout(radios);
    RadioGroupForma = reportRadioBox(this, radios, "RadioGroupForma", QStringLiteral(" Forma "),
                                 {QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")});
    // The order of the buttons matters: number 1, "Pirkimo", is what the report window tests for
    // when it chooses its title.
    RadioGroupUzsakymai = reportRadioBox(this, radios, "RadioGroupUzsakymai", QStringLiteral(" Užsakymai "),
                                     {QStringLiteral("Pardavimo"), QStringLiteral("Pirkimo")});
    CheckBoxSumosValiuta = new QCheckBox(QStringLiteral("Sumos valiuta"), this);
    CheckBoxSumosValiuta->setObjectName(QStringLiteral("CheckBoxSumosValiuta"));
    CheckBoxSumosValiuta->setFocusPolicy(Qt::NoFocus);
    v->addWidget(CheckBoxSumosValiuta);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.period = EditLaikotarpis;
    keys.picks = {{EditKlientas, kOfClientPick},     {EditKlientuGrupe, kOfCategoryPick}, {EditPreke, kOfGoodsPick},
                  {EditPrekiuGrupe, kOfGroupPick},   {EditPadalinys, kOfDepartmentPick},  {EditSutartiesRusis, kOfKindPick},
                  {EditUzsakymas, kOfKindPick},      {EditValiuta, kOfCurrencyPick}};
    keys.last = ComboBoxGrupavimas;
    // Leaves the arrow keys to the combo box, where they change the choice.
    keys.ownArrows = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditLaikotarpis->setFocus();
}

TfUzsakVykdymoUzkl::~TfUzsakVykdymoUzkl() = default;

OrderFulfilmentParams TfUzsakVykdymoUzkl::parameters() {
    OrderFulfilmentParams p;
    // One edit gives both ends of the period, which is why normalizePeriod gets the edit itself
    // and two places to write to.
    normalizePeriod(EditLaikotarpis, &p.from, &p.to);
    p.clients = EditKlientas->text().trimmed();
    p.categories = EditKlientuGrupe->text().trimmed();
    p.goods = EditPreke->text().trimmed();
    p.goodsGroups = EditPrekiuGrupe->text().trimmed();
    p.departments = EditPadalinys->text().trimmed();
    p.kinds = EditSutartiesRusis->text().trimmed();
    p.orders = EditUzsakymas->text().trimmed();
    // With no button checked checkedId() is -1, and qMax makes that 0, the first button, here and
    // for the side.
    p.form = qMax(0, RadioGroupForma->checkedId());
    p.side = qMax(0, RadioGroupUzsakymai->checkedId());
    p.grouping = ComboBoxGrupavimas->currentText();
    p.amountsInCurrency = CheckBoxSumosValiuta->isChecked();
    return p;
}

// parameters() runs first, so the period is normalised before the report window starts its
// calculation.
void TfUzsakVykdymoUzkl::recordOk() { openReport(new TfUzsakVykdymoAtask(parameters())); }

// ---------------------------------------------------------------- report window

TfUzsakVykdymoAtask::TfUzsakVykdymoAtask(const OrderFulfilmentParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), params_(params) {
    setObjectName(QStringLiteral("TfUzsakVykdymoAtask"));
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    // The parentheses are needed: without them the ending would be joined to "Pardavimo" only,
    // since + binds tighter than the choice. The finished title is used again as the caption of
    // the printout and as a label of the workbook.
    setWindowTitle((params.side == 1 ? QStringLiteral("Pirkimo") : QStringLiteral("Pardavimo")) +
                   QStringLiteral(" užsakymų vykdymo suvestinė"));
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout, *right = new QVBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    // The value is read back from the label before the caption is added, so print_ receives the
    // code with any name that was looked up, but no caption.
    const auto labelled = [this](QVBoxLayout *into, const char *name, const QString &caption, int kind,
                                 const QString &text, QString *value) {
        auto *l = headLabel(into, name);
        core::ShowCodeWithName(kind, text, l);
        *value = l->text();
        l->setText(caption + QLatin1Char(' ') + l->text());
        return l;
    };
    // Set before the label below, which reads it; the printout and the workbook take the same
    // text.
    print_.period = params.from + QLatin1Char('-') + params.to;
    LabelLaikotarpis = headLabel(left, "LabelLaikotarpis");
    LabelLaikotarpis->setText(QStringLiteral("Ataskaitinis laikotarpis: ") + print_.period);
    LabelPadalinys = labelled(left, "LabelPadalinys", QStringLiteral("Padalinys:"), kOfNameDepartment, params.departments,
                              &print_.department);
    LabelPreke = labelled(left, "LabelPreke", QStringLiteral("Prekė:"), kOfNameGoods, params.goods, &print_.goods);
    LabelGrupe = labelled(right, "LabelGrupe", QStringLiteral("Grupė:"), kOfNameGoodsGroup, params.goodsGroups,
                          &print_.group);
    LabelKlientas = labelled(right, "LabelKlientas", QStringLiteral("Klientas:"), kOfNameClient, params.clients,
                             &print_.client);
    LabelRusis = labelled(right, "LabelRusis", QStringLiteral("Užsakymų rūšis:"), kOfNameOrderKind, params.kinds,
                          &print_.kind);
    sbXLS = excelButton("sbXLS");
    SpeedButton1 = printFormsButton(this, "SpeedButton1");
    top->addLayout(buttonColumn({sbXLS, SpeedButton1}));
    v->addLayout(top);
    // The count of 9 has to match the titles, the list of widths below and the cells that
    // orderFulfilmentCells gives for a row.
    model_ = new QStandardItemModel(0, 9, this);
    model_->setHorizontalHeaderLabels(orderFulfilmentTitles());
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(AtaskGrid, {55, 220, 40, 70, 75, 75, 70, 75, 75});
    v->addWidget(AtaskGrid, 1);
    resize(900, 500);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    // The lambda below holds references to this local and to params, and the rows are used right
    // after it, so the work must be finished when runWithProgress returns.
    const QString dataFolder = core::session().dataFolder;
    // Cancelled, the rows made so far stay on screen.
    core::runWithProgress([&](core::WorkProgress &progress) { report_ = BuildOrderFulfilment(dataFolder, params, &progress); });
    for (const OrderFulfilmentRow &row : std::as_const(report_.rows)) {
        const QStringList cells = orderFulfilmentCells(row, params.side);
        QList<QStandardItem *> items;
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QStandardItem(cells.at(c));
            // Column 0 and columns 3 to 8 are set to the right like numbers; 1 and 2, the name and
            // the unit, stay on the left.
            if (c == 0 || c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model_->appendRow(items);
    }
    // A pointer to the member, not a copy: print_ must not be used after this window is gone.
    print_.report = &report_;
    print_.side = params.side;
    AtaskGrid->setFocus();
}

// Called without a path, so Spausdinti gets an empty one; the page description it returns is not
// needed here.
void TfUzsakVykdymoAtask::recordPrint() { Spausdinti(); }

void TfUzsakVykdymoAtask::SpeedButton1Click() { printforms::ShowPrintFormList(kOrderFulfilmentDocumentType, 1, &print_); }

// Prints straight from report_ and params_. The filters therefore appear as they were typed,
// without the names the window head shows; only the period comes from print_.
core::PageDescription TfUzsakVykdymoAtask::Spausdinti(const QString &pdfPath) {
    // Taken once, before printing starts, so the pages carry the same date even if midnight
    // passes. The lambdas refer to these three locals, so printing has to end before this method
    // returns.
    const QString today = core::systemDateText(core::today());
    const QString heading = core::companyHeadingLine();
    const QString caption = windowTitle();
    return core::PrintTextOutput(QStringLiteral("UzsakVykd"), pdfPath, [&](core::TextListPrinter &p) {
        // Has to be set before begin() is called, so that the head is known when the first page
        // starts.
        p.pageHead = [&](core::TextListPrinter &t) {
            core::printPageTop(t, heading, caption, 60);
            // The pairs on the left pass true and are printed even when empty, which keeps the
            // left column complete. Those at 110 appear only with a value: with no client typed,
            // "Klientas:" is left out.
            const auto pair = [&](double x, const QString &label, const QString &value, bool always) {
                if (always || !value.isEmpty()) t.text(x, label + QLatin1Char(' ') + value);
            };
            pair(0, QStringLiteral("Ataskaitinis laikotarpis:"), print_.period, true);
            pair(110, QStringLiteral("Užsakymų rūšis:"), params_.kinds, false);
            t.skipLines(1);
            pair(0, QStringLiteral("Padalinys:"), params_.departments, true);
            pair(110, QStringLiteral("Klientas:"), params_.clients, false);
            t.skipLines(1);
            pair(0, QStringLiteral("Prekė:"), params_.goods, true);
            pair(110, QStringLiteral("Grupė:"), params_.goodsGroups, false);
            t.skipLines(1);
            t.text(0, today);
            t.skipLines(1);
            // Seven inner positions divide the width of 190 into eight columns, one for each title
            // below. The skips of 1 and 2 lines around the titles add up to the 3 given here, so a
            // change to one needs a change to the other.
            t.frame(190, 3, {20, 90, 100, 120, 140, 160, 180});
            t.skipLines(1);
            const double xs[] = {2, 40, 91, 104, 121, 142, 162, 182};
            const char *titles[] = {"Kodas", "Pavadinimas", "Vnt.", "Kaina", "Užs.kiekis", "Užs.suma", "Kiekis", "Suma"};
            // fromUtf8 is needed because some titles contain letters outside ASCII, such as the
            // one in "Užs.kiekis".
            for (int i = 0; i < 8; ++i) t.text(xs[i], QString::fromUtf8(titles[i]));
            t.skipLines(2);
        };
        // When begin() refuses, nothing is printed and end() is not called.
        if (!p.begin(5)) return;
        for (const OrderFulfilmentRow &row : std::as_const(report_.rows)) {
            // Asked before the first cell of a row, so that a row isn't started on one page and
            // finished on the next.
            p.ensureRoom(5);
            const QStringList cells = orderFulfilmentCells(row, params_.side);
            if (!row.Kodas.isEmpty()) p.text(0, core::PadNumberLeft(row.Kodas, 9));
            // Cut to 40 characters, since the name has only the space from 20 to 90 before the
            // unit column begins.
            if (!row.Pavadinimas.isEmpty()) p.text(20, row.Pavadinimas.left(40), false, 9);
            if (!row.Mvnt.isEmpty()) p.text(93, row.Mvnt);
            // Cells 3 to 7 go to these five places, which are the last five inner positions of the
            // frame: i = 0 puts cell 3 at 100, i = 4 puts cell 7 at 180. The ninth column of the
            // grid, cell 8, has no place on the printout.
            const double xs[] = {100, 120, 140, 160, 180};
            for (int i = 0; i < 5; ++i)
                if (!cells.at(3 + i).isEmpty()) p.text(xs[i], core::PadNumberLeft(cells.at(3 + i), 11));
            p.skipLines(1);
        }
        p.end();
    });
}

QString TfUzsakVykdymoAtask::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Užsakymai"));
    // The texts are matched by position, so their order must stay that of the fields of
    // OrderFulfilmentLabels. Unlike the printout, the workbook takes them from print_, with the
    // names that were looked up.
    OrderFulfilmentLabels labels{windowTitle(), print_.period, print_.department, print_.client, print_.goods, print_.group};
    fillOrderFulfilmentSheet(book.activeSheet(), report_, params_.side, labels);
    return core::FinishExcel(book, QStringLiteral("UzsakVykd"));
}

// Makes the query window known under its class name; the report window is reached only through
// recordOk, which has the parameters it needs.
void registerOrderFulfilmentWindows(core::FormRegistry &registry) {
    registerReportQuery<TfUzsakVykdymoUzkl>(registry, QStringLiteral("TfUzsakVykdymoUzkl"));
}

}  // namespace contracts

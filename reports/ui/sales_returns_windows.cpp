/*
 * Asks for the conditions of the sales returns report, then builds, shows, prints and exports it.
 * The query window binds its fields to params_ and handles the optional sales period itself, when
 * the field is left and again when the parameters are read. recordOk checks the values and passes
 * a copy to reportOpener. The report window builds its result once, in the constructor, into
 * result_, from which the labels, grid, printout and workbook all read.
 */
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

// The sales period may stay blank; typed, it is normalised as the return period is.
bool srLeaveSalesPeriod(QLineEdit *edit) {
    // Returns true for a blank or accepted period and false for one that can't be read, in which
    // case the typed text stays as it was.
    const QString text = edit->text();
    // Spaces alone count as blank, and the field is emptied so that later isEmpty() checks agree.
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

TfPardGrazUzkl::TfPardGrazUzkl(QMdiArea *area, QWidget *parent) : TradeQuery(area, parent) {
    // The sales period picks a period, not a dictionary item.
    QVBoxLayout *v = queryFrame("fPardGrazUzkl", QString::fromUtf8(kSalesReturnsCaption), kSalesReturnsHelpContext,
                                {{&EditLaikotarpis, "EditLaikotarpis", "Laikotarpis", 0},
                                 {&EditPardLaikotarpis, "EditPardLaikotarpis", "Pardavimų data", 0},
                                 {&EditPreke, "EditPreke", "Prekė", kPickGoods, &params_.goods},
                                 {&EditPrekiuGrupe, "EditPrekiuGrupe", "Prekės grupė", kPickGoodsGroups, &params_.group},
                                 {&EditKlientas, "EditKlientas", "Klientas", kPickClients, &params_.client},
                                 {&EditPadalinys, "EditPadalinys", "Padalinys", kPickDepartments, &params_.department}});
    trimBoundTexts = true;
    // The grouping and form controls receive addresses inside params_, as do the dictionary fields
    // above, so params_ has to stay in place as long as the window lives.
    lastField(ComboBoxGrupavimas = groupingCombo(salesReturnsGroupings(), &params_.grouping));
    RadioGroupForma = formRadioGroup(v, &params_.form);
    rememberFoot(v);
    // The request type and the class name must be the same pair that registerSalesReturnsWindows
    // registers below.
    opens<SalesReturnsRequest>(kSalesReturnsReportClass);
}

bool TfPardGrazUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == EditPardLaikotarpis) {
        // The event is not consumed: after the text is normalised it still reaches the base
        // filter, which must see the field being left.
        if (core::leavesField(e, o)) {
            srLeaveSalesPeriod(EditPardLaikotarpis);
        } else if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // Keys without text, such as the arrows, have no character to offer and go straight to
            // the base filter.
            if (!k->text().isEmpty()) {
                QChar key = k->text().at(0);
                core::PickPeriodOnKey(EditPardLaikotarpis, &key);
                // The character is passed by address, and a null one on return means that the key
                // was used to pick a period. It is swallowed then, or it would also be typed into
                // the field.
                if (key.isNull()) return true;
            }
        }
    }
    return TradeQueryWindow::eventFilter(o, e);
}

SalesReturnsParams TfPardGrazUzkl::parameters() {
    SalesReturnsParams &p = readParameters(params_);
    // The text is normalised again because "Gerai" can be reached without the field having been
    // left. A blank or refused period does not get to normalizePeriod.
    if (srLeaveSalesPeriod(EditPardLaikotarpis) && !EditPardLaikotarpis->text().isEmpty())
        normalizePeriod(EditPardLaikotarpis, &p.salesFrom, &p.salesTo);
    // Taken after the steps above, so the parameters carry the normalised text and not the typed
    // one.
    p.salesPeriodText = EditPardLaikotarpis->text();
    return p;
}

void TfPardGrazUzkl::recordOk() {
    runKeepingToolbar([this] {
        const SalesReturnsParams p = parameters();
        // An empty end of the returns period means there is no usable period, so nothing opens and
        // the query stays for correction.
        if (p.dateFrom.isEmpty() || p.dateTo.isEmpty()) return;
        // A list item that is no number nor a range: no report.
        const QString bad = salesReturnsBadList(p);
        if (!bad.isEmpty()) {
            core::ShowErrorByCode(3, bad);
            return;
        }
        // Lives to the end of the lambda and so covers the opener call; the early returns above
        // come before it, so the error message appears without a wait cursor.
        core::WaitCursor wait;
        if (reportOpener) reportOpener(p);
    });
}

// ---------------------------------------------------------------- report window

TfPardGrazAtask::TfPardGrazAtask(const SalesReturnsParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent) {
    // The labels get addresses of strings in result_, which are still empty here; showBuilt at the
    // end of the constructor fills them.
    const ResultHead h = resultHead("fPardGrazAtask",
                                    {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                                     {&LabelPadalinys, "LabelPadalinys", &result_.labelPadalinys},
                                     {&LabelPreke, "LabelPreke", &result_.labelPreke}},
                                    {{&LabelPardLaikotarpis, "LabelPardLaikotarpis", &result_.labelPardLaikotarpis},
                                     {&LabelKlientas, "LabelKlientas", &result_.labelKlientas},
                                     {&LabelGrupe, "LabelGrupe", &result_.labelGrupe}});
    printout("PardGraz", [this](core::TextListPrinter &p) { printSalesReturns(p, result_); });
    workbook = [this] { return ExportSalesReturnsToExcel(result_); };
    outputButtons(h, {{&sbXLS, "sbXLS"}});
    // The pattern has one character per column, three dots for code, name and unit and four # for
    // the amounts. It must stay as long as the list of seven widths and in step with the cell
    // numbers of salesReturnsCell.
    Grid = resultGrid(h.column,
                      rowsModel(result_.rows, "...####", salesReturnsTitles(),
                                [this](const SalesReturnRow &row, int column) {
                                    return salesReturnsCell(result_, row, column);
                                }),
                      "Grid", {60, 260, 40, 75, 75, 75, 75});
    // Comes last because the labels, model and output buttons must be in place before the result
    // is shown. The builder holds params by reference, which is good only while the constructor
    // runs.
    showBuilt(720, 460, [&](core::WorkProgress &progress) { result_ = BuildSalesReturns(params, &progress); },
              result_.caption);
}

TfPardGrazAtask::~TfPardGrazAtask() = default;

void printSalesReturns(core::TextListPrinter &printer, const SalesReturnsResult &r) {
    const QString today = core::systemDateText(core::today());
    // A label beside another is printed only when it carries a value.
    const QString none;
    // A label counts as carrying a value when it is longer than its prefix: "Klientas:" has 9
    // characters, so that text alone is left out and "Klientas: A" with 11 is printed. fromUtf8
    // makes the count one of characters; "Grupė:" is 6 characters but 7 bytes. A reference is
    // returned, hence the named empty string outside the lambda.
    const auto valued = [&](const QString &label, const char *prefix) -> const QString & {
        return label.size() > QString::fromUtf8(prefix).size() ? label : none;
    };
    // Set before begin() so that the first page gets its head too. It refers to locals of this
    // function, so it must not be called after the function returns.
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 60, &r.labelLaikotarpis);
        core::printHeadLines(p, {{{110, valued(r.labelPardLaikotarpis, "Pardavimų data:")}},
                                 {{0, r.labelPadalinys}, {110, valued(r.labelKlientas, "Klientas:")}},
                                 {{0, r.labelPreke}, {110, valued(r.labelGrupe, "Grupė:")}},
                                 {{0, today}}});
        core::printColumnTitles(p, 200, {20, 90, 100, 125, 150, 175},
                                {{4, "Kodas"}, {40, "Pavadinimas"}, {92, "Vnt."}, {108, "Kiekis"}, {133, "Kaina"},
                                 {158, "Suma"}, {178, "PVM suma"}});
    };
    // When begin() refuses, nothing is printed and end() is not called.
    if (!printer.begin(5)) return;
    // Kiekis, Kaina, Suma, PVMSuma: the cells 3..6 at these positions.
    const double xs[] = {100, 125, 150, 175};
    for (const SalesReturnRow &row : r.rows) {
        // Asked before the first cell, so that a page change falls between rows and not inside
        // one.
        printer.ensureRoom(5);
        if (!row.code.isEmpty()) printer.text(0, core::PadNumberLeft(row.code, 9));
        // Cut to 40 characters to keep a long name out of the unit column.
        if (!row.name.isEmpty()) printer.text(20, row.name.left(40), false, 9);
        if (!row.unit.isEmpty()) printer.text(93, row.unit);
        for (int c = 3; c < 7; ++c) {
            // The same cell function serves the grid, so paper and screen agree. Column 5, for
            // example, goes to xs[2] = 150, under "Suma".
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

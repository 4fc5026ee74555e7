/*
 * Asks for the conditions of the goods shortage report and shows the result with its total. The
 * query window only sets up its fields and leaves reading them and opening the report to its base
 * class. The report window builds result_ once in its constructor; the grid, total, printout, CSV
 * and workbook are all made from it, so none of them computes the report again.
 */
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

// ---------------------------------------------------------------- query window

TfPrekTrukUzkl::TfPrekTrukUzkl(QMdiArea *area, QWidget *parent) : TradeQuery(area, parent) {
    // The dictionary fields get the address of their parameter, while the period has none and so
    // is not bound through this list.
    QVBoxLayout *v = queryFrame("fPrekTrukUzkl", QString::fromUtf8(kShortagesCaption), kShortagesHelpContext,
                                {{&EditLaikotarpis, "EditLaikotarpis", "Laikotarpis", 0},
                                 {&EditPreke, "EditPreke", "Prekė", kPickGoods, &params_.goods},
                                 {&EditPrekiuGrupe, "EditPrekiuGrupe", "Prekės grupė", kPickGoodsGroups, &params_.group},
                                 {&EditKlientas, "EditKlientas", "Klientas", kPickClients, &params_.client},
                                 {&EditPadalinys, "EditPadalinys", "Padalinys", kPickDepartments, &params_.department}});
    // Enter in "Grupavimas" runs the report.
    lastField(ComboBoxGrupavimas = groupingCombo(shortagesGroupings(), &params_.grouping));
    RadioGroupForma = formRadioGroup(v, &params_.form);
    rememberFoot(v);
    // The request type and class name must match the pair given to registerTradeReport at the end.
    opens<ShortagesRequest>(kShortagesReportClass);
}

// ---------------------------------------------------------------- report window

TfPrekTrukAtask::TfPrekTrukAtask(const ShortagesParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent) {
    // Left and right label columns, bound to strings of result_ that are still empty here and are
    // filled by the build below.
    const ResultHead h = resultHead("fPrekTrukAtask",
                                    {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                                     {&LabelKlientas, "LabelKlientas", &result_.labelKlientas},
                                     {&LabelPadalinys, "LabelPadalinys", &result_.labelPadalinys}},
                                    {{&LabelPreke, "LabelPreke", &result_.labelPreke},
                                     {&LabelGrupe, "LabelGrupe", &result_.labelGrupe}});
    printout("PrekTrukumai", [this](core::TextListPrinter &p) { printShortages(p, result_); });
    workbook = [this] { return ExportShortagesToExcel(result_); };
    // The button drops the text that SpeedButton3Click returns; it is there for direct callers.
    outputButtons(h, {{&sbXLS, "sbXLS"},
                      {&SpeedButton3, "SpeedButton3", [this] { SpeedButton3Click(); }, Output::Csv}});
    AtaskGrid = resultGrid(h.column,
                           rowsModel(result_.rows, "...###", shortagesTitles(),
                                     [this](const ShortageRow &row, int column) {
                                         // The grid shows the cells without surrounding spaces,
                                         // whereas printShortages uses the same cells untrimmed.
                                         return shortagesCell(result_, row, column).trimmed();
                                     }),
                           "AtaskGrid", {65, 270, 30, 78, 78, 78});
    // Creates Edit1, so it has to come before showBuilt, whose last function writes the total into
    // it.
    totalsRow(h.column, {{&Edit1, "Edit1"}});
    // The total is taken in a separate function after the build, because result_ holds no figures
    // until then. params is held by reference and so is usable only during the constructor.
    showBuilt(700, 460, [&](core::WorkProgress &progress) { result_ = BuildShortages(params, &progress); },
              result_.caption, [this] { Edit1->setText(shortagesTotal(result_).trimmed()); });
}

TfPrekTrukAtask::~TfPrekTrukAtask() = default;

QString TfPrekTrukAtask::SpeedButton3Click() {
    // The whole CSV text is made from result_ before WriteReportCsv is entered, with the company
    // heading and today's date as they are at the click and not at the time of the build.
    return WriteReportCsv(QStringLiteral("PrekTrukumai"), QString::fromLatin1(kShortagesCsvName),
                          shortagesCsv(result_, core::companyHeadingLine(), core::systemDateText(core::today())),
                          chooseFolder);
}

void printShortages(core::TextListPrinter &printer, const ShortagesResult &r) {
    const QString today = core::systemDateText(core::today());
    // Must be set before begin(), which starts the first page. It holds references to today and r,
    // so it is good only until this function returns.
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 50, &r.labelLaikotarpis);
        core::printHeadLines(p, {{{140, r.labelPreke}},
                                 {{0, r.labelPadalinys}, {140, r.labelGrupe}},
                                 {{0, r.labelKlientas}, {140, today}}});
        // Five inner positions divide the six columns. The cells printed below use 0 and the same
        // positions, except the unit, which starts at 105 instead of 100; a moved column needs
        // both lists changed.
        core::printColumnTitles(p, 190, {20, 100, 115, 140, 165},
                                {{5, "Kodas"}, {50, "Pavadinimas"}, {102, "M.vnt."}, {122, "Kiekis"}, {150, "Kaina"}, {173, "Suma"}});
    };
    if (!printer.begin(20)) return;
    // Goes through the rows by number and fetches each cell on demand. With no rows it prints
    // nothing, and the total line still follows.
    core::printRows(printer, int(r.rows.size()), {0, 20, 105, 115, 140, 165},
                    [&](int row, int c) { return shortagesCell(r, r.rows[size_t(row)], c); });
    // Reserves room for the blank line and the total together, so that a page change can't come
    // between them.
    printer.ensureRoom(3);
    printer.skipLines(1);
    printer.text(20, QStringLiteral("Iš viso:"));
    // Position 165 is that of the "Suma" column, which puts the total under the sums it adds up.
    printer.text(165, core::PadNumberLeft(fixedNumber(r.total, 2), 12));
    printer.end();
}

// ---------------------------------------------------------------- registration

void registerShortageWindows(core::FormRegistry &registry) {
    // Ties both windows to their class names; the report class name is the one the query window
    // passes to opens().
    registerTradeReport<TfPrekTrukUzkl, TfPrekTrukAtask, ShortagesRequest>(registry, kShortagesQueryClass,
                                                                           kShortagesReportClass);
}

}  // namespace trade

/*
 * Asks for a period and goods, group, department and client filters, then shows the consignment
 * rows in a grid and on paper. The edits are bound directly to fields of the shared params_, and
 * the report window builds a ConsignmentResult from the parameters it is given. Grid, printout and
 * workbook read that result, and once it is built its rows are also copied into the window's own
 * work table. The copy must follow the build, and the table's name can be asked for only after it.
 */
#include "reports/ui/consignment_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"

#include <QCheckBox>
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

TfPrekesKonsignUzkl::TfPrekesKonsignUzkl(QMdiArea *area, QWidget *parent) : TradeQuery(area, parent) {
    // Each filter row ends with the parameter field its edit belongs to. The period has none, as
    // it yields more than one value.
    QVBoxLayout *v = queryFrame("fPrekesKonsignUzkl", QString::fromUtf8(kConsignmentCaption), kConsignmentHelpContext,
                                {{&EditLaikotarpis, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0},
                                 {&EditPreke, "EditPreke", "Prekė", kPickGoods, &params_.goods},
                                 {&EditGrupe, "EditGrupe", "Grupė", kPickGoodsGroups, &params_.group},
                                 {&EditPadalinys, "EditPadalinys", "Padalinys", kPickDepartments, &params_.department},
                                 {&EditKlientas, "EditKlientas", "Klientas", kPickClients, &params_.client}});
    rememberFoot(v);
    // Enter in "Klientas" runs the report.
    keys.last = EditKlientas;
    // The name must match the report class registered at the end of the file.
    opens<ConsignmentRequest>(kConsignmentReportClass);
}

// ---------------------------------------------------------------- report window

TfPrekesKonsign::TfPrekesKonsign(const ConsignmentParams &params, QWidget *parent)
    : PrintedResultWindow(true, parent) {
    // The labels receive addresses of strings in result_, whose text exists only after showBuilt
    // has run the build.
    const ResultHead h = resultHead("fPrekesKonsign",
                                    {{&LabelLaikotarpis, "LabelLaikotarpis", &result_.labelLaikotarpis},
                                     {&LabelKlientas, "LabelKlientas", &result_.labelKlientas}},
                                    {{&LabelPreke, "LabelPreke", &result_.labelPreke},
                                     {&LabelGrupe, "LabelGrupe", &result_.labelGrupe}});
    printout("Konsignacija", [this](core::TextListPrinter &p) { printConsignment(p, result_); });
    workbook = [this] { return ExportConsignmentToExcel(result_, core::companySettings().companyTitle); };
    outputButtons(h, {{&sbXLS, "sbXLS"}});
    // The mask, the widths and the cells all count 14 columns, so a column added to one has to be
    // added to the others. The model refers to result_.rows, which the build fills later.
    AtaskGrid = resultGrid(h.column,
                           rowsModel(result_.rows, "#..###########", consignmentTitles(),
                                     [this](const ConsignmentRow &row, int column) {
                                         return consignmentCell(result_, row, column);
                                     }),
                           "AtaskGrid", {50, 180, 40, 60, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70});
    // fillTable is passed as the last step because it copies the rows the build has just produced.
    showBuilt(900, 460, [&](core::WorkProgress &progress) { result_ = BuildConsignment(params, &progress); },
              result_.caption, [this] { fillTable(); });
}

// The window's own table, as the rows were first added (the total row last).
void TfPrekesKonsign::fillTable() {
    table_ = std::make_unique<documents::WorkTable>(core::session().workFolder, QStringLiteral("PrekKonsign"),
                                                    consignmentTableDef());
    QList<QVariantList> rows;
    // The vector's unsigned size is converted for QList, whose sizes are signed.
    rows.reserve(qsizetype(result_.rows.size()));
    for (const ConsignmentRow &row : result_.rows) rows << consignmentTableValues(row);
    table_->replace(rows);
}

// Defined here, where work_table.h is included: unique_ptr needs the complete WorkTable type to
// delete it.
TfPrekesKonsign::~TfPrekesKonsign() = default;

// Requires that fillTable has run; before that table_ is null.
QString TfPrekesKonsign::tableName() const { return table_->name(); }

void printConsignment(core::TextListPrinter &printer, const ConsignmentResult &r) {
    const QString today = core::systemDateText(core::today());
    // The lambda refers to locals of this function, so the printer may call it only until
    // printConsignment returns.
    printer.pageHead = [&](core::TextListPrinter &p) {
        printPageTop(p, r.caption, 60, &r.labelLaikotarpis);
        core::printHeadLines(p, {{}, {{0, r.labelKlientas}, {175, today}}});
        core::printColumnTitles(p, 200, {50, 75, 100, 125, 150, 175},
                                {{5, "Kodas, mvnt, pavadinimas"}, {58, "Kaina"}, {78, "Prad.likutis"}, {105, "Atiduota"},
                                 {130, "Parduota"}, {155, "Grąžinta"}, {182, "Likutis"}});
    };
    // When begin refuses, nothing is printed and end is not called.
    if (!printer.begin(10)) return;
    const double xs[] = {75, 100, 125, 150, 175};
    for (const ConsignmentRow &row : r.rows) {
        // A goods row advances one line and then two, so three lines are reserved to keep both
        // halves on the same page.
        printer.ensureRoom(3);
        // A row whose prkodas is zero skips this first line and prints only its name and the
        // second line of figures.
        if (row.prkodas) {
            printer.text(5, core::PadNumberLeft(consignmentCell(r, row, 0), 12));
            printer.text(30, row.mvnt);
            printer.text(50, core::PadNumberLeft(row.kaina, 12));
            // The even cells 4 to 12 go on this line and the odd cells 5 to 13 on the next, in the
            // same places: for i = 2, cell 8 is printed at 125 with cell 9 below it.
            for (int i = 0; i < 5; ++i) printer.text(xs[i], core::PadNumberLeft(consignmentCell(r, row, 4 + 2 * i), 12));
            printer.skipLines(1);
        }
        printer.text(0, row.pavad);
        for (int i = 0; i < 5; ++i) printer.text(xs[i], core::PadNumberLeft(consignmentCell(r, row, 5 + 2 * i), 12));
        printer.skipLines(2);
    }
    printer.end();
}

// ---------------------------------------------------------------- registration

void registerConsignmentWindows(core::FormRegistry &registry) {
    // The request type is the one the query window opens with, so the parameters arrive in the
    // form the report window expects.
    registerTradeReport<TfPrekesKonsignUzkl, TfPrekesKonsign, ConsignmentRequest>(registry, kConsignmentQueryClass,
                                                                                  kConsignmentReportClass);
}

}  // namespace trade

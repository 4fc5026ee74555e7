/*
 * Fills the print variables of the stock balance and stock movement reports and registers their
 * containers and variable menus. Kopijuoti receives the report as a PrintSource, puts its labels
 * and totals into numbered header slots and adds one print row per report row, whose slots start
 * at 121. The balance fill also reads sale prices from the goods table, while the movement fill
 * takes its figures from the report alone. Fills and menus meet through the slot numbers, so a
 * number changed in one must change in the other.
 */
#include "stock/reports/report_containers.h"

#include "ddf/names.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "stock/reports/balance_report_model.h"
#include "stock/reports/goods_list_print.h"
#include "stock/reports/grouped_write_off_printouts.h"
#include "stock/reports/lot_balance_outputs.h"
#include "stock/reports/internal_movement_report.h"
#include "stock/reports/purchase_price_balance.h"
#include "stock/reports/movement_report_model.h"
#include "stock/reports/turnover_outputs.h"

namespace stock {

namespace {

// Uses one text for both leading fields of the item. The captions hold Lithuanian letters, so they
// are decoded as UTF-8; reading them as Latin-1 would garble them.
printforms::VariableItem rcVariable(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

}  // namespace

// ---------------------------------------------------------------- type 51

TAtsrgLikContainer::TAtsrgLikContainer() : Container(Kind::Detail) {}

void TAtsrgLikContainer::Kopijuoti(const printforms::PrintSource *source) {
    // Runs before the cast so that a null source, or one of another report type, still leaves the
    // company variables set.
    printforms::SetCompanyVariables(*this);
    const auto *report = dynamic_cast<const StockBalanceReport *>(source);
    if (!report)
        return;
    using Total = StockBalanceReport::Total;
    const QString folder = report->params().dataFolder;
    printforms::VariableFillers fill(folder);
    // Must precede the AddGoodsValues calls below and is paired with the close at the end; the
    // early return above comes before it, so nothing is left open there.
    fill.OpenGoodsVariablesTables();
    setSlot(101, report->caption());
    setSlot(102, report->documentsLabel());
    setSlot(103, report->goodsLabel());
    setSlot(104, report->groupLabel());
    setSlot(105, report->departmentLabel());
    setSlot(106, report->totalText(Total::Purchases));
    setSlot(107, report->totalText(Total::Sales));
    setSlot(108, report->totalText(Total::WriteOffs));
    setSlot(109, report->totalText(Total::Movements));
    setSlot(110, report->totalText(Total::Balance));
    // A separate read-only handle, used for the two sale prices looked up by goods code in the
    // loop.
    db::Table goods(folder, QString::fromLatin1(ddf::prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    const BalanceFormats f = BalanceFormats::of(report->params());
    // The stock at sale prices sums the goods rows once each: the
    // operation and document rows under an item repeat its quantities.
    double t1 = 0, t2 = 0;
    for (size_t i = 0; i < report->rowCount(); ++i) {
        const At600Row r = report->row(i);
        printforms::TEilute &row = rows().AddRow();
        // A row with code 0 belongs to no goods item: it gets its report columns but no goods
        // variables and no values in slots 127 and 128.
        if (r.PrKodas != 0) {
            fill.AddGoodsValues(row, r.PrKodas);
            double v1 = 0, v2 = 0;
            // An item missing from the goods table, or a blank quantity, gives 0 instead of
            // dropping the row. A quantity of 3 at RKaina 2.50 gives v1 = 7.50.
            if (goods.findKey({r.PrKodas})) {
                v1 = r.Kiekis.value_or(0) * goods.field(QString::fromLatin1(ddf::prekes::RKaina)).asFloat();
                v2 = r.Kiekis.value_or(0) * goods.field(QString::fromLatin1(ddf::prekes::KainaSuPVM)).asFloat();
            }
            row.AddValue(127, fixedText(v1, 2));
            row.AddValue(128, fixedText(v2, 2));
            // With an item of quantity 5 at price 10 and document rows of 2 and 3 under it, the
            // rows show 50, 20 and 30 but t1 grows by 50, not 100. The unrounded values are added,
            // so the total can differ slightly from the sum of the printed ones.
            if (r.isItem()) {
                t1 += v1;
                t2 += v2;
            }
        }
        // Column c goes to slot 121 + c, so column 0 is 121 and column 5 is 126. Slots 127 and 128
        // are taken by the sale-price sums, so BcCount may not exceed 6 without renumbering them.
        for (int c = 0; c < BcCount; ++c)
            row.AddValue(121 + c, balanceCell(r, c, BalanceTarget::Print, f).text);
    }
    // These header slots can be set only now, as the sums are complete only after the last row.
    setSlot(129, fixedText(t1, 2));
    setSlot(130, fixedText(t2, 2));
    fill.CloseGoodsVariablesTables();
}

// ---------------------------------------------------------------- type 50

TAtsrgJudContainer::TAtsrgJudContainer() : Container(Kind::Detail) {}

// Works like the balance fill but opens no tables, so its rows carry no goods variables.
void TAtsrgJudContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *report = dynamic_cast<const StockMovementReport *>(source);
    if (!report)
        return;
    setSlot(101, report->caption());
    setSlot(102, report->documentsLabel());
    setSlot(103, report->goodsLabel());
    setSlot(104, report->groupLabel());
    setSlot(105, report->departmentLabel());
    setSlot(106, report->openingLabel());
    setSlot(107, report->totalText(McPradLikutis));
    setSlot(108, report->closingLabel());
    setSlot(109, report->totalText(McGalLikutis));
    // The order differs from the balance report: here write-offs are 111 and sales 113, there
    // sales are 107 and write-offs 108. Slot numbers can't be carried over from one container to
    // the other.
    setSlot(110, report->totalText(McPirkimai));
    setSlot(111, report->totalText(McNurasymai));
    setSlot(112, report->totalText(McVJudejimas));
    setSlot(113, report->totalText(McPardavimai));
    setSlot(114, report->totalText(McPelnas));
    const MovementParams &p = report->params();
    for (size_t i = 0; i < report->rowCount(); ++i) {
        const At601Row r = report->row(i);
        printforms::TEilute &row = rows().AddRow();
        // The menu below names slots 121 to 128, that is columns 0 to 7; a further grid column
        // would need its own menu entry to be offered there.
        for (int c = 0; c < kMovementGridColumns; ++c)
            row.AddValue(121 + c, movementCell(r, c, p.grouping, p.decimals).text);
    }
}

// ---------------------------------------------------------------- registration

void registerStockReportContainers() {
    // The other stock containers are registered from here too, so a single call covers them along
    // with the two types below.
    registerBalanceDocumentsContainer();
    registerPurchasePriceContainer();
    registerMovementContainers();
    registerTurnoverContainer();
    registerWriteOffActContainer();
    registerGoodsListContainer();
    // Registers a factory, not an instance: each call of the lambda makes a new container, so
    // slots and rows of one print don't reach the next.
    printforms::RegisterContainer(kStockBalanceReportType, [] { return std::make_unique<TAtsrgLikContainer>(); });
    printforms::RegisterContainer(kStockMovementReportType, [] { return std::make_unique<TAtsrgJudContainer>(); });

    printforms::VariablesMenus balance;
    // Slots 129 and 130 are header values although their numbers follow the row slots 121 to 128;
    // they hold the totals set after the row loop.
    balance.header = {rcVariable("Ataskaitos pavadinimas", 101), rcVariable("Dokumentai", 102),
                      rcVariable("Prekių intervalas", 103),      rcVariable("Prekių grupės", 104),
                      rcVariable("Padaliniai", 105),             rcVariable("Pirkimai", 106),
                      rcVariable("Pardavimai", 107),             rcVariable("Nurašymai", 108),
                      rcVariable("Vidinis judėjimas", 109),      rcVariable("LIKUTIS, Lt", 110),
                      rcVariable("Suma p.pardavimo kaina", 129), rcVariable("Suma p.pardavimo kaina su PVM", 130)};
    // Inserted after the assignment, which would otherwise replace the group; position 0 puts the
    // company variables ahead of the report's own.
    printforms::InsertSharedGroup(balance.header, 0, printforms::SharedGroup::Company);
    balance.rows = {rcVariable("Prekė, padalinys", 121),        rcVariable("Pavadinimas", 122),
                    rcVariable("M. vnt.", 123),                 rcVariable("Kiekis", 124),
                    rcVariable("Kaina, Lt", 125),               rcVariable("Suma, Lt", 126),
                    rcVariable("Suma p.pardavimo kaina ", 127), rcVariable("Suma p.pardavimo kaina su PVM", 128)};
    // Offers the goods variables that AddGoodsValues fills per row.
    printforms::InsertSharedGroup(balance.rows, 0, printforms::SharedGroup::Goods);
    printforms::RegisterVariablesMenus(kStockBalanceReportType, balance);

    printforms::VariablesMenus movement;
    movement.header = {rcVariable("Ataskaitos pavadinimas", 101),
                       rcVariable("Dokumentai", 102),
                       rcVariable("Prekių intervalas", 103),
                       rcVariable("Prekių grupės", 104),
                       rcVariable("Padaliniai", 105),
                       rcVariable("Laikotarpio pradžios data", 106),
                       rcVariable("Likutis laikotarpio pradžiai, Lt", 107),
                       rcVariable("Laikotarpio pabaigos data", 108),
                       rcVariable("Likutis laikotarpio pabaigai, Lt", 109),
                       rcVariable("Pirkimai", 110),
                       rcVariable("Nurašymai", 111),
                       rcVariable("Vidinis judėjimas", 112),
                       rcVariable("Pardavimai", 113),
                       rcVariable("Pardavimų pelnas", 114)};
    printforms::InsertSharedGroup(movement.header, 0, printforms::SharedGroup::Company);
    // No goods group is added to these rows, because the movement container fills no goods
    // variables and such entries would print without a value.
    movement.rows = {rcVariable("Kodas, pavadinimas, m.vnt.", 121), rcVariable("Pr. lik/Kiekis", 122),
                     rcVariable("Pirkta/Kaina", 123),                rcVariable("Parduota/Suma", 124),
                     rcVariable("Nurašyta", 125),                    rcVariable("Vid. judėjimas", 126),
                     rcVariable("Pelnas, Lt", 127),                  rcVariable("Gal. likutis", 128)};
    printforms::RegisterVariablesMenus(kStockMovementReportType, movement);
}

}  // namespace stock

/*
 * Copies finished report results into the numbered slots that a printed form reads, and registers
 * the two forms with their variables menus. Each Kopijuoti fills the company slots, checks that
 * the source is its own result type, then adds a printed row for each result row and sets the
 * header slots. The slot numbers there and in registerProfitContainers have to agree, as a menu
 * entry carries just a caption and a number.
 */
#include "reports/trade/profit_container.h"

#include "core/company_settings.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/sales_analysis.h"
#include "reports/trade/sales_profit.h"

namespace trade {

namespace {

printforms::VariableItem ppVariable(const QString &caption, int slot) {
    return printforms::VariableItem{caption, caption, slot};
}

}  // namespace

TPardPelnasContainer::TPardPelnasContainer() : Container(Kind::Detail) {}

void TPardPelnasContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *r = dynamic_cast<const SalesProfitResult *>(source);
    if (!r) return;
    printforms::VariableFillers fill(r->dataFolder);
    // The goods variables need these tables open until the last row is done; they are closed after
    // the loop.
    fill.OpenGoodsVariablesTables();
    db::Table goods(r->dataFolder, QLatin1String(ddf::prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    const int weightDecimals = core::companySettings().company.Svoris_Decm;
    double litres = 0;
    for (const ProfitRow &row : r->rows) {
        printforms::TEilute &e = rows().AddRow();
        // Goods variables only where column 0 holds a goods code (goods
        // headings, item lines, the headings of the grouping by goods), never
        // a client's or a group's code.
        if (row.goodsCode) fill.AddGoodsValues(e, *row.goodsCode);
        // Code and name go to 79 and 78; the other columns follow as 79 + c, so the quantity,
        // column 2, lands in 81 and the buyer, column 8, in 87.
        e.AddValue(79, profitCell(*r, row, 0).trimmed());
        e.AddValue(78, profitCell(*r, row, 1).trimmed());
        for (int c = 2; c <= 8; ++c) e.AddValue(79 + c, profitCell(*r, row, c).trimmed());
        // findKey moves goods to the record, so MaxKiekis is read only after it succeeds. A
        // quantity of 10 with MaxKiekis 0.5 gives 5, printed with the weight decimals; a row
        // without a code, a quantity or a goods record gets no product.
        if (row.goodsCode && row.quantity && goods.findKey({*row.goodsCode})) {
            const double product = *row.quantity * goods.field(QLatin1String(ddf::prekes::MaxKiekis)).asFloat();
            e.AddValue(101, fixedNumber(product, weightDecimals));
            // The sum takes the unrounded product, so it can differ in the last digit from the sum
            // of the printed values.
            litres += product;
        }
        // The total row is known only by its text in column 1. It gets the sum of the rows before
        // it, so it must come after them.
        if (profitCell(*r, row, 1).trimmed() == QStringLiteral("Iš viso:"))
            e.AddValue(101, fixedNumber(litres, weightDecimals));
    }
    fill.CloseGoodsVariablesTables();
    setSlot(104, r->caption);
    setSlot(18, r->labelKlientas);
    setSlot(105, r->labelLaikotarpis);
    setSlot(106, r->labelPadalinys);
}

TPardAnalizContainer::TPardAnalizContainer() : Container(Kind::Detail) {}

void TPardAnalizContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *r = dynamic_cast<const AnalysisResult *>(source);
    if (!r) return;
    const int columns = r->headings.size();
    for (const AnalysisRow &row : r->rows) {
        printforms::TEilute &e = rows().AddRow();
        for (int c = 0; c < columns; ++c) e.AddValue(81 + c, analysisCell(*r, row, c).trimmed());
    }
    setSlot(22, r->caption);
    setSlot(1, r->labelLaikotarpis);
    setSlot(18, r->labelKlientas);
    setSlot(19, r->labelPadalinys);
    setSlot(20, r->labelAgentas);
    setSlot(21, r->labelVairuot);
    // The column headings from the first period column on, the total's last.
    for (int c = 2; c < columns && c + 29 <= 61; ++c) setSlot(c + 29, r->headings.value(c).trimmed());
}

void registerProfitContainers() {
    printforms::RegisterContainer(kSalesProfitFormType, [] { return std::make_unique<TPardPelnasContainer>(); });
    printforms::VariablesMenus profit;
    profit.header = {ppVariable(QStringLiteral("Ataskaitos pavadinimas"), 104),
                     ppVariable(QStringLiteral("Klientas"), 18),
                     ppVariable(QStringLiteral("Laikotarpis"), 105),
                     ppVariable(QStringLiteral("Padalinys"), 106)};
    // Inserted at position 0 after the list is assigned, so the shared company entries come first.
    printforms::InsertSharedGroup(profit.header, 0, printforms::SharedGroup::Company);
    profit.rows = {ppVariable(QStringLiteral("Kodas"), 79),
                   ppVariable(QStringLiteral("Pavadinimas"), 78),
                   ppVariable(QStringLiteral("Kiekis"), 81),
                   ppVariable(QStringLiteral("Pardavimo kaina"), 82),
                   ppVariable(QStringLiteral("Pardavimo suma"), 83),
                   ppVariable(QStringLiteral("Savikaina"), 84),
                   ppVariable(QStringLiteral("Savikainos suma"), 85),
                   ppVariable(QStringLiteral("Pelnas/nuostolis"), 86),
                   ppVariable(QStringLiteral("Pirkėjas"), 87),
                   ppVariable(QStringLiteral("Litražas (Kiekis*Litražas)"), 101)};
    printforms::InsertSharedGroup(profit.rows, 0, printforms::SharedGroup::Goods);
    printforms::RegisterVariablesMenus(kSalesProfitFormType, profit);

    printforms::RegisterContainer(kAnalysisFormType, [] { return std::make_unique<TPardAnalizContainer>(); });
    printforms::VariablesMenus analysis;
    analysis.header = {ppVariable(QStringLiteral("Ataskaitos pavadinimas"), 22),
                       ppVariable(QStringLiteral("Laikotarpis"), 1),
                       ppVariable(QStringLiteral("Klientas"), 18),
                       ppVariable(QStringLiteral("Padalinys"), 19),
                       ppVariable(QStringLiteral("Agentas"), 20),
                       ppVariable(QStringLiteral("Vairuotojas"), 21)};
    for (int i = 1; i <= 31; ++i) analysis.header << ppVariable(QStringLiteral("Stulpelis%1").arg(i), 30 + i);
    printforms::InsertSharedGroup(analysis.header, 0, printforms::SharedGroup::Company);
    analysis.rows = {ppVariable(QStringLiteral("Kodas"), 81), ppVariable(QStringLiteral("Pavadinimas"), 82)};
    // Stulpelis1 is 83 here and 31 in the header, and both stand for result column 2.
    for (int i = 1; i <= 32; ++i) analysis.rows << ppVariable(QStringLiteral("Stulpelis%1").arg(i), 82 + i);
    printforms::RegisterVariablesMenus(kAnalysisFormType, analysis);
}

}  // namespace trade

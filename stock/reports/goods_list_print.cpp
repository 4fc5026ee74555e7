/*
 * Turns a finished stock report into the numbered slots of a print form: single values go to
 * header slots and report lines become table rows. Filling starts in Kopijuoti, which chooses its
 * path by the runtime type of the source and hands the rows to one of two copying methods. Those
 * two share their main row slots, so the same form layout can print either report. The
 * registration function ties the container to its type number and offers slots in the variable
 * menus, so a slot number has to agree in both places.
 */
#include "stock/reports/goods_list_print.h"

#include "documents/currency_words.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "stock/reports/goods_list.h"
#include "stock/reports/realisation_prices.h"
#include "stock/reports/stock_report_common.h"

namespace stock {

namespace {

printforms::VariableItem gpVariable(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

// The total in words, in the base currency's words.
QString gpWords(const QString &folder, double amount) {
    return documents::AmountWords(documents::CurrencyWordsOf(folder, 0), amount);
}

// An absent value leaves its slot unset, which keeps an empty cell apart from a true zero; the
// zero is still written as a number.
void gpAdd(printforms::TEilute &row, int slot, const std::optional<double> &v, int decimals) {
    if (v)
        row.AddValue(slot, fixedText(*v, decimals));
}

}  // namespace

TUzsakPrekContainer::TUzsakPrekContainer() : Container(Kind::Detail) {}

// Company slots need no source and are set first. dynamic_cast gives null for a null source as
// well as for a foreign type, and a source whose inner pointer is null fails the same test, so in
// those cases nothing more is written.
void TUzsakPrekContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    if (const auto *list = dynamic_cast<const GoodsListPrint *>(source); list && list->list) {
        KopijuotiPrekes(*list);
        // The keys are slot numbers, so whoever fills the hash decides which criteria appear.
        // QHash has no fixed order, which does not matter here as a key occurs once.
        for (auto it = list->labels.cbegin(); it != list->labels.cend(); ++it)
            setSlot(it.key(), it.value());
        const GoodsList &l = *list->list;
        const GoodsListDecimals &d = l.decimals();
        const GoodsListSums &t = l.totals();
        setSlot(23, fixedText(t.quantity, d.quantity));
        setSlot(24, fixedText(t.gross, 2));
        setSlot(25, gpWords(l.dataFolder(), t.gross));
        setSlot(26, fixedText(t.net, 2));
        setSlot(27, fixedText(t.vat, 2));
        setSlot(30, fixedText(t.physical, d.quantity));
        setSlot(102, fixedText(t.netWeight, d.weight));
        setSlot(103, fixedText(t.grossWeight, d.weight));
        setSlot(104, list->caption);
        setSlot(119, fixedText(t.litres, d.weight));
    } else if (const auto *prices = dynamic_cast<const RealisationPrint *>(source); prices && prices->report) {
        const RealisationPrices &r = *prices->report;
        const int qd = r.params().decimals.quantity;
        setSlot(1, r.LabelLaikotarpis);
        setSlot(108, r.LabelPreke);
        setSlot(109, r.LabelGrupe);
        setSlot(110, r.LabelKlientas);
        setSlot(23, fixedText(r.totalQuantity, qd));
        // The report keeps net and VAT apart, so gross is summed once and used for both the figure
        // and the words: 100.00 net and 21.00 VAT give 121.00 in each.
        const double gross = r.totalNet + r.totalVat;
        setSlot(24, fixedText(gross, 2));
        setSlot(25, gpWords(r.params().dataFolder, gross));
        setSlot(26, fixedText(r.totalNet, 2));
        setSlot(27, fixedText(r.totalVat, 2));
        setSlot(104, RealisationPrices::caption());
        KopijuotiPrekes2(r);
    }
}

// Antraste decides how a row is identified. Kind 1 is a goods row, filled from its code; other
// kinds write their code and name straight into slots 40 and 41, and kind 2 adds client values
// when its code is a number.
void TUzsakPrekContainer::KopijuotiPrekes(const GoodsListPrint &source) {
    const GoodsList &list = *source.list;
    const GoodsListDecimals &d = list.decimals();
    const TPrekiuSarasoParametrai &p = list.params();
    // Purchases and purchase orders print their prices as bought.
    const bool bought = p.kind == GoodsListKind::Purchases || (p.kind == GoodsListKind::Orders && p.ordersSide == 1);
    // Both the net and the VAT-inclusive price use this count. With 4 decimals for purchases and 2
    // for sales, 1.2345 keeps its four digits on a purchase list.
    const int pd = bought ? d.purchasePrice : d.salePrice;
    printforms::VariableFillers fill(list.dataFolder());
    fill.OpenClientVariablesTable();
    fill.OpenGoodsVariablesTables();
    for (const GoodsListRow &r : list.rows()) {
        // The total rows reach the header, not the rows.
        if (r.Antraste == 10)
            continue;
        printforms::TEilute &row = rows().AddRow();
        bool whole = false;
        // toInt gives 0 and a false flag for text, an empty code or a number beyond int, so the
        // flag decides below and not the value. A goods row without a whole number passes kNoCode.
        const int code = r.Kodas.trimmed().toInt(&whole);
        if (r.Antraste == 1) {
            fill.AddGoodsValues(row, whole ? code : printforms::kNoCode);
        } else {
            row.AddValue(40, r.Kodas);
            row.AddValue(41, r.Pavadinimas);
            if (r.Antraste == 2 && whole)
                fill.AddSecondClientValues(row, code);
        }
        gpAdd(row, 60, r.Kiekis, d.quantity);
        // Litres accompany a quantity; without one slot 101 stays empty even if Litrazas holds a
        // value.
        if (r.Kiekis)
            gpAdd(row, 101, r.Litrazas, d.weight);
        gpAdd(row, 61, r.KainaBePVM, pd);
        gpAdd(row, 66, r.KainaSuPVM, pd);
        gpAdd(row, 62, r.SumaBePVM, 2);
        gpAdd(row, 64, r.SumaSuPVM, 2);
        gpAdd(row, 65, r.PVMSuma, 2);
        gpAdd(row, 58, r.SvorisNetto, d.weight);
        gpAdd(row, 59, r.SvorisBrutto, d.weight);
        gpAdd(row, 67, r.Fkiekis, d.quantity);
        row.AddValue(68, r.Tekstas);
    }
    fill.CloseGoodsVariablesTables();
    fill.CloseClientVariablesTable();
}

// There are no row kinds or client values here, so the goods tables alone are opened. A row
// without Prkodas skips the goods values and gets an empty code, but still prints its name and
// amounts.
void TUzsakPrekContainer::KopijuotiPrekes2(const RealisationPrices &report) {
    const ReportDecimals &d = report.params().decimals;
    printforms::VariableFillers fill(report.params().dataFolder);
    fill.OpenGoodsVariablesTables();
    for (const RealisationRow &r : report.rows()) {
        printforms::TEilute &row = rows().AddRow();
        if (r.Prkodas)
            fill.AddGoodsValues(row, int(*r.Prkodas));
        row.AddValue(40, r.Prkodas ? QString::number(*r.Prkodas) : QString());
        row.AddValue(41, r.Pavad);
        gpAdd(row, 60, r.Kiekis, d.quantity);
        gpAdd(row, 61, r.Kaina, d.salePrice);
        gpAdd(row, 62, r.PrSuma, 2);
        gpAdd(row, 64, r.Suma, 2);
        gpAdd(row, 65, r.PVMSuma, 2);
    }
    fill.CloseGoodsVariablesTables();
}

void registerGoodsListContainer() {
    printforms::RegisterContainer(kGoodsListPrintType, [] { return std::make_unique<TUzsakPrekContainer>(); });
    printforms::VariablesMenus menus;
    // These numbers must match the slots written by Kopijuoti and the row methods: 23 is offered
    // here and set there as the total quantity.
    menus.header = {gpVariable("Laikotarpis", 1),
                    gpVariable("Prekė", 108),
                    gpVariable("Prekių grupė", 109),
                    gpVariable("Klientas", 110),
                    gpVariable("Klientų kategorija", 111),
                    gpVariable("Užsakymo rūšis", 112),
                    gpVariable("Asmuo", 113),
                    gpVariable("Padalinys", 106),
                    gpVariable("Vairuotojas", 107),
                    gpVariable("Kliento padalinys", 105),
                    gpVariable("Užsakymai", 114),
                    gpVariable("Forma", 115),
                    gpVariable("Bendras kiekis", 23),
                    gpVariable("Bendra suma", 24),
                    gpVariable("Bendra suma žodžiais", 25),
                    gpVariable("Bendra suma be PVM", 26),
                    gpVariable("Bendra PVM suma", 27),
                    gpVariable("Bendras fizinis kiekis", 30),
                    gpVariable("Bendras litražas", 119),
                    gpVariable("Iš viso svoris netto", 102),
                    gpVariable("Iš viso svoris brutto", 103),
                    gpVariable("Ataskaitos pavadinimas", 104),
                    gpVariable("Vadybininkas", 116),
                    gpVariable("Maršrutas", 117),
                    gpVariable("Artikulas", 118)};
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Company);
    menus.rows = {gpVariable("Kiekis", 60),         gpVariable("Kaina", 61),       gpVariable("Kaina su PVM", 66),
                  gpVariable("Suma be PVM", 62),    gpVariable("Bendra suma", 64), gpVariable("PVM suma", 65),
                  gpVariable("Fizinis kiekis", 67), gpVariable("Tekstas", 68),
                  gpVariable("Litražas (Kiekis*Litražas)", 101)};
    printforms::InsertSharedGroup(menus.rows, 0, printforms::SharedGroup::Goods);
    // Goods went in at position 0, so an index equal to that group's size puts the second buyer
    // directly behind it and before the list's own items. With 12 goods items the index is 12. The
    // goods group therefore has to be inserted first.
    printforms::InsertSharedGroup(menus.rows,
                                  int(printforms::SharedVariablesMenu(printforms::SharedGroup::Goods).items.size()),
                                  printforms::SharedGroup::SecondBuyer);
    printforms::RegisterVariablesMenus(kGoodsListPrintType, menus);
}

}  // namespace stock

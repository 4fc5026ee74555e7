// The goods lists and the realisation prices over a fixed mix of documents
// (five buyers, four goods, three VAT codes, returns, lines with their own
// department, amounts in currency, purchases with costs, orders): every
// row of every form under the groupings that matter, recorded once and
// compared cell by cell, so that a faster reading of the rows changes none.
#include "stock/reports/report_fixture.h"

#include "core/rounding.h"
#include "stock/reports/goods_list.h"
#include "stock/reports/realisation_prices.h"
#include "support/golden.h"

#include <gtest/gtest.h>

namespace {

using stock::GoodsListKind;

// Every value comes from the fixed seed or a literal, so two runs store the same rows. The
// recorded lists therefore change only when the documents set up here or the code that reads them
// change.
class GoodsListMixTest : public reporttest::ReportCompany {
protected:
    // All the loops draw from one stream, so each next() call is part of the recorded data.
    // Adding, dropping or moving one shifts every later value, down to the orders, and both
    // recorded files must then be made anew.
    void SetUp() override {
        ReportCompany::SetUp();
        // Codes 1 and 3 hold their rate in PVMPr1 and code 2 in PVMPr2. The sales lines follow
        // that split: VAT is added to the amount for 1 and 3 and contained in it for 2.
        put(ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21}});
        put(ddf::pvm::table_, {{"PVMKod", 2}, {"PVMPr2", 21}});
        put(ddf::pvm::table_, {{"PVMKod", 3}, {"PVMPr1", 9}});
        put(ddf::pirktiekkat::table_, {{"Kodas", 3}, {"Pavadinimas", "Didmena"}});
        put(ddf::pirktiekkat::table_, {{"Kodas", 4}, {"Pavadinimas", "Mažmena"}});
        put(ddf::prekes::table_, {{"PrKodas", 13}, {"PrPav", "Vinys"}, {"Vienet", "kg"}, {"LNr", 6}, {"Svoris", 1.5},
                                  {"SvorisBrutto", 1.6}, {"MaxKiekis", 2}});
        const char *names[] = {"UAB Pirkėjas", "Ūkis", "AB Trečias", "Ketvirtas", "Penktas"};
        // Buyers 601 to 605 take the categories 3, 4, 3, 4, 3, so a grouping by category gathers
        // several buyers. Only 602 has a Poztp other than 0.
        for (int c = 0; c < 5; ++c)
            put(ddf::Pirktiek::table_, {{"Tpkodas", 601 + c}, {"TPav", names[c]}, {"PTKat", 3 + c % 2},
                                        {"Poztp", c == 1 ? 7 : 0}});
        // A fixed pseudo-random walk: the same documents every run.
        quint32 seed = 12345;
        // Gives 0 to n - 1, and n must be above 0. The unsigned product wraps at 32 bits by the
        // rules of the language, so the walk is the same on every platform. The first call turns
        // the seed into 3554416254, whose upper half is 54236; with n = 28 that leaves 0, so
        // invoice 1 is dated 2024.02.01.
        const auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % quint32(n));
        };
        const int goods[] = {10, 11, 12, 13};
        const double prices[] = {5.00, 6.05, 1.20, 2.50};
        for (int inv = 1; inv <= 40; ++inv) {
            // Days run from 1 to 28 and are padded to two digits, so every date is valid, falls
            // within the reports' period and sorts correctly as text.
            const QString date = QStringLiteral("2024.02.%1").arg(1 + next(28), 2, 10, QLatin1Char('0'));
            // The two draws are taken in this order, returned first. About one invoice in six is a
            // return and one in five is in currency.
            const bool returned = next(6) == 0, currency = next(5) == 0;
            // Without a currency the three currency fields are null, not 0. The draws inside the
            // braces are evaluated from left to right, so moving PKodas past TpKodas would swap
            // their values.
            put(ddf::pard1::table_,
                {{"FaktNr", inv}, {"FaktD", date}, {"PKodas", 1 + next(2)}, {"TPoz", "T"}, {"MTerm", returned ? "GR" : "30"},
                 {"TpKodas", 601 + next(5)}, {"TPav", "Pirkėjas"}, {"VKodas", currency ? QVariant(2) : QVariant()},
                 {"Vkursas", currency ? QVariant(3.4528) : QVariant()}, {"Vkiekis", currency ? QVariant(1) : QVariant()}});
            const int lines = 1 + next(4);
            for (int l = 1; l <= lines; ++l) {
                const int g = next(4), code = 1 + next(3);
                // The price is the goods' own or that of the next goods in the array, wrapping
                // from the last to the first: 13 sells at 2.50 or 5.00. The same goods thus appear
                // at more than one price.
                const double quantity = 1 + next(9), price = prices[(g + next(2)) % 4];
                const double amount = core::RoundToDecimals(2, quantity * price);
                // About one line in seven has no VAT amount although its code is set. Otherwise an
                // amount of 12.10 gives 2.54 with code 1, 2.10 with code 2 (12.10 * 21 / 121) and
                // 1.09 with code 3.
                const QVariant vat = next(7) == 0 ? QVariant()
                                     : code == 2  ? QVariant(core::RoundToDecimals(2, amount * 21 / 121))
                                                  : QVariant(core::RoundToDecimals(2, amount * (code == 1 ? 0.21 : 0.09)));
                put(ddf::pard2::table_,
                    {{"FaktNr", inv}, {"EilNr", l}, {"PrKodas", goods[g]}, {"FaktD", date}, {"PrKiekis", quantity},
                     {"Kaina", price}, {"PrSuma", amount}, {"PVMsuma", vat}, {"PVM", code}, {"TPoz", "T"},
                     {"PKodas", next(3) == 0 ? QVariant(2) : QVariant()},
                     {"Vkaina", currency ? QVariant(price / 3.4528) : QVariant()},
                     {"Vsuma", currency ? QVariant(amount / 3.4528) : QVariant()}});
            }
        }
        // Purchases go on with the same stream, so a change to the sales loop changes these
        // documents too. Their numbers may repeat those of the sales because they are kept in
        // tables of their own.
        for (int inv = 1; inv <= 20; ++inv) {
            const QString date = QStringLiteral("2024.02.%1").arg(1 + next(28), 2, 10, QLatin1Char('0'));
            const bool returned = next(6) == 0, currency = next(5) == 0;
            put(ddf::pirkim1::table_,
                {{"FaktNr", inv}, {"FaktD", date}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", returned ? "GR" : "30"},
                 {"TpKodas", 601 + next(5)}, {"TPav", "Tiekėjas"}, {"TFaktNr", QStringLiteral("T-%1").arg(inv)},
                 {"VKodas", currency ? QVariant(2) : QVariant()}, {"Vkursas", currency ? QVariant(3.4528) : QVariant()},
                 {"Vkiekis", currency ? QVariant(1) : QVariant()}});
            const int lines = 1 + next(3);
            for (int l = 1; l <= lines; ++l) {
                // Gives 1 or 3, never 2, which is why the VAT below needs only the two rates that
                // are added to the amount.
                const int g = next(4), code = 1 + 2 * next(2);
                // Each goods has one purchase price, half its price in the array. For 11 that is
                // 3.025, so an amount can fall on half a cent, as 3 * 3.025 = 9.075 does, and the
                // rounding matters.
                const double quantity = 1 + next(9), price = prices[g] / 2;
                const double amount = core::RoundToDecimals(2, quantity * price);
                const double costs = next(3) == 0 ? 1.50 : 0;
                // PirkKaina is 0.1 above PrKaina, and PiSuma is 1.50 on about a third of the
                // lines, so a list that took one price for the other would show different figures.
                put(ddf::pirkim2::table_,
                    {{"FaktNr", inv}, {"EilNr", l}, {"PrKodas", goods[g]}, {"FaktD", date}, {"PrKiekis", quantity},
                     {"PrKaina", price}, {"PrSuma", amount}, {"PiSuma", costs}, {"PirkKaina", price + 0.1},
                     {"FizinisKiekis", quantity}, {"PVM", code},
                     {"PVMsuma", core::RoundToDecimals(2, amount * (code == 1 ? 0.21 : 0.09))}, {"TPoz", "T"},
                     {"Pkodas", next(3) == 0 ? QVariant(2) : QVariant()},
                     {"Vkaina", currency ? QVariant(price / 3.4528) : QVariant()},
                     {"Vsuma", currency ? QVariant(amount / 3.4528) : QVariant()}});
            }
        }
        // Each order has a single version, marked as the last. The dates are the even days from 02
        // to 12, the clients run 602 to 605, then 601 and 602, and the departments alternate
        // between 2 and 1.
        for (int o = 1; o <= 6; ++o) {
            put(ddf::sutart1::table_, {{"PirkPard", 2}, {"Numeris", o}, {"Pakeitimas", 0}, {"Paskutinis", 1},
                                       {"Data", QStringLiteral("2024.02.%1").arg(2 * o, 2, 10, QLatin1Char('0'))},
                                       {"Klientas", 601 + o % 5}, {"Padalinys", 1 + o % 2}});
            for (int l = 1; l <= 3; ++l) {
                const int g = next(4);
                const double quantity = 1 + next(5);
                put(ddf::sutart3::table_, {{"PirkPard", 2}, {"Numeris", o}, {"Pakeitimas", 0}, {"EilNr", l},
                                           {"PrKodas", goods[g]}, {"Kiekis", quantity}, {"Kaina", prices[g]},
                                           {"Suma", quantity * prices[g]}, {"PVMKodas", 1 + next(3)}});
            }
        }
    }

    // An absent value gives an empty cell and a zero gives "0", so the recorded rows keep the two
    // apart. Twelve significant digits drop the noise of binary sums: 0.1 + 0.2 is written as 0.3.
    static QString number(const std::optional<double> &v) { return v ? QString::number(*v, 'g', 12) : QString(); }
};

// Fourteen cases in three forms give 42 blocks, each a "#" heading, the rows and a "=" line of
// totals. The blocks follow the order of the cases, so a new case inserted in the middle moves all
// that come after it.
TEST_F(GoodsListMixTest, EveryListKeepsItsRecordedRows) {
    struct Case {
        GoodsListKind kind;
        const char *grouping;
        bool currency;
        int purchasePrice;
    };
    const Case cases[] = {
        {GoodsListKind::Sales, "", false, 0},          {GoodsListKind::Sales, "Klientas", false, 0},
        {GoodsListKind::Sales, "Grupė", false, 0},     {GoodsListKind::Sales, "PVM kodas", false, 0},
        {GoodsListKind::Sales, "Padalinys", false, 0}, {GoodsListKind::Sales, "", true, 0},
        {GoodsListKind::Purchases, "", false, 0},      {GoodsListKind::Purchases, "Grupė", false, 0},
        {GoodsListKind::Purchases, "", false, 1},      {GoodsListKind::Purchases, "Faktūros numeris", false, 1},
        {GoodsListKind::Purchases, "Klientas", true, 0}, {GoodsListKind::Purchases, "", true, 1},
        {GoodsListKind::Orders, "", false, 0},         {GoodsListKind::Orders, "Klientas", false, 0},
    };
    QStringList out;
    for (const Case &c : cases) {
        for (int form = 0; form < 3; ++form) {
            stock::TPrekiuSarasoParametrai p;
            p.kind = c.kind;
            p.form = form;
            p.periodFrom = QStringLiteral("2024.02.01");
            p.periodTo = QStringLiteral("2024.02.29");
            p.grouping = QString::fromUtf8(c.grouping);
            p.sort = c.kind == GoodsListKind::Orders ? QString() : QStringLiteral("Data");
            p.inCurrency = c.currency;
            p.purchasePrice = c.purchasePrice;
            // A new list is made for every block, so nothing carries over from one to the next.
            // Its rows and totals are read only after Ataskaita() has run.
            stock::GoodsList list(dataFolder(), work_.path(), p, stock::GoodsListDecimals{3, 2, 2, 3});
            list.Ataskaita();
            // Each arg() fills the lowest marker still left in the text, so the calls must keep
            // the order of the markers.
            out << QStringLiteral("# kind %1, grouping '%2', currency %3, price %4, form %5")
                       .arg(int(c.kind))
                       .arg(QString::fromUtf8(c.grouping))
                       .arg(int(c.currency))
                       .arg(c.purchasePrice)
                       .arg(form);
            for (const stock::GoodsListRow &r : list.rows())
                out << QStringList{r.Kodas,          r.Pavadinimas,         r.Vnt,           number(r.Kiekis),
                                   number(r.KainaBePVM), number(r.KainaSuPVM), number(r.SumaBePVM),
                                   number(r.SumaSuPVM),  number(r.PVMSuma),   r.Antraste ? QString::number(*r.Antraste) : QString(),
                                   number(r.SvorisNetto), number(r.SvorisBrutto), number(r.Fkiekis), r.Tekstas,
                                   number(r.Litrazas),   r.Artikulas}
                           .join(u'|');
            const stock::GoodsListSums &t = list.totals();
            out << QStringLiteral("= %1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(t.quantity, 0, 'g', 12)
                       .arg(t.physical, 0, 'g', 12)
                       .arg(t.net, 0, 'g', 12)
                       .arg(t.gross, 0, 'g', 12)
                       .arg(t.vat, 0, 'g', 12)
                       .arg(t.netWeight, 0, 'g', 12)
                       .arg(t.grossWeight, 0, 'g', 12)
                       .arg(t.litres, 0, 'g', 12);
        }
    }
    testsupport::expectMatchesGolden(out.join(u'\n') + u'\n', QStringLiteral("stock/goods_list_mix.txt"));
}

// Five groupings in three forms give 15 blocks. The cells are recorded as the report itself writes
// them, not as raw numbers, and the number of the row's kind stands in front, so renumbering the
// kinds changes the recorded text.
TEST_F(GoodsListMixTest, RealisationPricesKeepTheirRecordedRows) {
    QStringList out;
    for (const char *grouping : {"", "Grupė", "Klientas", "Kliento kategorija", "Padalinys"}) {
        for (int form = 0; form < 3; ++form) {
            stock::RealisationParams p;
            p.dataFolder = dataFolder();
            p.workFolder = work_.path();
            p.periodStart = QStringLiteral("2024.02.01");
            p.periodEnd = QStringLiteral("2024.02.29");
            p.form = form;
            p.grouping = QString::fromUtf8(grouping);
            p.decimals = stock::ReportDecimals{3, 2, 2};
            stock::RealisationPrices r(p);
            r.Calculate();
            out << QStringLiteral("# grouping '%1', form %2").arg(QString::fromUtf8(grouping)).arg(form);
            for (const stock::RealisationRow &row : r.rows())
                out << QString::number(int(row.kind)) + u':' + r.cells(row).join(u'|');
        }
    }
    testsupport::expectMatchesGolden(out.join(u'\n') + u'\n', QStringLiteral("stock/realisation_prices_mix.txt"));
}

}  // namespace

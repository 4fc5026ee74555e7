// A new company database holds the purchase, payment and cash document
// tables with what their list windows show and sort by.
#include "support/table_rows.h"
#include "support/company_fixture.h"

#include <gtest/gtest.h>

namespace {

using DocumentTablesTest = testsupport::CompanyFixture;

TEST_F(DocumentTablesTest, ListsFindTheirColumnsAndOrders) {
    const struct {
        const char *table;
        QStringList columns;  // shown by the list, the document number first
        QStringList orders;   // a click on a column title sorts by these
    } cases[] = {
        {"kasa.db", {"Nr", "Data", "Tpoz", "Tpkodas", "Kam", "Suma"}, {"nr", "Nr", "Data", "Tpoz", "Tpkodas"}},
        {"mok1.db", {"Mnum", "Mdata", "Tpoz", "Tpkodas", "Tpav", "Suma", "MBud", "VKodas", "MatAts"},
         {"mnum", "Mdata", "Tpoz", "Tpkodas"}},
        {"ipl1.db", {"Mnum", "Mdata", "Tpoz", "Tpkodas", "Tpav", "Suma", "MBud", "MatAts"},
         {"mnum", "Mdata", "Tpoz", "Tpkodas"}},
        {"pirknyg1.db", {"Faktnr", "Faktd", "TFaktNr", "Tpoz", "Tpkodas", "Tpav", "Suma", "Mterm", "Rpoz", "BSask"},
         {"Faktnr", "Faktd", "Tpkodas", "Tpoz"}},
        {"pirkim1.db",
         {"Faktnr", "Pknyga", "Faktd", "TFaktNr", "Tpoz", "Tpkodas", "Tpav", "Suma", "bsask", "Mterm", "Pknyg",
          "Rpoz", "Gpoz", "Tipas", "PKodas", "VKodas", "Avans", "SandSuma", "Sutartis", "Matats", "Odata"},
         {"Faktnr", "Pknyga", "Faktd", "Tpkodas", "Tpoz", "Odata"}},
        {"pirkim2.db", {"FaktNr", "EilNr", "PrKodas", "PrSuma", "PiSuma", "PVMsuma", "Istraipsnis"},
         {"Faktnr;EilNr;Prkodas"}},
        // The purchase invoice's costs by account, a return's lot links, the
        // expense items, the prepayment invoices it is made from.
        {"pirkim7.db", {"Faktnr", "Tiekejas", "IslKod", "Pkodas", "Bsask", "Ksask", "Suma", "Otipas"},
         {"Faktnr;Tiekejas;IslKod;Pkodas;Bsask;Ksask"}},
        {"pirkim4.db", {"Faktnr", "Pirknr", "Eilnr", "Prkodas", "Prkiekis", "Prsuma", "Dtipas", "EilNr2", "Pkodas"},
         {"Faktnr;EilNr2;Pirknr;Eilnr;Prkodas;Dtipas"}},
        {"BARAI.DB", {"Kodas", "Pavadinimas"}, {"Kodas"}},
        {"pirkuz1.db", {"Faktnr", "Faktd", "Tpkodas", "Tpav", "Mterm", "Tfaktnr", "Vkodas", "Pkodas", "Vkursas", "Faktn"},
         {"Faktnr", "Tpkodas;Tfaktnr"}},
        {"pirkuz2.db", {"Faktnr", "Prkodas", "Pvm", "Prkaina", "Prsuma", "Vkaina", "Vsuma", "Prkiekis"},
         {"Faktnr;Eilnr"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        db::TableDef def;
        ASSERT_NO_THROW(def = testsupport::OpenedTableDef(dataFolder(), table));
        for (const QString &column : c.columns) EXPECT_GE(def.fieldIndex(column), 0) << column.toStdString();
        for (const QString &order : c.orders)
            EXPECT_NO_THROW(testsupport::SetIndexFields(dataFolder(), table, order)) << order.toStdString();
    }
}

}  // namespace

// The register of acquired goods: March 2024's purchase-book documents in
// the short and the detailed form, returns with the reversed sign, a foreign
// currency converted by its rate (and one whose rate is 0), the supplier's
// identification and the filters, worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "reports/trade/acquired_goods.h"
#include "reports/trade/journal_rows.h"
#include "reports/trade/journal_sql.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using journaltest::JournalCompany;

// Fixture whose seeded purchase book serves both the hand-worked cases and the comparison with the
// join. Each test gets fresh tables from SetUp, changes a copy of the March parameters and passes
// it to build(). A document added or altered in SetUp shifts the expected totals of several cases
// at once.
class AcquiredGoods : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        // The goods are emptied here so that the names in the register come from the rows this
        // file puts, and code 11 below stays without one.
        db::Folder::emptyTable(dataFolder(), QStringLiteral("prekes.db"));
        put("valiuta.db", {{"Kodas", 0}, {"Zenklas", "EUR"}});
        put("valiuta.db", {{"Kodas", 1}, {"Zenklas", "USD"}});
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}});
        client(100, "Tiekėjas A", {{"PVMMokKodas", "LT100"}, {"IKodas", "300"}});
        // This client has no VAT payer code, so its company code 301 identifies it, and its
        // category 4 is what the category filter looks for.
        client(101, "Tiekėjas B", {{"IKodas", "301"}, {"PTKat", 4}});
        client(102, "Tiekėjas C");
        // Poztp 11 keeps this client's documents out of the register, so document 4 must appear in
        // no expected text although its date lies in March.
        client(103, "Savas", {{"Poztp", 11}});
        // The amount includes VAT: 121.00 - 21.00 gives the 100.00 of the short form, in both the
        // currency and the base columns because the currency code is 0.
        purchase(1, "2024.03.05", 100, 121.00, 21.00, "AB1", {{"VSuma", 121.00}, {"VKodas", 0}});
        // PKnyga ties invoice 501 to document 1. Its Tekstas is the last column of the short form,
        // while the detailed form shows the goods name there.
        put("pirkim1.db", {{"FaktNr", 501}, {"PKnyga", 1}, {"Tekstas", "Prekės"}});
        put("pirkim2.db", {{"FaktNr", 501}, {"EilNr", 1}, {"PrKodas", 10}, {"PrSuma", 60.00}, {"VSuma", 60.00},
                           {"PVMsuma", 12.60}});
        // Code 11 is not among the goods, so this line keeps its amounts but gets an empty text.
        // The two lines add up to 100.00 and 12.60 + 8.40 = 21.00, the same as the document's net
        // amount and VAT.
        put("pirkim2.db", {{"FaktNr", 501}, {"EilNr", 2}, {"PrKodas", 11}, {"PrSuma", 40.00}, {"VSuma", 40.00},
                           {"PVMsuma", 8.40}});
        // The VAT in the currency is 42.00 / 0.8 * 1 = 52.50, so the currency amount is 302.50 -
        // 52.50 = 250.00 and the base amount 242.00 - 42.00 = 200.00. No invoice refers to this
        // document, so it has one row in either form.
        purchase(2, "2024.03.10", 101, 242.00, 42.00, "US2",
                 {{"VSuma", 302.50}, {"VKodas", 1}, {"Vkursas", 0.8}, {"Vkiekis", 1}});
        // A return: 60.50 - 10.50 = 50.00, shown as -50.00. No currency code is set, which must
        // read as currency 0 and show EUR.
        put("pirknyg1.db", {{"FaktNr", 3}, {"FaktD", "2024.03.15"}, {"TpKodas", 102}, {"TFaktNr", "GR3"},
                            {"MTerm", "G"}, {"Suma", 60.50}, {"PVMSu", 10.50}, {"VSuma", 60.50}, {"TPoz", "T"}});
        purchase(4, "2024.03.20", 103, 100.00, 21.00, "S4", {{"VSuma", 100.00}});
        // The first day after the period, a check that the upper bound of the dates holds.
        purchase(6, "2024.04.01", 100, 100.00, 21.00, "AB6", {{"VSuma", 100.00}});
        // A currency missing from its dictionary, at a rate of 0.
        purchase(7, "2024.03.28", 101, 12.10, 2.10, "X7",
                 {{"VSuma", 20.00}, {"VKodas", 2}, {"Vkursas", 0}, {"Vkiekis", 1}});
        // Amounts already net of VAT.
        purchase(8, "2024.03.29", 102, 50.00, 10.50, "N8", {{"VSuma", 50.00}, {"IsKur", 1}});
    }
    // The defaults take purchases and returns together in the short form. documents is 0 for
    // purchases, 1 for returns and 2 for both; form is 0 for short and 1 for detailed.
    trade::AcquiredGoodsParams params(int documents = 2, int form = 0) const {
        trade::AcquiredGoodsParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.documents = documents;
        p.form = form;
        return p;
    }
    // Runs the register under a query plan check, so every test that builds through here also
    // fails when a query breaks the plan rules. The check is an EXPECT, so the result still comes
    // back and its rows are compared as well.
    trade::AcquiredGoodsResult build(const trade::AcquiredGoodsParams &p, core::WorkProgress *progress = nullptr) {
        // The checker has to exist before the register is built, because its violations are read
        // straight after the build.
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
        trade::AcquiredGoodsResult r = trade::BuildAcquiredGoodsRegister(p, progress);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        return r;
    }
    // Puts each row on a line of its own with amounts to two decimals, then adds a last line with
    // the four totals. An empty register therefore gives the totals line alone,
    // "0.00|0.00|0.00|0.00".
    static std::string rows(const trade::AcquiredGoodsResult &r) {
        const auto n = [](double v) { return QString::number(v, 'f', 2); };
        QStringList out;
        for (const trade::AcquiredGoodsRow &row : r.rows)
            out << QStringList{row.faktD,      row.faktNr,     row.tpKodas, row.tPav,         n(row.vSuma),
                               n(row.pvmVSuma), row.valiuta, n(row.suma), n(row.pvmSuma), row.tekstas}
                       .join(u'|');
        out << QStringList{n(r.vSuma), n(r.pvmVSuma), n(r.suma), n(r.pvmSuma)}.join(u'|');
        return out.join(u'\n').toStdString();
    }
};


// The register's rows as one statement joining every document to its
// invoices, their lines and the goods gives them: the reference the
// computation's rows are compared with.
trade::AcquiredGoodsResult joinedRegister(const trade::AcquiredGoodsParams &p) {
    using namespace ddf;
    // Values are read by position, so this order must follow the select list below exactly. A
    // column added to one has to be added at the same place in the other.
    enum { cDate, cTFaktNr, cSuma, cVat, cVSuma, cRate, cUnits, cCurrency, cIsKur, cVatPayer, cCompanyCode, cName,
           cTerm, cClient, cSymbol, cCurrencyKnown, cText, cLineInvoice, cLineSuma, cLineVSuma, cLineVat, cGoodsName };
    const QString f = p.dataFolder;
    const db::SqlTable b(f, QLatin1String(pirknyg1::table_), QStringLiteral("pirknyg1"));
    const db::SqlTable c(f, QLatin1String(Pirktiek::table_), QStringLiteral("pirktiek"));
    const db::SqlTable m(f, QLatin1String(Mter::table_), QStringLiteral("mter"));
    const db::SqlTable v(f, QLatin1String(valiuta::table_), QStringLiteral("valiuta"));
    const db::SqlTable h(f, QLatin1String(pirkim1::table_), QStringLiteral("pirkim1"));
    const db::SqlTable l(f, QLatin1String(pirkim2::table_), QStringLiteral("pirkim2"));
    const db::SqlTable g(f, QLatin1String(prekes::table_), QStringLiteral("prekes"));
    const bool detailed = p.form == 1;
    trade::journalsql::Statement st;
    st.select = QStringLiteral(
        "pirknyg1.FaktD, pirknyg1.TFaktNr, pirknyg1.Suma, pirknyg1.PVMSu, pirknyg1.VSuma, pirknyg1.Vkursas, "
        "pirknyg1.Vkiekis, pirknyg1.VKodas, pirknyg1.IsKur, pirktiek.PVMMokKodas, pirktiek.IKodas, pirktiek.TPav, "
        "mter.Tipas, pirknyg1.TpKodas, valiuta.Zenklas, valiuta.Kodas, pirkim1.Tekstas, ");
    // The short form selects five NULLs in place of the line columns, so the positions from
    // cLineInvoice to cGoodsName exist in both forms.
    st.select += detailed ? QStringLiteral("pirkim2.FaktNr, pirkim2.PrSuma, pirkim2.VSuma, pirkim2.PVMsuma, prekes.PrPav")
                          : QStringLiteral("NULL, NULL, NULL, NULL, NULL");
    // Left joins keep a document whose client, term, currency or invoice is not found, with NULLs
    // in the joined columns. An inner join would drop it from the reference.
    const auto join = [](const db::SqlTable &t, const QString &field, const QString &to) {
        return QStringLiteral(" LEFT JOIN ") + t.from() + QStringLiteral(" ON ") + t.where(field, QStringLiteral("="), to);
    };
    st.from = b.from() + join(c, QStringLiteral("Tpkodas"), b.field(QStringLiteral("TpKodas"))) +
              join(m, QStringLiteral("Kodas"), b.field(QStringLiteral("MTerm"))) +
              join(v, QStringLiteral("Kodas"), b.field(QStringLiteral("VKodas"))) +
              join(h, QStringLiteral("PKnyga"), b.field(QStringLiteral("FaktNr")));
    // Lines are joined in the detailed form alone. In the short form they would repeat the
    // document's row for each line: document 1 with its two lines would count 200.00 instead of
    // 100.00.
    if (detailed)
        st.from += join(l, QStringLiteral("FaktNr"), h.field(QStringLiteral("FaktNr"))) +
                   join(g, QStringLiteral("PrKodas"), l.field(QStringLiteral("PrKodas")));
    // A comparison with NULL is not true in SQL, so without the IS NULL branch clients with no
    // Poztp would vanish along with those of 11. TPoz 'T' keeps the confirmed documents.
    st.where = b.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
               QStringLiteral(" AND (pirktiek.Poztp <> 11 OR pirktiek.Poztp IS NULL) AND pirknyg1.TPoz = 'T'");
    // A document without a term has no mter row and so a NULL Tipas; it counts as a purchase,
    // hence the IS NULL branch. The value 2 adds no condition.
    if (p.documents == 0) st.where += QStringLiteral(" AND (mter.Tipas <> 'G' OR mter.Tipas IS NULL)");
    else if (p.documents == 1) st.where += QStringLiteral(" AND mter.Tipas = 'G'");
    st.bind(QStringLiteral("datap"), p.dateFrom);
    st.bind(QStringLiteral("datag"), p.dateTo);
    // The same three filter texts go to the computation under test, so both sides must read lists
    // such as "100;102" alike.
    st.addCondition(QStringLiteral("pirknyg1.TpKodas"), p.client, QString());
    st.addCondition(QStringLiteral("pirknyg1.VKodas"), p.currency, QString());
    st.addCondition(QStringLiteral("pirktiek.PTKat"), p.category, QString());
    // The invoice number comes after the document's date and number, so a document's invoices stay
    // together and in their own order: for document 9, invoice 400 before 530.
    st.order = QStringLiteral("pirknyg1.FaktD, pirknyg1.FaktNr, pirkim1.FaktNr");
    // The goods code settles lines that share a number: invoice 530 has two lines numbered 2, and
    // code 12 goes before 99.
    if (detailed) st.order += QStringLiteral(", pirkim2.EilNr, pirkim2.PrKodas");
    db::Query q(f);
    st.open(q);
    // Returns a null string for a NULL column, since exactRow() tells null from empty.
    const auto text = [&](int col) { return q.value(col).isNull() ? QString() : q.value(col).toString(); };
    trade::AcquiredGoodsResult r;
    for (; !q.eof(); q.next()) {
        const int currency = q.value(cCurrency).toInt();
        const double rate = q.value(cRate).toDouble();
        const int units = q.value(cUnits).toInt();
        // The sign follows the Tipas found in the term dictionary, not the term code written on
        // the document.
        const double sign = text(cTerm).trimmed() == QLatin1String("G") ? -1.0 : 1.0;
        trade::AcquiredGoodsRow row;
        row.faktNr = text(cTFaktNr).trimmed();
        row.faktD = text(cDate);
        row.tpKodas = trade::acquiredGoodsIdentification(text(cVatPayer), text(cCompanyCode), text(cClient));
        row.tPav = text(cName).trimmed();
        // A document with no currency code takes the symbol of currency 0. A code that is set but
        // absent from the dictionary gives "Klaida", as code 2 of document 7 does. The joined key
        // is tested rather than the symbol, so a known currency with a blank symbol stays blank.
        if (q.value(cCurrency).isNull())
            row.valiuta = trade::KeyedNames(f, QLatin1String(valiuta::table_), QStringLiteral("Zenklas"))
                              .find({QVariant(0)})
                              .value_or(QStringLiteral("Klaida"));
        else
            row.valiuta = q.value(cCurrencyKnown).isNull() ? QStringLiteral("Klaida") : text(cSymbol).trimmed();
        // A NULL line invoice means that the document has no invoice or its invoice has no lines.
        // Such a document falls through to the branch below and is shown once with its own
        // amounts.
        if (detailed && !q.value(cLineInvoice).isNull()) {
            row.tekstas = text(cGoodsName).trimmed();
            row.suma = q.value(cLineSuma).toDouble();
            // Line amounts are taken as they stand, with no VAT subtracted. The VAT in the
            // currency is worked out from the line's own VAT: 2.10 at a rate of 0.8 gives 2.625.
            row.vSuma = q.value(cLineVSuma).toDouble();
            row.pvmSuma = q.value(cLineVat).toDouble();
            row.pvmVSuma = trade::acquiredGoodsCurrencyVat(row.pvmSuma, currency, rate, units);
        } else {
            // In the detailed form the text of an invoice without lines is left out, so "Be
            // eilučių" of invoice 600 appears in the short form alone.
            if (!detailed) row.tekstas = text(cText).trimmed();
            const double vat = q.value(cVat).toDouble();
            const double currencyVat = trade::acquiredGoodsCurrencyVat(vat, currency, rate, units);
            // With IsKur 1 the amounts hold no VAT and are kept whole: document 8 stays at 50.00,
            // where subtracting would give 39.50.
            const bool net = q.value(cIsKur).toInt() == 1;
            row.suma = q.value(cSuma).toDouble() - (net ? 0 : vat);
            // The currency amount loses the converted VAT, not the base one. At a rate of 0 the
            // converted VAT is 0, so document 7 keeps its 20.00 here while its base amount falls
            // to 10.00.
            row.vSuma = q.value(cVSuma).toDouble() - (net ? 0 : currencyVat);
            row.pvmSuma = vat;
            row.pvmVSuma = currencyVat;
        }
        // The sign goes on after the net amounts are worked out and before the totals are added,
        // so a return lowers the totals: 420.00 - 50.00 = 370.00.
        row.suma *= sign;
        row.vSuma *= sign;
        row.pvmSuma *= sign;
        row.pvmVSuma *= sign;
        // Totals add the unrounded signed amounts in row order. The comparison is exact, and
        // floating-point sums can depend on the order of adding.
        r.vSuma += row.vSuma;
        r.pvmVSuma += row.pvmVSuma;
        r.suma += row.suma;
        r.pvmSuma += row.pvmSuma;
        r.rows.push_back(row);
    }
    return r;
}

// Every field of a row, a blank text apart from an empty one, the amounts to the last bit.
std::string exactRow(const trade::AcquiredGoodsRow &row) {
    // The brackets make blanks at either end of a text visible in a failure message and keep an
    // empty text apart from a null one.
    const auto t = [](const QString &s) { return s.isNull() ? QStringLiteral("<null>") : u'[' + s + u']'; };
    // Seventeen significant digits are enough to tell any two different doubles apart.
    const auto n = [](double v) { return QString::number(v, 'g', 17); };
    return QStringList{t(row.faktD),  t(row.faktNr),    t(row.tpKodas), t(row.tPav),   n(row.vSuma),  n(row.pvmVSuma),
                       t(row.valiuta), n(row.suma), n(row.pvmSuma), t(row.tekstas)}
        .join(u'|')
        .toStdString();
}

// The identification is the first of VAT payer code, company code and client code that is not
// blank after trimming, so a code of one space is passed over.
TEST(AcquiredGoodsRules, IdentificationAndCurrencyVat) {
    EXPECT_EQ(trade::acquiredGoodsIdentification(" LT1 ", "300", "5"), "LT1");
    EXPECT_EQ(trade::acquiredGoodsIdentification("", "300", "5"), "300");
    EXPECT_EQ(trade::acquiredGoodsIdentification(" ", "", "5"), "5");
    EXPECT_DOUBLE_EQ(trade::acquiredGoodsCurrencyVat(42.00, 1, 0.8, 1), 52.50);
    // The rate is quoted for a number of units, here 10, so the amount is divided by the rate and
    // multiplied by the units.
    EXPECT_DOUBLE_EQ(trade::acquiredGoodsCurrencyVat(42.00, 1, 3.4528, 10), 42.00 / 3.4528 * 10);
    // Currency 0 is the base currency: the amount comes back unchanged and the rate of 0.8 is
    // ignored.
    EXPECT_DOUBLE_EQ(trade::acquiredGoodsCurrencyVat(42.00, 0, 0.8, 1), 42.00);
    // A rate of 0 must yield 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(trade::acquiredGoodsCurrencyVat(42.00, 1, 0, 1), 0.0);
}

TEST_F(AcquiredGoods, FormsDocumentsAndFilters) {
    // set changes the default parameters and expected is the whole text of rows(), so a surplus
    // row or a wrong total fails the case too.
    struct Case {
        const char *name;
        std::function<void(trade::AcquiredGoodsParams &)> set;
        const char *expected;
    };
    // The first total of the short form is 100.00 + 250.00 - 50.00 + 20.00 + 50.00 = 370.00, and
    // its VAT is 21.00 + 52.50 - 10.50 + 0.00 + 10.50 = 73.50.
    const Case cases[] = {
        {"short, all documents: the return reversed, the totals net of it", [](trade::AcquiredGoodsParams &) {},
         "2024.03.05|AB1|LT100|Tiekėjas A|100.00|21.00|EUR|100.00|21.00|Prekės\n"
         "2024.03.10|US2|301|Tiekėjas B|250.00|52.50|USD|200.00|42.00|\n"
         "2024.03.15|GR3|102|Tiekėjas C|-50.00|-10.50|EUR|-50.00|-10.50|\n"
         "2024.03.28|X7|301|Tiekėjas B|20.00|0.00|Klaida|10.00|2.10|\n"
         "2024.03.29|N8|102|Tiekėjas C|50.00|10.50|EUR|50.00|10.50|\n"
         "370.00|73.50|310.00|65.10"},
        {"purchases leave the return out", [](trade::AcquiredGoodsParams &p) { p.documents = 0; },
         "2024.03.05|AB1|LT100|Tiekėjas A|100.00|21.00|EUR|100.00|21.00|Prekės\n"
         "2024.03.10|US2|301|Tiekėjas B|250.00|52.50|USD|200.00|42.00|\n"
         "2024.03.28|X7|301|Tiekėjas B|20.00|0.00|Klaida|10.00|2.10|\n"
         "2024.03.29|N8|102|Tiekėjas C|50.00|10.50|EUR|50.00|10.50|\n"
         "420.00|84.00|360.00|75.60"},
        {"returns only", [](trade::AcquiredGoodsParams &p) { p.documents = 1; },
         "2024.03.15|GR3|102|Tiekėjas C|-50.00|-10.50|EUR|-50.00|-10.50|\n-50.00|-10.50|-50.00|-10.50"},
        {"detailed: a row a goods line, a missing item without comment",
         [](trade::AcquiredGoodsParams &p) {
             p.form = 1;
             // The range leaves out client 102. Its return of -50.00 and purchase of 50.00 cancel
             // each other, which is why the totals equal those of the short form with all
             // documents.
             p.client = QStringLiteral("100-101");
         },
         "2024.03.05|AB1|LT100|Tiekėjas A|60.00|12.60|EUR|60.00|12.60|Varžtas\n"
         "2024.03.05|AB1|LT100|Tiekėjas A|40.00|8.40|EUR|40.00|8.40|\n"
         "2024.03.10|US2|301|Tiekėjas B|250.00|52.50|USD|200.00|42.00|\n"
         "2024.03.28|X7|301|Tiekėjas B|20.00|0.00|Klaida|10.00|2.10|\n"
         "370.00|73.50|310.00|65.10"},
        {"a currency list", [](trade::AcquiredGoodsParams &p) { p.currency = QStringLiteral("1"); },
         "2024.03.10|US2|301|Tiekėjas B|250.00|52.50|USD|200.00|42.00|\n250.00|52.50|200.00|42.00"},
        {"a client category list", [](trade::AcquiredGoodsParams &p) { p.category = QStringLiteral("4;9"); },
         "2024.03.10|US2|301|Tiekėjas B|250.00|52.50|USD|200.00|42.00|\n"
         "2024.03.28|X7|301|Tiekėjas B|20.00|0.00|Klaida|10.00|2.10|\n270.00|52.50|210.00|44.10"},
        {"an empty period", [](trade::AcquiredGoodsParams &p) { p.dateFrom = p.dateTo = QStringLiteral("2023.01.01"); },
         "0.00|0.00|0.00|0.00"},
    };
    for (const Case &c : cases) {
        // Parameters start afresh for each case, so no filter carries over into the next.
        trade::AcquiredGoodsParams p = params();
        c.set(p);
        const trade::AcquiredGoodsResult r = build(p);
        EXPECT_EQ(rows(r), c.expected) << c.name;
        EXPECT_FALSE(r.cancelled);
    }
}

// The rows read as documents, then their invoices' lines walked in their own
// order and put back under each document, are the rows one join gives: the
// invoice numbers run against the dates, a day holds several documents, a
// document two invoices, lines with blanks and goods missing or nameless,
// documents left out by state, client, period or filter, both forms.
TEST_F(AcquiredGoods, RowsAsOneJoinGivesThem) {
    // One name made of blanks and one padded with them: both must come out trimmed, and the first
    // leaves an empty text on a line whose goods do exist.
    put("prekes.db", {{"PrKodas", 12}, {"PrPav", "  "}});
    put("prekes.db", {{"PrKodas", 13}, {"PrPav", " Veržlė "}});
    // Three documents of 2024.03.12, their invoices numbered against their order.
    purchase(9, "2024.03.12", 100, 50.00, 8.00, "D9", {{"VSuma", 50.00}});
    // Invoice 530 is put in before 400, yet the lines of 400 must come first under document 9.
    put("pirkim1.db", {{"FaktNr", 530}, {"PKnyga", 9}, {"Tekstas", "Antra"}});
    put("pirkim1.db", {{"FaktNr", 400}, {"PKnyga", 9}, {"Tekstas", "Pirma"}});
    // The lines of invoice 530 go in as 3, 1, 2, 2 and must come out as 1, 2, 2, 3. Among them are
    // a line with no goods code, one with an unknown code, and amounts left unset, which read as
    // 0.
    put("pirkim2.db", {{"FaktNr", 530}, {"EilNr", 3}, {"PrKodas", 10}, {"PrSuma", 5.5}, {"VSuma", 5.25},
                       {"PVMsuma", 1.155}});
    put("pirkim2.db", {{"FaktNr", 530}, {"EilNr", 1}, {"PrSuma", 1.0}, {"VSuma", 1.0}, {"PVMsuma", 0.21}});
    put("pirkim2.db", {{"FaktNr", 530}, {"EilNr", 2}, {"PrKodas", 99}, {"PrSuma", 2.0}});
    put("pirkim2.db", {{"FaktNr", 530}, {"EilNr", 2}, {"PrKodas", 12}, {"VSuma", 3.0}, {"PVMsuma", 0.63}});
    put("pirkim2.db", {{"FaktNr", 400}, {"EilNr", 1}, {"PrKodas", 13}, {"PrSuma", 7.0}, {"VSuma", 7.0},
                       {"PVMsuma", 1.47}});
    // One third has no exact binary form, so a difference in how the amounts are added can show in
    // the totals.
    put("pirkim2.db", {{"FaktNr", 400}, {"EilNr", 2}, {"PrKodas", 13}, {"PrSuma", 1.0 / 3.0}, {"VSuma", 0.1},
                       {"PVMsuma", 0.07}});
    // In the short form the VAT in the currency is 5.00 / 0.8 = 6.25, which leaves 36.00 - 6.25 =
    // 29.75.
    purchase(10, "2024.03.12", 101, 30.00, 5.00, "D10", {{"VSuma", 36.00}, {"VKodas", 1}, {"Vkursas", 0.8},
                                                        {"Vkiekis", 1}});
    put("pirkim1.db", {{"FaktNr", 300}, {"PKnyga", 10}});
    put("pirkim2.db", {{"FaktNr", 300}, {"EilNr", 1}, {"PrKodas", 10}, {"PrSuma", 30.0}, {"VSuma", 36.0},
                       {"PVMsuma", 5.0}});
    // Put in last of the three but numbered lowest, so it must open the day, ahead of documents 9
    // and 10.
    purchase(5, "2024.03.12", 102, 20.00, 4.00, "D5");
    put("pirkim1.db", {{"FaktNr", 600}, {"PKnyga", 5}, {"Tekstas", "Be eilučių"}});
    // A return in a foreign currency with lines; one at a rate of 0.
    put("pirknyg1.db", {{"FaktNr", 11}, {"FaktD", "2024.03.14"}, {"TpKodas", 101}, {"TFaktNr", "G11"}, {"MTerm", "G"},
                        {"Suma", 24.20}, {"PVMSu", 4.20}, {"VSuma", 30.25}, {"VKodas", 1}, {"Vkursas", 0.8},
                        {"Vkiekis", 1}, {"TPoz", "T"}});
    // The lowest invoice number belongs to a later date than documents 5, 9 and 10, so rows left
    // in invoice order would be caught.
    put("pirkim1.db", {{"FaktNr", 200}, {"PKnyga", 11}});
    // The lines add up to 30.00 while the document's own net amount is 20.00, so the detailed rows
    // show which of the two was used.
    for (int i = 1; i <= 2; ++i)
        put("pirkim2.db", {{"FaktNr", 200}, {"EilNr", i}, {"PrKodas", 10}, {"PrSuma", 10.0 * i}, {"VSuma", 12.5 * i},
                           {"PVMsuma", 2.1 * i}});
    put("pirkim1.db", {{"FaktNr", 210}, {"PKnyga", 7}});
    put("pirkim2.db", {{"FaktNr", 210}, {"EilNr", 1}, {"PrKodas", 13}, {"PrSuma", 10.0}, {"VSuma", 20.0},
                       {"PVMsuma", 2.1}});
    // Lines of invoices whose documents are left out: unconfirmed, the company's own, after the period, none.
    put("pirknyg1.db", {{"FaktNr", 13}, {"FaktD", "2024.03.13"}, {"TpKodas", 100}, {"TFaktNr", "N13"},
                        {"Suma", 10.00}, {"TPoz", "N"}});
    put("pirkim1.db", {{"FaktNr", 220}, {"PKnyga", 13}});
    put("pirkim1.db", {{"FaktNr", 230}, {"PKnyga", 4}});
    put("pirkim1.db", {{"FaktNr", 240}, {"PKnyga", 6}});
    put("pirkim1.db", {{"FaktNr", 250}, {"PKnyga", 999}});
    // Invoice 260 has lines but no invoice record at all. Amounts of 1000.00 make any line that
    // slips in stand out in the totals.
    for (int invoice : {220, 230, 240, 250, 260})
        put("pirkim2.db", {{"FaktNr", invoice}, {"EilNr", 1}, {"PrKodas", 10}, {"PrSuma", 1000.0}, {"VSuma", 1000.0},
                           {"PVMsuma", 210.0}});
    // The position in this array is the filter number printed in a failure message. The last entry
    // narrows the period to the single day that holds three documents.
    const std::function<void(trade::AcquiredGoodsParams &)> filters[] = {
        [](trade::AcquiredGoodsParams &) {},
        [](trade::AcquiredGoodsParams &p) { p.client = QStringLiteral("100;102"); },
        [](trade::AcquiredGoodsParams &p) { p.currency = QStringLiteral("1"); },
        [](trade::AcquiredGoodsParams &p) { p.category = QStringLiteral("4"); },
        [](trade::AcquiredGoodsParams &p) { p.dateFrom = QStringLiteral("2024.03.12"); p.dateTo = p.dateFrom; },
    };
    // Kept from the unfiltered detailed run and checked against a count made by hand, so that the
    // two sides cannot agree merely by both missing rows.
    int lineRows = 0;
    for (int form : {0, 1})
        for (int documents : {0, 1, 2})
            for (size_t f = 0; f < std::size(filters); ++f) {
                trade::AcquiredGoodsParams p = params(documents, form);
                filters[f](p);
                const trade::AcquiredGoodsResult want = joinedRegister(p);
                const trade::AcquiredGoodsResult got = build(p);
                const std::string where = "form " + std::to_string(form) + ", documents " +
                                          std::to_string(documents) + ", filter " + std::to_string(f);
                // Stops the test on a difference in size, because the loop below indexes both
                // lists with the same number.
                ASSERT_EQ(got.rows.size(), want.rows.size()) << where;
                for (size_t i = 0; i < got.rows.size(); ++i)
                    EXPECT_EQ(exactRow(got.rows[i]), exactRow(want.rows[i])) << where << ", row " << i;
                // Compared as 17-digit texts to demand equality of the doubles, where
                // EXPECT_DOUBLE_EQ would let a few last bits differ.
                EXPECT_EQ(QString::number(got.vSuma, 'g', 17), QString::number(want.vSuma, 'g', 17)) << where;
                EXPECT_EQ(QString::number(got.pvmVSuma, 'g', 17), QString::number(want.pvmVSuma, 'g', 17)) << where;
                EXPECT_EQ(QString::number(got.suma, 'g', 17), QString::number(want.suma, 'g', 17)) << where;
                EXPECT_EQ(QString::number(got.pvmSuma, 'g', 17), QString::number(want.pvmSuma, 'g', 17)) << where;
                if (form == 1 && documents == 2 && f == 0) lineRows = int(got.rows.size());
            }
    // 501: 2 lines; 2: none; 400, 530: 2 + 4; 300: 1; 600 and 5: one row; the return 3: one; 200: 2; 210: 1; 8: one.
    EXPECT_EQ(lineRows, 2 + 1 + 6 + 1 + 1 + 1 + 2 + 1 + 1);

    // A cancel in the detailed form keeps the rows so far: those of the first two documents.
    struct CancelAtThird : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        // The request holds from the third step on, so it stays raised if the computation asks
        // again.
        bool cancelRequested() override { return steps >= 3; }
    } progress;
    const trade::AcquiredGoodsResult cut = build(params(2, 1), &progress);
    EXPECT_TRUE(cut.cancelled);
    const trade::AcquiredGoodsResult whole = joinedRegister(params(2, 1));
    // Two lines of invoice 501 and the single row of US2. The third document must not leave a part
    // of its lines behind.
    ASSERT_EQ(cut.rows.size(), 3u);
    for (size_t i = 0; i < cut.rows.size(); ++i) EXPECT_EQ(exactRow(cut.rows[i]), exactRow(whole.rows[i])) << i;
}

// The short form gives one row for each of the first two documents, so a request raised at the
// third step leaves two rows, and the result has to be marked as cancelled.
TEST_F(AcquiredGoods, ACancelKeepsTheRowsSoFar) {
    struct CancelAtThird : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        bool cancelRequested() override { return steps >= 3; }
    } progress;
    const trade::AcquiredGoodsResult r = build(params(), &progress);
    EXPECT_TRUE(r.cancelled);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[1].faktNr, "US2");
}

}  // namespace

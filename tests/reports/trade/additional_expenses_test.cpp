// The purchase additional expenses: the expense rows of March 2024's
// confirmed purchase invoices grouped by expense and by client, the two
// forms, the filters and the caption, worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "reports/trade/additional_expenses.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

using journaltest::FieldValues;
using journaltest::JournalCompany;

// Fixture with two March invoices carrying three expenses, plus two invoices that must not count.
// The tests vary the parameters and compare the printed rows, headings and totals included.
class AdditionalExpenses : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        for (const char *t : {"pirkim6.db", "Islaidos.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        put("Islaidos.db", {{"Kodas", "TR"}, {"Turinys", "Transportas"}});
        put("Islaidos.db", {{"Kodas", "MU"}, {"Turinys", "Muitas"}});
        client(300, "Vežėjas");
        client(400, "Muitinė");
        // The goods supplier is 200 while the expenses belong to clients 300 and 400, so grouping
        // or filtering by the wrong one changes the result.
        invoice(7, "2024.03.05", 200);
        expense(7, 1, "TR", 300, 50.00, 10.50, "T-77");
        expense(7, 2, "MU", 400, 20.00, 0.00, "M-1");
        invoice(8, "2024.03.10", 201);
        expense(8, 1, "TR", 300, 30.00, 6.30, "T-88");
        // Not counted: an unconfirmed invoice and one of April.
        invoice(9, "2024.03.12", 200, false);
        // Large round amounts, here and on the April invoice, make a wrongly counted expense
        // obvious in the totals.
        expense(9, 1, "TR", 300, 1000.00, 210.00, "X");
        invoice(10, "2024.04.01", 200);
        expense(10, 1, "TR", 300, 2000.00, 420.00, "Y");
    }
    // An unconfirmed invoice is one whose TPoz is left unset; a confirmed one carries 'T'.
    void invoice(int nr, const char *date, int supplier, bool confirmed = true) {
        FieldValues v{{"FaktNr", nr}, {"FaktD", QString::fromLatin1(date)}, {"TpKodas", supplier}};
        if (confirmed) v << qMakePair(QStringLiteral("TPoz"), QVariant(QStringLiteral("T")));
        put("pirkim1.db", v);
    }
    // nr ties the expense to its invoice, which supplies the date. client and tfaktnr are those of
    // the expense itself, not of the goods supplier.
    void expense(int nr, int line, const char *code, int client, double suma, double vat, const char *tfaktnr) {
        put("pirkim6.db", {{"FaktNr", nr}, {"EilNr", line}, {"IslKod", QString::fromLatin1(code)}, {"Tpkodas", client},
                           {"Suma", suma}, {"PVMsuma", vat}, {"Tfaktnr", QString::fromLatin1(tfaktnr)}});
    }
    // The defaults are no grouping and form 0, which lists every expense. Form 1 keeps the totals
    // alone. The grouping is read as UTF-8 because "Išlaida" has a letter outside ASCII.
    trade::AdditionalExpensesParams params(const char *grouping = "", int form = 0) const {
        trade::AdditionalExpensesParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.grouping = QString::fromUtf8(grouping);
        p.form = form;
        return p;
    }
    trade::AdditionalExpensesResult build(const trade::AdditionalExpensesParams &p,
                                          core::WorkProgress *progress = nullptr) {
        // Created before the build so that it is in place while the queries run. Its violations
        // fail the test but do not stop the comparison of rows.
        testsupport::QueryPlanCheck plans(dataFolder());
        trade::AdditionalExpensesResult r = trade::BuildAdditionalExpenses(p, progress);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        return r;
    }
    // Prints the six cells of every row, group headings, group totals and spacers included. Cells
    // are trimmed, so padding is not compared, and a spacer row prints as "|||||".
    static std::string rows(const trade::AdditionalExpensesResult &r) {
        QStringList out;
        for (const trade::ExpenseRow &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << trade::additionalExpensesCell(row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

TEST_F(AdditionalExpenses, GroupingsAndForms) {
    struct Case {
        const char *grouping;
        int form;
        const char *expected;
    };
    // The grand total is 50.00 + 20.00 + 30.00 = 100.00 with VAT 10.50 + 0.00 + 6.30 = 16.80,
    // whatever the grouping. For "TR" alone it is 50.00 + 30.00 = 80.00.
    const Case cases[] = {
        {"", 0,
         "2024.03.05|T-77|TR|Transportas|50.00|10.50\n"
         "2024.03.05|M-1|MU|Muitas|20.00|0.00\n"
         "2024.03.10|T-88|TR|Transportas|30.00|6.30\n"
         "|||Iš viso:|100.00|16.80"},
        {"", 1, "|||Iš viso:|100.00|16.80"},
        // "MU" before "TR"; every group its total, an empty line after the last.
        {"Išlaida", 0,
         "||MU|Muitas||\n"
         "2024.03.05|M-1|MU|Muitas|20.00|0.00\n"
         "||||20.00|0.00\n"
         "||TR|Transportas||\n"
         "2024.03.05|T-77|TR|Transportas|50.00|10.50\n"
         "2024.03.10|T-88|TR|Transportas|30.00|6.30\n"
         "||||80.00|16.80\n"
         "|||||\n"
         "|||Iš viso:|100.00|16.80"},
        // The expense's client, not the invoice's supplier; heading and total on one line.
        {"Klientas", 1,
         "||300|Vežėjas|80.00|16.80\n"
         "||400|Muitinė|20.00|0.00\n"
         "|||||\n"
         "|||Iš viso:|100.00|16.80"},
    };
    for (const Case &c : cases) {
        const trade::AdditionalExpensesResult r = build(params(c.grouping, c.form));
        EXPECT_EQ(rows(r), c.expected) << c.grouping << " " << c.form;
        // The totals in the result must not depend on the grouping or the form, so one pair of
        // values serves every case.
        EXPECT_DOUBLE_EQ(r.total, 100.00);
        EXPECT_NEAR(r.totalVat, 16.80, 1e-9);
        EXPECT_EQ(r.caption, "Pirkimų papildomos išlaidos");
        EXPECT_EQ(r.labelLaikotarpis, "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
        // With neither a client nor a main supplier chosen, this label stays empty.
        EXPECT_EQ(r.labelKlientas, "");
    }
}

TEST_F(AdditionalExpenses, FiltersNumbersAndCaption) {
    // label is compared with labelKlientas, which carries the client filter in one case and the
    // main supplier in another.
    struct Case {
        const char *name;
        const char *client, *supplier, *expense;
        bool supplierNumber;
        const char *caption, *label, *expected;
    };
    // The range "A-N" takes "MU" but not "TR", which sorts after N. A single code puts the
    // expense's name in the caption, while a range puts the typed text there.
    const Case cases[] = {
        {"a single code adds its name", "", "", "TR", true, "Pirkimų papildomos išlaidos - Transportas", "",
         "2024.03.05|T-77|TR|Transportas|50.00|10.50\n2024.03.10|T-88|TR|Transportas|30.00|6.30\n"
         "|||Iš viso:|80.00|16.80"},
        {"a range adds the range typed", "", "", "A-N", true, "Pirkimų papildomos išlaidos - A-N", "",
         "2024.03.05|M-1|MU|Muitas|20.00|0.00\n|||Iš viso:|20.00|0.00"},
        {"the purchase invoice's own number", "400", "", "", false, "Pirkimų papildomos išlaidos",
         "Klientas: 400    ", "2024.03.05|7|MU|Muitas|20.00|0.00\n|||Iš viso:|20.00|0.00"},
        {"the main supplier", "", "201", "", false, "Pirkimų papildomos išlaidos", "Prekių tiekėjas: 201",
         "2024.03.10|8|TR|Transportas|30.00|6.30\n|||Iš viso:|30.00|6.30"},
        {"quotes and percent are data", "", "", "T'R\"%", true, "Pirkimų papildomos išlaidos", "",
         "|||Iš viso:|0.00|0.00"},
        {"a bad end reads 0: \"a-5\" is 0 to 5", "a-5", "", "", true, "Pirkimų papildomos išlaidos",
         "Klientas: a-5    ", "|||Iš viso:|0.00|0.00"},
    };
    for (const Case &c : cases) {
        trade::AdditionalExpensesParams p = params();
        p.client = QString::fromUtf8(c.client);
        p.mainSupplier = QString::fromUtf8(c.supplier);
        p.expense = QString::fromUtf8(c.expense);
        // When false, the second column shows the invoice's own number: 7 in place of "M-1".
        p.supplierInvoiceNumber = c.supplierNumber;
        const trade::AdditionalExpensesResult r = build(p);
        EXPECT_EQ(r.caption.toStdString(), c.caption) << c.name;
        EXPECT_EQ(r.labelKlientas.toStdString(), c.label) << c.name;
        EXPECT_EQ(rows(r), c.expected) << c.name;
    }
}

TEST_F(AdditionalExpenses, EmptyPeriodUnknownCodeAndCancel) {
    trade::AdditionalExpensesParams p = params("Išlaida");
    // Even with a grouping set, a period without expenses gives the grand total line alone, with
    // no heading and no spacer before it.
    p.dateFrom = p.dateTo = QStringLiteral("2024.02.01");
    EXPECT_EQ(rows(build(p)), "|||Iš viso:|0.00|0.00");
    // A single code of an empty period keeps the caption as it is.
    p.expense = QStringLiteral("TR");
    EXPECT_EQ(build(p).caption, "Pirkimų papildomos išlaidos");

    // A code missing from the dictionary: an empty name.
    expense(8, 2, "ZZ", 300, 5.00, 1.05, "T-88");
    // The parameters are made anew because the period in p was moved to February above, while the
    // expense just added sits on an invoice of March.
    p = params("Išlaida");
    p.expense = QStringLiteral("ZZ");
    EXPECT_EQ(rows(build(p)), "||ZZ|||\n2024.03.10|T-88|ZZ||5.00|1.05\n||||5.00|1.05\n|||||\n|||Iš viso:|5.00|1.05");

    struct CancelAtSecond : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        // Raised from the second step on, so the first expense is kept and the second is not.
        bool cancelRequested() override { return steps >= 2; }
    } progress;
    const trade::AdditionalExpensesResult r = build(params(), &progress);
    EXPECT_TRUE(r.cancelled);
    // A cancelled run ends without the "Iš viso:" line, so a partial list does not show a grand
    // total.
    EXPECT_EQ(rows(r), "2024.03.05|T-77|TR|Transportas|50.00|10.50");
}

}  // namespace

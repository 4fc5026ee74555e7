// A company whose sales and purchase tables the journal tests fill with rows
// put straight into the tables, with the session's folders pointed at it and
// the VAT accounts of the sales and purchase positions 102 set.
#pragma once

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "platform/db/folder.h"
#include "reports/trade/journal_rows.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace journaltest {

using testsupport::FieldValues;

// Tests derive from this class, write rows with the helpers and then run a journal builder over
// the same folder. The helpers calculate and check nothing: header sums and line sums are what the
// caller passes, so a test that needs them to agree has to supply both. SetUp and TearDown change
// the shared session, clock and company settings, so a derived class that overrides either must
// call the one here.
class JournalCompany : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // A fatal failure leaves SetUp at once and gtest then skips the test body, so no test runs
        // with a work folder that was not created.
        ASSERT_TRUE(work_.isValid());
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        // Fixed so that dates taken from the clock can be written into expectations: the workbook
        // test looks for 240402 in the file name.
        core::setClock(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
        // Emptied first, so that the counts and totals of a test come from its own rows. A derived
        // fixture that fills further tables empties them itself, as the receipt list does.
        for (const char *t : {"pard1.db", "pard2.db", "pard3.db", "pirknyg1.db", "pirknyg2.db", "pirkim1.db",
                              "pirkim2.db", "parduz1.db", "Pirkuz1.db", "Pirktiek.db", "Mter.db", "SASK.DB",
                              "Padal.db", "projekt.db", "objekt.db", "tiekpadal.db", "valiuta.db", "buh2.db",
                              "pirktiekkat.db", "sutart1.db", "pvm.db", "asmenys.db", "Vairuotojai.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
        // Index 1 holds position 102. The VAT lines of the tests are booked on these same two
        // numbers, 4492 for sales and 2441 for purchases, so the settings and the lines must be
        // changed together.
        core::companySettings().salesAccounts[1] = QStringLiteral("4492");
        core::companySettings().purchaseAccounts[1] = QStringLiteral("2441");
        // The two terms the invoices refer to through MTerm. An invoice of term G is stored with
        // positive amounts and comes out of the journal negative: 24.20 becomes -24.20.
        put("Mter.db", {{"Kodas", "N"}, {"Pavad", "Įprastas"}, {"Tipas", "N"}});
        put("Mter.db", {{"Kodas", "G"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});
    }
    void TearDown() override {
        // The clock, settings and session outlive the test object, so what is left in them here
        // would reach the next test of the same process.
        core::setClock(QDateTime());
        core::resetCompanySettings();
        core::session().dataFolder.clear();
        core::session().workFolder.clear();
        core::session().pdbPath.clear();
        CompanyFixture::TearDown();
    }

    // A journal's parameters for March 2024 in the mode.
    template <class Params>
    Params marchParams(int mode = 1) const {
        // A template because the invoice and prepayment parameters share these field names. Mode 1
        // gives sales and mode 2 purchases. The period text is not derived from the two dates, so
        // a test that changes the dates keeps the March text.
        Params p;
        p.dataFolder = dataFolder();
        p.mode = mode;
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        return p;
    }
    void put(const char *table, const FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void client(int code, const char *name, FieldValues more = {}) {
        // The name goes through fromUtf8 because names such as "Tiekėjas" hold letters that
        // fromLatin1 would break into wrong characters.
        more << qMakePair(QStringLiteral("Tpkodas"), QVariant(code))
             << qMakePair(QStringLiteral("TPav"), QVariant(QString::fromUtf8(name)));
        put("Pirktiek.db", more);
    }
    void account(const char *code, const char *name) {
        put("SASK.DB", {{"BSASK", QString::fromUtf8(code)}, {"SAPAV", QString::fromUtf8(name)}});
    }
    // A sales invoice: number, date, client, amount, VAT, confirmed, term and the rest.
    void sale(int nr, const char *date, int clientCode, double suma, double pvm, bool confirmed = true,
              const char *term = "N", FieldValues more = {}) {
        // The given fields first: a later value of the same field would replace them.
        FieldValues given = more;
        // The parameter is reused for the standard fields once its content is kept in given.
        more.clear();
        // Suma includes the VAT: 121.00 with VAT 21.00 is 100.00 without it. The name stored on
        // the invoice, "Klientas 10", differs from the one client() stores, so an expectation can
        // tell which table a name was read from.
        more << qMakePair(QStringLiteral("FaktNr"), QVariant(nr))
             << qMakePair(QStringLiteral("FaktD"), QVariant(QString::fromLatin1(date)))
             << qMakePair(QStringLiteral("TpKodas"), QVariant(clientCode))
             << qMakePair(QStringLiteral("TPav"), QVariant(QStringLiteral("Klientas %1").arg(clientCode)))
             << qMakePair(QStringLiteral("MTerm"), QVariant(QString::fromLatin1(term)))
             << qMakePair(QStringLiteral("Suma"), QVariant(suma)) << qMakePair(QStringLiteral("PVMSu"), QVariant(pvm))
             << qMakePair(QStringLiteral("DokumentoNr"), QVariant(QStringLiteral("SF%1").arg(nr)))
             << qMakePair(QStringLiteral("BSask"), QVariant(QStringLiteral("2410")));
        // An unconfirmed invoice simply has no TPoz among its fields; no other letter is written.
        if (confirmed) more << qMakePair(QStringLiteral("TPoz"), QVariant(QStringLiteral("T")));
        // The caller's fields end up after the standard ones here, while the other helpers append
        // the standard fields after the caller's.
        put("pard1.db", more + given);
    }
    void saleLine(int nr, const char *account, int side, double suma, const char *otipas = "", FieldValues more = {}) {
        // FaktNr alone ties the line to its invoice. In the March sales the full 121.00 stands on
        // side 1 of the client account and the VAT 21.00 on side 2 of 4492.
        more << qMakePair(QStringLiteral("FaktNr"), QVariant(nr))
             << qMakePair(QStringLiteral("Bsask"), QVariant(QString::fromLatin1(account)))
             << qMakePair(QStringLiteral("Sapoz"), QVariant(side)) << qMakePair(QStringLiteral("Suma"), QVariant(suma));
        // Tests the first character, so the default "" leaves the field out; a null pointer must
        // not be passed.
        if (*otipas) more << qMakePair(QStringLiteral("Otipas"), QVariant(QString::fromLatin1(otipas)));
        put("pard3.db", more);
    }
    // A purchase-book document.
    void purchase(int nr, const char *date, int supplier, double suma, double pvm, const char *tfaktNr,
                  FieldValues more = {}) {
        // The amount includes VAT here too, and the document is written as confirmed, as there is
        // no parameter for it.
        more << qMakePair(QStringLiteral("FaktNr"), QVariant(nr))
             << qMakePair(QStringLiteral("FaktD"), QVariant(QString::fromLatin1(date)))
             << qMakePair(QStringLiteral("TpKodas"), QVariant(supplier))
             << qMakePair(QStringLiteral("TPav"), QVariant(QStringLiteral("Tiekėjas %1").arg(supplier)))
             << qMakePair(QStringLiteral("TFaktNr"), QVariant(QString::fromLatin1(tfaktNr)))
             << qMakePair(QStringLiteral("MTerm"), QVariant(QStringLiteral("N")))
             << qMakePair(QStringLiteral("Suma"), QVariant(suma)) << qMakePair(QStringLiteral("PVMSu"), QVariant(pvm))
             << qMakePair(QStringLiteral("TPoz"), QVariant(QStringLiteral("T")));
        put("pirknyg1.db", more);
    }
    void purchaseLine(int nr, const char *account, double suma, FieldValues more = {}) {
        more << qMakePair(QStringLiteral("Faktnr"), QVariant(nr))
             << qMakePair(QStringLiteral("Bsask"), QVariant(QString::fromLatin1(account)))
             << qMakePair(QStringLiteral("Sapoz"), QVariant(1)) << qMakePair(QStringLiteral("Suma"), QVariant(suma));
        put("pirknyg2.db", more);
    }
    void ledgerLine(int dtip, int dnum, const char *account, int side, double suma, const char *projekt = "",
                    const char *objekt = "") {
        FieldValues v{{"Dtip", dtip}, {"Dnum", dnum}, {"Sapoz", side}, {"Bsask", QString::fromLatin1(account)},
                      {"Suma", suma}};
        if (*projekt) v << qMakePair(QStringLiteral("Projekt"), QVariant(QString::fromLatin1(projekt)));
        if (*objekt) v << qMakePair(QStringLiteral("Objekt"), QVariant(QString::fromLatin1(objekt)));
        put("buh2.db", v);
    }

    // March 2024, purchases of supplier 30 whose lines fall in several
    // projects and expense items, as invoices (pirkim1/pirkim2, the journal
    // by groups) and as book documents (pirknyg1/pirknyg2, the invoice
    // journal). Invoice 8 (book 8): 60.00 + VAT 12.60 in project 1 on 6001,
    // 40.00 + 8.40 in project 2 on 6002, 20.00 + 4.20 in project 1 on 6002:
    // VAT 25.20. Invoice 9 (book 9): 30.00 + 6.30 in project 2 on 6001. The
    // invoices' VAT: 31.50.
    void purchasesInSeveralGroups() {
        client(30, "Tiekėjas");
        put("projekt.db", {{"Kodas", 1}, {"Pavadinimas", "Statyba"}});
        put("projekt.db", {{"Kodas", 2}, {"Pavadinimas", "Keliai"}});
        account("6001", "Reklama");
        account("6002", "Ryšiai");
        // All the lines below use VAT code 1 at 21 percent: 60.00 gives 12.60, 40.00 gives 8.40.
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21.0}, {"PVMPr2", 21.0}});
        // Both groupings add up to 150.00 and VAT 31.50. Project 1 has 80.00 + 16.80 and project 2
        // has 70.00 + 14.70; item 6001 has 90.00 + 18.90 and item 6002 has 60.00 + 12.60.
        const struct {
            int nr;
            const char *date;
            double net, vat;
            std::vector<std::tuple<double, double, int, const char *>> lines;  // net, VAT, project, item
        } invoices[] = {
            {8, "2024.03.05", 120.00, 25.20, {{60.00, 12.60, 1, "6001"}, {40.00, 8.40, 2, "6002"}, {20.00, 4.20, 1, "6002"}}},
            {9, "2024.03.06", 30.00, 6.30, {{30.00, 6.30, 2, "6001"}}},
        };
        for (const auto &inv : invoices) {
            const QString number = QStringLiteral("T-%1").arg(inv.nr);
            // The invoice header gets no amounts, they stand only on its lines, while the book
            // document carries them itself: 120.00 + 25.20 = 145.20 for number 8. PKnyga points to
            // the book document, which has the invoice's own number.
            put("pirkim1.db", {{"FaktNr", inv.nr}, {"FaktD", inv.date}, {"TpKodas", 30}, {"TPav", "Tiekėjas 30"},
                               {"TFaktNr", number}, {"MTerm", "N"}, {"PKnyg", "T"}, {"PKnyga", inv.nr}, {"TPoz", "T"}});
            purchase(inv.nr, inv.date, 30, inv.net + inv.vat, inv.vat, qPrintable(number));
            int eil = 0;
            for (const auto &[net, vat, project, item] : inv.lines) {
                ++eil;
                put("pirkim2.db", {{"FaktNr", inv.nr}, {"EilNr", eil}, {"PrKodas", eil}, {"PrSuma", net},
                                   {"PVMsuma", vat}, {"PVM", 1}, {"Projekt", project}, {"Istraipsnis", item}});
                purchaseLine(inv.nr, item, net, {{"Projekt", project}, {"Istraipsnis", QString::fromLatin1(item)}});
            }
            // One VAT line a document, in project 1 whatever the invoice lines say. For invoice 8
            // it holds the whole 25.20, though 8.40 of that belongs to project 2, so this line
            // cannot give the VAT by project.
            purchaseLine(inv.nr, "2441", inv.vat, {{"Otipas", "a"}, {"Projekt", 1}});
        }
    }

    // The rows as texts: the six cells trimmed, joined by '|', a row a line.
    static std::string rows(const trade::JournalResult &r) {
        // An empty row comes out as "|||||" and a journal without rows as an empty text. Trimming
        // hides the padding of the cells, so a test of the padding has to read them elsewhere, as
        // the workbook test does.
        QStringList out;
        for (const trade::JournalRow &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << trade::journalCell(row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
    static std::string lines(const QStringList &l) { return l.join(u'\n').toStdString(); }

    // Created anew with each test's fixture object and deleted with it, together with the files
    // exported there.
    QTemporaryDir work_;
};

}  // namespace journaltest

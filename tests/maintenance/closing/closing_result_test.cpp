// The whole closing over a company with every kind of document the
// carry-forwards tell apart, blanks in the fields they read (no client, no
// confirmation mark, no term, no date, no currency), returns, zero amounts
// and several lots: every table of the folder afterwards, row by row, is
// kept in a golden file, so that a faster way of writing the same rows can
// be checked against the rows the closing wrote before.
#include "support/company_fixture.h"
#include "support/golden.h"
#include "support/table_rows.h"

#include "core/session_state.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/closing/period_closing.h"
#include "maintenance/closing/recalc_common.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDir>

#include <cmath>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

// Named: the folder's tests are compiled as one unit.
namespace closing_result {

using testsupport::FieldValues;
using testsupport::InsertRow;

// The closing date of both golden runs, in the same zero-padded year.month.day text as the stored
// dates, so that text order is date order. Documents below fall before it, exactly on it or after
// it, or have no date.
constexpr char kDate[] = "2024.06.01";

// Pads month and day to two digits: day(1, 5) gives "2024.01.05". Nothing checks the range, so a
// formula passed in has to stay within the real days of its month, as 1 + i % 28 does even for
// February.
QString day(int month, int d) { return QStringLiteral("2024.%1.%2").arg(month, 2, 10, QChar('0')).arg(d, 2, 10, QChar('0')); }

// A value or a blank.
QVariant orBlank(bool blank, const QVariant &v) { return blank ? QVariant() : v; }

// Builds the company anew for each test, because a closing deletes and rewrites rows; the two
// golden tests therefore start from equal data and differ in their options alone.
class ClosingResult : public testsupport::CompanyFixture {
protected:
    // The base fixture comes first, since the session is then pointed at its folder. The closing
    // is called with options that name no folder, so the session has to be set beforehand. The
    // work folder lies beside the data folder, which keeps its files out of the table snapshot.
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        work_ = QDir(dataFolder()).filePath(QStringLiteral("../work"));
        QDir().mkpath(work_);
        core::session().workFolder = work_;
        makeCompany();
    }
    // The session outlives a single test, so it is reset before the base fixture ends the folder
    // it points at.
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }

    void row(const char *table, const FieldValues &v) { InsertRow(dataFolder(), QString::fromLatin1(table), v); }

    // Fills the dictionaries, then the documents, then the ledger operations. The values come from
    // constants and loop counters, with no clock or random number, so two runs store equal rows.
    // Changing a formula or the length of a loop changes the data under both golden files.
    void makeCompany() {
        for (const char *a : {"2410", "2440", "2710", "4430", "5000", "6000"})
            row("SASK.DB", {{"BSASK", a}, {"SAPAV", a}});
        // Terms 1, 2 and 3 have the types P, K and G. Sales invoices below also carry 9 and a 1
        // with a leading space, neither of which is entered here in that spelling.
        row("Mter.db", {{"Kodas", "1"}, {"Tipas", "P"}});
        row("Mter.db", {{"Kodas", "2"}, {"Tipas", "K"}});
        row("Mter.db", {{"Kodas", "3"}, {"Tipas", "G"}});
        row("Mter.db", {{"Kodas", "4"}, {"Tipas", "k"}});
        // One client has a blank kind. Documents below also name client 0 or no client at all;
        // neither has a row here, so looking up their kind finds nothing.
        const std::pair<int, QVariant> clients[] = {{50, 0}, {51, QVariant()}, {60, 10}, {61, 11}};
        for (const auto &[client, kind] : clients)
            row("Pirktiek.db", {{"Tpkodas", client}, {"Poztp", kind}});
        row("Lentyna.db", {{"Lnr", 1}, {"Poz", "S"}});
        for (int g : {7, 8}) row("prekes.db", {{"PrKodas", g}, {"LNr", 1}});
        row("asmenys.db", {{"Kodas", 5}, {"Pava", "Jonas"}});
        row("mokejim.db", {{"mkod", 1}, {"bsask", "2710"}});
        row("dklik.db", {{"Bsask", "2410"}, {"Pldata", "2024.01.01"}, {"Pkodas", 0}, {"Dsuma", 100.0}});
        row("dklik.db", {{"Bsask", "2410"}, {"Pldata", "2025.01.01"}, {"Pkodas", 1}, {"Dsuma", 7.0}});

        // Two purchases of goods 7 and 8, three lots in all.
        row("pirkim1.db", {{"FaktNr", 10}, {"FaktD", day(1, 5)}, {"TpKodas", 50}, {"PKodas", 1}, {"TPoz", "T"},
                           {"Suma", 60.50}, {"PVMsu", 10.50}});
        // Two lines at different prices: 10 at 2.00 and 6 at 5.00 make 50.00, which with the 10.50
        // of PVMsu is the 60.50 of the header.
        row("pirkim2.db", {{"FaktNr", 10}, {"EilNr", 1}, {"PrKodas", 7}, {"PrKiekis", 10}, {"PrKaina", 2.00}, {"PrSuma", 20.00}});
        row("pirkim2.db", {{"FaktNr", 10}, {"EilNr", 2}, {"PrKodas", 8}, {"PrKiekis", 6}, {"PrKaina", 5.00}, {"PrSuma", 30.00}});
        row("pirkim1.db", {{"FaktNr", 11}, {"FaktD", day(2, 5)}, {"TpKodas", 51}, {"PKodas", 1}, {"TPoz", "T"},
                           {"Suma", 30.25}, {"PVMsu", 5.25}});
        // Goods 7 now has a second lot at 2.50 beside the one at 2.00, so the goods code alone no
        // longer tells which purchase a quantity came from.
        row("pirkim2.db", {{"FaktNr", 11}, {"EilNr", 1}, {"PrKodas", 7}, {"PrKiekis", 10}, {"PrKaina", 2.50}, {"PrSuma", 25.00}});

        // Movements of goods 7 out of both purchases, one without a date.
        for (const auto &[nr, from, qty] : {std::tuple{70, 10, 3}, std::tuple{71, 11, 2}}) {
            // Movement 70 takes 3 from purchase 10 and is dated 2024.03.03; movement 71 takes 2
            // from purchase 11 and is blank in header and line alike. At 2.00 apiece their sums
            // are 6.00 and 4.00.
            const QVariant date = nr == 70 ? QVariant(day(3, 3)) : QVariant();
            row("Pvid1.db", {{"Nr", nr}, {"Data", date}, {"Tpoz", "T"}, {"Siuntejas", 1}, {"Gavejas", 3}, {"Suma", qty * 2.0}});
            row("pvid2.db", {{"Nr", nr}, {"Eilnr", 1}, {"Prkodas", 7}, {"Data", date}, {"Kaina", 2.0}, {"Prkiekis", qty},
                             {"Prsuma", qty * 2.0}, {"FaktNr", from}, {"FaktEilnr", 1}, {"Dtipas", 1}, {"Tpoz", "T"}});
            row("pvid3.db", {{"Nr", nr}, {"Bsask", "2010"}, {"Sapoz", 1}, {"Suma", qty * 2.0}});
        }

        // Sales invoices: before the date, on it, after it and without one.
        for (int i = 0; i < 40; ++i) {
            // Invoices 100 to 139. The fields below follow remainders of i by different divisors,
            // so that blanks and special values meet in many combinations without each case being
            // written out.
            const int nr = 100 + i;
            QVariant date = day(1 + i % 5, 1 + i % 28);
            // The cases at the end of the loop replace the computed date: 133 has none, 134 and
            // 135 fall on the closing date, and 136 to 139 are dated 6 to 9 July. Invoices 100 to
            // 132 keep dates from January to May.
            if (i == 33)
                date = QVariant();
            else if (i == 34 || i == 35)
                date = QString::fromLatin1(kDate);
            else if (i >= 36)
                date = day(7, i - 30);
            // Makes 112, 125 and 138 negative. The sum is at least 10.00 in size: for i = 1 it is
            // 10 + 37 + 0.25 = 47.25, for i = 12 it is -(10 + 44) = -54.00.
            const int sign = i % 13 == 12 ? -1 : 1;
            const double suma = sign * (10.0 + (i * 37) % 200 + (i % 3) * 0.25);
            // Paid in full, nothing recorded, all but 0.009 (less than a cent), or a third rounded
            // to cents: invoice 103 of 121.00 has 40.33 paid and 80.67 left.
            const QVariant paid[] = {suma, QVariant(), suma - 0.009, std::round(suma / 3 * 100) / 100};
            // The lists of payments, terms, marks and clients have 4, 6, 5 and 7 entries, so the
            // four indexes together repeat after 420 invoices, far beyond the 40 made here. Adding
            // an entry to one list moves the values of nearly all invoices.
            const QVariant terms[] = {QVariant(), "1", "2", "3", "9", " 1"};
            const QVariant marks[] = {"T", "T", "t", QVariant(), "N"};
            const QVariant clients[] = {50, 51, 60, 61, QVariant(), 50, 0};
            // The first argument of orBlank says when the field is blank, so Tipas is "G" where i
            // % 11 is 5 (105, 116, 127 and 138) and blank elsewhere. Avans has three states: 1,
            // blank and 0.
            FieldValues v{{"FaktNr", nr},
                          {"FaktD", date},
                          {"TpKodas", clients[i % 7]},
                          {"TPoz", marks[i % 5]},
                          {"MTerm", terms[i % 6]},
                          {"BSask", orBlank(i % 10 == 7, "2410")},
                          {"Suma", suma},
                          {"ASuma", paid[i % 4]},
                          {"Vsuma", orBlank(i % 8 == 3, suma)},
                          {"Vapsuma", orBlank(i % 8 == 3, paid[i % 4])},
                          {"SandSuma", 1.0},
                          {"PVMSu", 2.0},
                          {"AvSuma", orBlank(i % 2 == 1, 5.0)},
                          {"BuhPoz", orBlank(i % 2 == 1, true)},
                          {"Avans", i % 9 == 0 ? QVariant(1) : orBlank(i % 9 == 1, 0)},
                          {"Tipas", orBlank(i % 11 != 5, "G")}};
            // Fields added here come after those of the same name above and replace them, so Vsuma
            // becomes the sum divided by the rate. PerskaicKursas is blank for 108 and 124 and 3.5
            // for 100, 116 and 132.
            if (i % 8 == 0)
                v += FieldValues{{"VKodas", 2}, {"Vkursas", 3.4528}, {"Vsuma", suma / 3.4528},
                                 {"PerskaicKursas", orBlank(i % 16 == 8, 3.5)}};
            // A currency code of 0 together with a rate in PerskaicKursas: a reader that looks at
            // the rate alone would take these for invoices in a foreign currency.
            if (i % 8 == 1)
                v += FieldValues{{"VKodas", 0}, {"PerskaicKursas", 4.0}};
            // Invoices 136, 137 and 138, dated after the closing, name 100, 104 and 108 as the
            // invoices they return. Those three are paid in full and dated before it. The mark of
            // 138 is an empty text, not a blank.
            if (i == 36 || i == 37 || i == 38)
                v += FieldValues{{"Tipas", "G"}, {"GrazFaktura", 100 + (i - 36) * 4}, {"TPoz", i == 38 ? "" : "T"}};
            row("pard1.db", v);
            // Leaves 109, 119, 129 and 139 with a header alone: the account lines, lot links and
            // advance links below are skipped too.
            if (i % 10 == 9)
                continue;  // an invoice without lines
            for (int line : {1, 2})
                row("pard2.db", {{"FaktNr", nr}, {"EilNr", line}, {"PrKodas", 6 + line}, {"FaktD", date},
                                 {"PrKiekis", line == 1 ? 1 : 0}, {"PrSuma", suma / 2}, {"TPoz", "T"},
                                 {"Projekt", orBlank(i % 3 == 0, i % 3)}});
            // The account 2410 gets 60% of the sum, rounded to cents, and the next row gets the
            // rest, so the two add up to the invoice whatever the rounding: 47.25 splits into
            // 28.35 and 18.90. They differ in Projekt, Objekt or both.
            row("pard3.db", {{"FaktNr", nr}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Projekt", orBlank(i % 3 == 0, i % 3)},
                             {"Objekt", orBlank(i % 4 != 1, 1)}, {"Suma", std::round(suma * 60) / 100}});
            row("pard3.db", {{"FaktNr", nr}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Projekt", 2}, {"Objekt", 2}, {"Pkodas", orBlank(i % 2 == 0, 1)},
                             {"Suma", suma - std::round(suma * 60) / 100}});
            // An entry on the opposite side of the same account, for 104, 110, 116, 122, 128 and
            // 134. Summing 2410 without regard to Sapoz would be 3.00 too high for them.
            if (i % 6 == 4)
                row("pard3.db", {{"FaktNr", nr}, {"Bsask", "2410"}, {"Sapoz", 2}, {"Suma", 1.5}});
            row("pard3.db", {{"FaktNr", nr}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", suma}});
            // Even invoices draw goods 7 from purchase 10, odd ones from purchase 11, so both lots
            // have sales linked to them.
            row("pard4.db", {{"Faktnr", nr}, {"Pirknr", 10 + i % 2}, {"Eilnr", 1}, {"Prkodas", 7}, {"Prkiekis", 1},
                             {"Prsuma", 2.0}, {"Dtipas", 1}});
            // Links to receipts 300, 301 and 302, which the next loop creates; the numbers in the
            // two loops have to stay in step.
            if (i % 5 == 2)
                row("pard5.db", {{"FaktNr", nr}, {"MokNr", 300 + i % 3}, {"Projekt", orBlank(i % 2 == 0, 1)}, {"Suma", 5.0}});
        }

        // Receipts: open advances, lines paying invoices that stay or go,
        // lines paying nothing known, marked lines, blank clients.
        for (int i = 0; i < 24; ++i) {
            // Receipts 300 to 323. Every fourth one, from 300 to 320, is an advance, and the sum
            // grows by 3.50 from 20.00.
            const int nr = 300 + i;
            const bool advance = i % 4 == 0;
            const double suma = 20.0 + i * 3.5;
            const QVariant clients[] = {50, QVariant(), 51, 0, 60};
            // Receipt 321 has no date, 322 and 323 are dated 22 and 23 August, after the closing,
            // and the rest fall in January to May.
            const QVariant date = i == 21 ? QVariant() : i >= 22 ? QVariant(day(8, i)) : QVariant(day(1 + i % 5, 2 + i));
            // ASuma equals the whole sum in receipts 304 and 312, which leaves nothing of those
            // two advances. It is blank where i % 3 is 2, which includes advance 320, and 4.25
            // otherwise.
            row("ipl1.db", {{"Mnum", nr}, {"Mbud", 1}, {"Mdata", date}, {"Tpkodas", clients[i % 5]},
                            {"Tpoz", orBlank(i % 7 == 3, "T")}, {"Suma", suma}, {"VSuma", orBlank(i % 6 == 5, suma)},
                            {"ASuma", orBlank(i % 3 == 2, i % 8 == 4 ? suma : 4.25)}, {"AVsuma", 4.25},
                            {"BuhPoz", true}, {"Avans", advance ? QVariant(1) : orBlank(i % 4 == 1, 0)},
                            {"Vkursas", orBlank(i % 8 != 0, 1.25)}});
            for (int line = 1; line <= 1 + i % 3; ++line) {
                const QVariant invoice = line == 3 ? QVariant() : QVariant(100 + (i * 3 + line) % 45);
                // The client index is shifted by the line number, so the client of a line differs
                // from that of its receipt. Equal shares add up to the header: 37.50 of receipt
                // 305 becomes three lines of 12.50. The mark "M" falls on second lines of odd
                // receipts.
                row("ipl2.db", {{"Mnum", nr}, {"Mbud", 1}, {"Pnum", QString::number(line)}, {"Gkodas", clients[(i + line) % 5]},
                                {"FaktNr", invoice}, {"Mdata", date}, {"Mpoz", orBlank(line != 2 || i % 2 == 0, "M")},
                                {"Avans", advance ? QVariant(line == 1 ? 1 : 2) : orBlank(line == 1, 0)},
                                {"Tpoz", "T"}, {"Suma", suma / (1 + i % 3)}, {"VSuma", orBlank(i % 5 == 1, suma / (1 + i % 3))},
                                {"KursoPasikeit", orBlank(i % 6 != 2, 0.5)},
                                {"Projekt", orBlank(line == 2, line)}, {"Istraipsnis", orBlank(i % 4 != 3, "A1")}});
            }
            row("ipl3.db", {{"Mnum", nr}, {"Bsask", "2710"}, {"Sapoz", 1}, {"Suma", suma}});
            row("ipl3.db", {{"Mnum", nr}, {"Bsask", "2410"}, {"Sapoz", 2}, {"Projekt", orBlank(i % 2 == 0, 1)}, {"Suma", suma}});
        }

        // Purchase bills and the payments of them (supplier numbers in
        // either case).
        for (int i = 0; i < 12; ++i) {
            const int nr = 40 + i;
            const double suma = 50.0 + i * 7.25;
            const QVariant terms[] = {"1", QVariant(), "2", "3"};
            // Paid in full, blank or 10.00 by turns: bill 48 of 108.00 with 10.00 paid has 98.00
            // left. Bill 51 is dated after the closing and bill 43 is an advance document.
            row("pirknyg1.db", {{"FaktNr", nr}, {"FaktD", i == 11 ? QVariant(day(9, 1)) : QVariant(day(1 + i % 5, 10 + i))},
                                {"TpKodas", i % 5 == 4 ? 60 : 50}, {"TFaktNr", QStringLiteral("AB-%1").arg(i)},
                                {"TPoz", orBlank(i % 6 == 5, "T")}, {"MTerm", terms[i % 4]}, {"Suma", suma},
                                {"ASuma", i % 3 == 0 ? QVariant(suma) : orBlank(i % 3 == 1, 10.0)}, {"Vsuma", suma},
                                {"Vapsuma", orBlank(i % 3 != 0, suma)}, {"PVMSu", orBlank(i % 2 == 1, 3.0)},
                                {"AvSuma", 1.0}, {"BuhPoz", true}, {"Avans", i == 3 ? QVariant(1) : orBlank(i % 4 == 2, 0)}});
            // The two account rows split the bill into 3.00 and the rest, with blanks in Projekt
            // on one and in Istraipsnis on the other.
            row("pirknyg2.db", {{"Faktnr", nr}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Projekt", orBlank(i % 2 == 0, 1)}, {"Suma", suma - 3}});
            row("pirknyg2.db", {{"Faktnr", nr}, {"Bsask", "2440"}, {"Sapoz", 1}, {"Istraipsnis", orBlank(i % 3 != 1, "B2")}, {"Suma", 3.0}});
        }
        for (int i = 0; i < 10; ++i) {
            const int nr = 500 + i;
            const bool advance = i % 5 == 0;
            const double suma = 30.0 + i * 2.5;
            row("mok1.db", {{"Mnum", nr}, {"Mbud", 1}, {"Mdata", i == 9 ? QVariant(day(9, 2)) : QVariant(day(2 + i % 3, 3 + i))},
                            {"Tpkodas", orBlank(i % 4 == 3, 50)}, {"Tpoz", "T"}, {"Suma", suma}, {"VSuma", suma},
                            {"ASuma", orBlank(i % 2 == 1, 2.0)}, {"BuhPoz", true}, {"Avans", advance ? 1 : 0},
                            {"MatAts", orBlank(i != 2, 5)}});
            for (int line = 1; line <= 2; ++line)
                row("mok2.db", {{"Mnum", nr}, {"Mbud", 1}, {"Pnum", QString::number(line)}, {"Gkodas", 50},
                                {"TfaktNr", line == 1 ? QStringLiteral("ab-%1").arg(i) : QStringLiteral("ZZ-%1").arg(i)},
                                {"FaktNr", 40 + i}, {"Mdata", day(2 + i % 3, 3 + i)}, {"Tpoz", "T"},
                                {"Avans", advance ? QVariant(line) : orBlank(line == 2, 0)}, {"Suma", suma / 2},
                                {"VSuma", suma / 2}, {"Bsask", "4430"}, {"Projekt", orBlank(line == 1, 2)}});
            row("mok3.db", {{"Mnum", nr}, {"Bsask", "4430"}, {"Sapoz", 1}, {"Suma", suma}});
        }
        // Ties purchase 10 to bill 41 and to payment 500, which is an advance, so this row refers
        // to documents of three kinds at once.
        row("pirkim5.db", {{"FaktNr", 10}, {"SaskNr", 41}, {"MokNr", 500}, {"Suma", 4.0}, {"Projekt", 1}});

        // A few ledger operations on both sides of the date.
        struct Operation {
            // An empty date stands for a blank one: the loop below tests its first character and
            // stores a blank instead of an empty text.
            const char *date, *debit, *credit;
            double sum;
        };
        const Operation operations[] = {{"2024.02.10", "2410", "5000", 121.0}, {"2024.05.31", "2710", "2410", 60.5},
                                        {"2024.06.01", "6000", "4430", 12.0}, {"", "2440", "4430", 3.0}};
        int op = 0;
        for (const auto &[date, debit, credit, sum] : operations) {
            ++op;
            row("Buh1.db", {{"Dtip", 1}, {"Dnum", op}, {"Rdata", orBlank(!*date, date)}, {"Odata", orBlank(!*date, date)}});
            row("buh2.db", {{"Dtip", 1}, {"Dnum", op}, {"Sapoz", 1}, {"Bsask", debit}, {"Rdata", orBlank(!*date, date)},
                            {"Pkodas", orBlank(op % 2 == 0, 1)}, {"Suma", sum}});
            row("buh2.db", {{"Dtip", 1}, {"Dnum", op}, {"Sapoz", 2}, {"Bsask", credit}, {"Rdata", orBlank(!*date, date)}, {"Suma", sum}});
        }
        // The operations were inserted straight into the tables, so the balances are worked out
        // once they are all in. An operation added after this call would be missing from them.
        ledger::RecalculateLedgerBalances(nullptr, dataFolder());
    }

    // Every table of the folder, row by row in its primary order; the
    // users' table holds salted password hashes of the company's making.
    QString everyTable() {
        QStringList tables = db::Folder::listTables(dataFolder());
        // Salted hashes differ from one run to the next, so with this table in the snapshot no
        // golden file could match.
        tables.removeIf([](const QString &t) { return t.compare(QLatin1String("Secure.db"), Qt::CaseInsensitive) == 0; });
        // The order in which the folder lists its tables must not reach the golden file. Case is
        // ignored because the names mix it, as SASK.DB and prekes.db do.
        tables.sort(Qt::CaseInsensitive);
        return testsupport::TableSnapshot(dataFolder(), tables).join(u'\n') + u'\n';
    }

    // Runs one closing and compares the whole folder with a golden file. As the tables are listed
    // from the folder, a table the closing adds or leaves behind shows up as a difference too.
    void closeAndCompare(bool renumber, bool departments, bool split, const char *golden) {
        closing::ClosingOptions o;
        o.date = QString::fromLatin1(kDate);
        o.CheckBox1 = renumber;
        o.CheckBox2 = departments;
        o.CheckBox3 = split;
        // The goods code for the single line that replaces the lines of an invoice carried
        // forward.
        o.PardKodas = 8;
        const closing::ClosingResult r = closing::PeriodClosing(o);
        // Stops here if the closing did not go through, and shows its message; comparing a folder
        // left unclosed would only bury the reason under row differences.
        ASSERT_EQ(r.outcome, closing::ClosingOutcome::Closed) << r.message.toStdString();
        testsupport::expectMatchesGolden(everyTable(), QStringLiteral("closing/%1").arg(QLatin1String(golden)));
    }

    QString work_;
};

// Read together with the next test: a difference in this golden file alone points to what the
// options switch on, a difference in both to the steps they share.
TEST_F(ClosingResult, AllThreeOptionsWriteTheRowsTheyWroteBefore) {
    closeAndCompare(true, true, true, "closing_all_options.txt");
}

TEST_F(ClosingResult, NoOptionWritesTheRowsItWroteBefore) {
    closeAndCompare(false, false, false, "closing_no_options.txt");
}

// A table most of whose rows go is made anew from the rows that stay: the
// same rows, fields and row ids as deleting row by row leaves, its indexes
// in place, the next row appended after the highest row id left.
class RemadeTable : public testsupport::CompanyFixture {};

TEST_F(RemadeTable, KeepsTheRowsThatStayWithTheirRowIds) {
    const QString f = dataFolder();
    // Built next to the input, with i + 1 as the row id, which relies on the table being empty at
    // first and numbering its rows from 1 in the order they are appended.
    QStringList expected;
    {
        const db::TableDef def = db::Folder::tableDef(f, QStringLiteral("pard4.db"));
        QList<QVariantList> rows;
        QVariantList row(def.fields.size());
        for (int i = 0; i < 21000; ++i) {
            row.fill(QVariant());
            row[def.fieldIndex("Faktnr")] = i / 3 + 1;
            row[def.fieldIndex("Pirknr")] = 10;
            row[def.fieldIndex("Eilnr")] = i % 3 + 1;
            row[def.fieldIndex("Prkodas")] = 7;
            row[def.fieldIndex("Prkiekis")] = i % 5 == 0 ? QVariant() : QVariant(i % 5);
            row[def.fieldIndex("Prsuma")] = i * 0.5;
            row[def.fieldIndex("Dtipas")] = 1;
            rows << row;
            // Invoices 1 to 5,000 go (15,000 rows); the rows of the others stay.
            if (i / 3 + 1 > 5000)
                expected << QStringLiteral("%1|%2|%3|%4").arg(i + 1).arg(i / 3 + 1).arg(i % 3 + 1).arg(i * 0.5);
        }
        testsupport::AppendValueRows(f, QStringLiteral("pard4.db"), rows);
    }
    {
        db::Transaction tx;
        // The query handed over selects the row ids that go, not those that stay. Here it picks
        // 15,000 of 21,000 rows, about 71%.
        closing::DeleteClosedRows(f, QStringLiteral("pard4.db"),
                                  QStringLiteral("SELECT _rid FROM %1 WHERE Faktnr <= 5000")
                                      .arg(db::Folder::sqlName(f, QStringLiteral("pard4.db"))));
        tx.commit();
    }
    QStringList stored;
    db::Query q(f);
    q.exec(QStringLiteral("SELECT _rid, Faktnr, Eilnr, Prsuma FROM %1 ORDER BY _rid")
               .arg(db::Folder::sqlName(f, QStringLiteral("pard4.db"))));
    for (; !q.eof(); q.next())
        stored << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toLongLong()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toDouble());
    q.close();
    EXPECT_EQ(stored.size(), 6000);
    EXPECT_EQ(stored, expected);
    const QString table = QStringLiteral("pard4.db");
    // Found on the primary index made again: invoice 6,000's first row is
    // row 17,998 (2 of quantity), 5,006's row 15,016 (a blank quantity).
    const std::optional<qint64> at6000 = testsupport::FindRowId(f, table, {6000});
    ASSERT_TRUE(at6000.has_value());
    EXPECT_EQ(*at6000, 17998);
    EXPECT_EQ(testsupport::FindRow(f, table, {6000})->number("Prkiekis"), 2.0);
    const std::optional<qint64> at5006 = testsupport::FindRowId(f, table, {5006});
    ASSERT_TRUE(at5006.has_value());
    EXPECT_EQ(*at5006, 15016);
    EXPECT_TRUE(testsupport::FindRow(f, table, {5006})->isBlank("Prkiekis"));
    EXPECT_FALSE(testsupport::FindRowId(f, table, {5000}).has_value());
    // Row 21,000 is among those that stay, so the next id is 21,001. Numbering the 6,000 remaining
    // rows afresh would give 6,001 instead.
    testsupport::AppendRow(f, table, {{"Faktnr", 9000}});
    const std::optional<qint64> at9000 = testsupport::FindRowId(f, table, {9000});
    ASSERT_TRUE(at9000.has_value());
    EXPECT_EQ(*at9000, 21001);
    // The helper table must not outlive the deletion; left in the folder, it would also turn up in
    // the snapshot of the golden tests.
    EXPECT_FALSE(db::Folder::tableExists(f, QStringLiteral("UzdarymoLikusios.db")));
}

// Invoices 1 to 2,000 go (6,000 of 21,000 rows): the copy aside shows that
// most rows stay, so the others are deleted where they are; the rows, their
// row ids and the next append are those of the remade table.
TEST_F(RemadeTable, FewRowsGoingAreDeletedInPlaceWithTheSameRows) {
    const QString f = dataFolder();
    QStringList expected;
    {
        const db::TableDef def = db::Folder::tableDef(f, QStringLiteral("pard4.db"));
        QList<QVariantList> rows;
        QVariantList row(def.fields.size());
        for (int i = 0; i < 21000; ++i) {
            row.fill(QVariant());
            row[def.fieldIndex("Faktnr")] = i / 3 + 1;
            row[def.fieldIndex("Pirknr")] = 10;
            row[def.fieldIndex("Eilnr")] = i % 3 + 1;
            row[def.fieldIndex("Prkodas")] = 7;
            row[def.fieldIndex("Prkiekis")] = i % 5 == 0 ? QVariant() : QVariant(i % 5);
            row[def.fieldIndex("Prsuma")] = i * 0.5;
            row[def.fieldIndex("Dtipas")] = 1;
            rows << row;
            // The first row expected to stay is i = 6000, the first line of invoice 2,001, with
            // row id 6,001.
            if (i / 3 + 1 > 2000)
                expected << QStringLiteral("%1|%2|%3|%4").arg(i + 1).arg(i / 3 + 1).arg(i % 3 + 1).arg(i * 0.5);
        }
        testsupport::AppendValueRows(f, QStringLiteral("pard4.db"), rows);
    }
    {
        db::Transaction tx;
        // About 29% of the rows are selected here, against 71% in the test above, so the two tests
        // take different ways to what must be the same kind of result.
        closing::DeleteClosedRows(f, QStringLiteral("pard4.db"),
                                  QStringLiteral("SELECT _rid FROM %1 WHERE Faktnr <= 2000")
                                      .arg(db::Folder::sqlName(f, QStringLiteral("pard4.db"))));
        tx.commit();
    }
    QStringList stored;
    db::Query q(f);
    q.exec(QStringLiteral("SELECT _rid, Faktnr, Eilnr, Prsuma FROM %1 ORDER BY _rid")
               .arg(db::Folder::sqlName(f, QStringLiteral("pard4.db"))));
    for (; !q.eof(); q.next())
        stored << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toLongLong()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toDouble());
    q.close();
    EXPECT_EQ(stored.size(), 15000);
    EXPECT_EQ(stored, expected);
    const QString table = QStringLiteral("pard4.db");
    // Invoice 2,006's first row is row 6,016 (a blank quantity).
    const std::optional<qint64> at2006 = testsupport::FindRowId(f, table, {2006});
    ASSERT_TRUE(at2006.has_value());
    EXPECT_EQ(*at2006, 6016);
    EXPECT_TRUE(testsupport::FindRow(f, table, {2006})->isBlank("Prkiekis"));
    // Invoice 2,000 is the last one the condition covers, so this checks the edge as well as the
    // index: its entries must be gone along with its rows.
    EXPECT_FALSE(testsupport::FindRowId(f, table, {2000}).has_value());
    testsupport::AppendRow(f, table, {{"Faktnr", 9000}});
    const std::optional<qint64> at9000 = testsupport::FindRowId(f, table, {9000});
    ASSERT_TRUE(at9000.has_value());
    EXPECT_EQ(*at9000, 21001);
    EXPECT_FALSE(db::Folder::tableExists(f, QStringLiteral("UzdarymoLikusios.db")));
}

}  // namespace closing_result

// Receipts and payments over large clients:
//   bench_payments_bench [open] [paid]   (default 5000 open invoices, 200 paid by one receipt)
// A buyer with `open` open sales invoices (and as many settled ones), each
// with its debtor and income lines, and a supplier with `open` purchase-book
// entries with their lines (fixed seed). Times the listing of the buyer's
// open documents (split by projects and not), the supplier's, and the
// confirmed, posted save of a receipt paying `paid` invoices and its re-save.
#include "core/big_buffer.h"
#include "bench_database.h"
#include "core/asks.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "payments/payment_model.h"
#include "payments/receipt_model.h"
#include "platform/db/engine.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// These codes are written to the client table and later entered in the models, which is how the
// listings find the generated documents.
constexpr int kBuyer = 5;
constexpr int kSupplier = 6;

// Inserts one record through the edit guard, setting fields by name; post() has to come last,
// after the values are set.
void append(db::Table &t, std::initializer_list<std::pair<const char *, QVariant>> v) {
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : v) t.field(name).setValue(value);
    row.post();
}

// Writes everything in one transaction. One sum is drawn for each number and shared by the
// invoice, its two lines and the purchase entry, so the amounts agree.
void fillCompany(const QString &folder, int open) {
    std::mt19937 random(32);
    std::uniform_int_distribution<int> cents(1000, 99999);
    db::Transaction tx;
    db::Table sask(folder, QString::fromLatin1(ddf::SASK::table_));
    sask.open();
    // These are the seven accounts the client, method, invoice and purchase rows below refer to;
    // an account newly used there belongs in this list too.
    for (const char *a : {"2710", "2410", "5000", "4430", "6000", "4490", "2440"}) append(sask, {{"BSASK", a}});
    db::Table clients(folder, QString::fromLatin1(ddf::Pirktiek::table_));
    clients.open();
    append(clients, {{"Tpkodas", kBuyer}, {"TPav", "UAB Pirkėjas"}, {"Ksask3", "4490"}});
    append(clients, {{"Tpkodas", kSupplier}, {"TPav", "UAB Tiekėjas"}, {"Ksask4", "2440"}});
    db::Table methods(folder, QString::fromLatin1(ddf::mokejim::table_));
    methods.open();
    // Method 1 is the one main() enters through Edit4Exit.
    append(methods, {{"mkod", 1}, {"bsask", "2710"}, {"asask", "LT001"}, {"Serija", "KO"}, {"IplNumeris", 1}, {"Ilgis", 7}});
    db::Table inv(folder, QString::fromLatin1(ddf::pard1::table_));
    inv.open();
    db::Table invLines(folder, QString::fromLatin1(ddf::pard3::table_));
    invLines.open();
    db::Table book(folder, QString::fromLatin1(ddf::pirknyg1::table_));
    book.open();
    db::Table bookLines(folder, QString::fromLatin1(ddf::pirknyg2::table_));
    bookLines.open();
    // With 5000 open, numbers 1 to 5000 are open invoices and 5001 to 10000 settled ones. The
    // settled ones make the listing pass over rows it must leave out.
    for (int i = 1; i <= 2 * open; ++i) {
        const double sum = cents(random) / 100.0;
        const bool settled = i > open;
        // The day runs from 01 to 28, so the date is valid: 27 gives 28 and 28 gives 01. All of
        // them fall before the payment date of 2030.01.31.
        const QString date = QStringLiteral("2030.01.%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        append(inv, {{"FaktNr", i}, {"FaktD", date}, {"TpKodas", kBuyer}, {"BSask", "2410"}, {"Suma", sum},
                     {"Vsuma", sum}, {"TPoz", "T"}, {"ASuma", settled ? sum : 0.0}, {"APoz", settled ? "A" : ""}});
        append(invLines, {{"FaktNr", i}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Suma", sum}});
        append(invLines, {{"FaktNr", i}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Suma", sum}});
        // Purchase entries exist for the open numbers only; the supplier has no settled ones.
        if (i <= open) {
            append(book, {{"FaktNr", i}, {"FaktD", date}, {"TpKodas", kSupplier}, {"TFaktNr", QStringLiteral("T-%1").arg(i)},
                          {"BSask", "4430"}, {"Suma", sum}, {"Vsuma", sum}, {"TPoz", "T"}});
            append(bookLines, {{"Faktnr", i}, {"Bsask", "6000"}, {"Suma", sum}});
        }
    }
    tx.commit();
}

double seconds(const QElapsedTimer &c) { return c.nsecsElapsed() / 1e9; }

}  // namespace

// Prepares the company, times the listings and then the two saves. The session, the scratch folder
// and the data must be in place before the first model is created. An argument that isn't a number
// is read as 0 by atoi.
int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    const int open = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int paid = argc > 2 ? std::atoi(argv[2]) : 200;
    // Line buffering shows each result as it is ready, even when the output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    QTemporaryDir work;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Mokejimai"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    core::session().dataFolder = folder;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    fillCompany(folder, open);

    for (const bool split : {true, false}) {
        // The setting is changed before the model is created, and each pass has a new model, so
        // nothing listed under one setting carries over to the other.
        core::companySettings().MokPagalProjektus = split;
        payments::ReceiptModel m(folder, work.path());
        m.StartNewReceipt(false);
        m.paymentDate = m.operationDate = QStringLiteral("2030.01.31");
        m.Edit4Exit(QStringLiteral("1"));
        QElapsedTimer clock;
        clock.start();
        // Entering the client is the step that lists the open documents, so the clock starts right
        // before it.
        m.Edit6Exit(QString::number(kBuyer));
        std::printf("buyer's open documents (%d open of %d, %s): %.3f s, %d rows\n", open, 2 * open,
                    split ? "split by projects" : "one row each", seconds(clock), m.documents().count());
        clock.restart();
        // Sums average about 505, so 100000 is enough for some 198 average invoices, close to the
        // default of 200 paid below.
        m.Edit10Exit(QStringLiteral("100000"));
        std::printf("  an amount spread over them, with the account lines: %.3f s\n", seconds(clock));
    }
    for (const bool split : {true, false}) {
        core::companySettings().MokPagalProjektus = split;
        payments::PaymentModel m(folder, work.path());
        m.StartNewPayment(false);
        m.paymentDate = m.operationDate = QStringLiteral("2030.01.31");
        m.Edit4Exit(QStringLiteral("1"));
        QElapsedTimer clock;
        clock.start();
        m.Edit6Exit(QString::number(kSupplier));
        std::printf("supplier's open entries (%d, %s): %.3f s, %d rows\n", open,
                    split ? "split by projects" : "one row each", seconds(clock), m.documents().count());
    }

    // Without the split there is one row for each invoice, so counting rows below counts invoices.
    core::companySettings().MokPagalProjektus = false;
    payments::ReceiptModel m(folder, work.path());
    m.StartNewReceipt(false);
    m.paymentDate = m.operationDate = QStringLiteral("2030.01.31");
    m.Edit4Exit(QStringLiteral("1"));
    m.Edit6Exit(QString::number(kBuyer));
    QList<payments::PaidRow> rows = m.documents().rows();
    // The first `paid` rows get their whole debt and the rest 0. This changes a local list, which
    // reaches the model through store(). If `paid` exceeds the number of rows, all are paid.
    for (int i = 0; i < rows.size(); ++i) rows[i].MokSuma = i < paid ? rows[i].Skola : 0;
    m.documents().store(rows);
    // The amounts were stored directly and not through Edit10Exit, so the account lines are built
    // by this call, after the amounts are in.
    m.BuildAccountLines();
    m.Box1Click(true);
    m.SetModified();
    QElapsedTimer clock;
    clock.start();
    const bool saved = m.Uzrasyti(core::promptAnswers());
    // If the save fails, the texts gathered by the prompter are printed in place of "saved".
    std::printf("confirmed, posted save of a receipt paying %d invoices: %.3f s (%s)\n", paid, seconds(clock),
                saved ? "saved" : qPrintable(quiet.texts().join(QStringLiteral("; "))));
    // Nothing on the receipt was edited since the first save, so it is marked as modified by hand
    // before the second.
    m.SetModified();
    clock.restart();
    const bool again = m.Uzrasyti(core::promptAnswers());
    std::printf("its re-save (the stored version taken back first): %.3f s (%s)\n", seconds(clock),
                again ? "saved" : "failed");
    // The engine is shut down while the temporary folders still exist; they are removed as main
    // returns.
    db::shutdown();
    return saved && again ? 0 : 1;
}

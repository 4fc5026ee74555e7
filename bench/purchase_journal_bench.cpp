// The purchase journal export of the command line over a large company:
//   bench_purchase_journal_bench [lines]      (default 100000, 10 per invoice)
// Creates a company database with that many purchase-invoice lines in a
// temporary folder, then runs the built program (Tarvel beside this one) in
// batch mode and prints its wall time and peak memory, and the time of the
// same export inside this process (the whole year and one month of it).
#include "core/big_buffer.h"
#include "bench/bench_database.h"
#include "core/app_paths.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "purchases/purchase_journal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

// POSIX leaves it to the program to declare this variable; it hands the child the same environment
// as this process.
extern char **environ;

namespace {

// A table name cannot be a bound parameter in SQL, so the statements below get it as text through
// arg().
QString table(const QString &folder, const char *name) {
    return db::Folder::sqlName(folder, QString::fromLatin1(name));
}

// Writes the whole company in one transaction with statements prepared once. Lines are dealt out
// ten to an invoice and the last invoice takes the rest: 25 lines make invoices of 10, 10 and 5.
void fill(const QString &folder, int lines) {
    constexpr int kLinesPerInvoice = 10;
    constexpr int kGoods = 500;
    db::Transaction tx;
    db::Query q(folder);
    // These two codes are the ones the invoices below refer to in MTerm: GR on one invoice in
    // twenty, N30 on the others.
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Tipas) VALUES ('N30', 'N'), ('GR', 'G')")
               .arg(table(folder, ddf::Mter::table_)));
    q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav) VALUES (:k, :n)").arg(table(folder, ddf::prekes::table_)));
    for (int g = 1; g <= kGoods; ++g) {
        q.bind(QStringLiteral("k"), g);
        q.bind(QStringLiteral("n"), QStringLiteral("Prekė Nr. %1 – popierius, dažai, įrankiai").arg(g));
        q.exec();
    }
    db::Query invoice(folder);
    // The parameter :d stands twice, so a single bind gives FaktD and Odata the same date.
    invoice.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, Odata, TpKodas, TFaktNr, MTerm, PKnyg) "
                                   "VALUES (:f, :d, :d, :t, :n, :m, 'T')")
                        .arg(table(folder, ddf::pirkim1::table_)));
    db::Query line(folder);
    line.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, FaktD, Istraipsnis, PrSuma, PiSuma, PVMsuma) "
                                "VALUES (:f, :e, :p, :d, '6000', :s, 0.5, :v)")
                     .arg(table(folder, ddf::pirkim2::table_)));
    const QDate first(2024, 1, 1);
    for (int i = 0; i * kLinesPerInvoice < lines; ++i) {
        // 2024 has 366 days, so the remainder reaches from 1 January to 31 December and then
        // starts over: invoice 367 is dated 1 January again. All invoices thus fall within the
        // year exported by main.
        const QString date = db::dateToText(first.addDays(i % 366));
        invoice.bind(QStringLiteral("f"), i + 1);
        invoice.bind(QStringLiteral("d"), date);
        invoice.bind(QStringLiteral("t"), 100 + i % 300);
        invoice.bind(QStringLiteral("n"), QStringLiteral("SF-%1").arg(i + 1));
        invoice.bind(QStringLiteral("m"), i % 20 == 0 ? QStringLiteral("GR") : QStringLiteral("N30"));
        invoice.exec();
        for (int e = 1; e <= kLinesPerInvoice && i * kLinesPerInvoice + e <= lines; ++e) {
            // Sums lie between 10.00 and 1009.00, with 21 % VAT beside them. The first line of the
            // first invoice is 11.00 with 2.31.
            const double sum = 10.0 + (i * 7 + e) % 1000;
            line.bind(QStringLiteral("f"), i + 1);
            line.bind(QStringLiteral("e"), e);
            // The remainder keeps the code within 1 to kGoods, so each line refers to a goods row
            // inserted above.
            line.bind(QStringLiteral("p"), 1 + (i + e) % kGoods);
            line.bind(QStringLiteral("d"), date);
            line.bind(QStringLiteral("s"), sum);
            line.bind(QStringLiteral("v"), sum * 0.21);
            line.exec();
        }
    }
    // The user name has to equal the BATCHUSER entry that main writes into the company's ini file.
    q.exec(QStringLiteral("INSERT INTO %1 (UserID, UserName, UserMode, AccessLevel) VALUES (7, 'eksportas', 1, 2)")
               .arg(table(folder, ddf::Secure::table_)));
    tx.commit();
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Didele"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString pdb = company.pdb;
    const QString folder = company.folder;
    // Has to be in the file before the child starts, since the child is given the path of this
    // same file.
    ini::IniFile(pdb).writeString(QStringLiteral("SYSTEM"), QStringLiteral("BATCHUSER"), QStringLiteral("eksportas"));
    QElapsedTimer clock;
    clock.start();
    fill(folder, lines);
    std::printf("%d invoice lines written in %lld ms\n", lines, clock.elapsed());

    const QString out = dir.filePath(QStringLiteral("zurnalas.txt"));
    clock.restart();
    const qint64 written =
        purchases::ExportPurchaseJournal(folder, out, QDate(2024, 1, 1), QDate(2024, 12, 31));
    std::printf("in process: %lld lines, %lld bytes in %lld ms\n", written, QFileInfo(out).size(),
                clock.elapsed());
    clock.restart();
    // Writes over the file of the first export, whose size has been printed already. With the
    // default 100,000 lines, 868 of the 10,000 invoices are dated in January.
    const qint64 month = purchases::ExportPurchaseJournal(folder, out, QDate(2024, 1, 1), QDate(2024, 1, 31));
    std::printf("in process, one month: %lld lines in %lld ms\n", month, clock.elapsed());
    // Closes the database in this process before the child opens the same company.
    db::shutdown();

    // The built program, as the calling program starts it.
    const QByteArray program = QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath("Tarvel"));
    // The argument list holds bare pointers into these byte arrays, so they need names of their
    // own and must live until the child has been started. The list itself has to end with a null
    // pointer.
    const QByteArray pdbArg = QFile::encodeName(pdb);
    const QByteArray outArg = QFile::encodeName(dir.filePath(QStringLiteral("zurnalas2.txt")));
    char *childArgs[] = {const_cast<char *>(program.constData()), const_cast<char *>(pdbArg.constData()),
                         const_cast<char *>("-PI_FAKTURU_EKSP"), const_cast<char *>("2024.01.01"),
                         const_cast<char *>("2024.12.31"), const_cast<char *>(outArg.constData()), nullptr};
    clock.restart();
    pid_t pid = 0;
    // posix_spawn returns the error number itself, 0 meaning started, and it does not search PATH,
    // so the full path is needed.
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, childArgs, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.constData());
        return 1;
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the resource use of just this child along with its status. The clock runs until
    // it returns, so starting and ending the process count as well.
    wait4(pid, &status, 0, &usage);
    // Prints -1 when the child was ended by a signal and has no exit code. On Linux ru_maxrss is
    // in KiB; the cpu figure adds user and system time.
    std::printf("program: exit %d, %lld bytes in %lld ms, peak memory %ld KiB, cpu %ld ms\n",
                WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                QFileInfo(QString::fromLocal8Bit(outArg)).size(), clock.elapsed(), usage.ru_maxrss,
                usage.ru_utime.tv_sec * 1000 + usage.ru_utime.tv_usec / 1000 + usage.ru_stime.tv_sec * 1000 +
                    usage.ru_stime.tv_usec / 1000);
    return 0;
}

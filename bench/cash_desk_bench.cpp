// The cash desk over a year of receipts:
//   bench_cash_desk_bench [receipts] [printed]   (default 40000 receipts of 3 paid lines, 200 printed)
// A company with `receipts` receipts spread over 2024, each paying three
// documents of objects 1 to 20 (fixed seed). Times (median of three, the
// load before and after) the batch printing's selection of a month and of
// the whole year beside the raw statement, the printing of `printed` ticked
// receipts with a stored form of type 4 to PDF (the form shows the slots a
// stored receipt fills; the last PDFs are checked to draw text on one page),
// and the save of a confirmed cash expense order (row and operation 7).
// Ends with a failure when an output is not there.
#include "core/big_buffer.h"
#include "bench_company.h"
#include "core/asks.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "payments/cash/cash_order.h"
#include "payments/container/payment_containers.h"
#include "payments/receipt_batch.h"
#include "platform/db/date_text.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "printforms/ui/print_entries.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <tuple>
#include <vector>

namespace {

// Inserts one row from name and value pairs. The guard opens the row in insert mode and post()
// stores it, so fields not named in the list are never set here.
void append(db::Table &t, std::initializer_list<std::pair<const char *, QVariant>> v) {
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : v) t.field(name).setValue(value);
    row.post();
}

// Writes the accounts, one person, 50 clients and the receipts under one transaction. The fixed
// seed gives the same draws for a given receipt count, so runs can be compared.
void fillCompany(const QString &folder, int receipts) {
    std::mt19937 random(35);
    std::uniform_int_distribution<int> cents(1000, 99999);
    std::uniform_int_distribution<int> object(1, 20);
    db::Transaction tx;
    db::Table sask(folder, QString::fromLatin1(ddf::SASK::table_));
    sask.open();
    // 2410 and 2440 are the accounts main puts into the company settings, so the names in both
    // places must stay in step.
    for (const char *a : {"2410", "2440", "4490"}) append(sask, {{"BSASK", a}, {"SATIP", 1}});
    db::Table people(folder, QString::fromLatin1(ddf::asmenys::table_));
    people.open();
    append(people, {{"Kodas", 12}, {"Pava", "Jonas Jonaitis"}, {"Pareig", "Vadybininkas"}});
    db::Table clients(folder, QString::fromLatin1(ddf::Pirktiek::table_));
    clients.open();
    for (int c = 1; c <= 50; ++c) append(clients, {{"Tpkodas", c}, {"TPav", QStringLiteral("Klientas %1").arg(c)}});
    db::Table head(folder, QString::fromLatin1(ddf::ipl1::table_));
    head.open();
    db::Table lines(folder, QString::fromLatin1(ddf::ipl2::table_));
    lines.open();
    const QDate start(2024, 1, 1);
    for (int i = 1; i <= receipts; ++i) {
        // Spreads the receipts evenly over the 366 days of the leap year: with 40000 of them, i =
        // 1 falls on 1 January and i = 40000 on day 365, 31 December. The product is taken in 64
        // bits, as an int would overflow at about 5.9 million receipts.
        const QString date = db::dateToText(start.addDays(qint64(i - 1) * 366 / receipts));
        // Cycles through clients 1 to 50, the codes stored above: i = 49 gives 50 and i = 50 gives
        // 1.
        const int client = 1 + i % 50;
        double sum = 0;
        for (int l = 1; l <= 3; ++l) {
            const double paid = cents(random) / 100.0;
            sum += paid;
            // 3 * i + l keeps the invoice numbers distinct over all the receipts: receipt 1 pays
            // 4, 5 and 6, receipt 2 pays 7, 8 and 9.
            append(lines, {{"Mnum", i}, {"Mbud", 2}, {"Pnum", QString::number(l)}, {"Gkodas", client},
                           {"FaktNr", 3 * i + l}, {"Suma", paid}, {"VSuma", paid}, {"Objekt", object(random)}});
        }
        // The head follows its lines because its sum is known only then. Its "T" in Tpoz is what
        // the raw statement in main selects on.
        append(head, {{"Mnum", i}, {"Mbud", 2}, {"Mdata", date}, {"Tpkodas", client},
                      {"Tpav", QStringLiteral("Klientas %1").arg(client)}, {"Suma", sum}, {"VSuma", sum},
                      {"Tpoz", "T"}});
    }
    tx.commit();
}

// Receipt form 1: the slots a stored receipt fills (number, date, amount and
// its words, the payer, the invoices paid) in the receipt's one band.
void storeReceiptForm(const QString &folder) {
    printforms::Form form;
    form.type = payments::kReceiptDocumentType;
    form.number = 1;
    printforms::Element *top = form.addBand(printforms::BandDocumentHeader);
    top->height = 120;
    int y = 0;
    // Six slots 18 apart start at 0 to 90, inside the band's height of 120. A further slot has to
    // fit in that height too.
    for (int slot : {0, 32, 33, 34, 104, 40}) {
        bench::FormText(*top, slot, 0, y, 600);
        y += 18;
    }
    form.Islyginti();
    printforms::AddFormHeader(folder, form.type, form.number, QStringLiteral("Kvitas"));
    printforms::SaveForm(folder, form);
}

// The streams of a PDF file inflated: the page contents among them.
QByteArrayList pdfStreams(const QString &path) {
    // Scans for the stream keywords instead of parsing the PDF's objects. A file that can't be
    // opened gives an empty list.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = f.readAll();
    QByteArrayList out;
    for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at + 1)) {
        // "endstream" contains "stream" as well, so a hit preceded by "end" is a closing keyword
        // and is passed over.
        if (at >= 3 && pdf.mid(at - 3, 3) == "end")
            continue;
        // Skips the six letters of the keyword and the line break after it, since zlib data must
        // start at its very first byte.
        qsizetype from = at + 6;
        if (pdf.mid(from, 2) == "\r\n")
            from += 2;
        else if (pdf.at(from) == '\n')
            from += 1;
        // A stream without its end keyword stops the scan; those already gathered are still
        // returned.
        const qsizetype end = pdf.indexOf("endstream", from);
        if (end < 0)
            break;
        const QByteArray packed = pdf.mid(from, end - from);
        // qUncompress wants zlib data after the expected length (a hint).
        QByteArray framed(4, '\0');
        // The hint is 20 times the packed size, at most 16 MiB, written high byte first as
        // qUncompress expects. For 1000 packed bytes it is 20000, stored as 00 00 4E 20.
        const quint32 hint = quint32(std::min<qsizetype>(packed.size() * 20, 1 << 24));
        for (int i = 0; i < 4; ++i)
            framed[i] = char((hint >> (24 - 8 * i)) & 0xff);
        const QByteArray plain = qUncompress(framed + packed);
        // Data that does not inflate, such as a stream stored unpacked, comes back empty and is
        // kept as it stands.
        out << (plain.isEmpty() ? packed : plain);
        at = end;
    }
    return out;
}

// A printed receipt: its PDF has one page whose contents draw text.
bool pdfHoldsText(const QString &path, int *pages) {
    // The result tells only whether text is drawn; the page count goes out through pages, which
    // stays untouched when the file can't be opened.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The pages are counted with the character that follows the name, so that the "/Type /Pages"
    // tree node is not taken for a page.
    const QByteArray pdf = f.readAll();
    *pages = int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ") +
                 pdf.count("/Type /Page/") + pdf.count("/Type /Page>"));
    // BT opens a text object and Tj or TJ shows a string, so both must occur in the same stream.
    for (const QByteArray &s : pdfStreams(path))
        if (s.contains("BT") && (s.contains("Tj") || s.contains("TJ")))
            return true;
    return false;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; with an even count
// the upper of the two middle values is returned.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The system's load over 1, 5 and 15 minutes, or "?" when not all three are available.
QString loadAverage() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return QStringLiteral("?");
    return QStringLiteral("%1 %2 %3").arg(load[0], 0, 'f', 2).arg(load[1], 0, 'f', 2).arg(load[2], 0, 'f', 2);
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    // Must be set before QApplication is made, which picks its platform plugin on construction;
    // with "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    printforms::installPrintingWindows();
    const int receipts = argc > 1 ? std::atoi(argv[1]) : 40000;
    const int printed = argc > 2 ? std::atoi(argv[2]) : 200;
    // Line buffering lets each result appear at once even when the output goes to a pipe or a
    // file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Kasa"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    core::session().dataFolder = folder;
    core::session().workFolder = dir.path();
    db::setScratchFolder(core::session().workFolder);
    core::session().pdbPath = company.pdb;
    core::CompanySettings &s = core::companySettings();
    s.purchaseAccounts[5] = QStringLiteral("2410");
    s.purchaseAccounts[10] = QStringLiteral("2440");
    s.currencySign = QStringLiteral("EUR");
    QElapsedTimer clock;
    clock.start();
    fillCompany(folder, receipts);
    std::printf("%d receipts of 3 paid lines made in %.1f s\n", receipts, clock.nsecsElapsed() / 1e9);

    std::printf("load average %s\n", qPrintable(loadAverage()));
    bool real = true;
    // A failed check is reported and remembered but does not stop the run, so later measurements
    // still appear; the exit code tells of it at the end.
    const auto check = [&real](bool ok, const char *what) {
        if (!ok) {
            std::printf("  OUTPUT CHECK FAILED: %s\n", what);
            real = false;
        }
    };
    payments::ReceiptBatch batch(folder, dir.path());
    for (const auto &[what, period, from, to] :
         {std::tuple{"a month", "2024.06.01-2024.06.30", "2024.06.01", "2024.06.30"},
          std::tuple{"the whole year", "2024.01.01-2024.12.31", "2024.01.01", "2024.12.31"}}) {
        std::vector<double> ms, raw;
        int rows = 0;
        qint64 rawRows = 0;
        // Both ways are timed in turn within each run, so a change in the machine's load touches
        // both.
        for (int run = 0; run < 3; ++run) {
            batch.period = QString::fromLatin1(period);
            clock.restart();
            rows = batch.Atrinkti([](int, int) { return true; });
            ms.push_back(clock.nsecsElapsed() / 1e6);
            // The raw reference: the confirmed receipts of the period with their sums.
            clock.restart();
            // The clock covers preparing the statement as well as stepping through every row. The
            // bounds are written year, month, day with leading zeros, so text order is date order,
            // and BETWEEN includes both ends.
            db::Query q(folder);
            q.prepare(QStringLiteral("SELECT Mnum, Mdata, Tpkodas, Tpav, Suma FROM %1 WHERE Mdata BETWEEN ?1 AND ?2 "
                                     "AND Tpoz = 'T' ORDER BY Mnum")
                          .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::ipl1::table_))));
            q.bind(1, QString::fromLatin1(from));
            q.bind(2, QString::fromLatin1(to));
            // Counted afresh in each run, so the comparison below is with one run's rows and not
            // the sum of three.
            rawRows = 0;
            for (q.exec(); !q.eof(); q.next())
                ++rawRows;
            raw.push_back(clock.nsecsElapsed() / 1e6);
        }
        // The floor of 0.001 ms keeps the ratio from dividing by zero.
        std::printf("selection of %s: %d receipts, median %.1f ms of 3; raw %lld rows %.1f ms, ratio %.1f\n", what,
                    rows, median(ms), rawRows, median(raw), median(ms) / std::max(0.001, median(raw)));
        // With 40000 receipts June holds 3278 of them, numbers 16614 to 19891.
        check(rows > 0 && rows == rawRows, "the selection differs from the receipts of the period");
    }
    batch.objectText = QStringLiteral("5-9");
    batch.period = QStringLiteral("2024.01.01-2024.12.31");
    clock.restart();
    const int filtered = batch.Atrinkti([](int, int) { return true; });
    std::printf("selection of the year, objects 5-9: %d receipts in %.1f ms\n", filtered, clock.nsecsElapsed() / 1e6);
    // The objects are random, so no exact count is worked out here; the check asks only that some
    // receipts match.
    check(filtered > 0, "no receipt of objects 5-9");

    // The first `printed` receipts of the month ticked, each printed with the
    // stored form, three times over; the PDFs must show the receipts' text.
    payments::registerPaymentPrinting();
    storeReceiptForm(folder);
    // The batch keeps its filters between selections, so the objects must be cleared to get the
    // whole month back.
    batch.objectText.clear();
    batch.period = QStringLiteral("2024.06.01-2024.06.30");
    batch.Atrinkti();
    {
        // Relies on the selection leaving its receipts ticked: the ticks are taken off from
        // receipt printed + 1 onwards.
        db::Table &list = batch.list();
        int i = 0;
        for (list.first(); !list.eof(); list.next())
            if (++i > printed) batch.setTick(false);
    }
    int jobs = 0;
    bench::PrintToPdf(dir.path(), jobs);
    std::vector<double> perReceipt;
    int prints = 0;
    for (int run = 0; run < 3; ++run) {
        // Reset for each run, so that jobs can be compared with the receipts printed in the last
        // run alone.
        jobs = 0;
        clock.restart();
        prints = batch.PrintTickedReceipts(1, [](const payments::StoredReceiptSource &source) {
            printforms::PrintDocument(payments::kReceiptDocumentType, 1, 1, 1, &source);
        });
        // The time is divided by the receipts printed, with at least 1 as divisor in case none
        // was.
        perReceipt.push_back(clock.nsecsElapsed() / 1e6 / qMax(1, prints));
    }
    printforms::SetPrinterFactory({});
    int withText = 0, onePage = 0;
    // Opens at most job0.pdf to job3.pdf, which is enough to see that the form was filled without
    // reading every file.
    for (int f = 0; f < std::min(jobs, 4); ++f) {
        int pages = 0;
        const QString pdf = QDir(dir.path()).filePath(QStringLiteral("job%1.pdf").arg(f));
        withText += pdfHoldsText(pdf, &pages) ? 1 : 0;
        onePage += pages == 1 ? 1 : 0;
    }
    std::printf("%d ticked receipts printed with a stored type-4 form to PDF: median %.1f ms per receipt of 3 "
                "(%d jobs; of the last %d PDFs %d draw text, %d have one page)\n",
                prints, median(perReceipt), jobs, std::min(jobs, 4), withText, onePage);
    // The month must hold at least `printed` receipts: with 1000 receipts June has only 82, and
    // the default 200 would fail here.
    check(prints == printed && jobs == prints, "not every ticked receipt was printed");
    check(withText == std::min(jobs, 4) && withText > 0, "a printed receipt shows no text");

    std::vector<double> saves;
    bool saved = true;
    for (int run = 0; run < 10; ++run) {
        // Each run fills in a new order, and only the save itself is timed.
        payments::CashOrderModel m(folder);
        m.Nforma(false);
        m.Edit5Exit(QStringLiteral("12"));
        m.Edit4Exit(QStringLiteral("150.00"));
        m.basis = QStringLiteral("Avansas");
        m.CheckBox1Click(true);
        clock.restart();
        // The save stands left of && so that it runs, and is timed, even after an earlier one has
        // failed.
        saved = m.Uzrasyti(core::promptAnswers()) && saved;
        saves.push_back(clock.nsecsElapsed() / 1e6);
    }
    // Sorted in place because both the best time, at the front, and the median are read from it;
    // of ten values the median taken is the sixth.
    std::sort(saves.begin(), saves.end());
    std::printf("save of a confirmed cash expense order (row and operation 7): median %.1f ms of 10, best %.1f ms (%s)\n",
                saves[saves.size() / 2], saves.front(),
                saved ? "saved" : qPrintable(quiet.texts().join(QStringLiteral("; "))));
    check(saved, "the cash order was not saved");
    std::printf("load average %s\n", qPrintable(loadAverage()));
    db::shutdown();
    return real ? 0 : 1;
}

// A day's register receipts taken over into one sales invoice and its save:
//   bench_register_bench [receipts] [lines] [runs]   (default 2000, 10, 3)
// The register folder's export.dbf (written with shapelib) holds `receipts`
// receipts of `lines` goods each for register 2 on 2030.01.15; the "z"
// take-over fills the invoice (one line per receipt line) and keeps the
// cekis1/cekis2 rows pending; the save writes the invoice with them in one
// transaction. Each run uses a fresh company; the median of the runs is
// printed beside the raw cost: the same number of pard2, cekis1 and cekis2
// rows inserted by prepared statements in one transaction, and the machine
// load of the moment.
#include "core/big_buffer.h"
#include "bench/bench_database.h"
#include "core/asks.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/stock_issue.h"
#include "sales/registers/receipt_takeover.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QString rbT(const char *name) { return QString::fromLatin1(name); }

// The first figure of /proc/loadavg is the average over the last minute. Gives -1 where the file
// cannot be opened.
double loadNow() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// Fills what the take-over and the save look up. The codes have to agree with writeExport and
// main: register 2 with ID 000123, article 1000 + g for goods g, buyer 5 and department 1.
void fillReferenceData(const QString &folder, int goods) {
    db::Transaction tx;
    auto t = [&](const char *name) { return bench::OpenTable(folder, name); };
    for (const char *account : {"2410", "5000", "6000", "2010", "4492", "4481"})
        bench::AppendRow(*t(ddf::SASK::table_), {{"BSASK", account}});
    bench::AppendRow(*t(ddf::Lentyna::table_), {{"Lnr", 3}, {"NurasMetodas", 1}, {"Poz", "S"}, {"PardSa", "5000"},
                                                {"PardSvk", "6000"}, {"PirkSa", "2010"}});
    // Emptied first, so the inserted code 1 cannot meet a row that came with the new company.
    db::Folder::emptyTable(folder, rbT(ddf::pvm::table_));
    bench::AppendRow(*t(ddf::pvm::table_), {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
    db::Table padal(folder, rbT(ddf::Padal::table_));
    padal.open();
    // Department 1 may already be there in a new company, so it is added just when the key is not
    // found.
    if (!padal.findKey({1})) bench::AppendRow(padal, {{"Kodas", 1}, {"Pava", "Sandėlis"}});
    bench::AppendRow(*t(ddf::Pirktiek::table_),
                     {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Ksask3", "4481"}});
    bench::AppendRow(*t(ddf::KasosAp::table_), {{"KasosNr", 2}, {"KasosID", "000123"}});
    // Kept open for the whole loop, while the tables above are opened for a single row each.
    auto prekes = t(ddf::prekes::table_);
    for (int g = 1; g <= goods; ++g)
        bench::AppendRow(*prekes, {{"PrKodas", g}, {"PrPav", QStringLiteral("Prekė %1").arg(g)}, {"Vienet", "vnt"},
                                   {"LNr", 3}, {"PVMKodas", 1}, {"RKaina", 1.0 + g},
                                   {"Artikulas", QString::number(1000 + g)}});
    tx.commit();
}

// Writes the export row by row. The attribute calls name a column by its number, which is the
// order of the DBFAddField calls: ecr is 0, Bon is 3 and PLU is 9. A field added in between would
// shift those numbers. Returns false when the file cannot be created.
bool writeExport(const QString &path, int receipts, int lines) {
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/201");
    if (!h) return false;
    DBFAddField(h, "ecr", FTDouble, 4, 0);
    DBFAddField(h, "ecrid", FTDouble, 8, 0);
    DBFAddField(h, "date", FTString, 8, 0);
    DBFAddField(h, "Bon", FTDouble, 8, 0);
    DBFAddField(h, "OPERNO", FTDouble, 4, 0);
    DBFAddField(h, "NADBAVKI", FTDouble, 12, 2);
    DBFAddField(h, "TOTAL", FTDouble, 12, 2);
    DBFAddField(h, "QTY", FTDouble, 12, 3);
    DBFAddField(h, "NADBOTST", FTDouble, 12, 2);
    DBFAddField(h, "PLU", FTString, 13, 0);
    // The row number runs on across receipts and is not reset: with ten lines each, receipt 3
    // starts at row 20.
    int r = 0;
    for (int bon = 1; bon <= receipts; ++bon) {
        for (int l = 1; l <= lines; ++l, ++r) {
            DBFWriteDoubleAttribute(h, r, 0, 2);
            // The field is numeric, so the register's ID 000123 appears here without its leading
            // zeros.
            DBFWriteDoubleAttribute(h, r, 1, 123);
            DBFWriteStringAttribute(h, r, 2, "20300115");
            DBFWriteDoubleAttribute(h, r, 3, bon);
            DBFWriteDoubleAttribute(h, r, 4, 7);
            DBFWriteDoubleAttribute(h, r, 5, 0);
            DBFWriteDoubleAttribute(h, r, 6, 2.42 * l);
            DBFWriteDoubleAttribute(h, r, 7, 2);
            // Every third line carries a discount, so a receipt of ten lines has three of them,
            // 0.30 together.
            DBFWriteDoubleAttribute(h, r, 8, l % 3 == 0 ? -0.10 : 0);
            // Matches the Artikulas of goods l from fillReferenceData, so each line's code belongs
            // to an existing goods item.
            DBFWriteStringAttribute(h, r, 9, QByteArray::number(1000 + l).constData());
        }
    }
    // Closing completes the file on disk; it has to happen before the take-over reads it.
    DBFClose(h);
    return true;
}

// The rows the save writes, inserted by prepared statements into copies of
// their tables in one transaction.
double rawInserts(const QString &data, const QString &scratch, int receipts, int lines) {
    // The copies take their definitions from the company's own tables and get the prefix raw_. The
    // statements below spell out the resulting names, so they depend on these table names.
    const QStringList tables{rbT(ddf::pard2::table_), rbT(ddf::cekis1::table_), rbT(ddf::cekis2::table_)};
    for (const QString &t : tables)
        db::Folder::createTable(scratch, QStringLiteral("raw_") + t, db::Folder::tableDef(data, t));
    QElapsedTimer c;
    // Starts after the tables are made and is read after the commit, so preparing, inserting and
    // committing are counted and creating the tables is not.
    c.start();
    db::Transaction tx;
    db::Query p(scratch), h(scratch), l(scratch);
    // Parameters are numbered by the place of their question mark, from 1. Columns with the same
    // value in each row are written into the statement, so just the changing ones are bound.
    p.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, PKodas, FaktD, Kaina, PrKiekis, PrSuma, PVM, "
                             "PVMsuma) VALUES (?, ?, ?, 1, '2030.01.15', ?, 2, ?, 1, ?)")
                  .arg(db::Folder::sqlName(scratch, QStringLiteral("raw_pard2.db"))));
    h.prepare(QStringLiteral("INSERT INTO %1 (KasosNr, KasosID, CekisNr, CekisData, Kasininkas, BendraSuma, PVMSuma, "
                             "FaktNr) VALUES (2, '000123', ?, '2030.01.15', 7, ?, ?, 1)")
                  .arg(db::Folder::sqlName(scratch, QStringLiteral("raw_cekis1.db"))));
    l.prepare(QStringLiteral("INSERT INTO %1 (ID, KasosNr, KasosID, CekisNr, CekisData, PrekeKodas, PrekeTotal, "
                             "PrekePVM, PrekeQTY, PrekeNuolAntkSuma) VALUES (?, 2, '000123', ?, '2030.01.15', ?, ?, ?, 2, 0)")
                  .arg(db::Folder::sqlName(scratch, QStringLiteral("raw_cekis2.db"))));
    int row = 0;
    for (int bon = 1; bon <= receipts; ++bon) {
        h.bindInteger(1, bon);
        // 133.10 is the total of ten lines (2.42 times 55) and 27.95 is 21 % of it. Both stay the
        // same for other line counts, as just the cost of writing them is measured.
        h.bindReal(2, 133.1);
        h.bindReal(3, 27.95);
        h.exec();
        for (int i = 1; i <= lines; ++i) {
            // Counts on across receipts and serves as FaktNr in pard2 and ID in cekis2, so no two
            // rows share it.
            ++row;
            p.bindInteger(1, row);
            p.bindInteger(2, i);
            p.bindReal(3, 1.21 * i);
            p.bindReal(4, 2.42 * i);
            p.bindReal(5, 0.42 * i);
            p.exec();
            l.bindInteger(1, row);
            l.bindInteger(2, bon);
            l.bindInteger(3, i);
            l.bindReal(4, 2.42 * i);
            l.bindReal(5, 0.51 * i);
            l.exec();
        }
    }
    tx.commit();
    return c.nsecsElapsed() / 1e9;
}

// Takes the list by value, so sorting leaves the caller's order alone. An even count gives the
// upper of the two middle values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    const int receipts = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 10;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<double> takeOvers, saves, totals, raws;
    for (int run = 1; run <= runs; ++run) {
        // Declared inside the loop, so each run has its own company, work and register folders and
        // they are removed when the run ends.
        QTemporaryDir dir, work, registerFolder;
        core::ScriptedPrompter quiet;
        // Sends the prompts of this run to quiet. Declared after it, so it is destroyed first and
        // never points to a prompter that is gone.
        core::ScopedPrompter scope(&quiet);
        const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Kasos"), quiet);
        if (company.folder.isEmpty()) return 1;
        core::session().dataFolder = company.folder;
        core::session().workFolder = work.path();
        db::setScratchFolder(core::session().workFolder);
        core::session().pdbPath = company.pdb;
        // The number of goods equals the lines per receipt, because line l of a receipt sells
        // goods l.
        fillReferenceData(company.folder, lines);
        // The register folder has to be in the ini file before ReadTakeOverSettings reads it
        // below.
        ini::IniFile(company.pdb).writeString(QStringLiteral("FAKTURA"), QStringLiteral("DATECS_CEKIAI_DIR"),
                                              registerFolder.path());
        if (!writeExport(QDir(registerFolder.path()).filePath(QStringLiteral("export.dbf")), receipts, lines))
            return 1;
        const sales::registers::TakeOverSettings settings = sales::registers::ReadTakeOverSettings(company.pdb);
        const double load = loadNow();

        sales::InvoiceModel m(company.folder, work.path(), company.pdb);
        m.services = sales::ProgramInvoiceServices(m);
        m.NewInvoice();
        QElapsedTimer clock;
        clock.start();
        // Register number, ID and date repeat what the export holds. The date is written with dots
        // here and without them in the dBase file.
        sales::registers::TakeOverRequest request{QStringLiteral("2"), QStringLiteral("000123"), QStringLiteral("z"),
                                                  QStringLiteral("2030.01.15")};
        const auto result = sales::registers::bbSukurtiCekiClick(m, request, settings);
        const double takeOver = clock.nsecsElapsed() / 1e9;
        // Besides the result, the line count has to fit: 2000 receipts of 10 lines must give
        // 20,000 invoice lines, otherwise the timing would stand for less work.
        if (result != sales::registers::TakeOverResult::Done || m.lines().size() != receipts * lines) {
            std::printf("take-over failed: %s\n", qPrintable(quiet.texts().join(QStringLiteral("; "))));
            return 1;
        }
        // Set between the two timings, so it counts in neither. The header is filled directly
        // here, and the changed flag is set by hand with it.
        m.header.PKodas = 1;
        m.header.TpKodas = 5;
        m.header.FaktD = m.header.OData = QStringLiteral("2030.01.15");
        m.changed = true;
        clock.restart();
        const bool saved = m.Uzrasyti(core::promptAnswers());
        const double save = clock.nsecsElapsed() / 1e9;
        if (!saved) {
            std::printf("save failed: %s\n", qPrintable(quiet.texts().join(QStringLiteral("; "))));
            return 1;
        }
        // The row counts are printed as evidence that the receipts were stored with the invoice:
        // with the defaults, 2000 in cekis1 and 20,000 in cekis2.
        db::Table c1(company.folder, rbT(ddf::cekis1::table_)), c2(company.folder, rbT(ddf::cekis2::table_));
        c1.open(db::OpenMode::ReadOnly);
        c2.open(db::OpenMode::ReadOnly);
        // Runs after the save and in the work folder, so its rows do not mix with the company's
        // tables.
        const double raw = rawInserts(company.folder, work.path(), receipts, lines);
        std::printf("run %d (load %.1f): take-over of %d receipts x %d lines %.3f s, save %.3f s, together %.3f s; "
                    "cekis1 %lld, cekis2 %lld rows; raw inserts %.3f s\n",
                    run, load, receipts, lines, takeOver, save, takeOver + save,
                    static_cast<long long>(c1.recordCount()), static_cast<long long>(c2.recordCount()), raw);
        takeOvers.push_back(takeOver);
        saves.push_back(save);
        totals.push_back(takeOver + save);
        raws.push_back(raw);
    }
    // The ratio is taken between the two medians, not as the median of the runs' own ratios, and
    // is 0 when there is no raw time to divide by.
    std::printf("median of %d: take-over %.3f s, save %.3f s, together %.3f s (goal 5 s); raw %.3f s; ratio %.1f; "
                "load now %.1f\n",
                runs, median(takeOvers), median(saves), median(totals), median(raws),
                median(raws) > 0 ? median(totals) / median(raws) : 0.0, loadNow());
    db::shutdown();
    return 0;
}

// The stock documents over long lot histories:
//   bench_stock_documents_bench [lines] [lots] [part] [times]
//   (default 300 lines, 1000 lots, every part once)
// part "writeoff" or "movement" times only that confirmed save; with times
// (3 when not given) each run goes to a process of its own and the median,
// the raw reference's median, their ratio, the peak memory and the load are
// printed. The raw reference: the rows the save wrote and the lots it
// changed, written again by plain statements into copies of their tables in
// one transaction (saved_rows.h).
// One company, made once, with a fixed layout: in department 1 every goods
// item 1..lines has `lots` lots, all but the last ten used up; department 2
// holds 100 goods of `lots` lots each (100,000 lots by default); department 3
// five lots of each of 5,000 goods for the collector. Times the confirmed
// save of a write-off of `lines` lines, the confirmed save of a movement of
// `lines` lines with its receiver lots, the balances fill over department 2,
// the amount of a line after its quantity is typed, and the collector import
// of 5,000 counted codes.
#include "core/big_buffer.h"
#include "bench/bench_database.h"
#include "bench/saved_rows.h"
#include "bench/process_time.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "stock/movement_model.h"
#include "stock/stock_documents.h"
#include "stock/write_off_model.h"
#include "tests/support/paradox_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QString sq(const QString &folder, const char *table) { return db::Folder::sqlName(folder, QString::fromLatin1(table)); }

// `lots` lots of each goods item from..to in the department; all but the last
// ten used up; costs run over seven prices.
void fillLots(const QString &folder, int department, int from, int to, int lots, int open) {
    db::Transaction tx;
    db::Query q(folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (Pkodas, PrKodas, Data, Dtipas, Dnum, Eilnr, Kiekis, Kaina, Suma, "
                             "PardKie, PardSum, PardPoz) VALUES (:dep, :g, :d, 1, :n, :g, 10, :p, :s, :ik, :is, :u)")
                  .arg(sq(folder, ddf::PrekJud::table_)));
    const QDate start(2020, 1, 1);
    for (int g = from; g <= to; ++g) {
        for (int i = 0; i < lots; ++i) {
            const double price = 1.0 + (i % 7) * 0.25;
            const bool usedUp = i < lots - open;
            q.bind(QStringLiteral("dep"), department);
            q.bind(QStringLiteral("g"), g);
            q.bind(QStringLiteral("d"), db::dateToText(start.addDays(i)));
            q.bind(QStringLiteral("n"), department * 100000 + i + 1);
            q.bind(QStringLiteral("p"), price);
            q.bind(QStringLiteral("s"), price * 10);
            q.bind(QStringLiteral("ik"), usedUp ? 10.0 : 0.0);
            q.bind(QStringLiteral("is"), usedUp ? price * 10 : 0.0);
            q.bind(QStringLiteral("u"), usedUp ? 1 : 0);
            q.exec();
        }
    }
    tx.commit();
}

void fillReferenceData(const QString &folder, int goods) {
    db::Transaction tx;
    db::Query q(folder);
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Pava) VALUES (1, 'Sandelis'), (2, 'Parduotuve'), (3, 'Filialas')")
               .arg(sq(folder, ddf::Padal::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (Lnr, LPav, PardSvk, PirkSa, Poz) VALUES (5, 'Prekes', '6000', '2040', 'S')")
               .arg(sq(folder, ddf::Lentyna::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (BSASK, SAPAV) VALUES ('6000', 'Sanaudos'), ('2040', 'Atsargos')")
               .arg(sq(folder, ddf::SASK::table_)));
    q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet, LNr, Kaina) VALUES (:g, :n, 'vnt', 5, 1.75)")
                  .arg(sq(folder, ddf::prekes::table_)));
    for (int g = 1; g <= goods; ++g) {
        q.bind(QStringLiteral("g"), g);
        q.bind(QStringLiteral("n"), QStringLiteral("Preke %1").arg(g));
        q.exec();
    }
    tx.commit();
}

double seconds(const QElapsedTimer &c) { return c.nsecsElapsed() / 1e9; }

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

QString loadAverage() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return QStringLiteral("?");
    return QStringLiteral("%1 %2 %3").arg(load[0], 0, 'f', 2).arg(load[1], 0, 'f', 2).arg(load[2], 0, 'f', 2);
}

// The runs of one part, each in a process of its own.
int medianOfRuns(const QString &program, const QStringList &args, const QString &part, int times) {
    const QRegularExpression line(
        QStringLiteral("^(.*): ([0-9.]+) s, cpu ([0-9.]+) s, raw ([0-9.]+) s, peak ([0-9.]+) MB, empty copies ([0-9.]+) s"));
    std::vector<double> runs, raws, empties;
    QStringList each;
    double peak = 0, cpu = 0;
    QString name;
    const QString before = loadAverage();
    for (int k = 0; k < times; ++k) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        p.waitForFinished(-1);
        for (const QString &l : QString::fromUtf8(p.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = line.match(l);
            if (!m.hasMatch())
                continue;
            name = m.captured(1);
            runs.push_back(m.captured(2).toDouble());
            cpu = std::max(cpu, m.captured(3).toDouble());
            raws.push_back(m.captured(4).toDouble());
            peak = std::max(peak, m.captured(5).toDouble());
            empties.push_back(m.captured(6).toDouble());
            each << m.captured(2);
        }
        if (p.exitCode() != 0 || int(runs.size()) != k + 1) {
            std::printf("%s: run %d FAILED\n", qPrintable(part), k + 1);
            return 1;
        }
    }
    std::vector<double> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    std::sort(raws.begin(), raws.end());
    std::sort(empties.begin(), empties.end());
    const double median = sorted[sorted.size() / 2], raw = raws[raws.size() / 2], empty = empties[empties.size() / 2];
    std::printf("%s: median %.3f s (%s), raw median %.4f s, ratio %.1f (into empty copies %.4f s, ratio %.1f), "
                "cpu up to %.3f s, peak memory %.0f MB, load %s -> %s\n",
                qPrintable(name), median, qPrintable(each.join(QStringLiteral(", "))), raw, raw > 0 ? median / raw : 0.0,
                empty, empty > 0 ? median / empty : 0.0, cpu, peak, qPrintable(before), qPrintable(loadAverage()));
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 300;
    const int lots = argc > 2 ? std::atoi(argv[2]) : 1000;
    const QString part = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!part.isEmpty() && part != QLatin1String("writeoff") && part != QLatin1String("movement")) {
        std::fprintf(stderr, "part: writeoff or movement\n");
        return 2;
    }
    // With a part and no "run": the parent, each run in a process of its own.
    const bool child = argc > 4 && QString::fromLocal8Bit(argv[4]) == QLatin1String("run");
    if (!part.isEmpty() && !child) {
        std::printf("load average %s\n", qPrintable(loadAverage()));
        return medianOfRuns(app.applicationFilePath(),
                            {QString::number(lines), QString::number(lots), part, QStringLiteral("run")}, part,
                            argc > 4 ? std::max(1, std::atoi(argv[4])) : 3);
    }
    const bool writeOffOnly = child && part == QLatin1String("writeoff");
    const bool movementOnly = child && part == QLatin1String("movement");
    bench::ProgramCompany company;
    const QString folder = company.dataFolder;
    QTemporaryDir work;
    core::session().dataFolder = folder;
    core::session().workFolder = work.path();
    db::setScratchFolder(core::session().workFolder);
    core::CompanySettings &cs = core::companySettings();
    cs.company.Pr_Kiek = cs.company.Pirk_Kain = cs.company.Pard_Kain = 2;
    core::setPrompter(&company.prompter);

    QElapsedTimer clock;
    clock.start();
    const int collectorGoods = 5000;
    fillReferenceData(folder, collectorGoods);
    fillLots(folder, 1, 1, lines, lots, 10);
    fillLots(folder, 2, 1, 100, lots, 10);
    fillLots(folder, 3, 1, collectorGoods, 5, 5);
    std::printf("lots written in %.2f s\n", seconds(clock));

    // A write-off of `lines` lines, each 5 at 1.75 (the open lots of that cost
    // hold 20), confirmed.
    if (!movementOnly) {
        stock::WriteOffModel m(folder, work.path());
        m.ClearForNew();
        m.date = QStringLiteral("2030.01.01");
        m.departmentText = QStringLiteral("1");
        m.EnterDepartment();
        for (int g = 1; g <= lines; ++g) {
            stock::WriteOffLine l;
            l.Kodas = g;
            l.Kain = l.Kaina = 1.75;
            l.Kiekis = 5;
            l.Suma = 8.75;
            l.SasD = QStringLiteral("6000");
            l.SasK = QStringLiteral("2040");
            m.appendLine(l);
        }
        m.Totals();
        m.confirmBox = true;
        m.SetChanged();
        bench::SavedRows written(folder);
        double cpu = bench::ProcessSeconds();
        clock.restart();
        const bool saved = m.Uzrasyti();
        const double took = seconds(clock);
        cpu = bench::ProcessSeconds() - cpu;
        if (writeOffOnly) {
            if (!saved) {
                std::printf("the write-off was NOT SAVED\n");
                return 1;
            }
            written.collect();
            if (written.rows() < lines || written.lots() < lines) {
                std::printf("  OUTPUT CHECK FAILED: the write-off wrote no lines or took from no lots\n");
                return 3;
            }
            const double raw = written.rewrite();
            std::printf("confirmed save of a %d-line write-off: %.3f s, cpu %.3f s, raw %.4f s, peak %.0f MB, "
                        "empty copies %.4f s\n",
                        lines, took, cpu, raw, peakMegabytes(), written.emptySeconds());
            std::printf("  raw: the %d rows it wrote and %d lots it changed (%s)\n", written.rows(), written.lots(),
                        qPrintable(written.tablesText()));
            db::shutdown();
            return 0;
        }
        std::printf("confirmed save of a %d-line write-off: %.3f s (goal 1 s)%s\n", lines, took,
                    saved ? "" : " NOT SAVED");

        // The amount of a line after its quantity is typed, in a buffer of
        // `lines` lines.
        stock::WriteOffModel e(folder, work.path());
        e.ClearForNew();
        e.date = QStringLiteral("2030.01.01");
        e.departmentText = QStringLiteral("1");
        e.EnterDepartment();
        int last = 0;
        for (int g = 1; g <= lines; ++g) {
            stock::WriteOffLine l;
            l.Kodas = g;
            l.Kain = l.Kaina = 2.00;
            l.SasD = QStringLiteral("6000");
            l.SasK = QStringLiteral("2040");
            last = e.appendLine(l);
        }
        e.LineBalanceAtPrice(last);
        clock.restart();
        e.quantityChanged(last, 3);
        std::printf("line amount and totals after a quantity edit: %.1f ms (goal 20 ms)\n", clock.nsecsElapsed() / 1e6);

        // All balances of department 2.
        stock::WriteOffModel f(folder, work.path());
        f.ClearForNew();
        f.date = QStringLiteral("2030.01.01");
        f.departmentText = QStringLiteral("2");
        f.EnterDepartment();
        clock.restart();
        f.FillWithBalances();
        std::printf("balances fill over a department of %d lots: %.3f s (goal 1 s), %lld rows\n", 100 * lots,
                    seconds(clock), static_cast<long long>(f.lineCount()));

        // The collector's count of 5,000 codes, half short by 2.
        {
            QList<QList<QVariant>> counts;
            for (int g = 1; g <= collectorGoods; ++g)
                counts.append({g, g % 2 ? 48.0 : 50.0});
            testsupport::WriteParadoxTable(QDir(folder).filePath(QStringLiteral("Kaup_inv_datai.db")),
                                           {{"Kodas", pxfLong, 4}, {"Kiekis", pxfNumber, 8}}, counts);
        }
        stock::WriteOffModel c(folder, work.path());
        c.ClearForNew();
        c.date = QStringLiteral("2030.01.01");
        c.departmentText = QStringLiteral("3");
        c.EnterDepartment();
        clock.restart();
        c.importCollector();
        std::printf("collector import of %d codes: %.3f s (goal 2 s), %d rows\n", collectorGoods, seconds(clock),
                    c.lineCount());
    }

    // A movement of `lines` lines from department 1 to 2, each 3 at 2.00,
    // confirmed with its receiver lots.
    {
        stock::MovementModel m(folder, work.path());
        m.Nforma();
        m.date = QStringLiteral("2030.01.01");
        m.senderText = QStringLiteral("1");
        m.senderExit();
        m.receiverText = QStringLiteral("2");
        m.receiverExit();
        for (int g = 1; g <= lines; ++g) {
            stock::MovementLine l;
            l.Kodas = g;
            l.Kain = l.Kaina = 2.00;
            l.Kiekis = 3;
            l.Sand = true;
            m.appendLine(l);
        }
        m.confirmBox = true;
        m.SetChanged();
        bench::SavedRows written(folder);
        double cpu = bench::ProcessSeconds();
        clock.restart();
        const bool saved = m.Uzrasyti() && m.lastSave == stock::MovementSaved::Saved;
        const double took = seconds(clock);
        cpu = bench::ProcessSeconds() - cpu;
        if (movementOnly) {
            if (!saved) {
                std::printf("the movement was NOT SAVED\n");
                return 1;
            }
            written.collect();
            if (written.rows() < 2 * lines || written.lots() < lines) {
                std::printf("  OUTPUT CHECK FAILED: the movement wrote no lines or lots\n");
                return 3;
            }
            const double raw = written.rewrite();
            std::printf("confirmed save of a %d-line movement with its receiver lots: %.3f s, cpu %.3f s, raw %.4f s, "
                        "peak %.0f MB, empty copies %.4f s\n",
                        lines, took, cpu, raw, peakMegabytes(), written.emptySeconds());
            std::printf("  raw: the %d rows it wrote and %d lots it changed (%s)\n", written.rows(), written.lots(),
                        qPrintable(written.tablesText()));
            db::shutdown();
            return 0;
        }
        std::printf("confirmed save of a %d-line movement with its receiver lots: %.3f s (goal 1.5 s)%s\n", lines, took,
                    saved ? "" : " NOT SAVED");
    }
    db::shutdown();
    return 0;
}

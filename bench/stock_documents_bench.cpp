// The stock documents over long lot histories:
//   bench_stock_documents_bench [lines] [lots]   (default 300 lines, 1000 lots)
// One company, made once, with a fixed layout: in department 1 every goods
// item 1..lines has `lots` lots, all but the last ten used up; department 2
// holds 100 goods of `lots` lots each (100,000 lots by default); department 3
// five lots of each of 5,000 goods for the collector. Times the confirmed
// save of a write-off of `lines` lines, the confirmed save of a movement of
// `lines` lines with its receiver lots, the balances fill over department 2,
// the amount of a line after its quantity is typed, and the collector import
// of 5,000 counted codes.
#include "bench/bench_database.h"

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
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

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

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 300;
    const int lots = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::ProgramCompany company;
    const QString folder = company.dataFolder;
    QTemporaryDir work;
    core::session().dataFolder = folder;
    core::session().workFolder = work.path();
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
    {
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
        clock.restart();
        const bool saved = m.Uzrasyti();
        std::printf("confirmed save of a %d-line write-off: %.3f s (goal 1 s)%s\n", lines, seconds(clock),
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
        clock.restart();
        const bool saved = m.Uzrasyti();
        std::printf("confirmed save of a %d-line movement with its receiver lots: %.3f s (goal 1.5 s)%s\n", lines,
                    seconds(clock), saved && m.lastSave == stock::MovementSaved::Saved ? "" : " NOT SAVED");
    }
    db::shutdown();
    return 0;
}

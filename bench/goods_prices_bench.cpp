// The price-list work over a company of many goods:
//   bench_goods_prices_bench [goods]      (default 100000)
// Creates a company database in a temporary folder with that many goods, one
// stock lot each, then times "Įtraukti visas prekes", "Perskaičiuoti" from
// the stock lots, and the client's price of an item per call.
#include "core/big_buffer.h"
#include "bench/bench_database.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "refdata/goods_prices.h"
#include "refdata/price_lists.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// A table name can't be a bound parameter in SQL, so it is put into the statement text, in the
// form db::Folder gives for this folder.
QString benchTable(const QString &folder, const char *name) {
    return db::Folder::sqlName(folder, QString::fromLatin1(name));
}

// Everything goes in under one transaction, with two statements prepared once and bound again for
// each good, so the set-up isn't spent on a commit per row.
void benchFill(const QString &folder, int goods) {
    db::Transaction tx;
    db::Query q(folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, LNr, PVMKodas, RKaina) VALUES (:k, :n, :g, 1, :p)")
                  .arg(benchTable(folder, ddf::prekes::table_)));
    db::Query lot(folder);
    // Dnum takes the same :k as PrKodas, so one bind fills both and each good has exactly one lot.
    lot.prepare(QStringLiteral("INSERT INTO %1 (Pkodas, PrKodas, Dnum, Kiekis, PardKie, Kaina) "
                               "VALUES (1, :k, :k, 10, 3, :p)")
                    .arg(benchTable(folder, ddf::PrekJud::table_)));
    for (int g = 1; g <= goods; ++g) {
        q.bind(QStringLiteral("k"), g);
        q.bind(QStringLiteral("n"), QStringLiteral("Prekė Nr. %1").arg(g));
        // LNr runs from 1 to 50: good 49 gets 50, good 50 gets 1.
        q.bind(QStringLiteral("g"), g % 50 + 1);
        q.bind(QStringLiteral("p"), 1.0 + g % 100);
        q.exec();
        lot.bind(QStringLiteral("k"), g);
        // Lot prices run from 0.5 to 69.5 and repeat every 70 goods, list prices every 100, so the
        // two differ from good to good.
        lot.bind(QStringLiteral("p"), 0.5 + g % 70);
        lot.exec();
    }
    // Codes 1 here and 7 below are the ones main passes to the timed calls; the client points at
    // list 1 through Kainorastis.
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Pavadinimas, KainosBudas) VALUES (1, 'Bandymas', 0)")
               .arg(benchTable(folder, ddf::kainrst::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (Tpkodas, TPav, Kainorastis) VALUES (7, 'UAB Pirkėjas', 1)")
               .arg(benchTable(folder, ddf::Pirktiek::table_)));
    tx.commit();
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    const int goods = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const QString folder = bench::CreateCompany(dir.path(), QStringLiteral("Prekes"), quiet).folder;
    if (folder.isEmpty()) return 1;
    QElapsedTimer setup;
    setup.start();
    benchFill(folder, goods);
    std::printf("%d goods with their lots written in %.2f s\n", goods, setup.nsecsElapsed() / 1e9);

    QElapsedTimer clock;
    clock.start();
    // benchFill made list 1 without goods rows, so this call must come before the recalculation,
    // which would otherwise have no rows to work on.
    const int added = refdata::FillPriceList(folder, 1, std::nullopt, true);
    std::printf("Įtraukti visas prekes: %d rows, %.2f s\n", added, clock.nsecsElapsed() / 1e9);

    clock.restart();
    const int changed = refdata::RecalculatePriceList(folder, 1, QString(), true, 2);
    std::printf("Perskaičiuoti (Likučiuose): %d rows, %.2f s\n", changed, clock.nsecsElapsed() / 1e9);

    double price = 0;
    // One untimed call first, so that work done only once stays out of the mean.
    refdata::GetClientGoodsPrice(folder, 7, 1, &price);
    constexpr int kCalls = 100000;
    clock.restart();
    int found = 0;
    // Codes cycle through 1 to goods: with 1000 goods each is asked for 100 times, with the
    // default once.
    for (int i = 0; i < kCalls; ++i) found += refdata::GetClientGoodsPrice(folder, 7, 1 + i % goods, &price);
    std::printf("GetClientGoodsPrice: %.2f us per call (%d found)\n", clock.nsecsElapsed() / 1e3 / kCalls, found);
    refdata::ClosePriceLookupTables();
    refdata::ClosePurchasePriceTables();
    // Comes before the return, since dir deletes the folder when main ends.
    db::shutdown();
    return 0;
}

// The production document over a long lot history:
//   bench_production_bench [documents]   (default 1,000)
// One company: 2,000 materials of 50 lots each in department 1 (100,000
// lots, all but the last ten of each used up, stock enough for every
// document), 200 products of 20 materials each (the documents make the
// first 50). Times one preview (the lot
// plan), `documents` confirmed documents saved one after another (mean and
// slowest), and the needs calculation of 200 products by material; prints
// the peak memory.
#include "bench/bench_company.h"
#include "bench/bench_database.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "production/needs.h"
#include "production/production_document.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaterials = 2000;
constexpr int kProducts = 200;   // with recipes; the documents make the first 50
constexpr int kDocumentProducts = 50;
constexpr int kRecipeLines = 20;
constexpr int kProductBase = 10000;  // product codes 10001..10050

QString sq(const QString &folder, const char *table) { return db::Folder::sqlName(folder, QString::fromLatin1(table)); }

void fillReferenceData(const QString &folder) {
    db::Transaction tx;
    db::Query q(folder);
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Pava) VALUES (1, 'Sandelis'), (2, 'Cechas')")
               .arg(sq(folder, ddf::Padal::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (Kodas, Pava) VALUES (5, 'Jonas'), (6, 'Petras')")
               .arg(sq(folder, ddf::asmenys::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (Lnr, LPav, PirkSa, Poz) VALUES (1, 'Zaliavos', '2010', 'S'), "
                          "(2, 'Produkcija', '2040', 'S')")
               .arg(sq(folder, ddf::Lentyna::table_)));
    q.exec(QStringLiteral("INSERT INTO %1 (BSASK, SAPAV) VALUES ('2010', 'Zaliavos'), ('2040', 'Produkcija'), "
                          "('6900', 'Apvalinimas'), ('5900', 'Apvalinimas')")
               .arg(sq(folder, ddf::SASK::table_)));
    q.exec(QStringLiteral("UPDATE %1 SET Sask = '6900', SaskK = '5900', Tiek = 900").arg(sq(folder, ddf::Gamparam::table_)));
    q.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet, LNr) VALUES (:g, :n, 'kg', :l)")
                  .arg(sq(folder, ddf::prekes::table_)));
    for (int g = 1; g <= kMaterials + kProducts; ++g) {
        const int code = g <= kMaterials ? g : kProductBase + g - kMaterials;
        q.bind(QStringLiteral("g"), code);
        q.bind(QStringLiteral("n"), QStringLiteral("Preke %1").arg(code));
        q.bind(QStringLiteral("l"), g <= kMaterials ? 1 : 2);
        q.exec();
    }
    // Product p takes 20 materials from ((p-1)*20 mod 2,000)+1 on, 1 each for a batch of 100.
    q.prepare(QStringLiteral("INSERT INTO %1 (GamPrKod, MedzKod, MedzKiek, MedzVnt, Kiekis) VALUES (:p, :m, 1, 'kg', 100)")
                  .arg(sq(folder, ddf::Gamrecpt::table_)));
    for (int p = 1; p <= kProducts; ++p)
        for (int i = 1; i <= kRecipeLines; ++i) {
            q.bind(QStringLiteral("p"), kProductBase + p);
            q.bind(QStringLiteral("m"), ((p - 1) * kRecipeLines) % kMaterials + i);
            q.exec();
        }
    tx.commit();
}

long peakMemoryKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

double ms(const QElapsedTimer &c) { return c.nsecsElapsed() / 1e6; }

std::unique_ptr<production::ProductionDocument> document(const QString &folder, int number) {
    auto d = std::make_unique<production::ProductionDocument>(folder, QString());
    d->header.numberText = QString::number(number);
    d->header.date = QStringLiteral("2030.01.01");
    d->header.issuingDepartment = 1;
    d->header.receivingDepartment = 2;
    d->header.issuingPerson = 5;
    d->header.receivingPerson = 6;
    d->header.confirm = true;
    d->header.recipeChoice = 1;  // the base recipe
    const int product = kProductBase + 1 + (number - 1) % kDocumentProducts;
    d->lines = {{product, QString(), 2, QString(), QString()}};
    d->ApplyProductAccounts();
    return d;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? std::atoi(argv[1]) : 1000;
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
    fillReferenceData(folder);
    bench::FillLots(folder, kMaterials, 50);
    std::printf("%d lots written in %.2f s\n", kMaterials * 50, clock.nsecsElapsed() / 1e9);

    {
        auto d = document(folder, 1);
        clock.restart();
        const production::LotPlan plan = d->Preview();
        std::printf("preview of a 20-material document: %.1f ms (goal 30 ms)%s\n", ms(clock), plan.ok ? "" : " SHORT");
    }

    double total = 0, slowest = 0;
    int saved = 0;
    for (int n = 1; n <= documents; ++n) {
        auto d = document(folder, n);
        clock.restart();
        const bool ok = d->Save() == production::ProductionDocument::SaveResult::Saved;
        const double t = ms(clock);
        total += t;
        slowest = std::max(slowest, t);
        saved += ok ? 1 : 0;
    }
    std::printf("%d confirmed saves (%d saved): mean %.1f ms, slowest %.1f ms (goal 100 ms each)\n", documents, saved,
                documents ? total / documents : 0.0, slowest);

    {
        production::NeedsCalculation needs(folder, work.path());
        needs.CheckDepartment(QStringLiteral("1"));
        needs.setDate(QStringLiteral("2030.01.01"));
        for (int p = 1; p <= kProducts; ++p) {
            const int row = needs.appendProduct();
            needs.setProductCode(row, QString::number(kProductBase + p));
            needs.setProductQuantity(row, QStringLiteral("10"));
        }
        clock.restart();
        needs.CalculateNeeds(production::NeedsCalculation::Order::ByMaterial);
        std::printf("needs of %d products by material: %.1f ms (goal 1 s), %d rows\n", kProducts, ms(clock),
                    int(needs.needs().size()));
    }
    std::printf("peak memory: %ld kB\n", peakMemoryKb());
    db::shutdown();
    return 0;
}

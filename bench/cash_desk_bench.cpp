// The cash desk over a year of receipts:
//   bench_cash_desk_bench [receipts] [printed]   (default 40000 receipts of 3 paid lines, 200 printed)
// A company with `receipts` receipts spread over 2024, each paying three
// documents of objects 1 to 20 (fixed seed). Times the batch printing's
// selection of a month and of the whole year, the printing of `printed`
// ticked receipts with a stored form of type 4 to PDF, and the save of a
// confirmed cash expense order (row and operation 7).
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
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "printforms/ui/print_entries.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

void append(db::Table &t, std::initializer_list<std::pair<const char *, QVariant>> v) {
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    for (const auto &[name, value] : v) t.field(name).setValue(value);
    row.post();
}

void fillCompany(const QString &folder, int receipts) {
    std::mt19937 random(35);
    std::uniform_int_distribution<int> cents(1000, 99999);
    std::uniform_int_distribution<int> object(1, 20);
    db::Transaction tx;
    db::Table sask(folder, QString::fromLatin1(ddf::SASK::table_));
    sask.open();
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
        const QString date = db::dateToText(start.addDays(qint64(i - 1) * 366 / receipts));
        const int client = 1 + i % 50;
        double sum = 0;
        for (int l = 1; l <= 3; ++l) {
            const double paid = cents(random) / 100.0;
            sum += paid;
            append(lines, {{"Mnum", i}, {"Mbud", 2}, {"Pnum", QString::number(l)}, {"Gkodas", client},
                           {"FaktNr", 3 * i + l}, {"Suma", paid}, {"Objekt", object(random)}});
        }
        append(head, {{"Mnum", i}, {"Mbud", 2}, {"Mdata", date}, {"Tpkodas", client},
                      {"Tpav", QStringLiteral("Klientas %1").arg(client)}, {"Suma", sum}, {"Tpoz", "T"}});
    }
    tx.commit();
}

// Receipt form 1: a header band of the receipt's values, a row band of its lines.
void storeReceiptForm(const QString &folder) {
    printforms::Form form;
    form.type = payments::kReceiptDocumentType;
    form.number = 1;
    printforms::Element *top = form.addBand(printforms::BandDocumentHeader);
    top->height = 80;
    for (int slot : {1, 2, 3, 4, 5})
        bench::FormText(*top, slot, 0, 16 * (slot - 1), 400);
    printforms::Element *rows = form.addBand(printforms::BandRows);
    rows->height = 20;
    int x = 0;
    for (int slot : {40, 41, 42}) {
        bench::FormText(*rows, slot, x, 0, 150);
        x += 160;
    }
    form.Islyginti();
    printforms::AddFormHeader(folder, form.type, form.number, QStringLiteral("Kvitas"));
    printforms::SaveForm(folder, form);
}

double best(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    printforms::installPrintingWindows();
    const int receipts = argc > 1 ? std::atoi(argv[1]) : 40000;
    const int printed = argc > 2 ? std::atoi(argv[2]) : 200;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    core::ScriptedPrompter quiet;
    const bench::Company company = bench::CreateCompany(dir.path(), QStringLiteral("Kasa"), quiet);
    if (company.folder.isEmpty()) return 1;
    const QString &folder = company.folder;
    core::session().dataFolder = folder;
    core::session().workFolder = dir.path();
    core::session().pdbPath = company.pdb;
    core::CompanySettings &s = core::companySettings();
    s.purchaseAccounts[5] = QStringLiteral("2410");
    s.purchaseAccounts[10] = QStringLiteral("2440");
    s.currencySign = QStringLiteral("EUR");
    QElapsedTimer clock;
    clock.start();
    fillCompany(folder, receipts);
    std::printf("%d receipts of 3 paid lines made in %.1f s\n", receipts, clock.nsecsElapsed() / 1e9);

    payments::ReceiptBatch batch(folder, dir.path());
    for (const auto &[what, period] : {std::pair{"a month", "2024.06.01-2024.06.30"},
                                       std::pair{"the whole year", "2024.01.01-2024.12.31"}}) {
        std::vector<double> ms;
        int rows = 0;
        for (int run = 0; run < 3; ++run) {
            batch.period = QString::fromLatin1(period);
            clock.restart();
            rows = batch.Atrinkti([](int, int) { return true; });
            ms.push_back(clock.nsecsElapsed() / 1e6);
        }
        std::printf("selection of %s: %d receipts in %.1f ms (best of 3)\n", what, rows, best(ms));
    }
    batch.objectText = QStringLiteral("5-9");
    batch.period = QStringLiteral("2024.01.01-2024.12.31");
    clock.restart();
    const int filtered = batch.Atrinkti([](int, int) { return true; });
    std::printf("selection of the year, objects 5-9: %d receipts in %.1f ms\n", filtered, clock.nsecsElapsed() / 1e6);

    // The first `printed` receipts of the month ticked, each printed with the stored form.
    payments::registerPaymentPrinting();
    storeReceiptForm(folder);
    batch.objectText.clear();
    batch.period = QStringLiteral("2024.06.01-2024.06.30");
    batch.Atrinkti();
    {
        db::Table &list = batch.list();
        int i = 0;
        for (list.first(); !list.eof(); list.next())
            if (++i > printed) batch.setTick(false);
    }
    int jobs = 0;
    bench::PrintToPdf(dir.path(), jobs);
    clock.restart();
    const int prints = batch.PrintTickedReceipts(1, [](const payments::StoredReceiptSource &source) {
        printforms::PrintDocument(payments::kReceiptDocumentType, 1, 1, 1, &source);
    });
    std::printf("%d ticked receipts printed with a stored type-4 form to PDF: %.1f ms per receipt (%d jobs)\n",
                prints, clock.nsecsElapsed() / 1e6 / qMax(1, prints), jobs);
    printforms::SetPrinterFactory({});

    std::vector<double> saves;
    bool saved = true;
    for (int run = 0; run < 10; ++run) {
        payments::CashOrderModel m(folder);
        m.Nforma(false);
        m.Edit5Exit(QStringLiteral("12"));
        m.Edit4Exit(QStringLiteral("150.00"));
        m.basis = QStringLiteral("Avansas");
        m.CheckBox1Click(true);
        clock.restart();
        saved = m.Uzrasyti(core::promptAnswers()) && saved;
        saves.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(saves.begin(), saves.end());
    std::printf("save of a confirmed cash expense order (row and operation 7): median %.1f ms, best %.1f ms (%s)\n",
                saves[saves.size() / 2], saves.front(),
                saved ? "saved" : qPrintable(quiet.texts().join(QStringLiteral("; "))));
    db::shutdown();
    return saved ? 0 : 1;
}

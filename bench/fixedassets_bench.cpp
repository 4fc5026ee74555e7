// The fixed assets over a generated company (fixed seed): 10,000 cards in 40
// classes and 10 departments with ten years of monthly depreciation rows
// (1,200,000), value changes on one card in ten, mileage on one in twenty,
// opening balances on one in ten, 500 written-off and 200 sold cards. Timed,
// first (they only read): the reports through the models their windows
// call: each grouped listing kind for a quarter and for a year, the fully
// depreciated assets at a date, the written-off and sold assets and the
// value changes of a year, the investment calculation of the year all cards
// were bought in, the element list for a date and the card printout's rows
// of all cards. Then the run of
// the next month with departments from the period check to the posted
// operation, its recalculation (the deletion included), the register of all
// cards and its workbook, the data checks, the picker's candidates for each
// act, the lists of new cards and of balances, the mass transfer's selection
// of all cards in use, forming a transfer act of 2,000 cards and posting a
// write-off act of 500 lines. Reports the peak memory. The reports: the
// purchased (the year of the cards' purchase), written-off and sold assets
// of a year and the balances at a date, each detailed; the data of form
// No. 3 for a year; the user-defined report of a year, three levels, detailed.
// The inventory description of group 1 formed, its tangible description and
// comparison statement to page descriptions; the free query's select of all
// depreciation rows to the grid's first page and to the CSV, beside the raw
// statement stepped through by SQLite itself. The fixed-asset indicators of
// a definition of 20 asset lines over the cards acquired in 2014-2024.
#include "bench/bench_database.h"
#include "bench/bench_main.h"
#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "core/asks.h"
#include "fixedassets/acts/act_model.h"
#include "fixedassets/acts/inventory_picker.h"
#include "fixedassets/acts/mass_transfer.h"
#include "fixedassets/card_lists.h"
#include "fixedassets/data_checks.h"
#include "fixedassets/depreciation_run.h"
#include "fixedassets/element_register.h"
#include "fixedassets/inventory_description.h"
#include "fixedassets/inventory_printouts.h"
#include "fixedassets/reports/free_query.h"
#include "printforms/banded_report.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "tax/definitions/period_parameters.h"
#include "tax/indicators/asset_indicators.h"
#include "fixedassets/reports/asset_events.h"
#include "fixedassets/reports/card_printout.h"
#include "fixedassets/reports/depreciation_listing.h"
#include "fixedassets/reports/disposed_assets.h"
#include "fixedassets/reports/form_no3.h"
#include "fixedassets/reports/fully_depreciated.h"
#include "fixedassets/reports/investment_calculation.h"
#include "fixedassets/reports/user_report_build.h"
#include "fixedassets/reports/value_changes_report.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

constexpr int kCards = 10000;
constexpr int kClasses = 40;
constexpr int kDepartments = 10;
constexpr int kYears = 10;  // of monthly depreciation rows before the period
constexpr int kWrittenOff = 500;
constexpr int kSold = 200;
const char *const kPeriod = "2025.01";

QString L(const char *n) { return QString::fromLatin1(n); }

void append(db::Table &t, const QList<QPair<const char *, QVariant>> &values) {
    QVariantList row(t.fieldCount());
    for (const auto &[name, v] : values) row[t.fieldPos(L(name))] = v;
    t.appendRecord(row);
}

// Every card starts the month before the first year of rows; norms of 5 to 9
// per cent keep ten years' depreciation under the value. One card in ten is
// an opening balance; every twentieth from the seventh is written off at the
// end of the last year, every fiftieth from the eleventh sold in its November.
void generate(const QString &folder, int years) {
    std::mt19937 random(43);
    std::uniform_int_distribution<int> value(100000, 5000000), norm(5, 9), cls(1, kClasses), dept(1, kDepartments),
        km(500, 3000);
    db::Transaction tx;
    db::Table classes(folder, L(ddf::klases::table_)), cards(folder, L(ddf::AMORT::table_)),
        rows(folder, L(ddf::ELEMENT::table_)), changes(folder, L(ddf::ITverte::table_)),
        mileage(folder, L(ddf::ITRida::table_));
    for (db::Table *t : {&classes, &cards, &rows, &changes, &mileage}) t->open();
    for (int c = 1; c <= kClasses; ++c) {
        using namespace ddf::klases;
        append(classes, {{klaseid, QString::number(c)}, {pavadinima, QStringLiteral("Klasė %1").arg(c)},
                         {TurtoSask, QStringLiteral("12%1").arg(c)}, {NusdSask, QStringLiteral("129%1").arg(c)},
                         {SandSask, QStringLiteral("61%1").arg(c)}});
    }
    for (int i = 1; i <= kCards; ++i) {
        using namespace ddf::AMORT;
        const double initial = value(random) / 100.0;
        const double rate = norm(random);
        const bool byMileage = i % 20 == 0;
        const bool balance = i % 10 == 3;
        const bool writtenOff = i % 20 == 7;
        const bool sold = i % 50 == 11;
        const QString inv = QString::number(i);
        const QString start = QStringLiteral("%1.12.15").arg(2024 - years);
        append(cards, {{ITurtID, balance ? 999999999 : 999999998}, {InvNr, inv},
                       {Pavadinimas, QStringLiteral("Turtas %1").arg(i)}, {PradVerte, initial}, {PradNusdv, 0.0},
                       {LikvVerte, 1.0}, {AmNorma, rate}, {KortData, start}, {PirkData, start}, {EksplData, start},
                       {Klase, QString::number(cls(random))}, {Padal, dept(random)}, {Stovis, writtenOff ? 3 : sold ? 4 : 1},
                       {NursData, writtenOff ? QVariant("2024.12.20") : QVariant()},
                       {PardData, sold ? QVariant("2024.11.15") : QVariant()}, {SkaicMetodas, byMileage ? 2 : 1},
                       {TurtoGrupe, 1}, {SuPVM, false}, {Likutis, balance},
                       {PirkPriez, i % 9 + 1}, {Priezastis, writtenOff || sold ? QVariant(i % 4 + 1) : QVariant()}});
        double total = 0;
        const double monthly = core::RoundReal(2, (initial - 1) * rate / 1200);
        for (int m = 0; m < 12 * years; ++m) {
            const QString period =
                QStringLiteral("%1.%2").arg(2025 - years + m / 12).arg(m % 12 + 1, 2, 10, QLatin1Char('0'));
            total = core::RoundReal(2, total + monthly);
            append(rows, {{ddf::ELEMENT::InvNr, inv}, {ddf::ELEMENT::SkaicData, period},
                          {ddf::ELEMENT::AmSuma, monthly}, {ddf::ELEMENT::AmIsViso, total}});
            if (byMileage)
                append(mileage, {{ddf::ITRida::InvNr, inv}, {ddf::ITRida::Periodas, period},
                                 {ddf::ITRida::Km, double(km(random))}});
        }
        if (byMileage)
            append(mileage, {{ddf::ITRida::InvNr, inv}, {ddf::ITRida::Periodas, L(kPeriod)}, {ddf::ITRida::Km, 1500.0}});
        if (i % 10 == 0)
            append(changes, {{ddf::ITverte::InvNr, inv}, {ddf::ITverte::EilNr, 1}, {ddf::ITverte::Data, "2023.06.01"},
                             {ddf::ITverte::Suma, 500.0}, {ddf::ITverte::Priezastis, "Pagerinimas"}});
    }
    tx.commit();
}

struct Company : bench::ProgramCompany {
    Company() {
        QElapsedTimer timer;
        timer.start();
        generate(dataFolder, kYears);
        std::fprintf(stderr, "%d cards (%d written off, %d sold) with %d depreciation rows written in %.1f s\n", kCards,
                     kWrittenOff, kSold, kCards * 12 * kYears, double(timer.elapsed()) / 1000);
        core::session().dataFolder = dataFolder;
        core::session().userId = 1;
        core::companySettings().XLS_AUTOSAVE = 1;
    }
};

Company &company() {
    static Company *c = new Company;
    return *c;
}

qint64 statusKb(const char *key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return 0;
}
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void countPeak(benchmark::State &state, qint64 before) {
    state.counters["peak_MB"] = double(statusKb("VmHWM:")) / 1024;
    state.counters["peak_over_start_MB"] = double(statusKb("VmHWM:") - before) / 1024;
}

// Starts the peak count before the timed part; reports it after.
struct Peak {
    benchmark::State &state;
    qint64 before;
    explicit Peak(benchmark::State &s) : state(s) {
        resetPeak();
        before = statusKb("VmRSS:");
    }
    void report() { countPeak(state, before); }
};

// The reports: each reads only, timed through the model its window calls.
void BM_Listing(benchmark::State &state) {
    Company &c = company();
    fixedassets::ListingRequest r;
    r.kind = int(state.range(0));
    const bool year = state.range(1) == 1;
    r.periodStart = r.disposalStart = year ? QStringLiteral("2024.01.01") : QStringLiteral("2024.10.01");
    r.periodEnd = r.disposalEnd = QStringLiteral("2024.12.31");
    for (auto _ : state) {
        state.PauseTiming();
        Peak peak(state);
        state.ResumeTiming();
        const fixedassets::DepreciationListing l = fixedassets::FillDepreciationListing(c.dataFolder, r);
        state.PauseTiming();
        state.counters["rows"] = double(l.rows.size());
        peak.report();
        state.ResumeTiming();
    }
}

template <class F>
void timeReport(benchmark::State &state, F report) {
    company();
    for (auto _ : state) {
        state.PauseTiming();
        Peak peak(state);
        state.ResumeTiming();
        const double rows = report();
        state.PauseTiming();
        state.counters["rows"] = rows;
        peak.report();
        state.ResumeTiming();
    }
}

void BM_FullyDepreciated(benchmark::State &state) {
    timeReport(state, [] {
        fixedassets::FullyDepreciatedRequest r;
        r.date = QStringLiteral("2025.01.01");
        return double(fixedassets::BuildFullyDepreciated(company().dataFolder, r).rows.size());
    });
}

void BM_Disposed(benchmark::State &state) {
    timeReport(state, [&state] {
        fixedassets::DisposedAssetsRequest r;
        r.sold = state.range(0) == 1;
        r.firstMonth = QStringLiteral("2024.01");
        r.lastMonth = QStringLiteral("2024.12");
        return double(fixedassets::BuildDisposedAssets(company().dataFolder, r).rows.size());
    });
}

// 2023: the year of the value changes.
void BM_ValueChanges(benchmark::State &state) {
    timeReport(state, [] {
        fixedassets::ValueChangesRequest r;
        r.firstMonth = QStringLiteral("2023.01");
        r.lastMonth = QStringLiteral("2023.12");
        r.content = 3;
        return double(fixedassets::BuildValueChangesReport(company().dataFolder, r).rows.size());
    });
}

// The year every card was bought in: all of them, each with its year's rows.
void BM_Investment(benchmark::State &state) {
    timeReport(state, [] {
        fixedassets::InvestmentRequest r;
        r.year = 2024 - kYears;
        r.group = 1;
        return double(fixedassets::BuildInvestmentCalculation(company().dataFolder, r).rows.size());
    });
}

// Form No. 3 of the year the write-offs and sales fall in: every card with
// its year's rows and latest running totals.
void BM_FormNo3(benchmark::State &state) {
    timeReport(state, [] {
        return double(fixedassets::BuildFormNo3(company().dataFolder, 2024, QString(), false).rows.size());
    });
}

// The user-defined report of 2024 over three grouping levels, detailed
// (every card a line), sorted by inventory number.
void BM_UserReport(benchmark::State &state) {
    timeReport(state, [] {
        fixedassets::UserReportRequest r;
        r.period = QStringLiteral("2024.01.01-2024.12.31");
        r.filters = QStringList(8);
        r.grouping = {QStringLiteral("klase"), QStringLiteral("padal"), QStringLiteral("turtogrupe")};
        r.sorting = {QStringLiteral("invnr")};
        r.shortForm = false;
        return double(fixedassets::BuildUserReport(company().dataFolder, r).rows.size());
    });
}

void BM_ElementList(benchmark::State &state) {
    timeReport(state, [] {
        fixedassets::ListingRequest r;
        r.kind = 12;
        r.periodStart = r.periodEnd = r.disposalStart = r.disposalEnd = QStringLiteral("2024.06.01");
        return double(fixedassets::FillDepreciationListing(company().dataFolder, r).rows.size());
    });
}

void BM_CardPrintout(benchmark::State &state) {
    timeReport(state, [] {
        return double(fixedassets::BuildCardPrintoutRows(company().dataFolder, {QStringLiteral("2025.01.01"), {}, {}}).size());
    });
}

// From the period check to the posted operation, as the window runs it.
void runPeriod(benchmark::State &state, bool recalculation) {
    Company &c = company();
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        state.ResumeTiming();
        fixedassets::DepreciationRun run(c.dataFolder, fixedassets::FixedAssetSettings());
        const fixedassets::PeriodCheck check = run.CheckPeriod(L(kPeriod));
        const bool ask = check.outcome == fixedassets::PeriodCheck::Outcome::AskDeletion;
        if (ask != recalculation || !run.closedPeriodMessage(L(kPeriod)).isEmpty()) state.SkipWithError("period check");
        if (!run.cardsWithoutClass(L(kPeriod), recalculation).isEmpty()) state.SkipWithError("classes");
        fixedassets::RunRequest request;
        request.period = L(kPeriod);
        request.ledgerDate = QStringLiteral("2025.01.31");
        request.deleteEarlier = recalculation;
        request.useDepartments = true;
        const fixedassets::RunResult r = run.Run(request);
        state.PauseTiming();
        if (r.outcome != fixedassets::RunResult::Outcome::Written) state.SkipWithError("not written");
        state.counters["rows"] = r.rowsWritten;
        countPeak(state, before);
        state.ResumeTiming();
    }
}

void BM_DepreciationRun(benchmark::State &state) { runPeriod(state, false); }
void BM_DepreciationRecalculation(benchmark::State &state) { runPeriod(state, true); }

void BM_Register(benchmark::State &state) {
    Company &c = company();
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        state.ResumeTiming();
        fixedassets::ElementRegister list(c.dataFolder);
        list.fill(1, fixedassets::ElementRegister::ColumnInvNr);
        state.PauseTiming();
        state.counters["cards"] = list.cardCount();
        countPeak(state, before);
        state.ResumeTiming();
    }
}

void BM_RegisterWorkbook(benchmark::State &state) {
    Company &c = company();
    fixedassets::ElementRegister list(c.dataFolder);
    list.fill(1, fixedassets::ElementRegister::ColumnInvNr);
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        state.ResumeTiming();
        const QString file = list.ExportToExcel();
        state.PauseTiming();
        if (file.isEmpty()) state.SkipWithError("no workbook");
        QFile::remove(file);
        countPeak(state, before);
        state.ResumeTiming();
    }
}

void BM_DataChecks(benchmark::State &state) {
    Company &c = company();
    for (auto _ : state) {
        state.PauseTiming();
        Peak peak(state);
        state.ResumeTiming();
        const fixedassets::DataCheckResult r = fixedassets::RunDataChecks(c.dataFolder);
        state.PauseTiming();
        state.counters["findings"] = double(r.findings.size());
        peak.report();
        state.ResumeTiming();
    }
}

// The picker's candidates of each act: write-off, sale, put into service, acceptance-transfer.
void BM_PickerCandidates(benchmark::State &state) {
    Company &c = company();
    const auto caller = fixedassets::PickerCaller(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Peak peak(state);
        state.ResumeTiming();
        const QList<fixedassets::PickerCandidate> offered = fixedassets::PickerCandidates(c.dataFolder, caller);
        state.PauseTiming();
        state.counters["cards"] = double(offered.size());
        peak.report();
        state.ResumeTiming();
    }
}

// A list as its window opens it: the card set under its condition counted
// and the first screen read, and the totals query.
void BM_CardList(benchmark::State &state) {
    Company &c = company();
    const auto kind = fixedassets::CardListKind(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Peak peak(state);
        state.ResumeTiming();
        db::Table t(c.dataFolder, L(ddf::AMORT::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setFilter(fixedassets::CardListCondition(kind));
        const qint64 n = t.recordCount();
        const db::Table::Rows screen = t.rowsAt(0, 40, {t.fieldPos(L(ddf::AMORT::InvNr)),
                                                        t.fieldPos(L(ddf::AMORT::Pavadinimas)),
                                                        t.fieldPos(L(ddf::AMORT::PradVerte))});
        const fixedassets::CardListTotals totals = fixedassets::ReadCardListTotals(c.dataFolder, kind);
        state.PauseTiming();
        if (totals.count != n || screen.values.isEmpty()) state.SkipWithError("list and totals differ");
        state.counters["cards"] = double(n);
        peak.report();
        state.ResumeTiming();
    }
}

QString workFolder() {
    const QString w = QDir(company().dir.path()).filePath(QStringLiteral("work"));
    QDir().mkpath(w);
    return w;
}

// "Atrinkti IT korteles" of the number kind: every card in use, with its value changes.
void BM_TransferSelection(benchmark::State &state) {
    Company &c = company();
    fixedassets::MassTransfer transfer(c.dataFolder, workFolder(), fixedassets::TransferKind::NumberToPersonDepartment);
    for (auto _ : state) {
        state.PauseTiming();
        Peak peak(state);
        state.ResumeTiming();
        const int n = transfer.Select();
        state.PauseTiming();
        state.counters["cards"] = n;
        peak.report();
        state.ResumeTiming();
    }
}

// 2,000 ticked cards confirmed and formed into an act (archive rows, new
// person and department, the act's lines).
void BM_TransferAct(benchmark::State &state) {
    Company &c = company();
    fixedassets::MassTransfer transfer(c.dataFolder, workFolder(), fixedassets::TransferKind::NumberToPersonDepartment);
    transfer.codes.toPerson = 1;
    transfer.codes.toDepartment = 2;
    for (auto _ : state) {
        state.PauseTiming();
        transfer.Select();
        const QList<fixedassets::SelectedRow> rows = transfer.selection();
        for (int i = 0; i < 2000 && i < rows.size(); ++i) transfer.setTicked(rows.at(i).nr, true);
        Peak peak(state);
        state.ResumeTiming();
        const int n = transfer.Confirm();
        QString error;
        const int id = transfer.FormAct(&error);
        state.PauseTiming();
        if (n != 2000 || id == 0) state.SkipWithError(error.isEmpty() ? "act not formed" : qPrintable(error));
        peak.report();
        state.ResumeTiming();
    }
}

// "Nauja operacija" of a write-off act of the 500 written-off cards: the act
// saved and linked and its type-13 operation posted.
void BM_WriteOffPosting(benchmark::State &state) {
    Company &c = company();
    core::Answers quiet;
    for (auto _ : state) {
        state.PauseTiming();
        fixedassets::ActModel act(c.dataFolder, fixedassets::ActKind::WriteOff, QStringLiteral("640"));
        act.startNew();
        act.setHeader("Data", QStringLiteral("2024.12.31"));
        act.setHeader("TvirtData", QStringLiteral("2024.12.31"));
        for (int i = 7; i <= kCards; i += 20) act.fillLineFromCard(act.addLine(), QString::number(i));
        Peak peak(state);
        state.ResumeTiming();
        QString error;
        const bool posted = act.PostOperation(quiet, &error);
        state.PauseTiming();
        if (!posted || act.lineCount() != kWrittenOff) state.SkipWithError(error.isEmpty() ? "not posted" : qPrintable(error));
        state.counters["lines"] = act.lineCount();
        peak.report();
        state.ResumeTiming();
    }
}

// The assets purchased, written off or sold in a year (the purchases in the
// year the cards were bought), and the balances in the middle of the last year.
void BM_AssetEventsOfAYear(benchmark::State &state) {
    Company &c = company();
    fixedassets::AssetEventParams p;
    p.kind = fixedassets::AssetEventKind(state.range(0));
    const int year = p.kind == fixedassets::AssetEventKind::Purchases ? 2024 - kYears : 2024;
    p.from = QStringLiteral("%1.01.01").arg(year);
    p.to = QStringLiteral("%1.12.31").arg(year);
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    qsizetype lines = 0;
    for (auto _ : state) lines = fixedassets::AssetEvents(c.dataFolder, p).lines.size();
    state.counters["lines"] = double(lines);
    countPeak(state, before);
}

void BM_AssetBalancesAtADate(benchmark::State &state) {
    Company &c = company();
    fixedassets::AssetBalanceParams p;
    p.date = QStringLiteral("2024.06.30");
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    qsizetype lines = 0;
    for (auto _ : state) lines = fixedassets::AssetBalancesAtDate(c.dataFolder, p).lines.size();
    state.counters["lines"] = double(lines);
    countPeak(state, before);
}

fixedassets::InventoryRequest inventoryOfJune() {
    fixedassets::InventoryRequest r;
    r.group = QStringLiteral("1");
    r.year = 2024;
    r.month = 6;
    return r;
}

// "Gerai" of the inventory description: every card of group 1 in use on
// 2024.06.01 with its value changes before the date.
void BM_InventoryForming(benchmark::State &state) {
    timeReport(state, [] {
        fixedassets::InventoryDescription d;
        d.form(company().dataFolder, inventoryOfJune());
        return double(d.material().size());
    });
}

// The tangible description (0) and its comparison statement (1) of the
// formed rows to page descriptions; one card in ten found missing.
void BM_InventoryPrintout(benchmark::State &state) {
    static fixedassets::InventoryDescription *d = [] {
        auto *formed = new fixedassets::InventoryDescription;
        formed->form(company().dataFolder, inventoryOfJune());
        for (int i = 0; i < formed->material().size(); i += 10) {
            fixedassets::MaterialRow row = formed->material().at(i);
            row.faktKiekis = 0;
            formed->postMaterial(i, row);
        }
        formed->recount();
        return formed;
    }();
    const auto form = state.range(0) == 0 ? fixedassets::InventoryPrintout::Tangible
                                          : fixedassets::InventoryPrintout::TangibleStatement;
    fixedassets::InventoryHeading heading;
    heading.company = QStringLiteral("UAB Bandymas");
    heading.number = QStringLiteral("7");
    const QHash<int, QString> places = fixedassets::ReadLocationNames(company().dataFolder);
    timeReport(state, [&] {
        const core::PageDescription pages =
            printforms::DescribeReport(fixedassets::BuildInventoryPrintout(form, *d, heading, places));
        return double(pages.pageCount());
    });
}

const char *const kAllRows = "select * from element";

// A definition of 20 asset lines: acquisitions by reason groups, write-offs
// and sales, some as sums only, a factor on one in five.
void BM_AssetIndicators(benchmark::State &state) {
    static const tax::PeriodParameters params = [] {
        company();
        const QChar code = tax::DefinitionStore(tax::DefinitionFamily::Indicators).New();
        tax::DefinitionLines lines(tax::DefinitionFamily::Indicators, code);
        const char *const texts[] = {"1;2;3", "4-6", "7:9", "suma(1-9)", "1*0.5", "-1;2", "-3-4", "*1-2", "*3;4",
                                     "--suma(1-4)"};
        for (int n = 1; n <= 20; ++n) {
            tax::DefinitionLine l;
            l.Numeris = n;
            l.Tipas = QStringLiteral("1");
            l.Saskaita = QString::fromLatin1(texts[(n - 1) % 10]);
            l.Tekstas = QStringLiteral("Eilutė %1").arg(n);
            lines.save(l, std::nullopt);
        }
        tax::PeriodParameters p;
        p.periodText = QStringLiteral("2014.01.01-2024.12.31");
        p.periodStart = QStringLiteral("2014.01.01");
        p.periodEnd = QStringLiteral("2024.12.31");
        p.lineTable = tax::lineTableName(tax::DefinitionFamily::Indicators, code);
        return p;
    }();
    timeReport(state, [] { return double(tax::assets::ComputeIndicators(company().dataFolder, params).rows.size()); });
}

// "Vykdyti užklausą": the statement run and the grid's first rows taken.
void BM_FreeQueryFirstPage(benchmark::State &state) {
    timeReport(state, [] {
        fixedassets::FreeQueryModel m;
        m.run(company().dataFolder, QString::fromLatin1(kAllRows));
        return double(m.rowCount());
    });
}

// "CSV": every row to LaisvaForma.CSV.
void BM_FreeQueryCsv(benchmark::State &state) {
    const QString out = workFolder();
    timeReport(state, [&] {
        QString error;
        const QString file = fixedassets::WriteFreeQueryCsv(company().dataFolder, QString::fromLatin1(kAllRows), out, &error);
        if (file.isEmpty()) state.SkipWithError(qPrintable(error));
        return double(QFileInfo(file).size());
    });
}

// The reference: the same statement stepped through by SQLite on the
// folder's catalog, every value read in its own type.
void BM_FreeQueryRawSqlite(benchmark::State &state) {
    const QByteArray catalog = QDir(company().dataFolder).filePath(QStringLiteral("tarvel.sqlite")).toLocal8Bit();
    timeReport(state, [&] {
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_open_v2(catalog.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, kAllRows, -1, &st, nullptr) != SQLITE_OK)
            state.SkipWithError("raw statement");
        qint64 rows = 0;
        double sum = 0;
        const int columns = st ? sqlite3_column_count(st) : 0;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sum += double(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: sum += sqlite3_column_double(st, c); break;
                case SQLITE_TEXT: sum += sqlite3_column_bytes(st, c); break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return sum == 0 ? -double(rows) : double(rows);
    });
}

}  // namespace

BENCHMARK(BM_AssetIndicators)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_InventoryForming)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_InventoryPrintout)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_FreeQueryFirstPage)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_FreeQueryCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_FreeQueryRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_AssetEventsOfAYear)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AssetBalancesAtADate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Listing)->ArgsProduct({benchmark::CreateDenseRange(0, 13, 1), {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullyDepreciated)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Disposed)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ValueChanges)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Investment)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FormNo3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UserReport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ElementList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CardPrintout)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DepreciationRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DepreciationRecalculation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Register)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DataChecks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PickerCandidates)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CardList)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TransferSelection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TransferAct)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteOffPosting)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) { return bench::RunCoreBenchmarks(argc, argv); }

/*
 * Closes an accounting period on a private copy of the catalog and puts the copy in place of the
 * data only when every step has succeeded. ClosingSteps builds the ordered list of steps, and
 * PeriodClosing runs them in one transaction on the staging folder, then packs the result and
 * swaps it in. Steps hand results to later ones through shared pointers captured in their lambdas,
 * so the order of the list is part of the logic. Cancelling or a database error on the way leaves
 * by exception, before the swap is reached. The ledger closing and the settings dates are handled
 * here as well.
 */
#include "maintenance/closing/period_closing.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "maintenance/closing/debt_split.h"
#include "maintenance/closing/stock_lot_rebuild.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/files/removal.h"
#include "platform/ini/ini_file.h"

#include <QDir>

#include <map>
#include <memory>

namespace closing {

namespace {

constexpr char kLedgerCaption[] = "Buhalterinės operacijos";
constexpr char kPackCaption[] = "Pakuojamos lentelės...";

QString t(const char *name) { return QString::fromLatin1(name); }

// A step that was cancelled through its progress.
void cancelledIf(bool cancelled) {
    // The recalculations report cancelling in their result; turning it into the exception lets
    // PeriodClosing handle it like any other cancelled step.
    if (cancelled)
        throw RecalcCancelled();
}

}  // namespace

// An empty path or a value that is not a whole number gives 1: "12" reads as 12 and "abc" as 1,
// while "0" is a valid number and stays 0.
int ReadClosingGoodsCode(const QString &pdbPath) {
    if (pdbPath.isEmpty())
        return 1;
    const ini::IniFile f(pdbPath);
    bool ok = false;
    const int code = f.readString(t(kClosingSection), t(kClosingGoodsKey)).trimmed().toInt(&ok);
    return ok ? code : 1;
}

// PeriodClosing removes this folder with all its contents before and after a run, so nothing that
// must last may be kept in it.
QString ClosingStagingFolder(const QString &workFolder) { return QDir(workFolder).filePath(QStringLiteral("Uzdarymas")); }

// Replaces the ledger's past with one opening balance per account and department, dated at the
// closing date. Everything is summed before anything is deleted, since the sums come from the rows
// that then go. For a date of 2024.05.15 it takes the opening rows up to that day, the turnovers
// of months before 2024.05, and the single operations from the start of May up to the 14th.
void UzdarytiDK(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    using namespace ddf;
    p.start(QString::fromUtf8(kLedgerCaption), 0);
    // The first seven characters of a yyyy.MM.dd date are its year and month: 2024.05.15 gives
    // 2024.05.
    const QString date = o.date, month = o.date.left(7);
    db::Query q(folder);
    const db::SqlTable s(folder, t(SASK::table_), QStringLiteral("s"));
    const db::SqlTable k(folder, t(dklik::table_), QStringLiteral("k"));
    const db::SqlTable a(folder, t(dkapm::table_), QStringLiteral("a"));
    const db::SqlTable h(folder, t(Buh1::table_), QStringLiteral("h"));
    const db::SqlTable l(folder, t(buh2::table_), QStringLiteral("l"));

    // Account (as the chart spells it) and department -> debit, credit.
    std::map<std::pair<QString, int>, std::pair<double, double>> balances;
    const auto add = [&](const QString &account, int dept, double debit, double credit) {
        // Without CheckBox2 all departments fall into department 0: debits of 100 in department 1
        // and 50 in department 2 become one entry of 150.
        auto &b = balances[{account, o.CheckBox2 ? dept : 0}];
        b.first += debit;
        b.second += credit;
    };
    // Joins an amount row to the chart of accounts. It is an inner join, so a row whose account
    // the chart does not have is left out of the sums.
    const auto accountJoin = [&](const db::SqlTable &other, const char *field) {
        return s.where(t(SASK::BSASK), QStringLiteral("="), other.field(field));
    };
    // Opening balances up to and including the date.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7 WHERE ifnull(%8, '') <= :d")
                  .arg(s.field(SASK::BSASK), k.field(dklik::Pkodas), k.field(dklik::Dsuma), k.field(dklik::Ksuma),
                       k.from(), s.from(), accountJoin(k, dklik::Bsask), k.field(dklik::Pldata)));
    q.bind(QStringLiteral(":d"), date);
    for (q.exec(); !q.eof(); q.next())
        add(q.value(0).toString(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble());
    // The turnovers of the months before the closing month.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7 WHERE ifnull(%8, '') < :m")
                  .arg(s.field(SASK::BSASK), a.field(dkapm::Pkodas), a.field(dkapm::Dsuma), a.field(dkapm::Ksuma),
                       a.from(), s.from(), accountJoin(a, dkapm::Bsask), a.field(dkapm::Data)));
    q.bind(QStringLiteral(":m"), month);
    for (q.exec(); !q.eof(); q.next())
        add(q.value(0).toString(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble());
    // The closing month's operations dated before the date: deleted below,
    // they count here (their month's turnovers do not).
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7 AND %8 JOIN %9 ON %10 "
                             "WHERE %11 >= :m AND %11 < :d")
                  .arg(s.field(SASK::BSASK), l.field(buh2::Pkodas), l.field(buh2::Sapoz), l.field(buh2::Suma),
                       h.from(), l.from(), l.where(t(buh2::Dtip), QStringLiteral("="), h.field(Buh1::Dtip)),
                       l.where(t(buh2::Dnum), QStringLiteral("="), h.field(Buh1::Dnum)), s.from(),
                       accountJoin(l, buh2::Bsask))
                  .arg(h.field(Buh1::Rdata)));
    // Dates compare as text, and a longer text sorts after its own beginning, so 2024.05.01 is >=
    // 2024.05 and the first day of the month is included. The separate arg call above fills %11,
    // which occurs twice in the query.
    q.bind(QStringLiteral(":m"), month);
    q.bind(QStringLiteral(":d"), date);
    for (q.exec(); !q.eof(); q.next()) {
        const double amount = q.value(3).toDouble();
        // Sapoz 1 puts the amount on the debit side; any other value, a null included, puts it on
        // the credit side.
        const bool debit = q.value(2).toInt() == 1;
        add(q.value(0).toString(), q.value(1).toInt(), debit ? amount : 0, debit ? 0 : amount);
    }

    // The new opening balances replace those up to the date.
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE ifnull(%2, '') <= :d").arg(k.sqlName(), t(dklik::Pldata)));
    q.bind(QStringLiteral(":d"), date);
    q.exec();
    // The old opening rows are already part of the sums, so the new rows take their place and do
    // not add to them.
    db::Table opening(folder, t(dklik::table_));
    opening.open();
    const int fB = opening.fieldPos(dklik::Bsask), fP = opening.fieldPos(dklik::Pldata),
              fK = opening.fieldPos(dklik::Pkodas), fD = opening.fieldPos(dklik::Dsuma),
              fC = opening.fieldPos(dklik::Ksuma);
    QVariantList row(opening.fieldCount());
    for (const auto &[key, sums] : balances) {
        row.fill(QVariant());
        row[fB] = key.first;
        row[fP] = date;
        row[fK] = key.second;
        // Only the net goes in, on one side: debit 150 against credit 200 gives -50 and is written
        // as a credit of 50. The other side's field stays null, and a net of zero is written as a
        // credit of 0.
        const double balance = sums.first - sums.second;
        if (balance > 0)
            row[fD] = core::RoundToDecimals(2, balance);
        else
            row[fC] = core::RoundToDecimals(2, std::abs(balance));
        opening.appendRecord(row);
    }
    opening.close();

    // The operations before the date (an empty date counts as before), then
    // the history of replaced operations of the same period.
    DeleteClosedRows(folder, t(buh2::table_),
                     QStringLiteral("SELECT l._rid FROM %1 JOIN %2 ON %3 AND %4 WHERE ifnull(%5, '') < :d")
                         .arg(h.from(), l.from(), l.where(t(buh2::Dtip), QStringLiteral("="), h.field(Buh1::Dtip)),
                              l.where(t(buh2::Dnum), QStringLiteral("="), h.field(Buh1::Dnum)), h.field(Buh1::Rdata)),
                     date);
    // The headers go after their lines, because the query for the lines finds them through the
    // header's date.
    DeleteClosedRows(folder, t(Buh1::table_),
                     QStringLiteral("SELECT h._rid FROM %1 WHERE ifnull(%2, '') < :d").arg(h.from(), h.field(Buh1::Rdata)),
                     date);
    const db::SqlTable hh(folder, t(bh1::table_), QStringLiteral("hh"));
    const db::SqlTable hl(folder, t(bh2::table_), QStringLiteral("hl"));
    // The history follows the same order: its lines are picked through the header's date, so the
    // headers can be deleted only afterwards.
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE _rid IN (SELECT hl._rid FROM %2 JOIN %3 ON %4 WHERE ifnull(%5, '') < :d)")
                  .arg(hl.sqlName(), hh.from(), hl.from(),
                       hl.where(t(bh2::Bh1Nr), QStringLiteral("="), hh.field(bh1::Bh1Nr)), hh.field(bh1::RData)));
    q.bind(QStringLiteral(":d"), date);
    q.exec();
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE ifnull(%2, '') < :d").arg(hh.sqlName(), t(bh1::RData)));
    q.bind(QStringLiteral(":d"), date);
    q.exec();
}

// Moves the dates in both settings tables up to the closing date and never back. With a closing
// date of 2024.05.01, a stored 2023.12.31 or a blank becomes 2024.05.01, while 2024.06.01 stays.
void DatuKontrole(const QString &folder, const ClosingOptions &o) {
    for (const char *table : {ddf::PIRKSASK::table_, ddf::PARDSASK::table_}) {
        if (!db::Folder::tableExists(folder, t(table)))
            continue;
        db::Table settings(folder, t(table));
        settings.open();
        // Only the first record is looked at; a table without records is left as it is.
        settings.first();
        if (settings.eof())
            continue;
        db::EditGuard edit(settings);
        for (const char *field : {"Fdata", "Mdata"})
            if (settings.field(field).asString() < o.date)
                settings.field(field).setAsString(o.date);
        edit.post();
    }
}

// Builds the list without running anything. The shared pointers made here are empty at this point
// and are filled by an early step for later ones, so moving a step ahead of the one that supplies
// it would hand it null or empty data. The lambdas hold the pointers by value, which keeps them
// alive after this function returns.
QList<ClosingStep> ClosingSteps(const ClosingOptions &options) {
    QList<ClosingStep> steps;
    // The split by project reads the payment and advance rows as they were
    // before any step deletes them.
    const auto preClosing = std::make_shared<std::shared_ptr<const PreClosingRows>>();
    using StepFn = void (*)(const QString &, const ClosingOptions &, WorkProgress &);
    // Wraps a step so that it receives the saved rows in its options. With CheckBox3 off the plain
    // function is returned and no copy of the options is made.
    const auto withRows = [&](StepFn step) -> std::function<void(const QString &, const ClosingOptions &, WorkProgress &)> {
        if (!options.CheckBox3)
            return step;
        return [preClosing, step](const QString &folder, const ClosingOptions &o, WorkProgress &p) {
            ClosingOptions withCopies = o;
            // Read when the step runs, not when the list is built, because the first step fills
            // the pointer only during the run.
            withCopies.preClosing = *preClosing;
            step(folder, withCopies, p);
        };
    };
    // Must be the first step: the payment, receipt and invoice steps delete or rewrite rows that
    // the split still needs in their earlier state.
    if (options.CheckBox3)
        steps << ClosingStep{QString(), [preClosing](const QString &folder, const ClosingOptions &, WorkProgress &) {
                                 *preClosing = ReadPreClosingRows(folder);
                             }};
    steps << ClosingStep{QString::fromUtf8(kLedgerCaption), UzdarytiDK};
    steps << ClosingStep{QString(), [](const QString &folder, const ClosingOptions &o, WorkProgress &p) {
                             // This pass works with the closing date, ahead of the steps that
                             // delete documents; the pass after the document families is given no
                             // date.
                             RecalcOptions r{folder, o.workFolder, o.date};
                             cancelledIf(RecalculateClientDebts(t(kPurchaseSide), r, &p).cancelled);
                             cancelledIf(RecalculateClientDebts(t(kSalesSide), r, &p).cancelled);
                         }};
    // The employees' balances are collected before their documents go and
    // written back after the advance reports.
    const auto employees = std::make_shared<EmployeeBalances>();
    // Placed before the purchase step, since DarbuotojuSkolos reads the purchases, sales,
    // payments, receipts and advance reports that later steps delete.
    steps << ClosingStep{QString(), [employees](const QString &folder, const ClosingOptions &o, WorkProgress &p) {
                             *employees = DarbuotojuSkolos(folder, o, p);
                         }};
    // The document families, in this order.
    // The lots as at the date, rebuilt once for the purchases and the
    // movements, and let go after them.
    const auto lotsAtDate = std::make_shared<std::shared_ptr<const LotsAtDate>>();
    steps << ClosingStep{QStringLiteral("Pirkimo faktūros"),
                         [lotsAtDate](const QString &folder, const ClosingOptions &o, WorkProgress &p) {
                             // The options reach a step as const, so the lots travel in a copy;
                             // the same assignment also keeps them for the stock movement step.
                             ClosingOptions withLots = o;
                             withLots.lotsAtDate = *lotsAtDate = RebuildLotsAtDate(folder, o, p);
                             UzdarytiPirkim(folder, withLots, p);
                         }};
    steps << ClosingStep{QStringLiteral("Mokėjimai"), withRows(UzdarytiMok)};
    steps << ClosingStep{QStringLiteral("Pirkimo sąskaitos"), withRows(UzdarytiPirkSask)};
    steps << ClosingStep{QStringLiteral("Išankstinės pirkimo sąskaitos"), UzdarytiIsPirk};
    steps << ClosingStep{QStringLiteral("Kasos išlaidų orderiai"), UzdarytiKasosOrd};
    steps << ClosingStep{QStringLiteral("Įplaukos"), withRows(UzdarytiIpl)};
    steps << ClosingStep{QStringLiteral("Pardavimo faktūros"), withRows(UzdarytiPard)};
    steps << ClosingStep{QStringLiteral("Išankstinės pardavimo sąskaitos"), UzdarytiIsPard};
    steps << ClosingStep{QStringLiteral("Atsargų judėjimai"),
                         [lotsAtDate](const QString &folder, const ClosingOptions &o, WorkProgress &p) {
                             ClosingOptions withLots = o;
                             withLots.lotsAtDate = *lotsAtDate;
                             UzdarytiAtsjud(folder, withLots, p);
                             // Drops the list's own hold on the lots; the copy in withLots keeps
                             // them until this lambda returns.
                             lotsAtDate->reset();
                         }};
    steps << ClosingStep{QStringLiteral("Atsargų nurašymai"), UzdarytiAtsnur};
    steps << ClosingStep{QStringLiteral("Tarpusavio atsikaitymo aktai"), UzdarytiSuderAkt};
    steps << ClosingStep{QString(), [](const QString &folder, const ClosingOptions &o, WorkProgress &p) {
                             RecalcOptions r{folder, o.workFolder, QString()};
                             cancelledIf(RecalculateClientDebts(t(kPurchaseSide), r, &p).cancelled);
                             cancelledIf(RecalculateClientDebts(t(kSalesSide), r, &p).cancelled);
                         }};
    steps << ClosingStep{QStringLiteral("Gamybos dokumentai"), UzdarytiGamyba};
    steps << ClosingStep{QStringLiteral("Avanso apyskaitos"),
                         [employees](const QString &folder, const ClosingOptions &o, WorkProgress &p) {
                             // The reports are deleted first and the balances written second. The
                             // payments step has run long before, so the new payment rows are not
                             // closed along with the old ones.
                             UzdarytiAvansoApysk(folder, o, p);
                             UzrasytiDarbuotojuSkolas(folder, o, *employees);
                         }};
    steps << ClosingStep{QStringLiteral("Krovinio važtaraščiai"), UzdarytiVaztar};
    // The step is added only when CheckBox1 is set, and it comes after the document steps, so it
    // works on the documents that remain.
    if (options.CheckBox1)
        steps << ClosingStep{QString(), KeistiNr};
    steps << ClosingStep{QString::fromUtf8(kPackCaption), [](const QString &folder, const ClosingOptions &o, WorkProgress &) {
                             DatuKontrole(folder, o);
                             // The query has no condition, so every row of this table is deleted,
                             // whatever its date.
                             DeleteClosedRows(folder, t(ddf::PrekJud::table_),
                                              QStringLiteral("SELECT _rid FROM %1")
                                                  .arg(db::Folder::sqlName(folder, t(ddf::PrekJud::table_))));
                         }};
    // Comes last, so both recalculations see the opening balances, carried documents and deletions
    // in their final state.
    steps << ClosingStep{QString(), [](const QString &folder, const ClosingOptions &o, WorkProgress &p) {
                             cancelledIf(ledger::RecalculateLedgerBalances(&p, folder).cancelled);
                             cancelledIf(RecalculateStockLots({folder, o.workFolder, QString()}, &p).cancelled);
                         }};
    return steps;
}

// A non-empty stepsGiven replaces the standard list entirely. The outcome comes back in the
// result: a busy table, a cancelled run and a database error are reported there and not thrown to
// the caller.
ClosingResult PeriodClosing(const ClosingOptions &given, WorkProgress *progress, const QList<ClosingStep> &stepsGiven) {
    ClosingOptions o = given;
    RecalcOptions folders{o.dataFolder, o.workFolder, QString()};
    // The folders are settled before the step list is built and before the staging path is
    // derived, as both use these options.
    o.dataFolder = dataFolderOf(folders);
    o.workFolder = workFolderOf(folders);
    const QList<ClosingStep> steps = stepsGiven.isEmpty() ? ClosingSteps(o) : stepsGiven;
    core::WorkProgressScope scope(progress);
    ClosingResult result;

    const QString staging = ClosingStagingFolder(o.workFolder);
    const QString stagedCatalog = QDir(staging).filePath(db::Folder::catalogFileName());
    const QString packedCatalog = QDir(staging).filePath(QStringLiteral("packed.sqlite"));
    // The folder is released before its files are removed, so that the catalog is no longer in use
    // when the tree goes.
    const auto dropStaging = [&] {
        db::Folder::release(staging);
        files::RemoveTree(staging);
    };
    dropStaging();  // what a killed run left

    db::FolderHold hold;
    QString busy;
    // Held from before the copy until after the swap, so the copy and the catalog it replaces
    // belong to the same state of the data. If the hold fails, the run ends here and names the
    // busy table.
    if (!hold.acquire(o.dataFolder, &busy)) {
        result.outcome = ClosingOutcome::TableBusy;
        result.message = db::BusyTableError(busy).message();
        return result;
    }
    try {
        QDir().mkpath(staging);
        // Page for page: the copy is packed at the end anyway.
        db::copyCatalogPages(o.dataFolder, stagedCatalog);
        {
            // One transaction covers all the steps. An exception leaves this block without
            // reaching commit, and the block ends before the snapshot so that only committed rows
            // are packed.
            db::Transaction work;
            // The copy is the closing's alone and is packed into a new file
            // at the end: what its deletes free need not be overwritten.
            db::skipFreedPageOverwrite(staging);
            for (const ClosingStep &step : steps) {
                // A step without a caption starts its own progress or shows none.
                if (!step.caption.isEmpty())
                    scope.progress().start(step.caption, 0);
                step.run(staging, o, scope.progress());
                // Catches a cancel that the step itself did not act on. The check also follows the
                // last step, so a cancel can still stop the run just before the commit; after the
                // commit it is no longer looked at.
                if (scope.progress().cancelRequested())
                    throw RecalcCancelled();
            }
            work.commit();
        }
        // Packed by copying what is live into a new file (a pack in place
        // would write it twice), which is checked and put in place in one
        // write transaction.
        db::Folder::snapshot(staging, packedCatalog);
        db::Folder::release(staging);
        // The one place where the data folder's catalog is written; until here the steps have been
        // given only the staging folder to work on.
        db::replaceCatalogWithOwnCopy(o.dataFolder, packedCatalog);
        result.outcome = ClosingOutcome::Closed;
    } catch (const RecalcCancelled &) {
        result.outcome = ClosingOutcome::Cancelled;
    } catch (const db::DbError &e) {
        result.outcome = ClosingOutcome::Failed;
        result.message = e.message();
    }
    // Reached after success, cancelling and a database error alike, so the staging copy is dropped
    // whichever way the run ended.
    hold.release();
    dropStaging();
    return result;
}

}  // namespace closing

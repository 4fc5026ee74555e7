#include "ledger/turnover_rebuild.h"

#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <unordered_map>
#include <vector>

namespace ledger {

namespace {

// Lines read per page of the walk; also how often the progress is stepped.
constexpr int kRebuildPageRows = 8192;

struct TurnoverRow {
    QString Bsask, month, Projekt, Objekt;
    int Pkodas = 0;
    double Dsuma = 0, Ksuma = 0;
};

// The turnover key as the table's primary index compares it: texts without
// regard to case, a blank the same as an empty text.
QString turnoverKey(const QString &bsask, const QString &month, int pkodas, const QString &projekt,
                    const QString &objekt) {
    QString key;
    key.reserve(bsask.size() + month.size() + projekt.size() + objekt.size() + 16);
    key += bsask.toCaseFolded();
    key += QChar(0x1f);
    key += month;
    key += QChar(0x1f);
    key += QString::number(pkodas);
    key += QChar(0x1f);
    key += projekt.toCaseFolded();
    key += QChar(0x1f);
    key += objekt.toCaseFolded();
    return key;
}

struct RoundedLine {
    qint64 rid;
    double Suma;
};

}  // namespace

RebuildResult RecalculateLedgerBalances(WorkProgress *progress, const QString &dataFolder) {
    const QString folder = dataFolder.isEmpty() ? core::session().dataFolder : dataFolder;
    WorkProgressScope scope(progress);
    WorkProgress &p = scope.progress();
    RebuildResult result;

    db::Transaction transaction;
    const QString linesTable = db::Folder::sqlName(folder, ddf::buh2::table_);
    db::Query count(folder);
    count.exec(QStringLiteral("SELECT count(*) FROM %1").arg(linesTable));
    const qint64 total = count.value(0).toLongLong();
    p.start(QString::fromUtf8(kRebuildCaption), total);

    // The lines in the order they are stored: each row adds its rounded
    // amount, so the order does not change a total, and a walk in the order
    // of an index would read the table's pages at random.
    db::Query page(folder);
    page.prepare(QStringLiteral("SELECT _rid, %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE _rid > ? ORDER BY _rid LIMIT %9")
                     .arg(ddf::buh2::Bsask, ddf::buh2::Rdata, ddf::buh2::Pkodas, ddf::buh2::Projekt,
                          ddf::buh2::Objekt, ddf::buh2::Sapoz, ddf::buh2::Suma, linesTable)
                     .arg(kRebuildPageRows));
    std::unordered_map<QString, TurnoverRow> rows;
    std::vector<RoundedLine> rounded;
    qint64 lastRid = 0;
    for (;;) {
        page.bind(1, lastRid);
        page.exec();
        if (page.eof())
            break;
        for (; !page.eof(); page.next()) {
            lastRid = page.value(0).toLongLong();
            const double amount = page.value(7).toDouble();
            const double roundedAmount = core::RoundToDecimals(2, amount);
            if (roundedAmount != amount)
                rounded.push_back({lastRid, roundedAmount});
            ++result.lines;

            const QString bsask = page.value(1).toString();
            const QString month = page.value(2).toString().left(7);
            // dkapm.db requires both: such a line can have no turnover row.
            if (bsask.isEmpty() || month.isEmpty()) {
                ++result.linesWithoutKey;
                continue;
            }
            const QVariant dept = page.value(3);
            const int pkodas = dept.isNull() ? 0 : dept.toInt();
            const QString projekt = page.value(4).toString(), objekt = page.value(5).toString();
            auto [it, added] = rows.try_emplace(turnoverKey(bsask, month, pkodas, projekt, objekt));
            TurnoverRow &row = it->second;
            if (added)
                row = {bsask, month, projekt, objekt, pkodas, 0, 0};
            // The row is kept as written ("0.00") after each addition. It adds
            // the amount as its line now holds it: a binary sum of the raw
            // amount (1.01 + 2.005 = 3.01499...) or a half cent against a
            // total of the other sign would round a cent away from the lines.
            double &side = page.value(6).toInt() == 1 ? row.Dsuma : row.Ksuma;
            side = core::RoundToDecimals(2, side + roundedAmount);
        }
        p.step(result.lines);
        if (p.cancelRequested()) {
            result.cancelled = true;
            return result;  // the transaction rolls back
        }
    }

    // By row id in one prepared statement: the transaction holds the folder
    // against every other writer, and a record lock per line would cost more
    // than the rebuild itself on an old book with many such lines.
    db::Query writeBack(folder);
    writeBack.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE _rid = ?")
                          .arg(db::Folder::sqlName(folder, ddf::buh2::table_), ddf::buh2::Suma));
    for (const RoundedLine &r : rounded) {
        writeBack.bind(1, r.Suma);
        writeBack.bind(2, r.rid);
        writeBack.exec();
    }
    result.linesRounded = qint64(rounded.size());

    db::Query empty(folder);
    empty.exec(QStringLiteral("DELETE FROM %1").arg(db::Folder::sqlName(folder, ddf::dkapm::table_)));
    db::Table turnovers(folder, QString::fromLatin1(ddf::dkapm::table_));
    turnovers.open();
    const int fBsask = turnovers.fieldPos(ddf::dkapm::Bsask), fData = turnovers.fieldPos(ddf::dkapm::Data),
              fPkodas = turnovers.fieldPos(ddf::dkapm::Pkodas), fProjekt = turnovers.fieldPos(ddf::dkapm::Projekt),
              fObjekt = turnovers.fieldPos(ddf::dkapm::Objekt), fDsuma = turnovers.fieldPos(ddf::dkapm::Dsuma),
              fKsuma = turnovers.fieldPos(ddf::dkapm::Ksuma);
    QVariantList values(turnovers.fieldCount());
    for (const auto &[key, row] : rows) {
        values[fBsask] = row.Bsask;
        values[fData] = row.month;
        values[fPkodas] = row.Pkodas;
        values[fProjekt] = row.Projekt;
        values[fObjekt] = row.Objekt;
        values[fDsuma] = row.Dsuma;
        values[fKsuma] = row.Ksuma;
        turnovers.appendRecord(values);
    }
    result.turnoverRows = qint64(rows.size());
    transaction.commit();
    return result;
}

}  // namespace ledger

/*
 * Reads the entry lines up to a date in one sorted query and hands them to the caller grouped by
 * operation. Sorting by Dtip and Dnum first keeps an operation's lines together, so a change in
 * either closes the group. Only the current group is held here, and the callback can end the walk
 * by returning false, which then becomes the result.
 */
#include "ledger/reports/operation_walk.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

namespace ledger {

bool walkOperations(const QString &folder, const QString &lastDate, bool withHeaders,
                    const std::function<bool(const OperationLines &)> &each) {
    const db::SqlTable l(folder, QLatin1String(ddf::buh2::table_), QStringLiteral("l"));
    const db::SqlTable h(folder, QLatin1String(ddf::Buh1::table_), QStringLiteral("h"));
    const auto lf = [&l](const char *f) { return l.field(QLatin1String(f)); };
    const auto lk = [&l](const char *f) { return l.binaryKey(QLatin1String(f)); };
    // The loop reads the columns by number, so their order is fixed: 0 to 9 for the line, 10 to 12
    // for the header.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, coalesce(%5, ''), coalesce(%6, 0), coalesce(%7, 0), "
                                 "CAST(coalesce(%8, '') AS INTEGER), CAST(coalesce(%9, '') AS INTEGER), coalesce(%10, '')")
                      .arg(lf(ddf::buh2::Dtip), lf(ddf::buh2::Dnum), lf(ddf::buh2::Sapoz), lf(ddf::buh2::Bsask),
                           lf(ddf::buh2::Tekstas), lf(ddf::buh2::Suma), lf(ddf::buh2::Pkodas), lf(ddf::buh2::Projekt),
                           lf(ddf::buh2::Objekt))
                      .arg(lf(ddf::buh2::Rdata));
    // The left join keeps lines that have no header; their header values become 0 and empty texts.
    if (withHeaders)
        sql += QStringLiteral(", coalesce(%1, 0), coalesce(%2, ''), coalesce(%3, '') FROM %4 LEFT JOIN %5 ON %6 AND %7")
                   .arg(h.field(QLatin1String(ddf::Buh1::Rpoz)), h.field(QLatin1String(ddf::Buh1::Koment)),
                        h.field(QLatin1String(ddf::Buh1::Dokumentas)), l.from(), h.from(),
                        h.where(QLatin1String(ddf::Buh1::Dtip), QStringLiteral("="), lf(ddf::buh2::Dtip)),
                        h.where(QLatin1String(ddf::Buh1::Dnum), QStringLiteral("="), lf(ddf::buh2::Dnum)));
    else
        sql += QStringLiteral(" FROM %1").arg(l.from());
    // In the stored order of the lines: one operation after another.
    sql += QStringLiteral(" WHERE coalesce(%1, '') <= :last ORDER BY %2, %3, %4, %5, %6, %7, %8, %9")
               .arg(lf(ddf::buh2::Rdata), lk(ddf::buh2::Dtip), lk(ddf::buh2::Dnum), lk(ddf::buh2::Sapoz),
                    lk(ddf::buh2::Bsask), lk(ddf::buh2::Pkodas), lk(ddf::buh2::Tekstas), lk(ddf::buh2::Projekt),
                    lk(ddf::buh2::Objekt));
    db::Query q(folder);
    q.prepare(sql);
    // The limit applies to each line, not to the operation, so one with later lines arrives with
    // only its earlier ones. A line with a null date counts as having an empty one and passes.
    q.bind(QStringLiteral("last"), lastDate);
    q.exec();
    OperationLines op;
    // Makes the first row open a group whatever numbers it has, and tells an empty result from a
    // pending group.
    bool open = false;
    for (; !q.eof(); q.next()) {
        const int dtip = q.value(0).toInt(), dnum = q.value(1).toInt();
        if (!open || dtip != op.dtip || dnum != op.dnum) {
            // The finished group goes out before op is overwritten; a callback that needs the
            // lines later must copy them.
            if (open && !each(op)) return false;
            op = OperationLines{};
            op.dtip = dtip;
            op.dnum = dnum;
            if (withHeaders) {
                op.rpoz = q.value(10).toInt();
                op.comment = q.value(11).toString();
                op.document = q.value(12).toString();
            }
            open = true;
        }
        // Sapoz 1 puts the line on the debit side, any other value on the credit side.
        SchemeLine line;
        line.account = q.value(3).toString();
        line.text = q.value(4).toString();
        line.amount = q.value(5).toDouble();
        line.department = q.value(6).toInt();
        line.project = q.value(7).toInt();
        line.object = q.value(8).toInt();
        line.date = q.value(9).toString();
        (q.value(2).toInt() == 1 ? op.debit : op.credit).push_back(line);
    }
    // No further row closes the last group, so it is handed over here. With no rows the callback
    // is not called and the result is true.
    return !open || each(op);
}

}  // namespace ledger

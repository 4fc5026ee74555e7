/*
 * Builds the SQL text for reading, filling, marking, repricing, copying and deleting price lists;
 * it runs nothing itself. Table and field names go into the text, while values stay parameters
 * such as :list that the caller must bind. Reads join the goods and VAT tables through shared
 * helpers under the aliases k, p and v. Rows are fetched by column position, so the order of a
 * SELECT list is an agreement with its reader.
 */
#include "refdata/price_list_sql.h"

#include "ddf/names.h"
#include "platform/db/sql_keys.h"

namespace refdata::plsql {

namespace {

QString n(const char *name) { return QString::fromLatin1(name); }

db::SqlTable table(const QString &folder, const char *name, const char *alias = "") {
    return db::SqlTable(folder, n(name), n(alias));
}

// The value goes into the statement as it stands, so it must be SQL, such as a parameter name or
// another field, and not typed text.
QString eq(const db::SqlTable &t, const char *field, const QString &value) {
    return t.where(n(field), QStringLiteral("="), value);
}

// The rows of list :list of kainos under its alias.
QString ofList(const db::SqlTable &k) { return eq(k, ddf::kainos::Kainorastis, QStringLiteral(":list")); }

// kainos k with its goods p (and their VAT code v): the joins of the readers.
QString withGoods(const db::SqlTable &k, const db::SqlTable &p) {
    // A left join keeps a price row whose goods item no longer exists; its name and group then
    // come back null.
    return QStringLiteral("%1 LEFT JOIN %2 ON %3")
        .arg(k.from(), p.from(), eq(p, ddf::prekes::PrKodas, k.field(n(ddf::kainos::Preke))));
}
QString withVat(const db::SqlTable &p, const db::SqlTable &v) {
    // The leading blank matters, as this text is put directly behind that of withGoods, which must
    // come first because the condition refers to p.
    return QStringLiteral(" LEFT JOIN %1 ON %2")
        .arg(v.from(), eq(v, ddf::pvm::PVMKod, p.field(n(ddf::prekes::PVMKodas))));
}

}  // namespace

QString selectedRows(const QString &folder) {
    using namespace ddf;
    const db::SqlTable k = table(folder, kainos::table_, "k"), p = table(folder, prekes::table_, "p"),
                       v = table(folder, pvm::table_, "v");
    // The first arg call fills %1 to %9 and the second fills %10 and %11. The longer statements
    // below are split the same way.
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8%9 WHERE %10 AND %11 = 1 ORDER BY %1")
        .arg(k.field(n(kainos::Preke)), k.field(n(kainos::Antkainis)), k.field(n(kainos::Kaina)),
             p.field(n(prekes::RKaina)), p.field(n(prekes::PlanSavik)), v.field(n(pvm::PVMPr1)),
             v.field(n(pvm::PVMPr2)), withGoods(k, p), withVat(p, v))
        .arg(ofList(k), k.field(n(kainos::Pazymeta)));
}

// The placeholders take goods code, price and price with VAT for each row in turn, and :list is
// bound besides them. Two rows give "(?, ?, ?),(?, ?, ?)". The number of rows must be at least 1,
// since VALUES needs a tuple.
QString writePrices(const QString &folder, int rows) {
    using namespace ddf;
    const db::SqlTable k = table(folder, kainos::table_);
    QString values;
    for (int i = 0; i < rows; ++i)
        values += i ? QStringLiteral(",(?, ?, ?)") : QStringLiteral("(?, ?, ?)");
    // A null leaves the stored price alone: 10 and 12.1 updated with null and 13 become 10 and 13.
    // A price therefore cannot be cleared this way.
    return QStringLiteral("UPDATE %1 SET %2 = COALESCE(v.column2, %1.%2), %3 = COALESCE(v.column3, %1.%3) FROM "
                          "(VALUES %4) v WHERE %5 AND %6")
        .arg(k.sqlName(), n(kainos::Kaina), n(kainos::KainaSuPVM), values, ofList(k),
             eq(k, kainos::Preke, QStringLiteral("v.column1")));
}

// Both variants give the goods code and three numbers, but with different meanings: quantity,
// Kiekis, PardKie and Kaina for lots, PrKaina, PrKiekis and PrSuma for purchase lines. The reader
// must know which one it asked for.
QString sourcesOfSelected(const QString &folder, bool inStock) {
    using namespace ddf;
    const db::SqlTable k = table(folder, kainos::table_, "k");
    // Ends in an open AND that each variant completes with its own range condition.
    const QString selected =
        QStringLiteral(" WHERE %1 AND %2 = 1 AND ").arg(ofList(k), k.field(n(kainos::Pazymeta)));
    // Each item's rows in the order of the single item's look-up (lots by
    // department and date, purchase lines by date and invoice, then as
    // added), so that both sum the same values in the same order.
    if (inStock) {
        // The inner join drops marked goods without lots. A null Pkodas counts as 0, so a range
        // from 0 takes it in and one from 1 does not.
        const db::SqlTable l = table(folder, PrekJud::table_, "l");
        return QStringLiteral("SELECT %1, COALESCE(%2, 0), COALESCE(%3, 0), COALESCE(%4, 0) FROM %5 JOIN %6 ON %7")
                   .arg(l.field(n(PrekJud::PrKodas)), l.field(n(PrekJud::Kiekis)), l.field(n(PrekJud::PardKie)),
                        l.field(n(PrekJud::Kaina)), k.from(), l.from(),
                        eq(l, PrekJud::PrKodas, k.field(n(kainos::Preke)))) +
               selected +
               QStringLiteral("COALESCE(%1, 0) BETWEEN :from AND :to ORDER BY %2, %3, %4, %5")
                   .arg(l.field(n(PrekJud::Pkodas)), k.field(n(kainos::Preke)), l.key(n(PrekJud::Pkodas)),
                        l.key(n(PrekJud::Data)), l.addedOrder());
    }
    // The purchase header p1 is joined only for its PKodas, which the range condition tests; lines
    // without a header drop out.
    const db::SqlTable p2 = table(folder, pirkim2::table_, "p2"), p1 = table(folder, pirkim1::table_, "p1");
    return QStringLiteral("SELECT %1, COALESCE(%2, 0), COALESCE(%3, 0), COALESCE(%4, 0) FROM %5 JOIN %6 ON %7 "
                          "JOIN %8 ON %9")
               .arg(p2.field(n(pirkim2::PrKodas)), p2.field(n(pirkim2::PrKaina)), p2.field(n(pirkim2::PrKiekis)),
                    p2.field(n(pirkim2::PrSuma)), k.from(), p2.from(),
                    eq(p2, pirkim2::PrKodas, k.field(n(kainos::Preke))), p1.from(),
                    eq(p1, pirkim1::FaktNr, p2.field(n(pirkim2::FaktNr)))) +
           selected +
           QStringLiteral("COALESCE(%1, 0) BETWEEN :from AND :to ORDER BY %2, %3, %4, %5")
               .arg(p1.field(n(pirkim1::PKodas)), k.field(n(kainos::Preke)), p2.key(n(pirkim2::FaktD)),
                    p2.key(n(pirkim2::FaktNr)), p2.addedOrder());
}

// Goods already in the list are skipped, so a second run adds nothing: with 5 in the list and
// goods 5 and 6, only 6 is inserted. The parameter :grp exists only when a group is asked for.
// Surcharge and prices are not given a value here.
QString fill(const QString &folder, bool group) {
    using namespace ddf;
    const db::SqlTable k = table(folder, kainos::table_, "k"), p = table(folder, prekes::table_, "p");
    return QStringLiteral("INSERT INTO %1 (%2, %3, %4) SELECT %5, :list, :sel FROM %6 WHERE %7NOT EXISTS "
                          "(SELECT 1 FROM %8 WHERE %9 AND %10) ORDER BY %11")
        .arg(k.sqlName(), n(kainos::Preke), n(kainos::Kainorastis), n(kainos::Pazymeta),
             p.field(n(prekes::PrKodas)), p.from(),
             group ? eq(p, prekes::LNr, QStringLiteral(":grp")) + QStringLiteral(" AND ") : QString(), k.from(),
             ofList(k))
        .arg(eq(k, kainos::Preke, p.field(n(prekes::PrKodas))), p.addedOrder());
}

QString mark(const QString &folder, PriceListMarking how) {
    using namespace ddf;
    const db::SqlTable k = table(folder, kainos::table_);
    const QString flag = n(kainos::Pazymeta);
    // A null mark falls to ELSE and becomes 1, so it counts as not marked. This statement has no
    // :state to bind.
    if (how == PriceListMarking::Invert)
        return QStringLiteral("UPDATE %1 SET %2 = CASE WHEN %2 = 1 THEN 0 ELSE 1 END WHERE %3")
            .arg(k.sqlName(), flag, ofList(k));
    // IS NOT also holds for a null mark, which a plain <> would pass over. Rows already in the
    // wanted state are left untouched.
    QString sql = QStringLiteral("UPDATE %1 SET %2 = :state WHERE %3 AND %2 IS NOT :state")
                      .arg(k.sqlName(), flag, ofList(k));
    // The group is stored with the goods item and not in the price row, so it is reached through a
    // subquery; only this case needs :grp.
    if (how == PriceListMarking::Group) {
        const db::SqlTable p = table(folder, prekes::table_, "p");
        sql += QStringLiteral(" AND ") +
               k.in(n(kainos::Preke), QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                           .arg(p.field(n(prekes::PrKodas)), p.from(),
                                                eq(p, prekes::LNr, QStringLiteral(":grp"))));
    }
    return sql;
}

// Changes the surcharge of the marked rows and leaves their prices as they are.
QString setSurcharge(const QString &folder) {
    using namespace ddf;
    const db::SqlTable k = table(folder, kainos::table_);
    return QStringLiteral("UPDATE %1 SET %2 = :a WHERE %3 AND %4 = 1")
        .arg(k.sqlName(), n(kainos::Antkainis), ofList(k), n(kainos::Pazymeta));
}

QString removeSelected(const QString &folder) {
    using namespace ddf;
    const db::SqlTable k = table(folder, kainos::table_);
    return QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 = 1").arg(k.sqlName(), ofList(k), n(kainos::Pazymeta));
}

QString copyRows(const QString &folder) {
    using namespace ddf;
    const db::SqlTable k = table(folder, kainos::table_);
    // One string serves both the INSERT and the SELECT, which keeps the fields in matching
    // positions. The marks are copied along with the prices.
    const QString rows = QStringLiteral("%1, %2, %3, %4, %5")
                             .arg(n(kainos::Preke), n(kainos::Antkainis), n(kainos::Kaina), n(kainos::KainaSuPVM),
                                  n(kainos::Pazymeta));
    return QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, :code FROM %1 WHERE %4 ORDER BY %5")
        .arg(k.sqlName(), rows, n(kainos::Kainorastis), ofList(k), k.addedOrder());
}

// Copies the list's own record with its name and method; its rows need copyRows. An unknown :list
// inserts nothing and gives no error.
QString copyList(const QString &folder) {
    using namespace ddf;
    const db::SqlTable h = table(folder, kainrst::table_);
    return QStringLiteral("INSERT INTO %1 (%2, %3, %4) SELECT :code, %3, %4 FROM %1 WHERE %5")
        .arg(h.sqlName(), n(kainrst::Kodas), n(kainrst::Pavadinimas), n(kainrst::KainosBudas),
             eq(h, kainrst::Kodas, QStringLiteral(":list")));
}

// Takes marked and unmarked rows alike but leaves the list's record, which deleteList removes.
// Removing a whole list needs both statements.
QString deleteRows(const QString &folder) {
    const db::SqlTable k = table(folder, ddf::kainos::table_);
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(k.sqlName(), ofList(k));
}

QString deleteList(const QString &folder) {
    const db::SqlTable h = table(folder, ddf::kainrst::table_);
    return QStringLiteral("DELETE FROM %1 WHERE %2")
        .arg(h.sqlName(), eq(h, ddf::kainrst::Kodas, QStringLiteral(":list")));
}

// PriceListRows::reload reads these ten columns by number, so a new one belongs at the end.
// Sorting by goods code gives the editor its row order.
QString editorRows(const QString &folder) {
    using namespace ddf;
    const db::SqlTable k = table(folder, kainos::table_, "k"), p = table(folder, prekes::table_, "p"),
                       v = table(folder, pvm::table_, "v");
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11%12 WHERE %13 ORDER BY %1")
        .arg(k.field(n(kainos::Preke)), k.field(n(kainos::Antkainis)), k.field(n(kainos::Kaina)),
             k.field(n(kainos::KainaSuPVM)), k.field(n(kainos::Pazymeta)), p.field(n(prekes::PrPav)),
             p.field(n(prekes::LNr)), p.field(n(prekes::PVMKodas)), v.field(n(pvm::PVMPr1)))
        .arg(v.field(n(pvm::PVMPr2)), withGoods(k, p), withVat(p, v), ofList(k));
}

// The VAT table is not joined, as the printout and the sheet use the stored prices and need no
// rates.
QString printRows(const QString &folder) {
    using namespace ddf;
    const db::SqlTable k = table(folder, kainos::table_, "k"), p = table(folder, prekes::table_, "p");
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 ORDER BY %1")
        .arg(k.field(n(kainos::Preke)), k.field(n(kainos::Antkainis)), k.field(n(kainos::Kaina)),
             k.field(n(kainos::KainaSuPVM)), p.field(n(prekes::PrPav)), p.field(n(prekes::LNr)), withGoods(k, p),
             ofList(k));
}

QString deleteRow(const QString &folder) {
    const db::SqlTable k = table(folder, ddf::kainos::table_);
    return QStringLiteral("DELETE FROM %1 WHERE %2 AND %3")
        .arg(k.sqlName(), ofList(k), eq(k, ddf::kainos::Preke, QStringLiteral(":goods")));
}

// The assignments bring their own parameters. The row is found through :old, a name apart from
// :goods, because the same statement may be writing a new goods code.
QString updateRow(const QString &folder, const QString &assign) {
    const db::SqlTable k = table(folder, ddf::kainos::table_);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND %4")
        .arg(k.sqlName(), assign, ofList(k), eq(k, ddf::kainos::Preke, QStringLiteral(":old")));
}

// Price rows under the old code are not moved, so the list must have none, which RecodePriceList
// checks beforehand.
QString recodeList(const QString &folder) {
    const db::SqlTable h = table(folder, ddf::kainrst::table_);
    return QStringLiteral("UPDATE %1 SET %2 = :to WHERE %3")
        .arg(h.sqlName(), n(ddf::kainrst::Kodas), eq(h, ddf::kainrst::Kodas, QStringLiteral(":from")));
}

}  // namespace refdata::plsql

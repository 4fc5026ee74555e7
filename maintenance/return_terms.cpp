/*
 * Moves stored returns off the code "G" when that code belongs to a term of another type. It reads
 * the payment terms once, picks the first return term or inserts a new one, then updates the
 * purchase book, the sales and the purchases in that order and gathers log lines. It opens no
 * transaction, so the statements stand or fall together only inside the caller's. A second run
 * finds the term made by the first and no rows left to move.
 */
#include "maintenance/return_terms.h"

#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"

#include <optional>

namespace maintenance {

namespace {

QString rtTable(const QString &folder, const char *table) {
    return db::Folder::sqlName(folder, QString::fromLatin1(table));
}

// A code no term is read as: "GR", else "GR1" to "GR99".
QString freeReturnCode(const core::PaymentTermTypes &terms) {
    QString code = QStringLiteral("GR");
    // With GR and GR1 taken the result is GR2. A term without a type counts as taken too, since
    // find then gives an empty string and not nothing.
    for (int n = 1; terms.find(code) && n < 100; ++n) code = QStringLiteral("GR%1").arg(n);
    return code;
}

// A return (Tipas "G") under the term "G", both as the rule reads them;
// `prefix` qualifies the header's columns ("r.").
QString returnsUnderG(const QString &prefix) {
    return QStringLiteral("upper(trim(%1Tipas)) = 'G' AND %2 = 'G'")
        .arg(prefix, core::TermCodeSql(prefix + QStringLiteral("MTerm")));
}

}  // namespace

QStringList MoveReturnsOntoAReturnTerm(const QString &dataFolder) {
    const core::PaymentTermTypes terms(dataFolder);
    const std::optional<QString> type = terms.find(QStringLiteral("G"));
    // Nothing to do where no term reads as "G" or where "G" is itself a return term.
    if (!type || *type == QLatin1String("G")) return {};

    QStringList log;
    QString target = terms.firstReturn().value_or(QString());
    if (target.isEmpty()) {
        target = freeReturnCode(terms);
        // The update holds every table: written by a statement, as its scripts write.
        db::Query add(dataFolder);
        add.prepare(QStringLiteral("INSERT INTO %1 (Kodas, Pavad, Tipas) VALUES (:k, :p, 'G')")
                        .arg(rtTable(dataFolder, ddf::Mter::table_)));
        add.bind(QStringLiteral("k"), target);
        add.bind(QStringLiteral("p"), QStringLiteral("Grąžinimas"));
        add.exec();
        log << QStringLiteral("Mokėjimo terminų žodyne įrašytas grąžinimo terminas „%1“ (Grąžinimas, tipas „G“): "
                              "kodas „G“ skirtas kitam terminui.")
                   .arg(target);
    }

    const QString sales = rtTable(dataFolder, ddf::pard1::table_),
                  purchases = rtTable(dataFolder, ddf::pirkim1::table_),
                  book = rtTable(dataFolder, ddf::pirknyg1::table_);
    db::Query q(dataFolder);
    // The book entries first: they are found by their returns still under "G".
    q.prepare(QStringLiteral("UPDATE %1 SET MTerm = :t WHERE %2 = 'G' AND FaktNr IN "
                             "(SELECT r.PKnyga FROM %3 r WHERE %4 AND r.PKnyga IS NOT NULL)")
                  .arg(book, core::TermCodeSql(QStringLiteral("MTerm")), purchases, returnsUnderG(QStringLiteral("r."))));
    // A purchase return under "G" with PKnyga 12 leads to the book entry with FaktNr 12, which
    // moves only if its own term reads as "G" too.
    q.bind(QStringLiteral("t"), target);
    const qint64 entries = q.exec();
    qint64 moved[2] = {0, 0};
    int i = 0;
    for (const QString &table : {sales, purchases}) {
        q.prepare(QStringLiteral("UPDATE %1 SET MTerm = :t WHERE %2").arg(table, returnsUnderG(QString())));
        q.bind(QStringLiteral("t"), target);
        // moved[0] counts sales and moved[1] purchases, as the log text below expects; changing
        // the order of the tables would swap the two numbers.
        moved[i++] = q.exec();
    }
    if (moved[0] + moved[1] + entries > 0) {
        const QString what = type->isEmpty() ? QStringLiteral("be tipo") : QStringLiteral("tipas „%1“").arg(*type);
        log << QStringLiteral("Grąžinimai, įrašyti su mokėjimo terminu „G“ (kitas terminas, %1), perkelti į "
                              "grąžinimo terminą „%2“: pardavimų grąžinimų %3, pirkimų grąžinimų %4, "
                              "pirkimų knygos įrašų %5.")
                   .arg(what, target)
                   .arg(moved[0])
                   .arg(moved[1])
                   .arg(entries);
    }
    return log;
}

}  // namespace maintenance

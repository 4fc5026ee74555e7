/*
 * Turns the ledger into a fixed-layout balance file. The target path is settled first, then three
 * dictionaries and one grouped ledger query fill a sorted map, each balance of weight becomes a
 * record, and the bytes go to disk in one write. The same ledger rows can feed two kinds of
 * record: a total per account and object, marked "1", and a project detail, marked "0". The two
 * overlap, so their amounts must not be added together.
 */
#include "exchange/exports/michelin_export.h"

#include "exchange/exports/export_file_path.h"
#include "platform/db/collation.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <map>
#include <tuple>

namespace exchange {

namespace {

struct BalanceKey {
    QString BSask, Projekt, Objekt, Pozymis;
};

// The work table's second index: case-insensitive over the four fields.
struct BalanceKeyLess {
    // The first field that differs decides. When all four match apart from case the result is
    // false both ways, so std::map treats the keys as one and keeps the spelling that came first.
    bool operator()(const BalanceKey &a, const BalanceKey &b) const {
        for (const auto &[x, y] : {std::tie(a.BSask, b.BSask), std::tie(a.Projekt, b.Projekt),
                                   std::tie(a.Objekt, b.Objekt), std::tie(a.Pozymis, b.Pozymis)})
            if (const int c = db::compareNoCase(x, y)) return c < 0;
        return false;
    }
};

// Types below 3 and type 5 carry neither object nor project; type 6 no object.
bool carriesObject(int type) { return type >= 3 && type != 5 && type != 6; }
bool carriesProject(int type) { return type >= 3 && type != 5; }

// A dictionary of a few hundred rows read once: code -> name.
QHash<int, QString> names(db::Query &q, const QString &dataFolder, const QString &table) {
    const db::SqlTable t(dataFolder, table, QStringLiteral("d"));
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                  .arg(t.field(QStringLiteral("Kodas")), t.field(QStringLiteral("Pavadinimas")), t.from()));
    q.exec();
    QHash<int, QString> out;
    for (; !q.eof(); q.next()) out.insert(int(q.value(0).toLongLong()), q.value(1).toString());
    return out;
}

// A code kept as text in the ledger (blank, or not a number: none).
int codeOf(const QString &text) {
    // " 12 " gives 12, while "12A" and an empty text give 0, which the caller takes as no project.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}


}  // namespace

QList<MichelinBalance> MichelinBalances(const QString &dataFolder, const QString &date) {
    db::Query q(dataFolder);
    QHash<QString, int> types;
    {
        const db::SqlTable s(dataFolder, QStringLiteral("sask.db"), QStringLiteral("s"));
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(s.field(QStringLiteral("BSASK")), s.field(QStringLiteral("SATIP")), s.from()));
        q.exec();
        for (; !q.eof(); q.next()) types.insert(q.value(0).toString().toUpper(), int(q.value(1).toLongLong()));
    }
    const QHash<int, QString> objects = names(q, dataFolder, QStringLiteral("objekt.db"));
    const QHash<int, QString> projects = names(q, dataFolder, QStringLiteral("projekt.db"));

    // Every line up to the date counts: one grouped read of the ledger
    // serves the debit, credit and project passes.
    const db::SqlTable b(dataFolder, QStringLiteral("buh2.db"), QStringLiteral("b"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, SUM(%5) FROM %6 WHERE %7 AND %4 IN (1, 2) GROUP BY %1, %2, %3, %4")
                  .arg(b.field(QStringLiteral("Bsask")), b.field(QStringLiteral("Projekt")),
                       b.field(QStringLiteral("Objekt")), b.field(QStringLiteral("Sapoz")), b.field(QStringLiteral("Suma")),
                       b.from(), b.where(QStringLiteral("Rdata"), QStringLiteral("<="), QStringLiteral(":datap"))));
    q.bind(QStringLiteral("datap"), date);
    q.exec();
    std::map<BalanceKey, double, BalanceKeyLess> sums;
    for (; !q.eof(); q.next()) {
        // The cut comes before the type lookup, so the type is that of the four-character account;
        // one missing from the dictionary gets type 0. Ledger accounts 24101 and 24102 both add to
        // 2410.
        const QString account = q.value(0).toString().left(4);
        const int type = types.value(account.toUpper(), 0);
        // Debit (1) counts up and credit (2) down: 100 debit and 30 credit on one key leave 70.
        const double amount = q.value(3).toLongLong() == 1 ? q.value(4).toDouble() : -q.value(4).toDouble();
        const QString object = carriesObject(type) ? objects.value(codeOf(q.value(2).toString())).left(6) : QString();
        sums[{account, QString(), object, QStringLiteral("1")}] += amount;
        const int projectCode = codeOf(q.value(1).toString());
        if (projectCode > 0 && carriesProject(type)) {
            const QString project = projects.value(projectCode).left(4);
            // Repeats an amount already in the object total above, and needs both names: a project
            // code without a name in its dictionary adds nothing here.
            if (!project.isEmpty() && !object.isEmpty()) sums[{account, project, object, QStringLiteral("0")}] += amount;
        }
    }
    QList<MichelinBalance> out;
    out.reserve(qsizetype(sums.size()));
    for (const auto &[k, v] : sums) out.push_back({k.BSask, k.Projekt, k.Objekt, k.Pozymis, v});
    return out;
}

QByteArray MichelinBytes(const QList<MichelinBalance> &balances, const QString &date, const QString &separator) {
    delimited::Layout layout;
    layout.separator = separator;
    layout.closingSeparator = false;
    delimited::Writer w(layout);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString ymd = date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2);
    constexpr auto zeros = delimited::Align::Right;
    for (const MichelinBalance &b : balances) {
        // Leaves out zero balances and the residue of summing doubles: 0.004 is dropped, 0.01 is
        // written.
        if (std::abs(b.Suma) <= 0.009) continue;
        const bool project = b.Pozymis == QLatin1String("0");
        w.field(QStringLiteral("40")).field(QStringLiteral("001")).field(ymd).field(QStringLiteral("461"));
        w.field(QStringLiteral("G")).padded(b.BSask, 4, zeros, u'0');
        // This digit tells the side, since the amount below loses its sign: -70 is written as 2
        // and 70.00.
        w.field(b.Suma > 0 ? QStringLiteral("1") : QStringLiteral("2")).field(project ? QStringLiteral("1") : QStringLiteral("0"));
        w.padded(b.Projekt, 3, zeros, u'0');
        // A blank and 17 zero-filled characters, as wide as the constant amount that follows;
        // 1234.5 gives ten zeros, then 1234 with two decimals. Group separators are off because
        // they would take up places; the decimal mark is the default locale's.
        w.field(u' ' + locale.toString(std::abs(b.Suma), 'f', 2).rightJustified(17, u'0', true));
        w.field(project ? QStringLiteral("LTL") : QStringLiteral("   ")).field(QStringLiteral(" 00000000000000.00"));
        w.padded(b.Objekt, 12).padded(QString(), 8).padded(QString(), 43);
        w.endLine();
    }
    return w.bytes();
}

MichelinExportResult ExportMichelin(const QString &dataFolder, const QString &file, const QString &date,
                                    const QString &separator) {
    MichelinExportResult r;
    if (file.trimmed().isEmpty()) {
        r.message = QStringLiteral("Nenurodytas eksporto failas!");
        return r;
    }
    // An empty path means the name was refused; both path checks run before the ledger is read.
    r.file = exportFilePath(file, dataFolder);
    if (r.file.isEmpty()) {
        r.message = QStringLiteral("Klaidingas eksporto failo adresas.");
        return r;
    }
    const QByteArray bytes = MichelinBytes(MichelinBalances(dataFolder, date), date, separator);
    QString error;
    if (!output::writeFile(r.file, bytes, &error)) {
        r.message = error;
        return r;
    }
    r.written = true;
    // Each record ends in one line feed, so counting them gives the records; with no balance to
    // report the file is still written and the count is 0.
    r.records = int(bytes.count('\n'));
    return r;
}

}  // namespace exchange

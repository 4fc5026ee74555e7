/*
 * Builds the grouped journal in two stages: one SQL statement that delivers payment lines sorted
 * by the chosen levels, then a single pass that folds those lines into payments, headings and
 * totals. levelsOf fixes the number and order of the levels for both stages, so column positions,
 * sort order and the running totals agree. The pass compares each line only with the one before it
 * and therefore depends on the ORDER BY. The remembered level lists are plain text files read and
 * written apart from this.
 */
#include "debts/journals/group_journal.h"

#include "core/work_progress.h"
#include "ddf/names.h"
#include "debts/journals/journal_common.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <vector>

namespace debts {

namespace {

using namespace journals;

// There are eight fields, so the limit is reached only when captions repeat; levelsOf keeps
// repeats.
constexpr int kMaxLevels = 10;

// A level's field: its column over the header (h) and line (l) aliases, and
// its dictionary (table, key, name).
struct LevelField {
    // Also the key by which a level is found: levelsOf compares whole captions, so after a
    // rewording the old text in a saved list no longer matches and is skipped.
    const char *caption;
    // Stands for the header or the line table and is not put into the SQL itself, because the
    // receipts side uses other alias names.
    const char *alias;
    const char *field;
    const char *table;
    const char *key;
    const char *name;
};

const LevelField kFields[] = {
    {"Mokėjimo būdas", "h", "Mbud", ddf::mokejim::table_, "mkod", "Koment"},
    {"Klientas", "h", "Tpkodas", ddf::Pirktiek::table_, "Tpkodas", "TPav"},
    {"Skolos sąskaita", "l", "Bsask", ddf::SASK::table_, "BSASK", "SAPAV"},
    {"Valiuta", "h", "Vkodas", ddf::valiuta::table_, "Kodas", "Pavadinimas"},
    {"Padalinys", "l", "Pkodas", ddf::Padal::table_, "Kodas", "Pava"},
    {"Išlaidų straipsniai", "l", "Istraipsnis", ddf::SASK::table_, "BSASK", "SAPAV"},
    {"Projektas", "l", "Projekt", ddf::projekt::table_, "Kodas", "Pavadinimas"},
    {"Objektas", "l", "Objekt", ddf::objekt::table_, "Kodas", "Pavadinimas"},
};

// The result follows the order of p.levels, not that of kFields, since that order decides the
// nesting. The pointers refer to the static table and stay valid after the return.
std::vector<const LevelField *> levelsOf(const GroupJournalParams &p) {
    std::vector<const LevelField *> out;
    for (const QString &c : p.levels)
        for (const LevelField &f : kFields)
            if (c == QString::fromUtf8(f.caption) && int(out.size()) < kMaxLevels) out.push_back(&f);
    return out;
}

// Columns of a statement's rows.
enum GroupCol { gcMnum, gcMdata, gcClient, gcMatAts, gcTpav, gcPnum, gcSuma, gcTipas, gcLevels };

// One bind list serves both statements, because the count wraps the very same inner SELECT.
struct GroupBuilt {
    QString sql, countSql;
    QList<std::pair<QString, QVariant>> binds;
    int levels = 0;
};

// One side's SELECT: the payments (mok) or the receipts (ipl), with the
// values of the levels and their names, typed tipas.
QString sideSelect(const GroupJournalParams &p, bool receipts, int tipas, const std::vector<const LevelField *> &levels,
                   QList<std::pair<QString, QVariant>> *binds) {
    const QString d = p.dataFolder;
    // Payments get the aliases h and l, receipts h2 and l2.
    const QString hn = receipts ? QStringLiteral("h%1").arg(tipas) : QStringLiteral("h"),
                  ln = receipts ? QStringLiteral("l%1").arg(tipas) : QStringLiteral("l");
    const db::SqlTable h(d, bn(receipts ? ddf::ipl1::table_ : ddf::mok1::table_), hn);
    const db::SqlTable l(d, bn(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), ln);
    QString from = QStringLiteral("%1 JOIN %2 ON %3")
                       .arg(h.from(), l.from(), l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))));
    // The order must match GroupCol, since the rows are read by position. The eight columns here
    // take 0 to 7, so level k has its value at 8 + 2k and its name at 9 + 2k.
    QStringList cols{h.field(QStringLiteral("Mnum")) + QStringLiteral(" AS mnum"),
                     h.field(QStringLiteral("Mdata")) + QStringLiteral(" AS mdata"),
                     h.field(QStringLiteral("Tpkodas")) + QStringLiteral(" AS klientas"),
                     h.field(QStringLiteral("MatAts")) + QStringLiteral(" AS matats"),
                     h.field(QStringLiteral("Tpav")) + QStringLiteral(" AS tpav"),
                     h.field(QStringLiteral("Pnum")) + QStringLiteral(" AS pnum"),
                     l.field(QStringLiteral("Suma")) + QStringLiteral(" AS suma"),
                     QStringLiteral("%1 AS tipas").arg(tipas)};
    int k = 0;
    for (const LevelField *f : levels) {
        const db::SqlTable &src = QLatin1String(f->alias) == QLatin1String("h") ? h : l;
        const QString value = src.field(bn(f->field));
        // The level number in the alias lets one dictionary be joined twice: debt account and
        // expense item both look into SASK and become, say, g1_0 and g1_1.
        const db::SqlTable dict(d, bn(f->table), QStringLiteral("g%1_%2").arg(tipas).arg(k));
        // A LEFT JOIN keeps lines whose code is empty or not in the dictionary; an inner join
        // would drop their amounts from the totals.
        from += QStringLiteral(" LEFT JOIN %1 ON %2").arg(dict.from(), dict.where(bn(f->key), QStringLiteral("="), value));
        cols << QStringLiteral("%1 AS lv%2").arg(value).arg(k)
             << QStringLiteral("%1 AS ln%2").arg(dict.field(bn(f->name))).arg(k);
        ++k;
    }
    QString where = h.between(QStringLiteral("Mdata"), QStringLiteral(":datap"), QStringLiteral(":datag")) +
                    QStringLiteral(" AND %1 = 'T'").arg(h.field(QStringLiteral("Tpoz")));
    // A line passes when its own department or that department's direct parent lies in the range.
    // The condition must stay the same as in buildGroupStatement, which binds :d1 and :d2 only
    // then.
    if (p.subDepartments && !p.department.trimmed().isEmpty()) {
        const db::SqlTable pd(d, bn(ddf::Padal::table_), QStringLiteral("pd%1").arg(tipas));
        from += QStringLiteral(" LEFT JOIN %1 ON %2").arg(pd.from(), pd.where(QStringLiteral("Kodas"), QStringLiteral("="), l.field(QStringLiteral("Pkodas"))));
        where += QStringLiteral(" AND ((%1 >= :d1 AND %1 <= :d2) OR (%2 >= :d1 AND %2 <= :d2))")
                     .arg(l.field(QStringLiteral("Pkodas")), pd.field(QStringLiteral("PagrPadalinys")));
    }
    // Appends a condition for a filled filter and its values to the shared bind list; an empty
    // filter adds nothing.
    const auto list = [&](const db::SqlTable &t, const char *field, const QString &typed, bool text) {
        where += valueListCondition(t.alias() + u'.' + bn(field), typed, text, binds);
    };
    list(h, "Tpkodas", p.client, false);
    list(h, "Mbud", p.method, false);
    list(l, "Bsask", p.debtAccount, true);
    list(h, "Vkodas", p.currency, false);
    // With subDepartments on, the range condition above has already dealt with the department.
    if (!p.subDepartments) list(l, "Pkodas", p.department, false);
    list(l, "Istraipsnis", p.expenseItem, true);
    list(l, "Projekt", p.project, false);
    list(l, "Objekt", p.object, false);
    list(l, "Pnum", p.documents, true);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(QStringLiteral(", ")), from, where);
}

GroupBuilt buildGroupStatement(const GroupJournalParams &p) {
    GroupBuilt b;
    const std::vector<const LevelField *> levels = levelsOf(p);
    b.levels = int(levels.size());
    // These are bound once even in mode 3, where both halves of the union use the same placeholder
    // names.
    b.binds << std::pair{QStringLiteral(":datap"), QVariant(p.dateFrom)}
            << std::pair{QStringLiteral(":datag"), QVariant(p.dateTo)};
    if (p.subDepartments && !p.department.trimmed().isEmpty()) {
        const NumRange r = numRange(p.department);
        b.binds << std::pair{QStringLiteral(":d1"), QVariant(r.from)} << std::pair{QStringLiteral(":d2"), QVariant(r.to)};
    }
    QString inner;
    // C++ does not fix which of the two sideSelect calls runs first. Either order works, because
    // each placeholder is named and stored in the same step.
    if (p.mode == 3)
        inner = sideSelect(p, false, 1, levels, &b.binds) + QStringLiteral(" UNION ALL ") +
                sideSelect(p, true, 2, levels, &b.binds);
    else
        inner = sideSelect(p, p.mode == 1, p.mode == 1 ? 2 : 1, levels, &b.binds);
    // Levels come first so that groups are contiguous, then number and side so that the lines of
    // one payment are adjacent. Two levels give "lv0, lv1, mnum, tipas, mdata".
    QString order;
    for (int k = 0; k < b.levels; ++k) order += QStringLiteral("lv%1, ").arg(k);
    order += QStringLiteral("mnum, tipas, mdata");
    b.sql = QStringLiteral("SELECT * FROM (%1) ORDER BY %2").arg(inner, order);
    // Counts lines, not payments, which is the unit in which the builder reports progress.
    b.countSql = QStringLiteral("SELECT count(*) FROM (%1)").arg(inner);
    return b;
}

}  // namespace

QStringList groupJournalFields() {
    QStringList out;
    for (const LevelField &f : kFields) out << QString::fromUtf8(f.caption);
    return out;
}

QString groupJournalListFile(const QString &workFolder, int which) {
    return QDir(workFolder).filePath(QStringLiteral("MokAtaskaita%1.txt").arg(which));
}

// A file that exists but holds no items gives an empty list, which callers can tell from nothing.
// Blank lines are dropped, and lines may end in LF or CR LF.
std::optional<QStringList> readGroupJournalList(const QString &path) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList items;
    for (QString line : text::decodeUtf8OrCp1257(f.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) items << line;
    }
    return items;
}

bool writeGroupJournalList(const QString &path, const QStringList &items) {
    QByteArray bytes;
    for (const QString &c : items) bytes += text::toCp1257(c) + "\r\n";
    output::OutputFile file(path);
    // The steps stop at the first failure, so commit is reached only after all bytes were written.
    return file.open() && file.write(bytes) && file.commit();
}

QString groupJournalCaption(int mode) {
    if (mode == 3) return QStringLiteral("Kasinės išlaidos");
    return paymentJournalCaption(mode);
}

QStringList groupJournalStatements(const GroupJournalParams &p) {
    const GroupBuilt b = buildGroupStatement(p);
    return {b.sql, b.countSql};
}

// Fills the labels, runs the count for the progress bar, then reads the sorted lines once. Each
// turn of the main loop gathers one payment, closes the groups it has left, opens new ones and
// only then adds its amount.
PaymentJournalResult BuildPaymentJournalByGroups(const GroupJournalParams &p, core::WorkProgress *progress) {
    PaymentJournalResult res;
    res.mode = p.mode;
    res.byGroups = true;
    res.form = p.form;
    res.dateFrom = p.dateFrom;
    res.dateTo = p.dateTo;
    res.caption = groupJournalCaption(p.mode);
    const QString folder = p.dataFolder;

    const auto orAll = [](const QString &t) { return t.trimmed().isEmpty() ? QStringLiteral("Visi;") : t; };
    res.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p.periodText;
    res.labelKlientas = QStringLiteral("Klientas: ") + orAll(p.client);
    res.labelMbudas = QStringLiteral("Mokėjimo būdas: ") + orAll(p.method);
    if (!p.documents.trimmed().isEmpty()) res.labelMbudas += QStringLiteral("    Mok.dokumentai:  ") + p.documents;
    if (!p.debtAccount.trimmed().isEmpty())
        res.label1 += QStringLiteral("Skolos sąskaita: ") + p.debtAccount + QStringLiteral("; ");
    if (!p.currency.trimmed().isEmpty()) res.label1 += QStringLiteral("  Valiuta:") + p.currency + QStringLiteral("; ");
    if (!p.department.trimmed().isEmpty()) {
        res.label1 += QStringLiteral("Padalinys:") + p.department;
        // singleCode also accepts 5-5, so the dash test is what keeps a name from being added to a
        // typed range. Project and object below follow the same rule.
        if (const auto one = singleCode(p.department); one && !p.department.contains(u'-'))
            res.label1 += QStringLiteral("  ") + dictionaryName(folder, ddf::Padal::table_, "Pava", *one);
    }
    if (!p.expenseItem.trimmed().isEmpty()) res.label1 += QStringLiteral("Išl.str.: ") + p.expenseItem + u';';
    if (!p.project.trimmed().isEmpty()) {
        res.label2 = QStringLiteral("Projektas:") + p.project;
        if (const auto one = singleCode(p.project); one && !p.project.contains(u'-'))
            res.label2 += QStringLiteral("  ") + dictionaryName(folder, ddf::projekt::table_, "Pavadinimas", *one);
    }
    if (!p.object.trimmed().isEmpty()) {
        res.label3 = QStringLiteral("Objektas:") + p.object;
        if (const auto one = singleCode(p.object); one && !p.object.contains(u'-'))
            res.label3 += QStringLiteral("  ") + dictionaryName(folder, ddf::objekt::table_, "Pavadinimas", *one);
    }

    const GroupBuilt b = buildGroupStatement(p);
    const int L = b.levels;
    res.grouped = L > 0;
    db::Query q(folder);
    // Used twice, because each prepare needs its values bound afresh.
    const auto bind = [&] {
        for (const auto &[name, value] : b.binds) q.bind(name, value);
    };
    q.prepare(b.countSql);
    bind();
    q.exec();
    const qint64 total = q.eof() ? 0 : q.value(0).toLongLong();
    q.close();
    core::WorkProgressScope scope(progress, QString::fromUtf8(kBusyCaption), total);
    q.prepare(b.sql);
    bind();
    q.exec();

    const bool detailed = p.form == 0;
    std::vector<PaymentJournalRow> &rows = res.rows;
    // The open group at each level: its value, its name and the sum so far.
    std::vector<QString> cur(static_cast<size_t>(L)), curName(static_cast<size_t>(L));
    std::vector<double> levelTotal(static_cast<size_t>(L), 0.0);
    // Reads the current row, so it has to be called before the cursor moves on. A null name means
    // no dictionary match or no name stored there.
    const auto nameOf = [&](int k) {
        return q.value(gcLevels + 2 * k + 1).isNull() ? QStringLiteral("*** Nenurodyta ***")
                                                     : q.value(gcLevels + 2 * k + 1).toString();
    };
    // Writes the total from cur, curName and levelTotal without resetting them; the caller does
    // that afterwards.
    const auto totalLine = [&](int k) {
        PaymentJournalRow t;
        t.kind = PaymentJournalRow::Total;
        t.name = (detailed ? QStringLiteral("Iš viso: ") : QString()) + cur[size_t(k)] + QStringLiteral("  ") +
                 curName[size_t(k)];
        t.amount = levelTotal[size_t(k)];
        rows.push_back(t);
    };
    // Closes all levels, deepest first. Inner totals within 0.009 of zero are left out, the
    // outermost is always written. Needs at least one level, as totalLine(0) reads the first
    // element.
    const auto closeOuter = [&] {
        for (int k = L - 1; k >= 1; --k)
            if (std::abs(levelTotal[size_t(k)]) > 0.009) totalLine(k);
        totalLine(0);
        if (detailed) rows.push_back(PaymentJournalRow{});
    };

    // Tells "no group open yet" from a group whose value is empty. Both look the same in cur, and
    // the first group would otherwise get no heading.
    bool first = true;
    qint64 read = 0;
    while (!q.eof()) {
        // A payment: the rows of one number and side, at one value of every level.
        const int mnum = q.value(gcMnum).toInt();
        const int tipas = q.value(gcTipas).toInt();
        std::vector<QString> values(static_cast<size_t>(L));
        for (int k = 0; k < L; ++k) values[size_t(k)] = text(q, gcLevels + 2 * k);
        PaymentJournalRow r;
        r.kind = PaymentJournalRow::Payment;
        r.number = QString::number(mnum);
        r.date = text(q, gcMdata);
        r.document = text(q, gcPnum);
        r.code = text(q, gcClient);
        // A payment without a client code shows MatAts instead.
        if (r.code.isEmpty()) r.code = text(q, gcMatAts);
        r.name = text(q, gcTpav);
        std::vector<QString> names(static_cast<size_t>(L));
        for (int k = 0; k < L; ++k) names[size_t(k)] = nameOf(k);
        double amount = 0;
        // Sums the lines of the payment and leaves the cursor on the first line of the next, so
        // everything else needed from the row is copied above. Lines of 40 and 60 under one number
        // become one row of 100. The side is compared too, since a payment and a receipt may carry
        // the same number.
        for (;;) {
            amount += q.value(gcSuma).toDouble();
            q.next();
            ++read;
            if (q.eof() || q.value(gcMnum).toInt() != mnum || q.value(gcTipas).toInt() != tipas) break;
            bool same = true;
            for (int k = 0; k < L && same; ++k) same = text(q, gcLevels + 2 * k) == values[size_t(k)];
            if (!same) break;
        }
        // Cash expenses: a receipt lowers them.
        if (p.mode == 3 && tipas == 2) amount = -amount;
        if (L > 0) {
            // On cancelling, the payment just summed is not added, and neither group totals nor
            // the grand total are written.
            if (scope.stepAndCancelled(read)) {
                res.cancelled = true;
                return res;
            }
            // A change of the outermost value ends every inner group too, even where the inner
            // value stays the same.
            if (first || values[0] != cur[0]) {
                if (!first) closeOuter();
                for (int k = 0; k < L; ++k) {
                    cur[size_t(k)] = values[size_t(k)];
                    curName[size_t(k)] = names[size_t(k)];
                    levelTotal[size_t(k)] = 0;
                }
                // A brief journal with one level needs no heading, as its total line already
                // carries the value and name.
                if (detailed || L > 1) {
                    PaymentJournalRow hd;
                    hd.kind = PaymentJournalRow::Heading;
                    hd.code = values[0];
                    hd.name = names[0];
                    rows.push_back(hd);
                }
            } else {
                // Deepest first; a deeper level whose value stayed keeps adding up.
                for (int k = L - 1; k >= 1; --k)
                    if (values[size_t(k)] != cur[size_t(k)]) {
                        // The total has to be written before the three assignments, because it
                        // reads the values they replace.
                        totalLine(k);
                        cur[size_t(k)] = values[size_t(k)];
                        curName[size_t(k)] = names[size_t(k)];
                        levelTotal[size_t(k)] = 0;
                    }
            }
        }
        first = false;
        if (detailed) {
            r.amount = amount;
            rows.push_back(r);
        }
        res.total += amount;
        // Added only after the group change was handled. If group A holds 100 and a payment of 50
        // opens B, A's total is written as 100 and B starts from 50.
        for (double &t : levelTotal) t += amount;
        // Counts the gathered runs: a payment whose lines fall under two values of a level is
        // counted twice.
        if (p.mode == 3 && tipas == 2) ++res.receiptCount;
        else ++res.count;
    }
    // The last group has no following row to close it. When nothing was read there is no group,
    // and closing would write a blank total.
    if (L > 0 && !first) closeOuter();
    PaymentJournalRow t;
    t.kind = PaymentJournalRow::GrandTotal;
    t.name = QStringLiteral("Iš viso:");
    t.amount = res.total;
    rows.push_back(t);
    // With a payment of 40 and a receipt of 15 the grand total is 25, and the two lines report one
    // of each. The counts go into the name text; c is reused because push_back copies it.
    if (p.mode == 3) {
        rows.push_back(PaymentJournalRow{});
        PaymentJournalRow c;
        c.kind = PaymentJournalRow::Total;
        c.name = QStringLiteral("Iš viso %1 mokėjimų.").arg(res.count);
        rows.push_back(c);
        c.name = QStringLiteral("Iš viso %1 įplaukų.").arg(res.receiptCount);
        rows.push_back(c);
    }
    return res;
}

}  // namespace debts

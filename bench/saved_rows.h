// The raw reference of a document's save: the rows it wrote, written again
// by plain SQLite statements. Made before the save (every table's last row
// and the lots' issued figures noted), read after it (the rows each table
// gained, their stored values, and the lots whose issued figures changed),
// then `rewrite()` times one prepared INSERT per table of those rows into a
// copy of the table (the same fields and indexes, in the same folder, holding
// the rows the table held before the save) and one UPDATE by row of the
// changed lots' figures in a copy of the lot table (every lot, as before the
// save), in one write transaction committed as the save's is: the insert and
// commit of the same rows into tables of the same size, without anything the
// save decides. The same writes into empty copies, which commit a few pages
// where the save must rewrite the pages its rows fall on all over the real
// tables and their indexes, are timed too (`emptySeconds()`), for a
// comparison with earlier figures.
#pragma once

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdio>
#include <limits>
#include <vector>

namespace bench {

class SavedRows {
public:
    explicit SavedRows(const QString &folder) : folder_(folder) {
        for (const QString &t : db::Folder::listTables(folder)) {
            if (t.startsWith(QLatin1String("raw_")))
                continue;
            db::Query q(folder);
            q.exec(QStringLiteral("SELECT max(_rid) FROM %1").arg(db::Folder::sqlName(folder, t)));
            last_.insert(t, q.eof() ? 0 : q.integer(0));
        }
        db::Query q(folder);
        for (q.exec(QStringLiteral("SELECT _rid, PardKie, PardSum, PardPoz FROM %1").arg(lotTable())); !q.eof(); q.next())
            issued_.insert(q.integer(0), {q.value(1), q.value(2), q.value(3)});
    }

    // After the save: what it wrote.
    void collect() {
        tables_.clear();
        for (auto it = last_.constBegin(); it != last_.constEnd(); ++it) {
            Table t;
            t.name = it.key();
            const db::TableDef def = db::Folder::tableDef(folder_, t.name);
            QStringList names;
            for (const db::FieldDef &f : def.fields)
                names << QLatin1Char('"') + f.name + QLatin1Char('"');
            t.fields = names.join(QStringLiteral(", "));
            db::Query q(folder_);
            q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE _rid > ?1 ORDER BY _rid")
                          .arg(t.fields, db::Folder::sqlName(folder_, t.name)));
            q.bind(1, it.value());
            for (q.exec(); !q.eof(); q.next()) {
                QVariantList row;
                for (int c = 0; c < q.fieldCount(); ++c)
                    row << q.value(c);
                t.rows << row;
            }
            if (!t.rows.isEmpty())
                tables_.push_back(t);
        }
        lots_.clear();
        db::Query q(folder_);
        for (q.exec(QStringLiteral("SELECT _rid, PardKie, PardSum, PardPoz FROM %1").arg(lotTable())); !q.eof();
             q.next()) {
            const auto before = issued_.constFind(q.integer(0));
            const std::array<QVariant, 3> now{q.value(1), q.value(2), q.value(3)};
            if (before != issued_.constEnd() && *before != now)
                lots_.push_back({q.integer(0), *before, now});
        }
    }

    int rows() const {
        int n = 0;
        for (const Table &t : tables_)
            n += int(t.rows.size());
        return n;
    }
    int lots() const { return int(lots_.size()); }
    QString tablesText() const {
        QStringList out;
        for (const Table &t : tables_)
            out << QStringLiteral("%1 %2").arg(t.name).arg(t.rows.size());
        if (!lots_.empty())
            out << QStringLiteral("lots changed %1").arg(lots_.size());
        return out.join(QStringLiteral(", "));
    }

    // The same writes by plain statements into copies holding the tables'
    // rows; their seconds. The copies go again afterwards.
    double rewrite() {
        empty_ = rewriteInto(false);
        return rewriteInto(true);
    }
    // The same writes into empty copies (after rewrite()).
    double emptySeconds() const { return empty_; }

private:
    double rewriteInto(bool whole) {
        const QString lotName = QString::fromLatin1(ddf::PrekJud::table_);
        const QString lotCopy = QStringLiteral("raw_") + lotName;
        for (const Table &t : tables_)
            copyOf(t.name, whole ? last_.value(t.name) : 0);
        if (!lots_.empty()) {
            // The lots as they were before the save: every lot it found, or
            // only the changed ones (the lots it added are rows it wrote).
            copyOf(lotName, whole ? last_.value(lotName, std::numeric_limits<qint64>::max()) : 0);
            QStringList names;
            for (const db::FieldDef &f : db::Folder::tableDef(folder_, lotName).fields)
                names << QLatin1Char('"') + f.name + QLatin1Char('"');
            db::Transaction fill;
            db::Query q(folder_);
            if (!whole) {
                q.prepare(QStringLiteral("INSERT INTO %1 (_rid, %3) SELECT _rid, %3 FROM %2 WHERE _rid = ?1")
                              .arg(db::Folder::sqlName(folder_, lotCopy), lotTable(), names.join(QStringLiteral(", "))));
                for (const Lot &l : lots_) {
                    q.bind(1, l.row);
                    q.exec();
                }
            }
            db::Query back(folder_);
            back.prepare(QStringLiteral("UPDATE %1 SET PardKie = ?2, PardSum = ?3, PardPoz = ?4 WHERE _rid = ?1")
                             .arg(db::Folder::sqlName(folder_, lotCopy)));
            for (const Lot &l : lots_) {
                bind(back, l.row, l.before);
                back.exec();
            }
            fill.commit();
        }
        QElapsedTimer clock;
        clock.start();
        {
            db::Transaction tx;
            db::Query q(folder_);
            for (const Table &t : tables_) {
                QStringList marks;
                for (int c = 0; c < t.rows.first().size(); ++c)
                    marks << QStringLiteral("?%1").arg(c + 1);
                q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(db::Folder::sqlName(folder_, QStringLiteral("raw_") + t.name), t.fields,
                                   marks.join(QStringLiteral(", "))));
                for (const QVariantList &row : t.rows) {
                    for (int c = 0; c < row.size(); ++c)
                        q.bind(c + 1, row[c]);
                    q.exec();
                }
            }
            if (!lots_.empty()) {
                q.prepare(QStringLiteral("UPDATE %1 SET PardKie = ?2, PardSum = ?3, PardPoz = ?4 WHERE _rid = ?1")
                              .arg(db::Folder::sqlName(folder_, lotCopy)));
                for (const Lot &l : lots_) {
                    bind(q, l.row, l.after);
                    q.exec();
                }
            }
            tx.commit();
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        for (const Table &t : tables_)
            db::Folder::dropTable(folder_, QStringLiteral("raw_") + t.name);
        db::Folder::dropTable(folder_, lotCopy);
        return seconds;
    }

    struct Table {
        QString name, fields;
        QList<QVariantList> rows;
    };
    struct Lot {
        qint64 row;
        std::array<QVariant, 3> before, after;
    };
    QString lotTable() const { return db::Folder::sqlName(folder_, QString::fromLatin1(ddf::PrekJud::table_)); }
    // An empty copy of the table, then its rows up to `upTo` (their row ids
    // kept), so the rows written next land as they did in the table.
    void copyOf(const QString &table, qint64 upTo) {
        const QString copy = QStringLiteral("raw_") + table;
        db::Folder::dropTable(folder_, copy);
        db::Folder::createTable(folder_, copy, db::Folder::tableDef(folder_, table));
        if (upTo <= 0)
            return;
        QStringList names;
        for (const db::FieldDef &f : db::Folder::tableDef(folder_, table).fields)
            names << QLatin1Char('"') + f.name + QLatin1Char('"');
        db::Transaction fill;
        db::Query q(folder_);
        q.prepare(QStringLiteral("INSERT INTO %1 (_rid, %3) SELECT _rid, %3 FROM %2 WHERE _rid <= ?1 ORDER BY _rid")
                      .arg(db::Folder::sqlName(folder_, copy), db::Folder::sqlName(folder_, table),
                           names.join(QStringLiteral(", "))));
        q.bind(1, upTo);
        q.exec();
        fill.commit();
    }
    static void bind(db::Query &q, qint64 row, const std::array<QVariant, 3> &v) {
        q.bind(1, row);
        for (int i = 0; i < 3; ++i)
            q.bind(i + 2, v[size_t(i)]);
    }

    QString folder_;
    QHash<QString, qint64> last_;
    QHash<qint64, std::array<QVariant, 3>> issued_;
    std::vector<Table> tables_;
    std::vector<Lot> lots_;
    double empty_ = 0;
};

}  // namespace bench

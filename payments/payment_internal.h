// Small helpers the payments sources share (one definition for the unity
// batches): table names, cents, numbers kept as text, whole numbers typed.
#pragma once

#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QHash>

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace payments::detail {

inline QString tableName(const char *name) { return QString::fromLatin1(name); }

inline double money(double v) { return core::RoundToDecimals(2, v); }

// A number a table keeps as text (a revalued rate); 0 when it reads as none.
inline double numberOf(const QVariant &v) {
    if (v.isNull()) return 0;
    bool ok = false;
    const double d = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? d : 0;
}

inline std::optional<int> wholeNumber(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

inline bool accountExists(db::Table &sask, const QString &account) {
    return !account.trimmed().isEmpty() && sask.findKey({account.trimmed()});
}

// A statement over the client's documents and its values by column.
struct Rows {
    db::Query q;
    explicit Rows(const QString &folder) : q(folder) {}
    QVariant v(int i) const { return q.value(i); }
    int i(int c) const { return int(q.value(c).toLongLong()); }
    double d(int c) const { return q.value(c).toDouble(); }
    QString s(int c) const { return q.value(c).toString(); }
};

// The date from which a side's documents post (PARDSASK.DB or PIRKSASK.DB Mdata).
inline QString settingsDate(const QString &folder, const char *table) {
    db::Table s(folder, tableName(table));
    s.open(db::OpenMode::ReadOnly);
    if (s.isEmpty()) return QString();
    s.first();
    return s.field(QStringLiteral("Mdata")).asString().trimmed();
}

// Every row of the document in a table keyed by its number first, each
// waited for.
void removeRows(const QString &folder, const char *table, qint64 number);

inline QString codeText(int code) { return code != 0 ? QString::number(code) : QString(); }

// The codes of the paid lines a save checks: a project, object or department
// that is not in its dictionary ends the save (EKlaidaKodas); each code is
// looked up once.
class LineCodeCheck {
public:
    explicit LineCodeCheck(const QString &folder);
    ~LineCodeCheck();
    void check(int project, int object, int department);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The document a move goes to in the list order (-2 first, -1 previous, 1
// next, 2 last) from `number` in the header table, whose number field is
// keyField; 0 when there is none.
qint64 movedDocument(const QString &folder, const char *table, const QString &listOrder, qint64 number, int step,
                     const QString &keyField = QStringLiteral("Mnum"));

}  // namespace payments::detail

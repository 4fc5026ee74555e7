/*
 * Supplies what the journals share: cell texts, a grid model, CSV heads, cached name look-ups and
 * the reading of typed filter values. Rows keep their amounts as numbers, and journalCell turns
 * them into padded text on request, so the model and other readers start from the same strings.
 * JournalModel holds a reference to the result, which must outlive it, and a row count of its own
 * that reload() renews.
 */
#include "reports/trade/journal_rows.h"

#include "core/dates.h"
#include "core/text_helpers.h"
#include "platform/db/table.h"
#include "platform/text/delimited.h"

#include <QRegularExpression>

namespace trade {

QStringList journalTitles(int mode) {
    return {QStringLiteral("Data"), QStringLiteral("Numeris"),
            mode == 2 ? QStringLiteral("Tiekėjas") : QStringLiteral("Pirkėjas"),
            QStringLiteral("        Pavadinimas"), QStringLiteral("   Mok.suma"), QStringLiteral("  PVM suma")};
}

QStringList groupJournalTitles() {
    return {QStringLiteral("Data"), QStringLiteral("Numeris"), QStringLiteral("   Klientas"),
            QStringLiteral("        Pavadinimas"), QStringLiteral("   Mok.suma"), QStringLiteral("  PVM suma")};
}

QString fixedNumber(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    // The test is made on the rounded text, so the number of decimals matters: -0.004 loses its
    // sign with two decimals but stays "-0.004" with three.
    if (text.startsWith(u'-') && text.toDouble() == 0) text.remove(0, 1);
    return text;
}

void WriteCsvHead(delimited::Writer &w, const QString &companyHeading, const QString &today, const QString &caption,
                  const QList<QStringList> &labelLines) {
    w.line({companyHeading});
    w.record({today, caption});
    for (const QStringList &labels : labelLines) {
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // Two empty fields between labels put the next one three cells on: a label without
            // cell breaks in the first cell is followed by one in the fourth.
            if (i > 0) w.field(QString()).field(QString());
            w.cells(labels.at(i));
        }
        w.endLine();
    }
    w.line({});
}

QString paddedAmount(double value, int width) { return core::PadNumberLeft(fixedNumber(value, 2), width); }

QString journalCell(const JournalRow &row, int column) {
    const bool document = row.kind == JournalRow::Document;
    const bool paddedCode = document || row.kind == JournalRow::Account || row.kind == JournalRow::AccountSummary;
    switch (column) {
    case 0:
        return row.date;
    case 1:
        // An empty number stays empty instead of becoming nine blanks; "123" gets six blanks in
        // front.
        return document && !row.number.isEmpty() ? core::PadNumberLeft(row.number, 9) : row.number;
    case 2:
        return paddedCode && !row.code.isEmpty() ? core::PadNumberLeft(row.code, 10) : row.code;
    case 3:
        return row.name;
    case 4:
        // No value gives an empty cell, while a value of zero shows as 0.00.
        return row.amount ? paddedAmount(*row.amount) : QString();
    case 5:
        return row.vat ? paddedAmount(*row.vat) : QString();
    default:
        return QString();
    }
}

// ---------------------------------------------------------------- the grid model

JournalModel::JournalModel(const JournalResult &result, QObject *parent)
    : QAbstractTableModel(parent), result_(result), rows_(int(result.rows.size())) {}

// Views see the old row count until this runs. data() checks an index against that count, not
// against the vector, so a result whose rows were removed needs a reload before it is shown again.
void JournalModel::reload() {
    beginResetModel();
    rows_ = int(result_.rows.size());
    endResetModel();
}

int JournalModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int JournalModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 6; }

QVariant JournalModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= 6) return {};
    const JournalRow &row = result_.rows[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        // The grid aligns the numbers itself; the padding is the printout's.
        const QString text = journalCell(row, index.column());
        return index.column() >= 4 || (index.column() == 1 && row.kind == JournalRow::Document) ? text.trimmed()
                                                                                                 : text;
    }
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers, other roles and sections outside the six columns are left to the base
    // class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 6)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QStringList titles = result_.titles.isEmpty() ? journalTitles(result_.mode) : result_.titles;
    return titles.value(section);
}

// ---------------------------------------------------------------- names by key

KeyedNames::KeyedNames(QString folder, QString table, QString nameField)
    : folder_(std::move(folder)), table_(std::move(table)), nameField_(std::move(nameField)) {}

KeyedNames::~KeyedNames() = default;

// Blanks around the number are accepted: " 12 " gives 12, while "12a" and an empty text give
// nullopt.
std::optional<QVariant> KeyedNames::number(const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return QVariant(v);
}

std::optional<QString> KeyedNames::find(const QVariantList &key) {
    QStringList parts;
    // A null part gets a mark of its own so that it does not share a cache entry with an empty
    // text, and the separator keeps the keys ("1", "23") and ("12", "3") apart.
    for (const QVariant &v : key) parts << (v.isNull() ? QStringLiteral("\x01") : v.toString());
    const QString cacheKey = parts.join(QChar(0x1f));
    const auto cached = cache_.constFind(cacheKey);
    if (cached != cache_.constEnd()) return *cached;
    if (!t_) {
        t_ = std::make_unique<db::Table>(folder_, table_);
        t_->open();
    }
    std::optional<QString> name;
    if (t_->findKey(key)) name = t_->field(nameField_).asString().trimmed();
    // Misses are stored as well, so an unknown code is searched for in the table only once.
    cache_.insert(cacheKey, name);
    return name;
}

// ---------------------------------------------------------------- value lists

QString badNumericItem(const QString &valueList) {
    const QString text = valueList.trimmed();
    if (text.isEmpty()) return QString();
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("[,;]")))) {
        const QString item = raw.trimmed();
        QString a, b;
        core::SplitRange(item, &a, 255, &b, 255);
        bool okA = false, okB = false;
        a.trimmed().toLongLong(&okA);
        b.trimmed().toLongLong(&okB);
        // An empty item, as in "5,,7", is returned as one blank, because an empty result means
        // that the list is good.
        if (!okA || !okB) return item.isEmpty() ? QStringLiteral(" ") : item;
    }
    return QString();
}

QString likePrefix(const QString &text) {
    QString out;
    out.reserve(text.size() + 1);
    for (QChar c : text) {
        // The text 5%_a becomes 5\%\_a%, where only the last sign is a wildcard. An empty text
        // gives a lone %.
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out + u'%';
}

IntRange parseIntRange(const QString &typed, int upper) {
    IntRange r;
    QString text = typed.trimmed();
    if (text.isEmpty()) {
        // With nothing typed, set stays false and contains() accepts any number, even one above
        // upper.
        r.to = upper;
        return r;
    }
    r.set = true;
    core::SplitCodeRange(&text, 255, &r.fromText, 255, &r.toText, 255);
    // Each end falls back separately when it is not a number. The ends are not put in order here:
    // with from 20 and to 10, contains() accepts nothing.
    bool ok = false;
    r.from = r.fromText.trimmed().toInt(&ok);
    if (!ok) r.from = 0;
    r.to = r.toText.trimmed().toInt(&ok);
    if (!ok) r.to = upper;
    return r;
}

QString dictionaryName(const QString &folder, const QString &table, int code) {
    // The table is opened anew on each call, which suits a single look-up; KeyedNames keeps its
    // cursor for repeated ones.
    db::Table t(folder, table);
    t.open();
    if (!t.findKey({code})) return QString();
    return t.fieldByPos(1).asString().trimmed();
}

}  // namespace trade

/*
 * Turns the batches on the books into the inventory list and keeps the commission's counted
 * figures on it. FormList first sums what earlier transfers and write-offs took from each batch,
 * then reads the batches, subtracts those sums and merges the batches into lines. The setters
 * change one line by its row and refresh the totals where a figure changed. Sorting reorders the
 * same list, so a row number holds only until the next FormList, orderBy or markLastRow. The
 * printouts need markLastRow to have run, as it both orders the lines and flags the last one.
 */
#include "lowvalue/reports/inventory_record.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "lowvalue/batches.h"
#include "lowvalue/reports/report_support.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace lowvalue {

namespace {
QString irT(const char *n) { return QString::fromLatin1(n); }
// A null gives an empty text, a real date is formatted, and a column that holds text is passed on
// as stored.
QString irDate(const QVariant &v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString();
}
}  // namespace

InventoryRecord::InventoryRecord(const QString &dataFolder)
    : folder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder) {
    answers = core::promptAnswers();
}

bool InventoryRecord::FormList(const DepartmentTree &tree) {
    // Cleared before the filters are checked, so a refused filter or an unknown department leaves
    // an empty list with zero totals, not the former one.
    lines_.clear();
    recalcTotals();
    const Formats fm = Formats::company();
    const QString convert = core::translatedExceptionText(core::ConvertError("convert"));
    bool ok = true;
    const QString deptText = params.department.trimmed(), personText = params.person.trimmed();
    // A blank filter skips toInt and leaves ok as it was, so blank means no filter and is not
    // refused.
    const int dept = deptText.isEmpty() ? 0 : deptText.toInt(&ok);
    if (!ok) {
        answers.show(core::Ask::refusal(0, convert));
        return false;
    }
    const int person = personText.isEmpty() ? 0 : personText.toInt(&ok);
    if (!ok) {
        answers.show(core::Ask::refusal(0, convert));
        return false;
    }
    db::Query q(folder_);
    // What transfers and write-offs took from each batch before the date.
    QHash<QString, QPair<double, double>> moved;
    // Both tables add into the same entry, so a batch partly transferred and partly written off
    // has both amounts taken off. The comparison is strict: movements on the inventory date itself
    // do not count.
    for (const char *table : {ddf::TTVid4::table_, ddf::TTnur4::table_}) {
        const db::SqlTable m(folder_, irT(table), QStringLiteral("m"));
        q.prepare(QStringLiteral("SELECT %1, %2, sum(%3), sum(%4) FROM %5 WHERE %6 GROUP BY %1, %2")
                      .arg(m.field(QStringLiteral("KortNr")), m.field(QStringLiteral("KortEil")),
                           m.field(QStringLiteral("Kiekis")), m.field(QStringLiteral("Suma")), m.from(),
                           m.where(QStringLiteral("Data"), QStringLiteral("<"), QStringLiteral(":date"))));
        q.bind(QStringLiteral("date"), params.date);
        q.exec();
        for (; !q.eof(); q.next()) {
            // The separator keeps the card and batch numbers apart: without it card 1 with batch
            // 23 and card 12 with batch 3 would share the key 123.
            auto &v = moved[q.value(0).toString() + QChar(0x1f) + QString::number(q.value(1).toInt())];
            v.first += q.value(2).toDouble();
            v.second += q.value(3).toDouble();
        }
        q.close();
    }
    const db::SqlTable t(folder_, irT(ddf::ttkort::table_), QStringLiteral("t"));
    const db::SqlTable p(folder_, irT(ddf::TTKortP::table_), QStringLiteral("p"));
    QStringList cols;
    for (const char *c : {"KortNr", "KortEil", "Pkodas", "Kaina", "Kiekis", "Suma"}) cols << t.field(irT(c));
    for (const char *c : {"Pavad", "Artikulas", "Matvnt", "PirkData"}) cols << p.field(irT(c));
    // The left join keeps a batch whose card is not in the second table; its name columns then
    // come back null.
    QString sql = QStringLiteral("SELECT %1 FROM %2 LEFT JOIN %3 ON %4 WHERE %5")
                      .arg(cols.join(QStringLiteral(", ")), t.from(), p.from(),
                           p.where(QStringLiteral("KortNr"), QStringLiteral("="), t.field(QStringLiteral("KortNr"))),
                           t.where(QStringLiteral("Data"), QStringLiteral("<"), QStringLiteral(":date")));
    // Values are bound by position, so each filter below must append its marks and its values
    // together and in the same order: date, departments, person, class.
    QVariantList binds{params.date};
    if (!deptText.isEmpty()) {
        // A department no table holds selects nothing.
        const QList<int> codes = tree.subtree(dept);
        if (codes.isEmpty()) return true;
        QStringList marks;
        for (int c : codes) {
            marks << QStringLiteral("?");
            binds << c;
        }
        sql += QStringLiteral(" AND t.\"Pkodas\" IN (%1)").arg(marks.join(u','));
    }
    if (!personText.isEmpty()) {
        sql += QStringLiteral(" AND t.\"MatAts\" = ?");
        binds << person;
    }
    if (!params.klase.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND t.\"Klase\" = ?");
        binds << params.klase.trimmed();
    }
    // The first batch read for a line supplies its purchase date and name, so this order makes
    // that the batch with the lowest KortEil.
    sql += QStringLiteral(" ORDER BY %1, %2").arg(t.key(QStringLiteral("KortNr")), t.key(QStringLiteral("KortEil")));
    q.prepare(sql);
    for (int i = 0; i < binds.size(); ++i) q.bind(i + 1, binds.at(i));
    q.exec();
    const bool byDepartment = params.sortBy == 2;
    QHash<QString, int> at;
    for (; !q.eof(); q.next()) {
        const QString card = q.value(0).toString();
        const QPair<double, double> out = moved.value(card + QChar(0x1f) + QString::number(q.value(1).toInt()));
        const double price = fm.price(q.value(3).toDouble());
        int lineDept = 0;
        // Without the department order the code stays 0 and departments merge. With it a line
        // takes the batch's own department, else the one filtered by, else the root above the
        // batch's department.
        if (byDepartment)
            lineDept = params.detailByDepartment ? q.value(2).toInt()
                       : !deptText.isEmpty()     ? dept
                                                 : tree.DepartmentRoot(q.value(2).toInt());
        // Batches share a line when card, formatted price and department agree. Card A1 at 2.50 in
        // departments 3 and 4 makes one line by card number, but two with detailByDepartment.
        const QString key = card.toUpper() + QChar(0x1f) + QString::number(price, 'f', 6) + QChar(0x1f) +
                            QString::number(lineDept);
        auto it = at.constFind(key);
        if (it == at.constEnd()) {
            InventoryLine l;
            l.KortNr = card;
            const QString name = q.value(6).toString(), article = q.value(7).toString();
            // With both parts null the name stays empty instead of becoming a single space.
            if (!q.value(6).isNull() || !q.value(7).isNull()) l.PavChar = name + u' ' + article;
            l.MatVnt = q.value(8).toString();
            l.PirkData = irDate(q.value(9));
            l.kaina = price;
            l.Pkodas = lineDept;
            it = at.insert(key, int(lines_.size()));
            lines_ << l;
        }
        // The hash holds an index, not a pointer, because appending may move the lines in memory.
        InventoryLine &l = lines_[*it];
        // A batch without outflow finds a pair of zeros. A batch of 10 worth 25.00 that lost 4
        // worth 10.00 adds 6 and 15.00.
        l.BuhKiekis += q.value(4).toDouble() - out.first;
        l.BuhVerte += q.value(5).toDouble() - out.second;
    }
    q.close();
    QList<InventoryLine> kept;
    for (InventoryLine l : lines_) {
        // Rounding waits until the batches are added up. A line whose rounded quantity is not
        // above 0 is dropped, even if some value remains on it.
        l.BuhKiekis = fm.quantity(l.BuhKiekis);
        l.BuhVerte = Formats::amount(l.BuhVerte);
        if (l.BuhKiekis <= 0) continue;
        if (params.countedEqualsBooks) {
            l.FaktKiekis = l.BuhKiekis;
            l.FaktVerte = l.BuhVerte;
        }
        kept << l;
    }
    lines_ = kept;
    // The grid shows them by department and card number.
    std::stable_sort(lines_.begin(), lines_.end(), [](const InventoryLine &a, const InventoryLine &b) {
        // Outside the department order the codes are 0 on every line, which leaves the card number
        // to decide.
        if (a.Pkodas != b.Pkodas) return a.Pkodas < b.Pkodas;
        return a.KortNr.compare(b.KortNr, Qt::CaseInsensitive) < 0;
    });
    recalcTotals();
    return true;
}

void InventoryRecord::setCountedQuantity(int row, std::optional<double> quantity) {
    if (row < 0 || row >= lines_.size()) return;
    const Formats fm = Formats::company();
    InventoryLine &l = lines_[row];
    l.FaktKiekis = quantity ? std::optional<double>(fm.quantity(*quantity)) : std::nullopt;
    // With 10 on the books at a price of 2.50, typing 8 gives 20.00 and typing 0 gives 0. Typing
    // 10 keeps the value already there, or 0 if none was set.
    if (!quantity || *quantity <= 0)
        l.FaktVerte = 0.0;
    else if (std::abs(*quantity - l.BuhKiekis) < 0.0000001)
        l.FaktVerte = l.FaktVerte.value_or(0.0);
    else
        l.FaktVerte = Formats::amount(*l.FaktKiekis * l.kaina);
    recalcTotals();
}

void InventoryRecord::setCountedValue(int row, std::optional<double> value) {
    if (row < 0 || row >= lines_.size()) return;
    // A value may be set on a row without a counted quantity, but recalcTotals leaves it out until
    // a quantity is there.
    lines_[row].FaktVerte = value ? std::optional<double>(Formats::amount(*value)) : std::nullopt;
    recalcTotals();
}

void InventoryRecord::setNote(int row, const QString &note) {
    if (row < 0 || row >= lines_.size()) return;
    lines_[row].Pastabos = note.left(100);
}

void InventoryRecord::recalcTotals() {
    bookQty_ = bookValue_ = countedQty_ = countedValue_ = 0;
    for (const InventoryLine &l : lines_) {
        bookQty_ += l.BuhKiekis;
        bookValue_ += l.BuhVerte;
        // An unset quantity means not counted, which differs from a counted 0; such a row adds
        // nothing to the counted totals.
        if (l.FaktKiekis) {
            countedQty_ += *l.FaktKiekis;
            countedValue_ += l.FaktVerte.value_or(0);
        }
    }
    bookValue_ = Formats::amount(bookValue_);
    countedValue_ = Formats::amount(countedValue_);
}

void InventoryRecord::applySortIndex() { orderBy(params.sortBy); }

void InventoryRecord::orderBy(int by) {
    // The sort is stable, so rows with equal names or equal cards keep their previous order. A
    // value of by other than 1 or 2 sorts by card number.
    std::stable_sort(lines_.begin(), lines_.end(), [by](const InventoryLine &a, const InventoryLine &b) {
        if (by == 1) return a.PavChar.compare(b.PavChar, Qt::CaseInsensitive) < 0;
        if (by == 2 && a.Pkodas != b.Pkodas) return a.Pkodas < b.Pkodas;
        return a.KortNr.compare(b.KortNr, Qt::CaseInsensitive) < 0;
    });
}

void InventoryRecord::markLastRow() {
    applySortIndex();
    // The flag travels with its line when sorted, so old flags are cleared after the sort and
    // before the new last row is marked.
    for (InventoryLine &l : lines_) l.Poz = false;
    if (!lines_.isEmpty()) lines_.last().Poz = true;
}

int InventoryRecord::searchFromTop(const QString &text, bool byName) const {
    if (byName) return searchNext(-1, text);
    // The nearest card number not below the text, in card order.
    int best = -1;
    // The whole list is scanned because it may be in name or department order. With cards A1, A5
    // and A3, the text A2 finds A3; among equal cards the upper row wins.
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].KortNr.compare(text, Qt::CaseInsensitive) >= 0 &&
            (best < 0 || lines_[i].KortNr.compare(lines_[best].KortNr, Qt::CaseInsensitive) < 0))
            best = i;
    return best;
}

int InventoryRecord::searchNext(int afterRow, const QString &text) const {
    // Passing -1 starts at the first row. The search does not wrap round, and an empty text
    // matches the next row.
    for (int i = afterRow + 1; i < lines_.size(); ++i)
        if (lines_[i].PavChar.contains(text, Qt::CaseInsensitive)) return i;
    return -1;
}

}  // namespace lowvalue

/*
 * Loads the asset cards of one state with a single joined query and serves them as a flat,
 * read-only table, a column search and an Excel workbook. fill() comes first: it leaves the
 * formatted texts in rows_ and the unrounded sums in the two totals, and the table, search and
 * export work from these without reading the cards again. Before the first fill() the register is
 * simply empty. stateName() is the exception, as it looks its text up in the database at each
 * call.
 */
#include "fixedassets/element_register.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "ddf/names.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace fixedassets {

ElementRegister::ElementRegister(const QString &folder, QObject *parent) : QAbstractTableModel(parent), folder_(folder) {}

// Replaces the whole list: rows, totals, state_ and order_ change together between the two reset
// calls, so a view must drop the indexes it held. In name or purchase date order InvNr is added as
// a second sort key, which gives cards with equal names or dates a fixed order.
void ElementRegister::fill(int state, Column order) {
    namespace A = ddf::AMORT;
    namespace E = ddf::ELEMENT;
    namespace V = ddf::ITverte;
    beginResetModel();
    state_ = state;
    order_ = order;
    rows_.clear();
    valueTotal_ = depreciationTotal_ = 0;
    const Sql s{folder_};
    const QString orderBy = order == ColumnName           ? s.key(A::table_, A::Pavadinimas)
                            : order == ColumnPurchaseDate ? s.key(A::table_, A::PirkData)
                                                          : s.primary(A::table_, A::InvNr);
    // Both subqueries are left joined, so a card without value changes or depreciation rows still
    // appears, with nulls in columns 5 and 6. The running total stands bare beside MAX: the query
    // counts on the engine taking it from the row that holds the maximum, as SQLite does.
    db::Query q(folder_);
    // Per card: the sum of its value changes and the running total of its
    // latest depreciation row, each from one grouped pass over its index.
    q.prepare(QStringLiteral("SELECT a.%1, a.%2, a.%3, a.%4, a.%5, v.s, e.t FROM %6 a "
                             "LEFT JOIN (SELECT %7 AS k, SUM(%8) AS s FROM %9 GROUP BY %7) v ON v.k = a.%10 "
                             "LEFT JOIN (SELECT %11 AS k, MAX(%12), %13 AS t FROM %14 GROUP BY %11) e ON e.k = a.%10 "
                             "WHERE a.%15 = :state ORDER BY a.%16%17")
                  .arg(L(A::InvNr), L(A::Pavadinimas), L(A::PirkData), L(A::PradVerte), L(A::PradNusdv),
                       s.table(A::table_), s.primary(V::table_, V::InvNr), L(V::Suma), s.table(V::table_))
                  .arg(s.primary(A::table_, A::InvNr), s.primary(E::table_, E::InvNr), s.primary(E::table_, E::SkaicData),
                       L(E::AmIsViso), s.table(E::table_), L(A::Stovis), orderBy)
                  .arg(order == ColumnInvNr ? QString() : QStringLiteral(", a.") + s.primary(A::table_, A::InvNr)));
    q.bind(QStringLiteral("state"), state);
    q.exec();
    for (; !q.eof(); q.next()) {
        const double value = q.value(3).toDouble() + q.value(5).toDouble();
        // The running total replaces the card's starting depreciation and is not added to it. With
        // a starting value of 1000, changes of 200 and a running total of 450 the residual is
        // 750.00; without a depreciation row, a starting depreciation of 300 leaves 900.00.
        const double accumulated = q.value(6).isNull() ? q.value(4).toDouble() : q.value(6).toDouble();
        rows_.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                      QString::number(value, 'f', 2), QString::number(value - accumulated, 'f', 2)});
        // The totals add the unrounded figures, while the row texts are cut to 2 decimals. Two
        // cards of 10.004 show 10.00 each but add up to 20.008.
        valueTotal_ += value;
        depreciationTotal_ += accumulated;
    }
    endResetModel();
}

// Empty when the state table has no row for state_, which is 1 until fill() sets another.
QString ElementRegister::stateName() const {
    db::Table t(folder_, L(ddf::stovis::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({state_}) ? t.field(L(ddf::stovis::pavadinimas)).asString() : QString();
}

// On an empty register last is -1, so a start of 0 already gives -1.
int ElementRegister::search(Column column, const QString &text, int start) const {
    const int last = int(rows_.size()) - 1;
    if (start > last) return -1;
    const QString wanted = text.toLower();
    // The last row is left out of the loop because it is the answer anyway when nothing before it
    // matches.
    for (int r = start; r < last; ++r) {
        const RegisterRow &row = rows_.at(r);
        const QString cell = (column == ColumnInvNr ? row.invNr : column == ColumnName ? row.name : row.purchaseDate)
                                 .toLower()
                                 .trimmed();
        // Names match anywhere in the text. The other two columns take the first cell not below
        // the typed text, which finds the nearest entry only while the rows are sorted by that
        // column: among "a10" and "a20", typing "a15" stops at "a20".
        if (column == ColumnName ? cell.contains(wanted) : !(cell < wanted)) return r;
    }
    return last;
}

// Sheet layout: title in row 2, headings in row 4, cards from row 5, then two blank rows and four
// total rows from n + 7. With 3 cards the cards take rows 5 to 7 and the totals rows 10 to 13.
QString ElementRegister::ExportToExcel() const {
    excel::Workbook book = core::StartExcel(QStringLiteral("ES"));
    excel::Sheet &sheet = book.activeSheet();
    sheet.setNumberFormat(excel::Range(1, 4, 5 + int(rows_.size()), 5), QStringLiteral("#0.00"));
    sheet.setText(2, 1, QStringLiteral("IT elementų sąrašas"));
    // Values in the base currency.
    const QString in = QStringLiteral(", ") + core::companySettings().currencySign;
    const QStringList titles{QStringLiteral("Inv. Nr."), QStringLiteral("Pavadinimas"), QStringLiteral("Pirk. data"),
                             QStringLiteral("Prad. vertė") + in, QStringLiteral("Lik. vertė") + in};
    for (int c = 0; c < titles.size(); ++c) sheet.setText(4, c + 1, titles.at(c));
    sheet.setBold(excel::Range(2, 1));
    sheet.setBold(excel::Range(4, 1, 4, 5));
    QList<int> widths{0, 0, 0, 0, 0};
    // Keeps the longest text length per column, with columns counted from 1 as on the sheet. The
    // title in row 2 is not noted, so it does not widen column 1; the labels of the totals are.
    const auto note = [&](int column, const QString &text) {
        widths[column - 1] = std::max(widths[column - 1], int(text.size()));
    };
    for (int c = 0; c < titles.size(); ++c) note(c + 1, titles.at(c));
    for (int r = 0; r < rows_.size(); ++r) {
        const RegisterRow &row = rows_.at(r);
        const QStringList cells{row.invNr, row.name, row.purchaseDate, row.value, row.residual};
        for (int c = 0; c < cells.size(); ++c) {
            sheet.setValue(r + 5, c + 1, cells.at(c));
            note(c + 1, cells.at(c));
        }
    }
    const int n = int(rows_.size());
    const QStringList labels{QStringLiteral("IT elementų skaičius, vnt"), QStringLiteral("IT pradinė vertė") + in,
                             QStringLiteral("IT nusidėvėjimas") + in, QStringLiteral("IT likutinė vertė") + in};
    const double totals[] = {double(n), valueTotal_, depreciationTotal_, residualTotal()};
    for (int i = 0; i < 4; ++i) {
        sheet.setText(n + 7 + i, 1, labels.at(i));
        sheet.setNumber(n + 7 + i, 2, totals[i]);
        note(1, labels.at(i));
    }
    sheet.setNumberFormat(excel::Range(n + 8, 2, n + 10, 2), QStringLiteral("#0.00"));
    sheet.setNumberFormat(excel::Range(n + 7, 2), QStringLiteral("#0"));
    sheet.setBold(excel::Range(n + 7, 1, n + 10, 2));
    // Every column as wide as its longest text.
    for (int c = 0; c < widths.size(); ++c) sheet.setColumnWidth(c + 1, widths.at(c) + 2);
    return core::FinishExcel(book, QStringLiteral("ES"));
}

int ElementRegister::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int ElementRegister::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 5; }

// Columns 3 and 4 hold the amounts and are aligned right; the default branch serves column 4.
QVariant ElementRegister::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) {
        if (index.isValid() && role == Qt::TextAlignmentRole && index.column() >= 3)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    const RegisterRow &r = rows_.at(index.row());
    switch (index.column()) {
    case 0: return r.invNr;
    case 1: return r.name;
    case 2: return r.purchaseDate;
    case 3: return r.value;
    default: return r.residual;
    }
}

QVariant ElementRegister::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const titles[] = {"Inv. Nr.", "Pavadinimas", "Pirk. data", "Vertė", "Lik. vertė"};
    return section >= 0 && section < 5 ? QString::fromUtf8(titles[section]) : QVariant();
}

}  // namespace fixedassets

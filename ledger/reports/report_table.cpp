/*
 * Supplies the reports with dictionary names, label and amount texts, and a Qt table model that
 * stores no cell texts itself. A report hands the model a row count and callbacks through reset;
 * views then pull each text, bold mark and editability from those callbacks on demand, so whatever
 * the callbacks capture must live as long as they are installed. The titles fix the column count,
 * while right-aligned columns and editing are set apart from the rows and survive a reset.
 */
#include "ledger/reports/report_table.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"


namespace ledger {

QString paddedAmount(double value, int width) {
    // -0.00 is shown as 0.00.
    QString text = QString::number(value, 'f', 2);
    // The test is on the formatted text, so -0.004, which rounds to "-0.00", is caught as well as
    // a true negative zero.
    if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
    return core::PadNumberLeft(text, width);
}

QString companyHeading() { return core::companySettings().companyTitle; }

QString periodLabel(const QString &periodText) { return QStringLiteral("Ataskaitinis laikotarpis :  ") + periodText; }

QString codeName(const QString &folder, const QString &table, int code) {
    db::Query q(folder);
    const db::SqlTable t(folder, table, QStringLiteral("d"));
    // The name column is picked by its position in the table definition, so reordering those
    // fields changes what is returned.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                  .arg(t.field(t.def().fields.at(1).name), t.from(),
                       t.where(QStringLiteral("Kodas"), QStringLiteral("="), QStringLiteral(":k"))));
    q.bind(QStringLiteral("k"), code);
    q.exec();
    return q.eof() ? QString() : q.value(0).toString().trimmed();
}

QHash<int, QString> codeNames(const QString &folder, const QString &table, const QSet<int> &codes) {
    QHash<int, QString> out;
    // Without this return an empty set would build "IN ()", which not every SQL engine accepts.
    if (codes.isEmpty()) return out;
    const db::SqlTable t(folder, table, QStringLiteral("d"));
    QStringList marks;
    // One positional mark per code: three codes give "?,?,?".
    for (qsizetype i = 0; i < codes.size(); ++i) marks << QStringLiteral("?");
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 IN (%5)")
                  .arg(t.field(QStringLiteral("Kodas")), t.field(t.def().fields.at(1).name), t.from(),
                       t.key(QStringLiteral("Kodas")), marks.join(u',')));
    int i = 1;
    // Positions count from 1, and the set's arbitrary order does no harm inside IN.
    for (int code : codes) q.bind(i++, code);
    q.exec();
    // Codes without a row are simply absent from the hash, so callers must allow for a missing
    // key.
    for (; !q.eof(); q.next()) out.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    return out;
}

ReportTableModel::ReportTableModel(QStringList titles, QObject *parent)
    : QAbstractTableModel(parent), titles_(std::move(titles)) {}

// All three members change between the begin and end calls, so no view can ask for a new row
// through an old callback. Leaving bold out clears the marks of the previous contents.
void ReportTableModel::reset(int rows, Cell cell, std::function<bool(int)> bold) {
    beginResetModel();
    rows_ = rows;
    cell_ = std::move(cell);
    bold_ = std::move(bold);
    endResetModel();
}

void ReportTableModel::setTitles(const QStringList &titles) {
    // A different number of titles changes columnCount, which views accept only within a model
    // reset; with the same number a header repaint is enough and the selection survives.
    const bool more = titles.size() != titles_.size();
    if (more) beginResetModel();
    titles_ = titles;
    if (more)
        endResetModel();
    else
        emit headerDataChanged(Qt::Horizontal, 0, int(titles_.size()) - 1);
}

void ReportTableModel::setEditable(std::function<bool(int, int)> editable,
                                   std::function<bool(int, int, const QString &)> write) {
    editable_ = std::move(editable);
    write_ = std::move(write);
}

int ReportTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int ReportTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(titles_.size());
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= titles_.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // Amounts are padded for the printout and the files; the grid aligns them itself.
        const QString text = cell(index.row(), index.column());
        return right_.contains(index.column()) ? text.trimmed() : text;
    }
    if (role == Qt::TextAlignmentRole)
        return int((right_.contains(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == kBoldRole) return bold_ && bold_(index.row());
    return {};
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= titles_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return titles_.at(section);
}

Qt::ItemFlags ReportTableModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && editable_ && editable_(index.row(), index.column())) f |= Qt::ItemIsEditable;
    return f;
}

// The write callback has the last word: when it returns false nothing is announced, and the grid
// goes on showing what the cell callback gives.
bool ReportTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !write_ || !editable_ ||
        !editable_(index.row(), index.column()))
        return false;
    if (!write_(index.row(), index.column(), value.toString())) return false;
    emit dataChanged(index, index);
    return true;
}

}  // namespace ledger

/*
 * Two read-only-by-default table models that show a money document's rows in Qt views: the paid
 * documents and the account entries. Neither model works out its rows; each gets them from the
 * read function given at construction and keeps a copy, so a change elsewhere shows only after
 * reload(). In the paid rows a cell is found by its column's field name, and an edit goes out
 * through the edit callback, after which the rows are read again. The account rows have a fixed
 * set of columns and take no edits.
 */
#include "payments/ui/paid_rows_grid.h"

#include "documents/amounts.h"

namespace payments {

namespace {

// Decides both the formatting and the right alignment in data(), so a new amount field has to be
// named here as well as in value().
bool isAmount(const QString &f) {
    return f == QLatin1String("Skola") || f == QLatin1String(kMokSumaField) || f == QLatin1String("MokamaSumaLt");
}

// Code 0 means none and shows as an empty cell: 0 gives "", 12 gives "12".
QString codeText(int code) { return code != 0 ? QString::number(code) : QString(); }

}  // namespace

PaidRowsGrid::PaidRowsGrid(std::function<QList<PaidRow>()> read, QObject *parent)
    : QAbstractTableModel(parent), read_(std::move(read)) {}

void PaidRowsGrid::setColumns(const QList<PaidColumn> &columns) {
    // The same columns shown again keep the grid as it is: a reset would
    // close the cell being typed into and drop what it holds.
    if (columns == columns_) return;
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

// Gives -1 when the field is not among the columns now set.
int PaidRowsGrid::columnOf(const QString &field) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field == field) return i;
    return -1;
}

void PaidRowsGrid::reload() { takeRows(read_()); }

void PaidRowsGrid::takeRows(QList<PaidRow> fresh) {
    if (fresh.size() != rows_.size()) {
        beginResetModel();
        rows_ = std::move(fresh);
        endResetModel();
        return;
    }
    // Rows read again in the same number: only the cells whose value changed
    // are told, one by one. A cell being typed into keeps its editor and what
    // it holds (a range would write every editor in it back from the model).
    QList<QModelIndex> changed;
    // Old and new rows are compared by position, so this must run before rows_ is replaced. With
    // three rows where only the second one's Skola goes from 100 to 40, changed holds a single
    // index, row 1 in that column.
    for (int r = 0; r < rows_.size(); ++r)
        for (int c = 0; c < columns_.size(); ++c)
            if (value(rows_[r], columns_[c].field) != value(fresh[r], columns_[c].field)) changed << index(r, c);
    // The new rows go in before the signals, because views answer dataChanged by calling data()
    // again.
    rows_ = std::move(fresh);
    for (const QModelIndex &i : std::as_const(changed)) emit dataChanged(i, i);
}

int PaidRowsGrid::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int PaidRowsGrid::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

// An unknown field gives an invalid QVariant: the cell stays blank and takeRows() never sees it as
// changed.
QVariant PaidRowsGrid::value(const PaidRow &r, const QString &f) {
    if (f == QLatin1String("Data")) return r.Data;
    if (f == QLatin1String("Tfaktnr")) return r.Tfaktnr;
    if (f == QLatin1String("Sutartis")) return codeText(r.Sutartis);
    if (f == QLatin1String("Skola")) return r.Skola;
    if (f == QLatin1String(kMokSumaField)) return r.MokSuma;
    if (f == QLatin1String("Pkodas")) return codeText(r.Pkodas);
    if (f == QLatin1String("IStraipsnis")) return r.IStraipsnis;
    if (f == QLatin1String("Projekt")) return codeText(r.Projekt);
    if (f == QLatin1String("Objekt")) return codeText(r.Objekt);
    if (f == QLatin1String("Tekstas")) return r.Tekstas;
    if (f == QLatin1String("Bsask")) return r.Bsask;
    if (f == QLatin1String("MokamaSumaLt")) return r.MokamaSumaLt;
    return QVariant();
}

QVariant PaidRowsGrid::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return QVariant();
    const QString &f = columns_[index.column()].field;
    const QVariant v = value(rows_[index.row()], f);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // The edit role gets the same formatted text, so an editor opens with what the cell
        // showed.
        if (isAmount(f)) return documents::amountText(v.toDouble());
        return v;
    }
    if (role == Qt::TextAlignmentRole && isAmount(f)) return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

bool PaidRowsGrid::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !edit || readOnly_) return false;
    // The callback gets the typed text unparsed; when it refuses, nothing is read again.
    if (!edit(rows_[index.row()], columns_[index.column()].field, value.toString())) return false;
    // One edit may alter other cells too, so all rows are read again, and takeRows() sends the
    // change signals that setData() owes its views.
    takeRows(read_());
    return true;
}

QVariant PaidRowsGrid::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size()) return columns_[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PaidRowsGrid::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !readOnly_ && columns_[index.column()].editable) f |= Qt::ItemIsEditable;
    return f;
}

AccountRowsGrid::AccountRowsGrid(std::function<QList<AccountRow>()> read, const QString &currencySign, QObject *parent)
    : QAbstractTableModel(parent), read_(std::move(read)), sign_(currencySign) {}

// Always a full reset, unlike the paid rows: views lose their current cell and selection.
void AccountRowsGrid::reload() {
    beginResetModel();
    rows_ = read_();
    endResetModel();
}

int AccountRowsGrid::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
// The 8 must agree with the cases in data() and headerData().
int AccountRowsGrid::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 8; }

QVariant AccountRowsGrid::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return QVariant();
    const AccountRow &a = rows_[index.row()];
    if (role == Qt::TextAlignmentRole && (index.column() == 3 || index.column() == 4))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return QVariant();
    switch (index.column()) {
    case 0: return a.Saskaita;
    case 1: return a.Pavadinimas;
    case 2: return a.Ksask;
    case 3: return documents::amountText(a.Dsuma);
    case 4: return documents::amountText(a.Ksuma);
    case 5: return codeText(a.Pkodas);
    case 6: return codeText(a.Projekt);
    case 7: return codeText(a.Objekt);
    }
    return QVariant();
}

QVariant AccountRowsGrid::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return QStringLiteral("Sąskaita");
    case 1: return QStringLiteral("Pavadinimas");
    case 2: return QStringLiteral("Kor. sąskaita");
    case 3: return QStringLiteral("Dsuma ") + sign_;
    // The sign is fixed at construction; with "€" the title reads "Ksuma €".
    case 4: return QStringLiteral("Ksuma ") + sign_;
    case 5: return QStringLiteral("Padalinys");
    case 6: return QStringLiteral("Projektas");
    case 7: return QStringLiteral("Objektas");
    }
    return QVariant();
}

}  // namespace payments

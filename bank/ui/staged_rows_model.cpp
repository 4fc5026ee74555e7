/*
 * Serves the staged payments to a grid whose set of columns depends on the layout chosen at
 * construction. The columns_ list translates a view column into a StagedColumn value, and data(),
 * flags() and setData() all go through it before choosing a field. The rows are a copy taken by
 * reload(); an accepted edit changes the copy and is then written to the staging table. After the
 * table changes in another way, reload() must be called.
 */
#include "bank/ui/staged_rows_model.h"

#include "bank/receipts/statement_staging.h"
#include "core/widgets/field_captions.h"

namespace bank {

namespace {

// These are logical columns, not view positions, and they index kStagedTitles, so both must keep
// one order. The Statement layout takes everything before SIstraipsnis, so a column inserted ahead
// of it also appears there.
enum StagedColumn { SPavedNr, SData, SKlientas, SPavadinimas, SAsask, SValiuta, SSkola, SSuma, SFormuoti, STvirtinti, SPaskirtis,
              SPkodas, SMokKodas, SMokBudas, SIstraipsnis, SDokumentNr, SImonesKodas, SColumnCount };
const char *const kStagedTitles[SColumnCount] = {"Paved.Nr.", "Data",     "Klientas",  "Pavadinimas", "Atsisk. sąskaita",
                                          "Valiuta",   "Skola",    "Suma",      "Formuoti",    "Tvirtinti",
                                          "Paskirtis", "Pkodas",   "MokKodas",  "MokBudas",  "Istraipsnis",
                                          "Dokumento Nr", "Įmonės kodas"};

}  // namespace


StagedRowsModel::StagedRowsModel(StatementTable *table, QHash<int, QString> currencySigns, QObject *parent)
    : StagedRowsModel(table, std::move(currencySigns), Layout::Statement, parent) {}

// The base starts without titles because they depend on columns_, which is filled in the body. The
// table is only pointed at and must outlive the model's use of it.
StagedRowsModel::StagedRowsModel(StatementTable *table, QHash<int, QString> currencySigns, Layout layout, QObject *parent)
    : TitledTableModel({}, true, parent), table_(table), signs_(std::move(currencySigns)) {
    switch (layout) {
    case Layout::Statement:
        // Takes the values 0 to 13, SPavedNr to SMokBudas, so here alone the view column equals
        // the logical one.
        for (int c = 0; c < SIstraipsnis; ++c) columns_ << c;
        break;
    case Layout::ImportBank:
        columns_ = {SPavedNr, SData, SKlientas, SPavadinimas, SAsask, SValiuta, SSuma, SIstraipsnis, SFormuoti, SPaskirtis};
        break;
    case Layout::ImportSheet:
        columns_ = {SData, SKlientas, SPavadinimas, SAsask, SValiuta, SSuma, SFormuoti, SPaskirtis};
        break;
    case Layout::Itella:
        columns_ = {SPavedNr, SData, SKlientas, SPavadinimas, SDokumentNr, SSuma, SFormuoti};
        break;
    case Layout::Communal:
        columns_ = {SData, SKlientas, SPavadinimas, SImonesKodas, SSuma, SFormuoti};
        break;
    }
    QStringList titles;
    // The titles are built in the order of columns_, so the header and the cells cannot drift
    // apart.
    for (int c : columns_) titles << core::FieldCaption(QString::fromUtf8(kStagedTitles[c]));
    setTitles(titles);
}

// The position depends on the layout: "Formuoti" is view column 8 in ImportBank, 6 in ImportSheet
// and 5 in Communal. A caller must not use the enum value as a view column.
int StagedRowsModel::formColumn() const { return int(columns_.indexOf(SFormuoti)); }
int StagedRowsModel::accountColumn() const { return int(columns_.indexOf(SIstraipsnis)); }

void StagedRowsModel::reload() {
    beginResetModel();
    rows_ = table_->rows();
    endResetModel();
}

// The line is a value stored in the payment, not its position in the grid, hence the search. Gives
// -1 when no row carries it, and the first match if several do.
int StagedRowsModel::rowOfLine(int line) const {
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).line == line) return int(i);
    return -1;
}

int StagedRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
QVariant StagedRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return QVariant();
    const StagedPayment &r = rows_.at(index.row());
    // A column outside the layout becomes -1, which matches no case below and so gives an empty
    // value.
    const int c = columns_.value(index.column(), -1);
    if (role == Qt::CheckStateRole && (c == SFormuoti || c == STvirtinti))
        return (c == SFormuoti ? r.Formuoti : r.Tvirtinti) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && (c == SSuma || c == SSkola)) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    switch (c) {
    case SPavedNr: return r.Mnum;
    case SData: return r.MData;
    case SKlientas: return r.TpKodas;
    case SPavadinimas: return r.TPav;
    // Two logical columns share the field ASask, as SPaskirtis and SDokumentNr share Paskirtis
    // below. The layout decides under which title the value appears.
    case SAsask:
    case SImonesKodas: return r.ASask;
    // A currency code missing from the hash is shown as an empty text.
    case SValiuta: return signs_.value(r.Vkodas);
    case SSkola: return QString::number(r.Skola, 'f', 2);
    case SSuma: return QString::number(r.Suma, 'f', 2);
    case SPaskirtis:
    case SDokumentNr: return r.Paskirtis;
    // Zero stands for "no code" and is shown as an empty cell, which matches setData(), where an
    // emptied cell is stored as 0. The same holds for MokBudas.
    case SPkodas: return r.Pkodas != 0 ? QVariant(r.Pkodas) : QVariant();
    case SMokKodas: return r.MokKodas;
    case SMokBudas: return r.MokBudas != 0 ? QVariant(r.MokBudas) : QVariant();
    case SIstraipsnis: return r.Istraipsnis;
    default: return QVariant();
    }
}

// Editable columns still have to be accepted by setData(), so extend both together.
Qt::ItemFlags StagedRowsModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int c = columns_.value(index.column(), -1);
    if (c == SFormuoti || c == STvirtinti) f |= Qt::ItemIsUserCheckable;
    if (c == SPkodas || c == SMokKodas || c == SMokBudas || c == SIstraipsnis) f |= Qt::ItemIsEditable;
    return f;
}

bool StagedRowsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.row() >= rows_.size()) return false;
    StagedPayment &r = rows_[index.row()];
    const int c = columns_.value(index.column(), -1);
    if (role == Qt::CheckStateRole && (c == SFormuoti || c == STvirtinti)) {
        (c == SFormuoti ? r.Formuoti : r.Tvirtinti) = value.toInt() == Qt::Checked;
    } else if (role == Qt::EditRole && (c == SPkodas || c == SMokBudas)) {
        bool ok = false;
        const int v = value.toString().trimmed().toInt(&ok);
        // " 12 " is stored as 12 and an empty text as 0, while "abc" is refused and the old number
        // stays.
        if (!ok && !value.toString().trimmed().isEmpty()) return false;
        (c == SPkodas ? r.Pkodas : r.MokBudas) = ok ? v : 0;
    } else if (role == Qt::EditRole && c == SMokKodas) {
        // Spaces around this code count towards the 10 characters, unlike the account below, which
        // is trimmed before it is cut.
        r.MokKodas = value.toString().left(10);
    } else if (role == Qt::EditRole && c == SIstraipsnis) {
        r.Istraipsnis = value.toString().trimmed().left(10);
    } else {
        return false;
    }
    // Reached only by accepted edits, since each refused one has returned above.
    table_->update(r);
    emit dataChanged(index, index);
    return true;
}

}  // namespace bank

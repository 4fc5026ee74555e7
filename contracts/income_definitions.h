// The income report definitions (TPoFSutPaj2): a definition of sutpaj1.db
// (its code, name and inner ID) and its columns A..Z of sutpaj2.db, each a
// period of whole months or a formula over other columns. The columns are
// edited in memory and written with the definition in one transaction; a
// deleted column renumbers the later ones, so the letters never leave a gap.
#pragma once

#include "core/forward.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace contracts {

inline constexpr int kIncomeColumnsMax = 26;

struct IncomeColumn {
    QString Pavadinimas;
    QDate DataNuo;
    QDate DataIki;
    QString Formule;
    bool operator==(const IncomeColumn &) const = default;
};

// "A" for column 1 ... "Z" for 26.
QString incomeColumnLetter(int eilNr);
// A typed "Nuo" moved to a month's first day: the 15th or later (the 14th or
// later in February) gives the next month's, an earlier day its own month's.
QDate incomePeriodStart(const QDate &typed);
// A typed "Iki" moved to a month's last day: before the 15th (the 14th in
// February) the previous month's, else its own month's.
QDate incomePeriodEnd(const QDate &typed);

// The grid's columns: "Nr." (the letter), "Pavadinimas", "Nuo", "Iki", "Formulė".
class IncomeDefinitionModel : public QAbstractTableModel {
public:
    enum Column { ColLetter, ColName, ColFrom, ColTo, ColFormula, ColumnCount };

    explicit IncomeDefinitionModel(const QString &dataFolder, QObject *parent = nullptr);

    // Shows the definition of the code (the first by code when there is none
    // of it); a new one when the table is empty. Edits are dropped.
    void openDefinition(int kodas);
    // A new definition: the highest code + 1 (1 in an empty table).
    void newDefinition();

    bool isNew() const { return !stored_; }
    QString kodasText() const { return kodas_; }
    QString pavadinimas() const { return pavadinimas_; }
    int storedId() const { return id_; }
    // The typed code; false (nothing changed) for a text that is no whole number.
    bool setKodasText(const QString &text, const core::Answers &answers);
    void setPavadinimas(const QString &text);
    const QList<IncomeColumn> &incomeColumns() const { return columns_; }
    bool isModified() const;

    // A column after the last; false at 26.
    bool addColumn();
    // Deletes the column; the later ones move up a letter.
    bool deleteColumn(int row);
    // Typed text into a cell: dates completed and moved to a month bound,
    // the formula in upper case; false (cell unchanged) for a text that is
    // no date.
    bool setCellText(int row, int column, const QString &text, const core::Answers &answers);
    // The row's period: "Iki" before "Nuo" is refused with its message.
    bool checkColumn(int row, const core::Answers &answers) const;
    // The row a refused save stopped on; -1 for the definition's own fields.
    int failedRow() const { return failedRow_; }

    // Gerai: the definition and its columns in one transaction; false when
    // refused (the message told, every edit kept).
    bool Issaugoti(const core::Answers &answers);
    // The pending-changes question: "Taip" saves, "Ne" drops the edits,
    // "Atsisakyti" stops; true when the caller may go on.
    bool resolvePending(const core::Answers &answers);
    // Naujas: the pending question, then a new definition.
    bool Naujas(const core::Answers &answers);
    // Pasalinti: asked, then the columns and the definition in one
    // transaction; the next definition by code shown after, none left: the
    // editor is to close (closeWanted()).
    bool Pasalinti(const core::Answers &answers);
    bool closeWanted() const { return closeWanted_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void load(int kodas, bool exact);
    void markClean();

    QString folder_;
    int storedKodas_ = 0;  // the code the definition was read with; 0: new
    bool stored_ = false;
    int id_ = 0;
    QString kodas_;
    QString pavadinimas_;
    QList<IncomeColumn> columns_;
    QString savedKodas_, savedPavadinimas_;
    QList<IncomeColumn> savedColumns_;
    int failedRow_ = -1;
    bool closeWanted_ = false;
};

}  // namespace contracts

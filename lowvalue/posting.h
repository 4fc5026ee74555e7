// The ledger operation of a confirmed transfer (17) or write-off (18): every
// batch taken adds its value to a (debit, credit) pair while the save runs;
// the pairs become the operation's lines (per debit account its credit
// lines, each carrying the debit account as text, then the debit line),
// written through the one posting path with the document's save. The lines
// of a stored operation are read back for the page "Sąskaitos".
#pragma once

#include "core/ledger/ledger_posting.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace lowvalue {

// The posting pairs of one save, in (debit, credit) order.
class PostingPairs {
public:
    // AddPostingPair: the amount added to the pair's row, or a new row.
    void AddPostingPair(const QString &debit, const QString &credit, double amount);
    bool isEmpty() const { return pairs_.isEmpty(); }
    void clear() { pairs_.clear(); }
    double amount(const QString &debit, const QString &credit) const;

    // WriteAssetOperationLines: the operation's lines from the pairs, the
    // credit lines with creditDepartment, the debit lines with
    // debitDepartment (codes as text, empty for none); a total of 0 makes no
    // line.
    QList<core::OperationLine> WriteAssetOperationLines(const QString &creditDepartment,
                                                        const QString &debitDepartment) const;

private:
    // Keys compared without regard to case, as the pair table's index.
    QMap<QPair<QString, QString>, QPair<QPair<QString, QString>, double>> pairs_;
};

// The header of a transfer's operation (WriteAssetOperationHeader).
core::OperationHeader TransferOperationHeader(int DokNr, const QString &date, const QString &sendingDepartment,
                                              const QString &receivingDepartment);
// The header of a write-off's operation.
core::OperationHeader WriteOffOperationHeader(int DokNr, const QString &date);

// A line of the page "Sąskaitos" (account lines).
struct AccountLine {
    int EilNr = 0;
    QString Sask;
    QString SasPav;
    double SumaD = 0;
    double SumaK = 0;
    int SaPoz = 0;
};

// LoadOperationLines: the lines of the operation (type, number) in buh2's
// order, with the accounts' names.
QList<AccountLine> LoadOperationLines(const QString &dataFolder, int Dtip, int Dnum);

}  // namespace lowvalue

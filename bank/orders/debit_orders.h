// Direct-debit collections ("Debeto mokėjimo pavedimai"): the open
// base-currency sales invoices of a period listed in a work table of the
// window (PardavFakturos), and one unconfirmed receipt (ipl1, ipl2) per buyer
// of the ticked invoices formed from it in one write transaction.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace bank {

// The .pdb section DebetoPavedimai.
struct DebitSettings {
    QString period;  // Laikotarpis
    QString method;  // Mbudas
    qint64 number = 0;  // Numeris: the last order number given
};
DebitSettings ReadDebitSettings(const QString &pdbPath);
// The section erased and written in one locked update.
bool SaveDebitSettings(const QString &pdbPath, const DebitSettings &s);

struct DebitRow {
    int line = 0;  // the work table's row number
    qint64 Faktnr = 0;
    QString Faktd;
    qint64 TpKodas = 0;
    QString TPav;
    double Suma = 0;  // open amount
    bool Tvirtinti = true;
    int Padalinys = 0;
    QString Bsask;
};

// The list of one window, dropped with it.
class DebitList {
public:
    explicit DebitList(const QString &workFolder);
    ~DebitList();
    DebitList(const DebitList &) = delete;
    DebitList &operator=(const DebitList &) = delete;

    QString folder() const { return folder_; }
    QString table() const { return table_; }

    // Empties the list and lists the invoices of the period; false when
    // cancelled (the rows listed so far stay).
    bool ListOpenInvoices(const QString &dataFolder, const QString &from, const QString &to,
                          core::WorkProgress *progress = nullptr);
    QList<DebitRow> rows() const;
    void setTicked(int line, bool ticked);

private:
    QString folder_;
    QString table_;
};

struct DebitOutcome {
    enum class Status { Formed, Stopped, Declined, Cancelled, Failed };
    Status status = Status::Formed;
    QString message;
    QList<qint64> receipts;
    qint64 lastNumber = 0;  // the last order number used
};

// The printed list's lines in its columns (code, name, invoice, date,
// amount): every row, ticked or not, "Iš viso:" after a buyer of two
// invoices or more, and "Bendra suma:" after an empty line at the end.
QList<QStringList> DebitListLines(const QList<DebitRow> &rows);

// Forms the receipts. again: asked before the transaction when a ticked
// invoice has an unconfirmed receipt line already ("Ne" forms nothing).
DebitOutcome FormDebitReceipts(const QString &dataFolder, const DebitList &list, const QString &methodText,
                               const QString &firstNumberText, const QString &dateText,
                               const std::function<bool(const QString &question)> &again,
                               core::WorkProgress *progress = nullptr);

}  // namespace bank

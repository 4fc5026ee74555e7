// Ledger posting: operation headers, entry lines, the monthly turnovers and
// the history of replaced operations (Buh1.db, buh2.db, dkapm.db, bh1.db,
// bh2.db). The service never begins or ends a transaction: it runs inside the
// caller's document save. It needs no window; TPranDlg forwards to the
// program-wide one.
#pragma once

#include "core/ledger/cached_tables.h"

#include <QString>

namespace core {

class LedgerPosting {
public:
    // An empty folder follows the open database.
    explicit LedgerPosting(const QString &dataFolder = QString());

    // History number of the last bh1.db row written by this service (0 before).
    int LastHistoryNumber = 0;

    // Replaces an operation of the same type and number (to the history
    // tables, its amounts out of the turnovers) and writes the new header.
    void WriteOperationHeader(int Dtip, int Dnum, const QString &Odata, const QString &Rdata,
                              const QString &Koment, const QString &Dokumentas);
    // Adds an entry line (equal keys add up) and its amount to the month's turnover.
    void PostOperationLine(int Dtip, int Dnum, const QString &Bsask, const QString &Tekstas,
                           const QString &Pkodas, int Sapoz, const QString &Rdata, double Suma,
                           const QString &Projekt, const QString &Objekt);
    void FlagOperationHeader(int Dtip, int Dnum);
    // Moves the operation's lines to bh2.db and takes them out of the turnovers.
    void MoveOperationLinesToHistory(int Dtip, int Dnum);
    // Closes every cached table; the next call opens it again.
    void CloseLookupTables() { tables_.closeAll(); }

private:
    void moveLinesToHistory(int Dtip, int Dnum, int historyNumber);
    CachedTables tables_;
};

// The program's posting service (the one TPranDlg forwards to).
LedgerPosting &ledgerPosting();

}  // namespace core

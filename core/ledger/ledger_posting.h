// Ledger posting: operation headers, entry lines, the monthly turnovers and
// the history of replaced operations (Buh1.db, buh2.db, dkapm.db, bh1.db,
// bh2.db). The service never begins or ends a transaction: it runs inside the
// caller's document save. It needs no window; TPranDlg forwards to the
// program-wide one.
#pragma once

#include "core/ledger/cached_tables.h"

#include <QList>
#include <QString>

namespace core {

// The header of an operation as its writers give it.
struct OperationHeader {
    int Dtip = 0;
    int Dnum = 0;
    int Otip = 0;
    QString Odata;  // dates as text yyyy.mm.dd
    QString Rdata;
    QString Koment;
    QString Dokumentas;
    // The header's departments as codes in text, each written when given:
    // the sending (Pkodas) and the receiving one (Iskur).
    QString Pkodas;
    QString Iskur;
};

// One entry line; an empty Rdata takes the header's.
struct OperationLine {
    QString Bsask;
    QString Tekstas;
    QString Pkodas;  // department code as text, empty for none
    int Sapoz = 1;   // 1 debit, anything else credit
    double Suma = 0;
    QString Projekt;
    QString Objekt;
    QString Rdata;
};

// Which header fields a replacement writes.
enum class HeaderFields {
    // The operation card: Otip, Odata, Rdata, Koment, Dvieta, Kdata and
    // Dokumentas; every other field of an existing header is kept.
    Card,
    // Document postings: a new header as WriteOperationHeader writes it.
    Posting,
};

// Thrown when an operation being edited was deleted by another station.
inline constexpr char kOperationGoneMessage[] = "Operacijos nebėra žurnale: ji buvo pašalinta.";
// Thrown when a turnover row stays held by another station after the wait.
inline constexpr char kRecordLockedMessage[] = "Įrašas užblokuotas";

class TurnoverWriter;

class LedgerPosting {
public:
    // An empty folder follows the open database.
    explicit LedgerPosting(const QString &dataFolder = QString());
    ~LedgerPosting();
    LedgerPosting(const LedgerPosting &) = delete;
    LedgerPosting &operator=(const LedgerPosting &) = delete;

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

    // The one path that replaces an operation: the old header goes to bh1.db
    // and the old lines to bh2.db under the new history number (their amounts
    // out of the turnovers), then the header is written and the lines posted.
    // Runs inside the caller's transaction. With mustExist an operation that
    // is no longer there throws db::DbError(NoCurrentRecord,
    // kOperationGoneMessage); a turnover row held by another station after
    // the wait throws db::DbError(RecordLocked, kRecordLockedMessage).
    void ReplaceOperation(const OperationHeader &header, const QList<OperationLine> &lines,
                          HeaderFields fields, bool mustExist = false);
    // Takes an operation out: header to bh1.db, lines to bh2.db and out of the
    // turnovers. False when there was no such operation.
    bool RemoveOperation(int Dtip, int Dnum);
    // Closes every cached table; the next call opens it again.
    void CloseLookupTables();

private:
    void writeHeader(const OperationHeader &header);
    void moveLinesToHistory(int Dtip, int Dnum, int historyNumber);
    // Copies the header the cursor stands on into bh1.db; the history number.
    int copyHeaderToHistory(db::Table &header);
    // Adds a signed amount to one side of a month's turnover row, appending
    // the row when missing.
    void addTurnover(const QString &bsask, const QString &month, int pkodas, const QString &projekt,
                     const QString &objekt, bool debit, double amount);
    CachedTables tables_;
    std::unique_ptr<TurnoverWriter> turnovers_;
};

// The program's posting service (the one TPranDlg forwards to).
LedgerPosting &ledgerPosting();

}  // namespace core

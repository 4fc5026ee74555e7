// The posting of a document: its account lines (side, account, department,
// project, object, text, amount) collected as the document computes them,
// then written as one operation through the one posting path
// (core::LedgerPosting::ReplaceOperation), which moves an earlier operation
// of the same type and number to the history tables, takes its amounts out
// of the turnovers and adds the new ones. Runs inside the caller's save.
#pragma once

#include "core/ledger/ledger_posting.h"

#include <QList>
#include <QString>

namespace documents {

enum class Side { Debit = 1, Credit = 2 };

struct SideAmount {
    Side side = Side::Debit;
    double amount = 0;  // in cents
};

// The side and amount a line kept as a debit and a credit sum posts: with
// both sides over 0.001 their difference on the larger side; else the debit
// when it is over 0.009, otherwise the credit.
SideAmount sideOf(double debit, double credit);

struct PostingLine {
    QString account;
    Side side = Side::Debit;
    double amount = 0;
    int department = 0;  // 0: none
    int project = 0;
    int object = 0;
    QString text;        // the line's text (the corresponding account of a pair)
    QString date;        // the operation date; empty: the header's
};

class PostingBuilder {
public:
    // DocumentError for a type or number below one.
    PostingBuilder(int documentType, int number);

    // The operation's header: the document's date, the operation date, the
    // comment and the document reference.
    void setHeader(const QString &date, const QString &operationDate, const QString &comment,
                   const QString &reference);
    // A line; DocumentError for a line without its account or an amount
    // that is no number. Lines of equal keys add up in the ledger.
    void add(const PostingLine &line);
    // A line kept as a debit and a credit sum (sideOf).
    void addDebitCredit(const QString &account, double debit, double credit, int department, int project,
                        int object, const QString &text);

    const QList<PostingLine> &lines() const { return lines_; }
    core::OperationHeader header() const { return header_; }
    QList<core::OperationLine> operationLines() const;

    // Replaces the operation through the one posting path (history copy and
    // turnovers), flagging its header when flagHeader.
    void post(core::LedgerPosting &posting, bool flagHeader = false) const;
    // Takes the document's operation out (to the history, out of the
    // turnovers); a document that no longer posts leaves none behind.
    void remove(core::LedgerPosting &posting) const;

private:
    core::OperationHeader header_;
    QList<PostingLine> lines_;
};

}  // namespace documents

// Postings of many new operations inside the caller's write transaction,
// storing the very rows LedgerPosting::ReplaceOperation stores one line at a
// time: the lines of one key are added up before their row is written, and
// each turnover row is read and written once however many lines move it.
// The turnovers are held until flush(), which the caller runs before its
// commit; an operation whose header is stored already goes the one-by-one
// path (after a flush), so history and turnovers stay as that path keeps them.
#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace core {

struct OperationHeader;
struct OperationLine;

class PostingBatch {
public:
    // An empty folder follows the open database.
    explicit PostingBatch(const QString &dataFolder = QString());
    ~PostingBatch();
    PostingBatch(const PostingBatch &) = delete;
    PostingBatch &operator=(const PostingBatch &) = delete;

    // As LedgerPosting::ReplaceOperation(header, lines, HeaderFields::Posting).
    void ReplaceOperation(const OperationHeader &header, const QList<OperationLine> &lines);
    // Writes the turnovers held so far (inside the transaction, before its
    // commit); nothing is held afterwards, also when it throws.
    void flush();
    // Forgets the turnovers held (the caller rolled its transaction back).
    void discard();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace core

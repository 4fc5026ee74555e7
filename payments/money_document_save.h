// The save of a money document written once (the sides' saves only): the
// checks first, writing nothing; then one write transaction: the numbers
// taken, what the stored version paid taken back, its rows replaced, the
// paid documents raised, the operation replaced through the one posting
// path, the method's counter kept. Each side answers its hooks.
#pragma once

#include "ddf/rows/mok1.h"
#include "payments/money_document.h"
#include "payments/paid_amounts.h"
#include "core/forward.h"

#include <QList>

#include <optional>
#include <utility>

namespace documents {
class SpendingAnswers;
}

namespace payments {

struct AccountRow;
namespace detail {
struct SpendingLine;
}

// What the checks leave to the write.
struct MoneyChecked {
    bool confirmed = false;
    bool posted = false;
    documents::StoredCodes codes;  // looked up again inside the write
};

class MoneyDocumentSave {
public:
    MoneyDocumentSave(MoneyDocumentModel &m, const core::Answers &answers);
    virtual ~MoneyDocumentSave();

    // The record command "Gerai": the account lines built again, the checks
    // answered, then the write.
    SaveOutcome run(const std::function<void()> &beforeCommit);

protected:
    void check(core::Checks &c, MoneyChecked &out);
    SaveOutcome write(const MoneyChecked &ck, documents::SpendingAnswers &spending,
                      const std::function<void()> &beforeCommit);
    void writeOperation(qint64 number, const QString &documentNumber, const QList<AccountRow> &accountLines,
                        const MoneyChecked &ck);

    // ---- hooks
    virtual void sideChecks(core::Checks &) {}
    // The checks said no: what the window keeps of the typed values.
    virtual void checksStopped() {}
    virtual QList<const char *> lockedTables() const = 0;
    // Before the transaction: a number the user is told of.
    virtual void beforeTransaction(QString &) {}
    // A new document's numbers taken inside the transaction.
    virtual void takeNumbers(qint64 &number, QString &documentNumber) = 0;
    // The side's own header fields and its base amount.
    virtual void writeSideHeader(ddf::rows::mok1 &h) = 0;
    virtual double baseSum() const = 0;
    virtual void lineSaved(const PaidRow &) {}
    // The side and amount an account line posts; none: it is left out.
    virtual std::optional<std::pair<int, double>> postedSide(const AccountRow &a) const = 0;
    // An operation of its own lines (an empty receipt's zero lines); false: the account lines post.
    virtual bool ownOperationLines(const QList<AccountRow> &, const MoneyChecked &, QList<core::OperationLine> &) {
        return false;
    }
    virtual void keepMethodCounter(const QString &documentNumber) = 0;
    // Committed: what the side's model keeps of the write.
    virtual void committed() {}

    MoneyDocumentModel &m_;
    const core::Answers &answers_;
    QString folder_;
    // The amount as typed, before the account lines sum it from the lines.
    double typedAmount_ = 0;

private:
    std::optional<ddf::rows::mok1> storedHeader(qint64 number) const;
    void writeHeader(qint64 number, const QString &documentNumber, const MoneyChecked &ck,
                     const std::optional<ddf::rows::mok1> &stored);
    void writeLines(qint64 number, const QList<PaidRow> &rows, const MoneyChecked &ck);
    PaidDocument paidDocument(qint64 number) const;
    // The line a paid row is stored as (ordinal: of the rows stored before it).
    PaidLine paidLineOf(qint64 number, const PaidRow &r, int ordinal, const MoneyChecked &ck) const;
    QList<detail::SpendingLine> spendingLines(qint64 number, const QList<PaidRow> &rows, const MoneyChecked &ck) const;
};

}  // namespace payments

// The save and the delete of a payment. The checks come first and write
// nothing; the write is one transaction: the numbers probed again, what the
// stored version paid taken back, its rows replaced, the paid documents
// raised, the type-5 operation replaced through the one posting path and the
// method's last number kept.
#include "payments/payment_model.h"

#include "core/clock.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "ddf/rows/mok1.h"
#include "documents/document_save.h"
#include "payments/money_document_save.h"
#include "payments/money_side.h"
#include "payments/paid_amounts.h"
#include "payments/paid_document_delete.h"
#include "payments/paid_document_parts.h"
#include "payments/payment_errors.h"
#include "payments/payment_internal.h"
#include "payments/payment_numbers.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"

#include <QSet>

#include <cmath>
#include <optional>

namespace payments {

using namespace detail;

namespace {

constexpr char kNothingToPay[] = "Nėra ką mokėti: suma nepriskirta jokiam dokumentui. Pažymėkite „Avansinis mokėjimas“ "
                                 "arba įveskite mokėjimą pagal kodą.";

// Whether a line takes the amount. Money paid out is taken by a debt or a
// line by code: a credit (a return, a negative debt) set off pays nothing
// by itself; money the supplier gives back may be set off against one.
bool paysAnything(const QList<PaidRow> &rows, bool paidOut) {
    for (const PaidRow &r : rows)
        if (std::fabs(r.MokSuma) > 0.001 && (!paidOut || r.Skola > -0.001)) return true;
    return false;
}

}  // namespace

class PaymentSave final : public MoneyDocumentSave {
public:
    PaymentSave(PaymentModel &m, const core::Answers &answers) : MoneyDocumentSave(m, answers), p_(m) {}

    // The stored account lines and operation 5 made again from the stored
    // lines the model shows, as write() makes them; inside the caller's
    // transaction.
    // A payment whose operation is in the ledger is posted again (its mark
    // aside); none is removed.
    void repost() {
        removeRows(folder_, ddf::mok3::table_, p_.number);
        db::Table operations(folder_, tableName(ddf::Buh1::table_));
        operations.open(db::OpenMode::ReadOnly);
        const bool inLedger = operations.findKey({kPaymentMoneySide.operation, p_.number});
        operations.close();
        writeOperation(p_.number, p_.documentNumber, p_.accounts().rows(), {p_.confirmed, inLedger, {}});
    }

private:
    // An amount no line pays, or only credits take, would be stored as an
    // empty payment or paid on a return and reported saved: nothing is
    // stored, the user is told why.
    void sideChecks(core::Checks &c) override {
        if (std::fabs(typedAmount_) > 0.009 && !paysAnything(p_.documents().rows(), typedAmount_ > 0))
            c.refuse(core::Ask::refusal(0, QString::fromUtf8(kNothingToPay)));
    }

    // The window keeps what was typed.
    void checksStopped() override {
        if (std::fabs(p_.amount) <= 0.009) p_.amount = typedAmount_;
    }

    QList<const char *> lockedTables() const override {
        return {ddf::mok1::table_, ddf::mok2::table_, ddf::mok3::table_, ddf::pirknyg1::table_};
    }

    // A new payment's number taken inside the save: a taken one moves on by
    // one up to nine times, else the highest + 1; the payment document number
    // moves on with it where it equals the taken payment's.
    void takeNumbers(qint64 &number, QString &documentNumber) override {
        {
            db::Table t(folder_, tableName(ddf::mok1::table_));
            t.open(db::OpenMode::ReadOnly);
            auto bump = [&]() {
                if (documentValue_ == -1) return;
                bool ok = false;
                const qint64 stored = t.field(ddf::mok1::Pnum).asString().trimmed().toLongLong(&ok);
                if (ok && stored == documentValue_) ++documentValue_;
            };
            if (t.findKey({number})) {
                numberTaken_ = QString::number(number);
                bump();
                bool free = false;
                for (int i = 0; i < 9 && !free; ++i) {
                    ++number;
                    if (t.findKey({number})) bump();
                    else free = true;
                }
                if (!free) {
                    t.last();
                    number = t.field(ddf::mok1::Mnum).asInteger() + 1;
                }
                if (documentValue_ != -1) documentNumber = QString::number(documentValue_);
            }
        }
        documents::raiseTableCounter(folder_, tableName(ddf::PIRKSASK::table_), QStringLiteral("Moknr"), number);
    }

    void writeSideHeader(ddf::rows::mok1 &h) override {
        h.Ipoz = p_.sentBox ? QStringLiteral("T") : QString();
        h.TSask = p_.recipientAccount;
        const std::optional<int> department = wholeNumber(p_.financialDepartment);
        if (department) h.IsKur = *department;
    }

    double baseSum() const override { return p_.baseAmount; }

    std::optional<std::pair<int, double>> postedSide(const AccountRow &a) const override {
        const double n = a.Dsuma - a.Ksuma;
        if (std::fabs(n) <= 0.001) return std::nullopt;
        return std::pair<int, double>{n > 0 ? 1 : 2, money(std::fabs(n))};
    }

    // The method keeps the payment document number: a new payment's always,
    // an earlier one's only when higher.
    void keepMethodCounter(const QString &) override {
        db::Table t(folder_, tableName(ddf::mokejim::table_));
        t.open();
        if (!t.findKey({p_.method()})) return;
        if (!p_.isNew && t.field(ddf::mokejim::LastNum).asInteger() >= documentValue_) return;
        if (documentValue_ == -1) return;
        core::holdSourceRecord(t);
        db::EditGuard row(t);
        t.field(ddf::mokejim::LastNum).setAsInteger(documentValue_);
        row.post();
    }

    void committed() override {
        if (!numberTaken_.isEmpty()) answers_.show(core::Ask::notice(4, numberTaken_));
        p_.documentNumberValue = documentValue_;
    }

    PaymentModel &p_;
    qint64 documentValue_ = p_.documentNumberValue;
    QString numberTaken_;
};

SaveOutcome SavePayment(PaymentModel &m, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    return PaymentSave(m, answers).run(beforeCommit);
}

void RepostStoredPayment(PaymentModel &model, qint64 payment) {
    if (!model.ShowPayment(payment)) return;
    // Without an operation date of its own it is posted on its payment date.
    if (model.operationDate.trimmed().isEmpty()) model.operationDate = model.paymentDate;
    model.BuildAccountLines();
    PaymentSave(model, core::Answers{}).repost();
}

void DeletePayment(const QString &dataFolder, qint64 payment, const std::function<void()> &beforeCommit) {
    deletePaidDocument(dataFolder, PaidSide::Payment, kPaymentMoneySide.tables, payment, beforeCommit);
}

SaveOutcome PaymentModel::saveDocument(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    return SavePayment(*this, answers, beforeCommit);
}

}  // namespace payments

// The save and the delete of a receipt. The checks come first and write
// nothing; the write is one transaction: what the stored version paid is
// taken back, its rows replaced, the paid documents raised, the type-3
// operation replaced through the one posting path, the numbers and the
// method's counter advanced.
#include "payments/receipt_model.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "ddf/rows/ipl1.h"
#include "documents/document_save.h"
#include "payments/money_document_save.h"
#include "payments/money_side.h"
#include "payments/paid_amounts.h"
#include "payments/paid_document_delete.h"
#include "payments/paid_document_parts.h"
#include "payments/payment_errors.h"
#include "payments/payment_numbers.h"
#include "payments/payment_internal.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"

#include <QSet>

#include <cmath>
#include <optional>

namespace payments {

using namespace detail;

namespace {

// The side and amount a line kept as debit and credit posts: both over
// 0.009, their difference on its side; else the debit over 0.009, else the credit.
std::pair<int, double> debitOrCredit(double debit, double credit) {
    if (std::fabs(debit) > 0.009 && std::fabs(credit) > 0.009) {
        const double n = debit - credit;
        return {n > 0 ? 1 : 2, money(std::fabs(n))};
    }
    if (std::fabs(debit) > 0.009) return {1, money(debit)};
    return {2, money(credit)};
}

}  // namespace

class ReceiptSave final : public MoneyDocumentSave {
public:
    ReceiptSave(ReceiptModel &m, const core::Answers &answers) : MoneyDocumentSave(m, answers), r_(m) {}

private:
    QList<const char *> lockedTables() const override {
        return {r_.advance ? ddf::parduz1::table_ : ddf::pard1::table_, ddf::ipl1::table_, ddf::ipl2::table_,
                ddf::ipl3::table_};
    }

    bool documentTaken(const QString &pnum) const {
        return !pnum.trimmed().isEmpty() && r_.numberLength > 0 &&
               receiptDocumentNumberTaken(folder_, r_.method(), pnum, -1);
    }

    void beforeTransaction(QString &documentNumber) override {
        if (!r_.isNew || !documentTaken(documentNumber)) return;
        answers_.show(core::Ask::notice(0, QString::fromUtf8(kPaymentDocumentNumberTaken)));
        documentNumber = freeReceiptDocumentNumber(folder_, r_.method(), r_.numberLength);
        r_.documentNumber = documentNumber;
    }

    // Another station may have taken either number meanwhile.
    void takeNumbers(qint64 &number, QString &documentNumber) override {
        if (documentTaken(documentNumber)) documentNumber = freeReceiptDocumentNumber(folder_, r_.method(), r_.numberLength);
        number = takeDocumentNumber(folder_, NumberedKind::Receipt, number);
    }

    void writeSideHeader(ddf::rows::mok1 &h) override {
        h.TSask = r_.senderAccount;
        const std::optional<int> department = wholeNumber(r_.financialDepartment);
        if (department && *department != -9) h.IsKur = *department;
    }

    double baseSum() const override { return r_.baseTotal; }

    void lineSaved(const PaidRow &r) override {
        paidText_ += r.Data + QStringLiteral("  ") + r.Tfaktnr + QStringLiteral(" - ") +
                     QString::number(money(r.MokSuma), 'f', 2) + QStringLiteral(" ");
    }

    std::optional<std::pair<int, double>> postedSide(const AccountRow &a) const override {
        return debitOrCredit(a.Dsuma, a.Ksuma);
    }

    // An empty receipt posts its two zero lines, as it always has.
    bool ownOperationLines(const QList<AccountRow> &accountLines, const MoneyChecked &ck,
                           QList<core::OperationLine> &lines) override {
        if (!accountLines.isEmpty() || !r_.bankAccount.trimmed().isEmpty() || !ck.posted) return false;
        core::OperationLine money;
        money.Bsask = r_.moneyAccount;
        money.Sapoz = 2;
        money.Rdata = r_.paymentDate;
        core::OperationLine other;
        other.Tekstas = r_.moneyAccount;
        other.Sapoz = 3;
        other.Rdata = r_.paymentDate;
        lines << money << other;
        return true;
    }

    // The method's last receipt number follows the one a new receipt took.
    void keepMethodCounter(const QString &documentNumber) override {
        if (!r_.isNew) return;
        db::Table t(folder_, tableName(ddf::mokejim::table_));
        t.open();
        if (!t.findKey({r_.method()})) return;
        const QString last = t.field(ddf::mokejim::IplNumeris).asString().trimmed();
        if (last.isEmpty()) return;
        qint64 next = last.toLongLong() + 1;
        const int width = r_.numberLength > 0 ? r_.numberLength : 7;
        const QString series = t.field(ddf::mokejim::Serija).asString().trimmed();
        const QString pnum = documentNumber.trimmed();
        if (pnum.size() == series.size() + width && pnum.startsWith(series)) {
            const qint64 part = receiptDocumentNumberPart(pnum, width);
            if (part > next) next = part;
        }
        core::holdSourceRecord(t);
        db::EditGuard row(t);
        t.field(ddf::mokejim::IplNumeris).setAsInteger(next);
        row.post();
    }

    void committed() override { r_.paidDocumentsText = paidText_; }

    ReceiptModel &r_;
    QString paidText_;
};

SaveOutcome SaveReceipt(ReceiptModel &m, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    return ReceiptSave(m, answers).run(beforeCommit);
}

void DeleteReceipt(const QString &dataFolder, qint64 receipt, const std::function<void()> &beforeCommit) {
    deletePaidDocument(dataFolder, PaidSide::Receipt, kReceiptMoneySide.tables, receipt, beforeCommit);
}

SaveOutcome ReceiptModel::saveDocument(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    return SaveReceipt(*this, answers, beforeCommit);
}

}  // namespace payments

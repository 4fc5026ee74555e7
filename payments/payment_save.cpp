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

constexpr int kPaymentOperation = 5;
enum { kPaymentUnconfirm = 1 };

constexpr char kNothingToPay[] = "Nėra ką mokėti: suma nepriskirta jokiam dokumentui. Pažymėkite „Avansinis mokėjimas“ "
                                 "arba įveskite mokėjimą pagal kodą.";

bool paysAnything(const QList<PaidRow> &rows) {
    for (const PaidRow &r : rows)
        if (std::fabs(r.MokSuma) > 0.001) return true;
    return false;
}

}  // namespace

// The user would not pay more than another station left open.
struct PaidMeanwhileRefused {};

struct PaymentChecked {
    bool confirmed = false;
    bool posted = false;
};

class PaymentSave {
public:
    PaymentSave(PaymentModel &m, const core::Answers &answers) : m_(m), answers_(answers), folder_(m.dataFolder()) {}

    // The amount as typed, before the account lines sum it from the lines.
    double typedAmount = 0;

    void check(core::Checks &c, PaymentChecked &out) {
        out = PaymentChecked();
        bool confirmed = m_.confirmBox;
        checkPaidHeader(c, {m_.client(), m_.employee(), m_.methodText, m_.paymentDate, m_.operationDate, 0}, confirmed);
        if (c.ended()) return;
        // An amount no line pays would be stored as an empty payment and
        // reported saved: nothing is stored, the user is told why.
        if (std::fabs(typedAmount) > 0.009 && !paysAnything(m_.documents().rows())) {
            c.refuse(core::Ask::refusal(0, QString::fromUtf8(kNothingToPay)));
            return;
        }
        bool posted = false;
        if (m_.confirmBox) {
            if (settingsDate(folder_, ddf::PIRKSASK::table_) <= m_.operationDate) {
                if (const std::optional<core::Ask> closed = core::closedJournalRefusal(m_.operationDate, kPaymentUnconfirm)) {
                    c.refuse(*closed);
                    return;
                }
                posted = true;
            } else if (confirmed) {
                c.confirm(core::Ask::question(8, QString(), kPaymentUnconfirm));
                if (c.ended()) return;
            }
        }
        if (m_.number <= 0) {
            c.refuse(core::Ask::refusal(3, QString(), kPaymentUnconfirm));
            return;
        }
        out.confirmed = confirmed;
        out.posted = confirmed && posted;
    }

    // The stored account lines and operation 5 made again from the stored
    // lines the model shows, as write() makes them; inside the caller's
    // transaction.
    // A payment whose operation is in the ledger is posted again (its mark
    // aside); none is removed.
    void repost() {
        removeRows(folder_, ddf::mok3::table_, m_.number);
        db::Table operations(folder_, tableName(ddf::Buh1::table_));
        operations.open(db::OpenMode::ReadOnly);
        const bool inLedger = operations.findKey({kPaymentOperation, m_.number});
        operations.close();
        writeOperation(m_.number, m_.documentNumber, m_.accounts().rows(), {m_.confirmed, inLedger});
    }

    SaveOutcome write(const PaymentChecked &ck, const std::function<void()> &beforeCommit) {
        for (const char *table : {ddf::mok1::table_, ddf::mok2::table_, ddf::mok3::table_, ddf::pirknyg1::table_}) {
            db::Table t(folder_, tableName(table));
            t.open(db::OpenMode::ReadOnly);
            if (core::WaitForTableUnlock(t)) return SaveOutcome::Stopped;
        }
        const QList<PaidRow> rows = m_.documents().rows();
        const QList<AccountRow> accountLines = m_.accounts().rows();
        qint64 number = m_.number;
        qint64 documentValue = m_.documentNumberValue;
        QString documentNumber = m_.documentNumber;
        QString numberTaken;
        try {
            documents::DocumentSave save{QString()};
            if (m_.isNew) probeNumbers(number, documentValue, documentNumber, numberTaken);
            checkFinancialDepartment(folder_, m_.financialDepartment);
            if (m_.isNew)
                documents::raiseTableCounter(folder_, tableName(ddf::PIRKSASK::table_), QStringLiteral("Moknr"), number);
            reverseStoredPaid(folder_, PaidSide::Payment, number);
            const std::optional<ddf::rows::mok1> stored = storedHeader(number);
            removeRows(folder_, ddf::mok1::table_, number);
            removeRows(folder_, ddf::mok2::table_, number);
            removeRows(folder_, ddf::mok3::table_, number);
            writeHeader(number, documentNumber, ck, stored);
            writeLines(number, rows, ck);
            writeOperation(number, documentNumber, accountLines, ck);
            keepLastNumber(documentValue);
            save.commit(beforeCommit);
        } catch (const PaidMeanwhileRefused &) {
            return SaveOutcome::Stopped;  // rolled back: nothing of it written
        }
        if (!numberTaken.isEmpty()) answers_.show(core::Ask::notice(4, numberTaken));
        core::noteTableWritten(tableName(ddf::mok1::table_));
        m_.number = number;
        m_.documentNumber = documentNumber;
        m_.documentNumberValue = documentValue;
        m_.confirmed = ck.confirmed;
        m_.posted = ck.posted;
        m_.confirmBox = ck.confirmed;
        m_.modified = false;
        m_.isNew = false;
        m_.copy = false;
        return SaveOutcome::Saved;
    }

private:
    // A new payment's number taken inside the save: a taken one moves on by
    // one up to nine times, else the highest + 1; the payment document number
    // moves on with it where it equals the taken payment's.
    void probeNumbers(qint64 &number, qint64 &documentValue, QString &documentNumber, QString &taken) {
        db::Table t(folder_, tableName(ddf::mok1::table_));
        t.open(db::OpenMode::ReadOnly);
        auto bump = [&]() {
            if (documentValue == -1) return;
            bool ok = false;
            const qint64 stored = t.field(ddf::mok1::Pnum).asString().trimmed().toLongLong(&ok);
            if (ok && stored == documentValue) ++documentValue;
        };
        if (!t.findKey({number})) return;
        taken = QString::number(number);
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
        if (documentValue != -1) documentNumber = QString::number(documentValue);
    }

    std::optional<ddf::rows::mok1> storedHeader(qint64 number) const {
        db::Table t(folder_, tableName(ddf::mok1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({number})) return std::nullopt;
        ddf::rows::mok1 h;
        h.read(t);
        return h;
    }

    // What refunds and advance covering used of an advance payment stays with
    // it: the stored header's used amounts and rate are kept.
    void writeHeader(qint64 number, const QString &documentNumber, const PaymentChecked &ck,
                     const std::optional<ddf::rows::mok1> &stored) {
        const double units = m_.units < 1 ? 1 : m_.units;
        ddf::rows::mok1 h;
        if (stored) {
            h.ASuma = stored->ASuma;
            h.AVsuma = stored->AVsuma;
            h.PerskaicKursas = stored->PerskaicKursas;
        }
        h.Mbud = m_.method();
        h.Mnum = int(number);
        h.Pnum = documentNumber;
        h.Tpoz = ck.confirmed ? QStringLiteral("T") : QString();
        h.Ipoz = m_.sentBox ? QStringLiteral("T") : QString();
        h.Avans = m_.advance ? 1 : m_.refund ? 2 : 0;
        h.Tpkodas = m_.client();
        h.MatAts = m_.employee();
        h.Tekstas = m_.comment;
        h.Sutartis = m_.contractText;
        h.TSask = m_.recipientAccount;
        const std::optional<int> department = wholeNumber(m_.financialDepartment);
        if (department) h.IsKur = *department;
        h.Tpav = m_.client() != 0 ? m_.clientName : m_.employeeName;
        h.Mdata = m_.paymentDate;
        h.Odata = m_.operationDate;
        h.Asask = m_.bankAccount;
        h.Suma = money(std::fabs(m_.baseAmount) > 0.009 ? m_.baseAmount : m_.amount * m_.rate / units);
        h.Isuma = money(m_.costs * m_.rate / units);
        h.Vkodas = m_.currency;
        h.Dvieta = core::session().userId;
        h.Kdata = db::dateToText(core::today());
        h.Vkursas = core::RoundToDecimals(12, m_.rate);
        h.Vkiekis = m_.units;
        h.VSuma = money(m_.amount);
        h.VIsuma = money(m_.costs);
        h.BuhPoz = ck.posted;
        db::Table t(folder_, tableName(ddf::mok1::table_));
        t.open();
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        h.write(t);
        row.post();
    }

    void writeLines(qint64 number, const QList<PaidRow> &rows, const PaymentChecked &ck) {
        LineCodeCheck codes(folder_);
        PaidDocument doc;
        doc.side = PaidSide::Payment;
        doc.number = number;
        doc.kind = m_.advance ? 1 : m_.refund ? 2 : 0;
        doc.client = m_.client();
        doc.currency = m_.currency;
        db::Table lines(folder_, tableName(ddf::mok2::table_));
        lines.open();
        const double units = m_.units < 1 ? 1 : m_.units;
        int ordinal = 0;
        for (const PaidRow &r : rows) {
            if (std::fabs(r.MokSuma) <= 0.001) continue;
            codes.check(r.Projekt, r.Objekt, r.Pkodas);
            const double a = r.MokSuma;
            double b = r.MokamaSumaLt;
            if (std::fabs(b) <= 0.009) b = m_.currency == 0 ? a : money(a * m_.rate / units);
            const double d = r.Vkodas != m_.currency ? r.MoksumDokVal : a;
            ++ordinal;
            PaidLine l;
            l.Mbud = m_.method();
            l.Mnum = int(number);
            l.Gkodas = m_.client();
            l.Pnum = QString::number(ordinal);
            l.TfaktNr = r.Tfaktnr;
            l.Mdata = m_.paymentDate;
            l.Bsask = r.Bsask;
            l.Istraipsnis = r.IStraipsnis;
            l.Projekt = r.Projekt;
            l.Objekt = r.Objekt;
            l.Suma = money(b);
            l.VSuma = money(a);
            l.SumDokVal = money(d);
            if (std::fabs(r.KursoPasikeit) > 0.009) {
                l.KursoSask = r.KursoSask;
                l.KursoPasikeit = money(r.KursoPasikeit);
            }
            if (r.byCode()) {
                l.FaktNr = ordinal;
            } else {
                l.Faktd = r.Data;
                l.FaktNr = r.Faktnr;
            }
            l.Mpoz = r.Poz;
            l.Pkodas = r.Pkodas;
            l.Avans = r.lineAvans(doc.kind);
            l.Tpoz = ck.confirmed ? QStringLiteral("T") : QString();
            {
                db::EditGuard row(lines, db::EditGuard::Start::Insert);
                l.write(lines);
                row.post();
            }
            if (ck.confirmed) {
                if (!acceptPaidMeanwhile(folder_, doc, l, r.MoksumaLt, answers_)) throw PaidMeanwhileRefused{};
                addPaidLine(folder_, doc, l);
            }
        }
    }

    void writeOperation(qint64 number, const QString &documentNumber, const QList<AccountRow> &accountLines,
                        const PaymentChecked &ck) {
        core::LedgerPosting posting(folder_);
        if (!ck.posted) posting.RemoveOperation(kPaymentOperation, int(number));
        if (!ck.confirmed) return;
        QList<core::OperationLine> operationLines;
        db::Table mok3(folder_, tableName(ddf::mok3::table_));
        mok3.open();
        for (const AccountRow &a : accountLines) {
            const double n = a.Dsuma - a.Ksuma;
            if (std::fabs(n) <= 0.001) continue;
            const int side = n > 0 ? 1 : 2;
            const double amount = money(std::fabs(n));
            if (ck.posted) operationLines << operationLineOf(a, side, amount, m_.operationDate);
            addStoredAccountLine(mok3, number, a, side, amount, DepartmentInKey::Last);
        }
        if (!ck.posted) return;
        QString comment = m_.client() != 0 ? QString::number(m_.client()) + QStringLiteral("  ") + m_.clientName
                                           : QString::number(m_.employee()) + QStringLiteral("  ") + m_.employeeName;
        if ((comment.size() < 40 || m_.comment.size() < 15) && !m_.comment.isEmpty())
            comment += QStringLiteral(" - ") + m_.comment;
        core::OperationHeader header;
        header.Dtip = kPaymentOperation;
        header.Dnum = int(number);
        header.Odata = m_.paymentDate;
        header.Rdata = m_.operationDate;
        header.Koment = comment.left(255);
        header.Dokumentas = documentNumber;
        posting.ReplaceOperation(header, operationLines, core::HeaderFields::Posting);
        if (!m_.financialDepartment.trimmed().isEmpty()) posting.FlagOperationHeader(kPaymentOperation, int(number));
    }

    // The method keeps the payment document number: a new payment's always,
    // an earlier one's only when higher.
    void keepLastNumber(qint64 documentValue) {
        db::Table t(folder_, tableName(ddf::mokejim::table_));
        t.open();
        if (!t.findKey({m_.method()})) return;
        if (!m_.isNew && t.field(ddf::mokejim::LastNum).asInteger() >= documentValue) return;
        if (documentValue == -1) return;
        core::holdSourceRecord(t);
        db::EditGuard row(t);
        t.field(ddf::mokejim::LastNum).setAsInteger(documentValue);
        row.post();
    }

    PaymentModel &m_;
    const core::Answers &answers_;
    QString folder_;
};

SaveOutcome SavePayment(PaymentModel &m, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    const double typed = m.amount;
    m.BuildAccountLines();
    if (!m.modified) return SaveOutcome::NothingToSave;
    PaymentSave save(m, answers);
    save.typedAmount = typed;
    PaymentChecked checked;
    const std::optional<core::Ask> stop =
        core::answerChecks([&](core::Checks &c) { save.check(c, checked); }, answers);
    if (stop) {
        if (stop->mark == kPaymentUnconfirm) m.confirmBox = false;
        // The window keeps what was typed.
        if (std::fabs(m.amount) <= 0.009) m.amount = typed;
        return SaveOutcome::Stopped;
    }
    return save.write(checked, beforeCommit);
}

void RepostStoredPayment(PaymentModel &model, qint64 payment) {
    if (!model.ShowPayment(payment)) return;
    // Without an operation date of its own it is posted on its payment date.
    if (model.operationDate.trimmed().isEmpty()) model.operationDate = model.paymentDate;
    model.BuildAccountLines();
    PaymentSave(model, core::Answers{}).repost();
}

namespace {
constexpr PaidDocumentTables kPaymentTables{ddf::mok1::table_, ddf::mok2::table_, ddf::mok3::table_};
}

void DeletePayment(const QString &dataFolder, qint64 payment, const std::function<void()> &beforeCommit) {
    deletePaidDocument(dataFolder, PaidSide::Payment, kPaymentTables, payment, beforeCommit);
}

bool PaymentModel::Uzrasyti(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    return saveShowingFailure(answers, [&] { return SavePayment(*this, answers, beforeCommit) != SaveOutcome::Stopped; });
}

bool PaymentModel::Pasalinti(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    if (isNew || !deleteEnabled()) return false;
    const std::optional<qint64> next =
        deleteAsked(answers, dataFolder_, PaidSide::Payment, kPaymentTables, number, beforeCommit);
    if (!next) return false;
    copy = false;
    if (*next != 0) ShowPayment(*next);
    else StartNewPayment(false);
    modified = false;
    return true;
}

}  // namespace payments

// The save and the delete of a receipt. The checks come first and write
// nothing; the write is one transaction: what the stored version paid is
// taken back, its rows replaced, the paid documents raised, the type-3
// operation replaced through the one posting path, the numbers and the
// method's counter advanced.
#include "payments/receipt_model.h"

#include "core/ledger/closing_date.h"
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

constexpr int kReceiptOperation = 3;
enum { kUnconfirm = 1 };


// The side and amount a line kept as debit and credit posts: both over
// 0.009, their difference on its side; else the debit over 0.009, else the credit.
std::pair<int, double> postedSide(double debit, double credit) {
    if (std::fabs(debit) > 0.009 && std::fabs(credit) > 0.009) {
        const double n = debit - credit;
        return {n > 0 ? 1 : 2, money(std::fabs(n))};
    }
    if (std::fabs(debit) > 0.009) return {1, money(debit)};
    return {2, money(credit)};
}

}  // namespace

// The user would not pay more than another station left open.
struct PaidMeanwhileRefused {};

// What the checks leave to the write.
struct ReceiptChecked {
    bool confirmed = false;
    bool posted = false;
};

class ReceiptSave {
public:
    ReceiptSave(ReceiptModel &m, const core::Answers &answers) : m_(m), answers_(answers), folder_(m.dataFolder()) {}

    void check(core::Checks &c, ReceiptChecked &out) {
        const core::CompanySettings &s = core::companySettings();
        out = ReceiptChecked();
        bool confirmed = m_.confirmBox;
        bool posted = false;
        checkPaidHeader(c, {m_.client(), m_.employee(), m_.methodText, m_.paymentDate, m_.operationDate, kUnconfirm},
                        confirmed);
        if (c.ended()) return;
        if (confirmed) {
            const QString journalFrom = settingsDate(folder_, ddf::PARDSASK::table_);
            if (journalFrom <= m_.operationDate) {
                if (const std::optional<core::Ask> closed = core::closedJournalRefusal(m_.operationDate, kUnconfirm)) {
                    c.refuse(*closed);
                    return;
                }
                posted = true;
            } else {
                c.confirm(core::Ask::question(8, QString(), kUnconfirm));
                if (c.ended()) return;
            }
        }
        if (m_.number <= 0) {
            c.refuse(core::Ask::refusal(3, QString(), kUnconfirm));
            return;
        }
        out.confirmed = confirmed;
        out.posted = posted;
    }

    SaveOutcome write(const ReceiptChecked &ck, const std::function<void()> &beforeCommit) {
        const char *documentsTable = m_.advance ? ddf::parduz1::table_ : ddf::pard1::table_;
        for (const char *table : {documentsTable, ddf::ipl1::table_, ddf::ipl2::table_, ddf::ipl3::table_}) {
            db::Table t(folder_, tableName(table));
            t.open(db::OpenMode::ReadOnly);
            if (core::WaitForTableUnlock(t)) return SaveOutcome::Stopped;
        }
        const QList<PaidRow> rows = m_.documents().rows();
        const QList<AccountRow> accountLines = m_.accounts().rows();
        QString documentNumber = m_.documentNumber;
        if (m_.isNew && documentTaken(documentNumber)) {
            answers_.show(core::Ask::notice(0, QString::fromUtf8(kPaymentDocumentNumberTaken)));
            documentNumber = freeReceiptDocumentNumber(folder_, m_.method(), m_.numberLength);
            m_.documentNumber = documentNumber;
        }
        qint64 number = m_.number;
        QString paidText;
        try {
            documents::DocumentSave save{QString()};
            checkFinancialDepartment(folder_, m_.financialDepartment);
            if (m_.isNew) {
                // Another station may have taken either number meanwhile.
                if (documentTaken(documentNumber))
                    documentNumber = freeReceiptDocumentNumber(folder_, m_.method(), m_.numberLength);
                number = takeDocumentNumber(folder_, NumberedKind::Receipt, number);
            }
            reverseStoredPaid(folder_, PaidSide::Receipt, number);
            const std::optional<ddf::rows::ipl1> stored = storedHeader(number);
            removeRows(folder_, ddf::ipl1::table_, number);
            removeRows(folder_, ddf::ipl2::table_, number);
            removeRows(folder_, ddf::ipl3::table_, number);
            writeHeader(number, documentNumber, ck, stored);
            paidText = writeLines(number, rows, ck);
            writeOperation(number, documentNumber, accountLines, ck);
            if (m_.isNew) advanceMethodCounter(documentNumber);
            save.commit(beforeCommit);
        } catch (const PaidMeanwhileRefused &) {
            return SaveOutcome::Stopped;  // rolled back: nothing of it written
        }
        core::noteTableWritten(tableName(ddf::ipl1::table_));
        m_.number = number;
        m_.documentNumber = documentNumber;
        m_.paidDocumentsText = paidText;
        m_.confirmed = ck.confirmed;
        m_.posted = ck.posted;
        m_.confirmBox = ck.confirmed;
        m_.modified = false;
        m_.isNew = false;
        m_.copy = false;
        return SaveOutcome::Saved;
    }

private:
    bool documentTaken(const QString &pnum) const {
        return !pnum.trimmed().isEmpty() && m_.numberLength > 0 &&
               receiptDocumentNumberTaken(folder_, m_.method(), pnum, -1);
    }

    std::optional<ddf::rows::ipl1> storedHeader(qint64 number) const {
        db::Table t(folder_, tableName(ddf::ipl1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({number})) return std::nullopt;
        ddf::rows::ipl1 h;
        h.read(t);
        return h;
    }

    // What advance covering and refunds used of an advance receipt stays
    // with it: the save keeps the stored header's used amounts and rate.
    void writeHeader(qint64 number, const QString &documentNumber, const ReceiptChecked &ck,
                     const std::optional<ddf::rows::ipl1> &stored) {
        const double units = m_.units < 1 ? 1 : m_.units;
        ddf::rows::ipl1 h;
        if (stored) {
            h.ASuma = stored->ASuma;
            h.AVsuma = stored->AVsuma;
            h.PerskaicKursas = stored->PerskaicKursas;
        }
        h.Mnum = int(number);
        h.Mbud = m_.method();
        h.Pnum = documentNumber;
        h.Tpoz = ck.confirmed ? QStringLiteral("T") : QString();
        h.Avans = m_.advance ? 1 : m_.refund ? 2 : 0;
        h.Tpkodas = m_.client();
        h.MatAts = m_.employee();
        h.Tekstas = m_.comment;
        h.Sutartis = m_.contractText;
        h.Tpav = m_.client() != 0 ? m_.clientName : m_.employeeName;
        h.Mdata = m_.paymentDate;
        h.Odata = m_.operationDate;
        h.Asask = m_.bankAccount;
        h.TSask = m_.senderAccount;
        h.Suma = money(std::fabs(m_.baseTotal) > 0.009 ? m_.baseTotal : m_.amount * m_.rate / units);
        h.Isuma = money(m_.costs * m_.rate / units);
        h.Vkodas = m_.currency;
        h.Dvieta = core::session().userId;
        h.Kdata = db::dateToText(core::today());
        h.VSuma = money(m_.amount);
        h.Vkursas = core::RoundToDecimals(12, m_.rate);
        h.Vkiekis = m_.units;
        h.VIsuma = money(m_.costs);
        h.BuhPoz = ck.posted;
        const std::optional<int> department = wholeNumber(m_.financialDepartment);
        if (department && *department != -9) h.IsKur = *department;
        db::Table t(folder_, tableName(ddf::ipl1::table_));
        t.open();
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        h.write(t);
        row.post();
    }

    QString writeLines(qint64 number, const QList<PaidRow> &rows, const ReceiptChecked &ck) {
        LineCodeCheck codes(folder_);
        PaidDocument doc;
        doc.side = PaidSide::Receipt;
        doc.number = number;
        doc.kind = m_.advance ? 1 : m_.refund ? 2 : 0;
        doc.client = m_.client();
        doc.currency = m_.currency;
        db::Table lines(folder_, tableName(ddf::ipl2::table_));
        lines.open();
        const double units = m_.units < 1 ? 1 : m_.units;
        QString text;
        int ordinal = 0;
        for (const PaidRow &r : rows) {
            if (std::fabs(r.MokSuma) <= 0.001) continue;
            codes.check(r.Projekt, r.Objekt, r.Pkodas);
            text += r.Data + QStringLiteral("  ") + r.Tfaktnr + QStringLiteral(" - ") +
                    QString::number(money(r.MokSuma), 'f', 2) + QStringLiteral(" ");
            double base = r.MokamaSumaLt;
            if (std::fabs(base) < 0.009) base = m_.currency == 0 ? r.MokSuma : money(r.MokSuma * m_.rate / units);
            const double inDocument = r.Vkodas != m_.currency ? r.MoksumDokVal : r.MokSuma;
            PaidLine l;
            l.Mnum = int(number);
            l.Mbud = m_.method();
            l.Pnum = QString::number(ordinal);
            ++ordinal;
            l.Gkodas = m_.client();
            l.TfaktNr = r.Tfaktnr;
            l.Mdata = m_.paymentDate;
            l.Faktd = r.Data;
            l.Bsask = r.Bsask;
            l.Istraipsnis = r.IStraipsnis;
            l.Projekt = r.Projekt;
            l.Objekt = r.Objekt;
            l.Mpoz = r.Poz;
            l.FaktNr = r.byCode() ? ordinal : r.Faktnr;
            l.Rpoz = r.Pkodas;
            l.Pkodas = r.Pkodas;
            l.Avans = r.lineAvans(doc.kind);
            l.Tpoz = ck.confirmed ? QStringLiteral("T") : QString();
            l.Suma = money(base);
            l.VSuma = money(r.MokSuma);
            l.SumDokVal = money(inDocument);
            if (std::fabs(r.KursoPasikeit) > 0.009) {
                l.KursoSask = r.KursoSask;
                l.KursoPasikeit = money(r.KursoPasikeit);
            }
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
        return text;
    }

    void writeOperation(qint64 number, const QString &documentNumber, const QList<AccountRow> &accountLines,
                        const ReceiptChecked &ck) {
        core::LedgerPosting posting(folder_);
        if (!ck.confirmed || !ck.posted) {
            // An operation left from an earlier posting would no longer match it.
            posting.RemoveOperation(kReceiptOperation, int(number));
        }
        if (!ck.confirmed) return;
        core::OperationHeader header;
        QList<core::OperationLine> operationLines;
        if (ck.posted) {
            QString comment = m_.client() != 0 ? QString::number(m_.client()) + QStringLiteral("  ") + m_.clientName
                                               : QString::number(m_.employee()) + QStringLiteral("  ") + m_.employeeName;
            comment = comment.left(255);
            if ((comment.size() < 40 || m_.comment.size() < 15) && !m_.comment.isEmpty())
                comment = (comment + QStringLiteral(" - ") + m_.comment).left(255);
            header.Dtip = kReceiptOperation;
            header.Dnum = int(number);
            header.Odata = m_.paymentDate;
            header.Rdata = m_.operationDate;
            header.Koment = comment;
            header.Dokumentas = documentNumber;
        }
        if (accountLines.isEmpty() && m_.bankAccount.trimmed().isEmpty() && ck.posted) {
            // An empty receipt posts its two zero lines, as it always has.
            core::OperationLine money;
            money.Bsask = m_.moneyAccount;
            money.Sapoz = 2;
            money.Rdata = m_.paymentDate;
            core::OperationLine other;
            other.Tekstas = m_.moneyAccount;
            other.Sapoz = 3;
            other.Rdata = m_.paymentDate;
            operationLines << money << other;
        } else {
            db::Table ipl3(folder_, tableName(ddf::ipl3::table_));
            ipl3.open();
            for (const AccountRow &a : accountLines) {
                const auto [side, amount] = postedSide(a.Dsuma, a.Ksuma);
                if (ck.posted) operationLines << operationLineOf(a, side, amount, m_.operationDate);
                addStoredAccountLine(ipl3, number, a, side, amount, DepartmentInKey::First);
            }
        }
        if (!ck.posted) return;
        posting.ReplaceOperation(header, operationLines, core::HeaderFields::Posting);
        if (!m_.financialDepartment.trimmed().isEmpty()) posting.FlagOperationHeader(kReceiptOperation, int(number));
    }

    // The method's last receipt number follows the one this receipt took.
    void advanceMethodCounter(const QString &documentNumber) {
        db::Table t(folder_, tableName(ddf::mokejim::table_));
        t.open();
        if (!t.findKey({m_.method()})) return;
        const QString last = t.field(ddf::mokejim::IplNumeris).asString().trimmed();
        if (last.isEmpty()) return;
        qint64 next = last.toLongLong() + 1;
        const int width = m_.numberLength > 0 ? m_.numberLength : 7;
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

    ReceiptModel &m_;
    const core::Answers &answers_;
    QString folder_;
};

SaveOutcome SaveReceipt(ReceiptModel &m, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    m.BuildAccountLines();
    if (!m.modified) return SaveOutcome::NothingToSave;
    ReceiptSave save(m, answers);
    ReceiptChecked checked;
    const std::optional<core::Ask> stop =
        core::answerChecks([&](core::Checks &c) { save.check(c, checked); }, answers);
    if (stop) {
        if (stop->mark == kUnconfirm) m.confirmBox = false;
        return SaveOutcome::Stopped;
    }
    return save.write(checked, beforeCommit);
}

namespace {
constexpr PaidDocumentTables kReceiptTables{ddf::ipl1::table_, ddf::ipl2::table_, ddf::ipl3::table_};
}

void DeleteReceipt(const QString &dataFolder, qint64 receipt, const std::function<void()> &beforeCommit) {
    deletePaidDocument(dataFolder, PaidSide::Receipt, kReceiptTables, receipt, beforeCommit);
}

bool ReceiptModel::Uzrasyti(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    return saveShowingFailure(answers, [&] { return SaveReceipt(*this, answers, beforeCommit) != SaveOutcome::Stopped; });
}

bool ReceiptModel::Pasalinti(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    if (isNew || !deleteEnabled()) return false;
    const std::optional<qint64> next =
        deleteAsked(answers, dataFolder_, PaidSide::Receipt, kReceiptTables, number, beforeCommit);
    if (!next) return false;
    copy = false;
    if (*next != 0) ShowReceipt(*next);
    else StartNewReceipt(false);
    modified = false;
    return true;
}

}  // namespace payments

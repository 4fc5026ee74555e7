/*
 * Saves a money document in two stages: checks and questions while nothing is written yet, then
 * one transaction that replaces the stored document. run() rebuilds the account lines, has check()
 * fill a MoneyChecked, asks about what the lines spend, and passes the result and the answers to
 * write(). write() takes back what the stored version paid, removes its rows and inserts header,
 * paid lines and operation anew. The model gets its new number and state only after the commit, so
 * a stopped write leaves those fields as they were.
 */
#include "payments/money_document_save.h"

#include "core/clock.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/document_save.h"
#include "documents/spending.h"
#include "documents/stored_codes.h"
#include "payments/money_side.h"
#include "payments/payment_internal.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"

#include <cmath>

namespace payments {

using namespace detail;

namespace {

// Marks the refusals and the question after which run() also unticks the confirm box.
enum { kUnconfirm = 1 };

// The user would not pay more than another station left open.
struct PaidMeanwhileRefused {};

}  // namespace

MoneyDocumentSave::MoneyDocumentSave(MoneyDocumentModel &m, const core::Answers &answers)
    : m_(m), answers_(answers), folder_(m.dataFolder()) {}

MoneyDocumentSave::~MoneyDocumentSave() = default;

SaveOutcome MoneyDocumentSave::run(const std::function<void()> &beforeCommit) {
    m_.refusedCode = documents::CodePlace();
    typedAmount_ = m_.amount;
    m_.BuildAccountLines();
    // This exit comes after the rebuild, so an unmodified document still gets fresh account lines
    // and an emptied refusedCode.
    if (!m_.modified) return SaveOutcome::NothingToSave;
    MoneyChecked checked;
    const std::optional<core::Ask> stop = core::answerChecks([&](core::Checks &c) { check(c, checked); }, answers_);
    if (stop) {
        if (stop->mark == kUnconfirm) m_.confirmBox = false;
        checksStopped();
        return SaveOutcome::Stopped;
    }
    // What the lines spend is asked about before the write, from the same
    // walk the write makes again: no question waits while the write holds
    // the data folder.
    documents::SpendingAnswers spending(answers_);
    if (checked.confirmed) {
        const QList<std::pair<documents::Spending, double>> spent = [&] {
            PaidAmounts paid(folder_);
            // What this document's stored version already paid counts as open again. With a debt
            // of 100 and a stored payment of 60, a resave at 70 is to be measured against 100, not
            // the remaining 40. A new document has nothing to give back.
            const QHash<QString, double> givenBack =
                m_.isNew ? QHash<QString, double>() : storedPaidByDocument(paid, folder_, m_.side().paid, m_.number);
            const QList<SpendingLine> lines = spendingLines(m_.number, m_.documents().rows(), checked);
            return spentDocuments(paid, paidDocument(m_.number), lines, givenBack);
        }();
        // The same spending object goes on to write(), which puts its own findings to it. A
        // refusal here leaves the confirm box ticked.
        for (const auto &[s, left] : spent)
            if (!spending.accept(s, left)) return SaveOutcome::Stopped;
    }
    return write(checked, spending, beforeCommit);
}

void MoneyDocumentSave::check(core::Checks &c, MoneyChecked &out) {
    const MoneySide &side = m_.side();
    // Starts from an empty result, so a repeated run into the same object does not pile up codes.
    out = MoneyChecked();
    documents::StoredCodes &codes = out.codes;
    // An empty client or employee is not looked up here; only a typed code can be refused as
    // unknown.
    if (!m_.clientText.trimmed().isEmpty())
        codes.addTyped(documents::CodeKind::Client, m_.clientText, {tableName(ddf::mok1::Tpkodas)});
    if (!m_.employeeText.trimmed().isEmpty())
        codes.addTyped(documents::CodeKind::Employee, m_.employeeText, {tableName(ddf::mok1::MatAts)});
    if (documents::refuseUnknownCode(c, codes.firstUnknown(folder_), &m_.refusedCode)) return;
    // A working copy, so the outcome of the header check can differ from the box the user ticked;
    // the journal test below chooses between the two.
    bool confirmed = m_.confirmBox;
    checkPaidHeader(c, {m_.client(), m_.employee(), m_.methodText, m_.paymentDate, m_.operationDate, side.dateMark},
                    confirmed);
    if (c.ended()) return;
    sideChecks(c);
    if (c.ended()) return;
    bool posted = false;
    if (side.journalCheckedForTickedBox ? m_.confirmBox : confirmed) {
        // The settings date is where posting begins, that day included: from then on the document
        // is posted unless its journal is closed. For an earlier operation date a confirmed
        // document goes on unposted, and only after question 8.
        if (settingsDate(folder_, side.journalSettings) <= m_.operationDate) {
            if (const std::optional<core::Ask> closed = core::closedJournalRefusal(m_.operationDate, kUnconfirm)) {
                c.refuse(*closed);
                return;
            }
            posted = true;
        } else if (confirmed) {
            c.confirm(core::Ask::question(8, QString(), kUnconfirm));
            if (c.ended()) return;
        }
    }
    if (m_.number <= 0) {
        c.refuse(core::Ask::refusal(3, QString(), kUnconfirm));
        return;
    }
    out.confirmed = confirmed;
    // The journal test may have run for a ticked box while confirmed is false. Joining the two
    // keeps the rule that a posted document is also confirmed.
    out.posted = confirmed && posted;
}

SaveOutcome MoneyDocumentSave::write(const MoneyChecked &ck, documents::SpendingAnswers &spending,
                                     const std::function<void()> &beforeCommit) {
    const MoneySide &side = m_.side();
    // The lock waits come before the transaction begins, so a station waiting here holds no write
    // of its own.
    for (const char *table : lockedTables()) {
        db::Table t(folder_, tableName(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t)) return SaveOutcome::Stopped;
    }
    const QList<PaidRow> rows = m_.documents().rows();
    const QList<AccountRow> accountLines = m_.accounts().rows();
    // Numbers are worked on in local copies. If the write stops or throws, the model still has its
    // old ones.
    QString documentNumber = m_.documentNumber;
    beforeTransaction(documentNumber);
    qint64 number = m_.number;
    try {
        documents::DocumentSave save{QString()};
        // The codes passed check() outside the transaction, and another station may have deleted
        // one since, so they are looked up again here.
        if (const std::optional<documents::UnknownCode> gone = ck.codes.firstGoneInWrite(folder_)) {
            // Rolled back before the message, so the data folder is not held while the user reads
            // it.
            save.rollback();
            answers_.show(gone->message);
            m_.refusedCode = gone->place;
            checksStopped();
            return SaveOutcome::Stopped;
        }
        checkFinancialDepartment(folder_, m_.financialDepartment);
        // May replace the number, so everything below uses the local one and not m_.number.
        if (m_.isNew) takeNumbers(number, documentNumber);
        // The reversal and the header read need the stored rows, so both must stay ahead of the
        // removals.
        reverseStoredPaid(folder_, side.paid, number);
        const std::optional<ddf::rows::mok1> stored = storedHeader(number);
        removeRows(folder_, side.tables.header, number);
        removeRows(folder_, side.tables.lines, number);
        removeRows(folder_, side.tables.operation, number);
        writeHeader(number, documentNumber, ck, stored);
        if (ck.confirmed) {
            // Read again where no other station writes: a change since the
            // question asks again, a credit spent meanwhile is refused.
            PaidAmounts paid(folder_);
            // Unlike in run(), no given back amounts are passed: reverseStoredPaid has already
            // undone them, and writeLines has not yet added the new ones.
            for (const auto &[s, left] : spentDocuments(paid, paidDocument(number), spendingLines(number, rows, ck)))
                if (!spending.accept(s, left)) throw PaidMeanwhileRefused{};
        }
        writeLines(number, rows, ck);
        writeOperation(number, documentNumber, accountLines, ck);
        keepMethodCounter(documentNumber);
        save.commit(beforeCommit);
    } catch (const PaidMeanwhileRefused &) {
        return SaveOutcome::Stopped;  // rolled back: nothing of it written
    }
    committed();
    core::noteTableWritten(tableName(side.tables.header));
    m_.number = number;
    m_.documentNumber = documentNumber;
    m_.confirmed = ck.confirmed;
    m_.posted = ck.posted;
    // The box follows the checked result, which may differ from what was ticked.
    m_.confirmBox = ck.confirmed;
    m_.modified = false;
    m_.isNew = false;
    m_.copy = false;
    return SaveOutcome::Saved;
}

std::optional<ddf::rows::mok1> MoneyDocumentSave::storedHeader(qint64 number) const {
    db::Table t(folder_, tableName(m_.side().tables.header));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({number})) return std::nullopt;
    ddf::rows::mok1 h;
    h.read(t);
    return h;
}

// What advance covering and refunds used of an advance document stays with
// it: the save keeps the stored header's used amounts and rate.
void MoneyDocumentSave::writeHeader(qint64 number, const QString &documentNumber, const MoneyChecked &ck,
                                    const std::optional<ddf::rows::mok1> &stored) {
    const double units = m_.units < 1 ? 1 : m_.units;
    const double base = baseSum();
    ddf::rows::mok1 h;
    if (stored) {
        h.ASuma = stored->ASuma;
        h.AVsuma = stored->AVsuma;
        h.PerskaicKursas = stored->PerskaicKursas;
    }
    h.Mnum = int(number);
    h.Mbud = m_.method();
    h.Pnum = documentNumber;
    h.Tpoz = ck.confirmed ? QStringLiteral("T") : QString();
    // 1 is an advance, 2 a refund, 0 neither; the advance wins if both are set. paidDocument and
    // paidLineOf use the same coding.
    h.Avans = m_.advance ? 1 : m_.refund ? 2 : 0;
    h.Tpkodas = m_.client();
    h.MatAts = m_.employee();
    h.Tekstas = m_.comment;
    h.Sutartis = m_.contractText;
    h.Tpav = m_.client() != 0 ? m_.clientName : m_.employeeName;
    h.Mdata = m_.paymentDate;
    h.Odata = m_.operationDate;
    h.Asask = m_.bankAccount;
    // The base sum is used when it exceeds 0.009 either way. Otherwise the amount is converted:
    // 200 at a rate of 3.5 for 10 units gives 70.
    h.Suma = money(std::fabs(base) > 0.009 ? base : m_.amount * m_.rate / units);
    h.Isuma = money(m_.costs * m_.rate / units);
    h.Vkodas = m_.currency;
    h.Dvieta = core::session().userId;
    h.Kdata = db::dateToText(core::today());
    h.VSuma = money(m_.amount);
    h.Vkursas = core::RoundToDecimals(12, m_.rate);
    h.Vkiekis = m_.units;
    h.VIsuma = money(m_.costs);
    h.BuhPoz = ck.posted;
    writeSideHeader(h);
    db::Table t(folder_, tableName(m_.side().tables.header));
    t.open();
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    h.write(t);
    row.post();
}

PaidDocument MoneyDocumentSave::paidDocument(qint64 number) const {
    PaidDocument doc;
    doc.side = m_.side().paid;
    doc.number = number;
    doc.kind = m_.advance ? 1 : m_.refund ? 2 : 0;
    doc.client = m_.client();
    doc.currency = m_.currency;
    return doc;
}

// Only builds the line. The spending question and the write both use it, so they work from the
// same figures.
PaidLine MoneyDocumentSave::paidLineOf(qint64 number, const PaidRow &r, int ordinal, const MoneyChecked &ck) const {
    const MoneySide &side = m_.side();
    const double units = m_.units < 1 ? 1 : m_.units;
    double base = r.MokamaSumaLt;
    // The sides differ just at the limit: a base of exactly 0.009 counts as none on one and as an
    // amount on the other.
    const bool noBase = side.baseUpToCentIsNone ? std::fabs(base) <= 0.009 : std::fabs(base) < 0.009;
    if (noBase) base = m_.currency == 0 ? r.MokSuma : money(r.MokSuma * m_.rate / units);
    const double inDocument = r.Vkodas != m_.currency ? r.MoksumDokVal : r.MokSuma;
    PaidLine l;
    l.Mnum = int(number);
    l.Mbud = m_.method();
    l.Pnum = QString::number(ordinal + side.firstLineNumber);
    l.Gkodas = m_.client();
    l.TfaktNr = r.Tfaktnr;
    l.Mdata = m_.paymentDate;
    if (side.codeLinesDated || !r.byCode()) l.Faktd = r.Data;
    l.Bsask = r.Bsask;
    l.Istraipsnis = r.IStraipsnis;
    l.Projekt = r.Projekt;
    l.Objekt = r.Objekt;
    l.Mpoz = r.Poz;
    // A row by code has no document number to refer to, so it gets its place among the stored
    // lines, from 1.
    l.FaktNr = r.byCode() ? ordinal + 1 : r.Faktnr;
    if (side.departmentInRpoz) l.Rpoz = r.Pkodas;
    l.Pkodas = r.Pkodas;
    l.Avans = r.lineAvans(m_.advance ? 1 : m_.refund ? 2 : 0);
    l.Tpoz = ck.confirmed ? QStringLiteral("T") : QString();
    l.Suma = money(base);
    l.VSuma = money(r.MokSuma);
    l.SumDokVal = money(inDocument);
    if (std::fabs(r.KursoPasikeit) > 0.009) {
        l.KursoSask = r.KursoSask;
        l.KursoPasikeit = money(r.KursoPasikeit);
    }
    return l;
}

QList<SpendingLine> MoneyDocumentSave::spendingLines(qint64 number, const QList<PaidRow> &rows,
                                                     const MoneyChecked &ck) const {
    QList<SpendingLine> out;
    int ordinal = 0;
    for (const PaidRow &r : rows) {
        // Same limit as in writeLines, so the ordinals agree. Amounts 10, 0 and 5 get ordinals 0,
        // 1 and 1: the empty row is listed but uses up no number.
        const bool stored = std::fabs(r.MokSuma) > 0.001;
        // Every row of a document counts for what it had when listed.
        out << SpendingLine{paidLineOf(number, r, ordinal, ck), r.MoksumaLt, stored && ck.confirmed};
        if (stored) ++ordinal;
    }
    return out;
}

void MoneyDocumentSave::writeLines(qint64 number, const QList<PaidRow> &rows, const MoneyChecked &ck) {
    LineCodeCheck codes(folder_);
    PaidAmounts paid(folder_);
    const PaidDocument doc = paidDocument(number);
    db::Table lines(folder_, tableName(m_.side().tables.lines));
    lines.open();
    int ordinal = 0;
    for (const PaidRow &r : rows) {
        if (std::fabs(r.MokSuma) <= 0.001) continue;
        codes.check(r.Projekt, r.Objekt, r.Pkodas);
        const PaidLine l = paidLineOf(number, r, ordinal++, ck);
        {
            db::EditGuard row(lines, db::EditGuard::Start::Insert);
            l.write(lines);
            row.post();
        }
        lineSaved(r);
        // Lines of an unconfirmed document are stored but do not count as paid.
        if (ck.confirmed) addPaidLine(paid, doc, l);
    }
}

// A document whose operation is in the ledger and that is not posted now
// loses it: it would no longer match.
void MoneyDocumentSave::writeOperation(qint64 number, const QString &documentNumber,
                                       const QList<AccountRow> &accountLines, const MoneyChecked &ck) {
    const MoneySide &side = m_.side();
    core::LedgerPosting posting(folder_);
    if (!ck.posted) posting.RemoveOperation(side.operation, int(number));
    // Without confirmation no account lines are stored; write() has already removed the earlier
    // ones.
    if (!ck.confirmed) return;
    QList<core::OperationLine> operationLines;
    // When the side supplies its own operation lines, this whole loop is skipped, including the
    // storing of account lines.
    if (!ownOperationLines(accountLines, ck, operationLines)) {
        db::Table stored(folder_, tableName(side.tables.operation));
        stored.open();
        for (const AccountRow &a : accountLines) {
            const std::optional<std::pair<int, double>> line = postedSide(a);
            if (!line) continue;
            // A confirmed but unposted document keeps its account lines in its own table, and
            // nothing is gathered for the ledger.
            if (ck.posted) operationLines << operationLineOf(a, line->first, line->second, m_.operationDate);
            addStoredAccountLine(stored, number, a, line->first, line->second, side.departmentInKey);
        }
    }
    if (!ck.posted) return;
    QString comment = m_.client() != 0 ? QString::number(m_.client()) + QStringLiteral("  ") + m_.clientName
                                       : QString::number(m_.employee()) + QStringLiteral("  ") + m_.employeeName;
    // The document's comment is left out only when it is empty, or when the name part has 40
    // characters or more and the comment 15 or more.
    if ((comment.size() < 40 || m_.comment.size() < 15) && !m_.comment.isEmpty())
        comment += QStringLiteral(" - ") + m_.comment;
    core::OperationHeader header;
    header.Dtip = side.operation;
    header.Dnum = int(number);
    // The ledger header's Odata takes the payment date and Rdata the operation date, while in the
    // document header Odata is the operation date.
    header.Odata = m_.paymentDate;
    header.Rdata = m_.operationDate;
    header.Koment = comment.left(255);
    header.Dokumentas = documentNumber;
    posting.ReplaceOperation(header, operationLines, core::HeaderFields::Posting);
    if (!m_.financialDepartment.trimmed().isEmpty()) posting.FlagOperationHeader(side.operation, int(number));
}

}  // namespace payments

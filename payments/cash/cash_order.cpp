/*
 * Keeps one cash order as editable fields and moves it between the window and its table. Nforma()
 * or ShowOrder() fills the fields, the exit handlers check one field at a time and set modified,
 * and Uzrasyti() hands the model to a helper that checks first and then writes inside one
 * transaction. A ticked box makes that save also confirm the order with the mark T and a ledger
 * operation; from then on saving and deleting are refused here. The last class keeps a table of
 * numbered texts.
 */
#include "payments/cash/cash_order.h"

#include "core/ledger/closing_date.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "ddf/rows/KASA.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "documents/stored_codes.h"
#include "payments/payment_errors.h"
#include "payments/payment_internal.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <cmath>

namespace payments {

using namespace detail;

namespace {

// Marks of the refusals the window acts on.
enum { kFocusAccount = 1 };

documents::NumberSeries cashSeries(const QString &folder) {
    return {folder, tableName(ddf::KASA::table_), QString(), {}, QString::fromLatin1(ddf::KASA::NR)};
}

QString cashAccount() { return core::companySettings().purchaseAccount(6).trimmed(); }

// The stored order's Tpoz read inside the write; empty when the row is gone.
QString storedMark(const QString &folder, qint64 nr, bool *found) {
    // found tells a missing row from a row with a blank mark; both return empty text. The pointer
    // must not be null.
    db::Table t(folder, tableName(ddf::KASA::table_));
    t.open(db::OpenMode::ReadOnly);
    *found = t.findKey({nr});
    return *found ? t.field(ddf::KASA::Tpoz).asString().trimmed() : QString();
}

// Saves one order in two steps on the same object: check() collects the codes that write() looks
// up again, so check() has to run first.
class CashOrderSave {
public:
    explicit CashOrderSave(CashOrderModel &m) : m_(m), folder_(m.dataFolder()) {}

    void check(core::Checks &c) {
        {
            // The correspondent account, by the one rule of the stored codes.
            codes_ = documents::StoredCodes();
            codes_.addAccount(m_.account, {tableName(ddf::KASA::KSASK)}, kFocusAccount);
            if (documents::refuseUnknownCode(c, codes_.firstUnknown(folder_), nullptr)) return;
        }
        // The journal and the cash account matter only when the box is ticked, since an
        // unconfirmed order posts nothing.
        if (const std::optional<core::Ask> closed = m_.box ? core::closedJournalRefusal(m_.date) : std::nullopt) {
            c.refuse(*closed);
            return;
        }
        if (m_.box && cashAccount().isEmpty()) c.refuse(core::Ask::refusal(0, QString::fromUtf8(kNoCashAccountText)));
    }

    // The row and its operation in one transaction that also takes the
    // number. False: a code the checks passed is gone, nothing written.
    bool write(const core::Answers &answers, const std::function<void()> &beforeCommit) {
        qint64 nr = m_.number;
        QString taken;
        {
            documents::DocumentSave save{QString()};
            if (const std::optional<documents::UnknownCode> gone = codes_.firstGoneInWrite(folder_)) {
                // Rolled back before the message, so the transaction is not held open while the
                // user reads it.
                save.rollback();
                answers.show(gone->message);
                m_.accountRefused = gone->message.mark == kFocusAccount;
                return false;
            }
            const documents::NumberSeries series = cashSeries(folder_);
            if (m_.isNew) {
                // The typed number is tested again here because another user may have used it
                // since it was entered. A taken number is replaced by the next one, and the old
                // text is kept for the notice after the commit.
                if (nr > 0 && documents::numberTaken(series, nr)) taken = m_.numberText.trimmed();
                if (nr <= 0 || !taken.isEmpty()) nr = documents::takeNextNumber(series);
            } else {
                bool found = false;
                // The mark is read from the table, not the model: the order may have been
                // confirmed elsewhere since it was shown.
                if (storedMark(folder_, nr, &found) == QLatin1String("T"))
                    throw EKlaidaKodas(QString::fromUtf8(kCashOrderConfirmedText));
            }
            // Row and posting share the transaction, so a confirmed row is not stored without its
            // operation.
            writeRow(nr);
            if (m_.box) post(nr);
            save.commit(beforeCommit);
        }
        if (!taken.isEmpty()) answers.show(core::Ask::notice(4, taken));
        core::noteTableWritten(tableName(ddf::KASA::table_));
        // The model changes after the commit, so an exception leaves number, isNew and modified as
        // they were for another try.
        m_.number = nr;
        m_.numberText = QString::number(nr);
        m_.isNew = false;
        m_.modified = false;
        if (m_.box) {
            m_.confirmed = true;
            m_.editable = false;
        }
        return true;
    }

private:
    void writeRow(qint64 nr) {
        db::Table t(folder_, tableName(ddf::KASA::table_));
        t.open();
        const bool found = t.findKey({nr});
        if (found) core::holdSourceRecord(t);
        ddf::rows::KASA row;
        // Reading the stored row first keeps the columns that are not set below.
        if (found) row.read(t);
        row.NR = int(nr);
        row.TIPAS = kCashOrderKind;
        row.DATA = m_.date;
        row.KSASK = m_.account.trimmed();
        // The mark is set here but not cleared; an existing order with T does not get this far, as
        // write() throws.
        if (m_.box) row.Tpoz = QStringLiteral("T");
        row.SUMA = money(m_.amount);
        // Text that is no number is stored as 0, which ShowOrder() turns back into an empty field.
        row.Tpkodas = wholeNumber(m_.employeeText).value_or(0);
        row.KAM = m_.recipient;
        row.PAGR = m_.basis;
        row.PRIED = m_.annex;
        row.PAGAL = m_.identity;
        row.Kdata = db::dateToText(core::today());
        db::EditGuard edit(t, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
        row.write(t);
        edit.post();
    }

    // Operation 7: the cash account credited, the correspondent account
    // debited, both lines with the number as their text.
    void post(qint64 nr) {
        const QString text = QString::number(nr);
        documents::PostingBuilder b(kCashOrderOperation, int(nr));
        b.setHeader(m_.date, m_.date, m_.recipient + QStringLiteral("  ") + m_.basis, text);
        documents::PostingLine credit;
        credit.account = cashAccount();
        credit.side = documents::Side::Credit;
        credit.amount = money(m_.amount);
        credit.text = text;
        credit.date = m_.date;
        b.add(credit);
        // Copied from the credit, so amount, date and text match and the operation balances; the
        // account and side are replaced.
        documents::PostingLine debit = credit;
        debit.account = m_.account.trimmed();
        debit.side = documents::Side::Debit;
        b.add(debit);
        core::LedgerPosting posting(folder_);
        b.post(posting);
    }

    CashOrderModel &m_;
    QString folder_;
    documents::StoredCodes codes_;  // the checks', looked up again inside the write
};

}  // namespace

CashOrderModel::CashOrderModel(const QString &dataFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder) {
    date = db::dateToText(core::today());
}

QString CashOrderModel::dateText() const {
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy.MM.dd"));
    return d.isValid() ? core::DateToLithuanianText(d) : QString();
}

QString CashOrderModel::amountText() const {
    return core::PadNumberLeft(QString::number(money(amount), 'f', 2), 10);
}

// A proposal that reserves nothing: two windows can show the same number, and the save settles it.
qint64 CashOrderModel::nextNumber() const { return documents::lastNumber(cashSeries(dataFolder_)) + 1; }

void CashOrderModel::clearEdits() {
    account.clear();
    employeeText.clear();
    recipient.clear();
    basis.clear();
    annex.clear();
    identity.clear();
    amount = 0;
    date = db::dateToText(core::today());
}

// A copy keeps the shown fields but takes a new number and an open state. modified is cleared, so
// leaving the new order untouched asks no question.
void CashOrderModel::Nforma(bool copy) {
    number = nextNumber();
    numberText = QString::number(number);
    isNew = true;
    if (!copy) clearEdits();
    // A copy starts unconfirmed, whatever the shown order was.
    box = false;
    confirmed = false;
    editable = true;
    modified = false;
}

bool CashOrderModel::ShowOrder(qint64 nr) {
    isNew = false;
    db::Table t(dataFolder_, tableName(ddf::KASA::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({nr})) return false;
    ddf::rows::KASA row;
    row.read(t);
    number = row.NR;
    numberText = QString::number(number);
    date = row.DATA;
    account = row.KSASK;
    amount = row.SUMA;
    employeeText = row.Tpkodas != 0 ? QString::number(row.Tpkodas) : QString();
    recipient = row.KAM;
    basis = row.PAGR;
    annex = row.PRIED;
    identity = row.PAGAL;
    confirmed = row.Tpoz.trimmed() == QLatin1String("T");
    box = confirmed;
    modified = false;
    editable = !confirmed;
    if (editable) touched = true;
    return true;
}

// Returns the state the box must show, which can differ from the one asked for.
bool CashOrderModel::CheckBox1Click(bool checked) {
    // A confirmed order is released only by deleting its operation.
    if (confirmed) {
        box = true;
        editable = false;
        return box;
    }
    // Less than 0.005 would round to 0.00, so such an order cannot be confirmed.
    if (checked && std::fabs(amount) < 0.005) {
        core::ShowErrorByCode(0, QStringLiteral("Nenurodyta orderio suma: patvirtinti galima tik orderį su suma."));
        box = false;
        return box;
    }
    // Both branches lock the fields on a tick. The first one also sets touched, and that lets the
    // block below mark the order modified; an untick on an untouched order leaves modified alone.
    if (checked && armed != 1) {
        editable = false;
        touched = true;
    } else {
        editable = !checked;
    }
    box = checked;
    if (touched) {
        armed = 1;
        modified = true;
    }
    return box;
}

bool CashOrderModel::Edit1Exit(const QString &text) {
    numberText = text.trimmed();
    // A stored order keeps its number; typed text is tested for a new one only.
    if (!isNew) return true;
    bool ok = false;
    const qint64 nr = numberText.toLongLong(&ok);
    if (!ok || nr <= 0) {
        core::ShowErrorByCode(3, text);
        return false;
    }
    // An early answer for the user; write() repeats the test inside the transaction.
    if (documents::numberTaken(cashSeries(dataFolder_), nr)) {
        core::ShowErrorByCode(4, numberText);
        return false;
    }
    number = nr;
    modified = true;
    return true;
}

bool CashOrderModel::Edit4Exit(const QString &text) {
    const QString t = text.trimmed();
    double v = 0;
    // Blank text counts as 0. A comma serves as the decimal point, so 12,5 gives 12.5, while
    // 1.234,5 becomes 1.234.5 and is refused.
    bool ok = t.isEmpty();
    if (!ok) v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) {
        core::ShowErrorByCode(5, text);
        return false;
    }
    amount = money(v);
    modified = true;
    return true;
}

bool CashOrderModel::Edit5Exit(const QString &text) {
    employeeText = text.trimmed();
    modified = true;
    const std::optional<int> code = wholeNumber(employeeText);
    // An unknown or non-numeric code is no error: the text stays and the other fields are left
    // alone.
    if (!code) return true;
    core::ReferenceLookups refs(dataFolder_);
    const auto e = refs.findEmployee(*code);
    refs.CloseLookupTables();
    if (!e) return true;
    // The fields after Kodas: Pava, Pareig, Pasas, PasasIsduotas, AKodas, Bsask, Asask, Bankas.
    recipient = (*e)[1] + QStringLiteral("  ") + (*e)[0];
    identity = (*e)[2] + QStringLiteral("  ") + (*e)[3] + QStringLiteral("   ") + (*e)[4];
    // An account already entered is kept. Otherwise the employee's own is used, then the company's
    // purchaseAccount(11).
    if (account.trimmed().isEmpty())
        account = (*e)[5].trimmed().isEmpty() ? core::companySettings().purchaseAccount(11).trimmed() : (*e)[5].trimmed();
    return true;
}

bool CashOrderModel::Edit10Exit(const QString &text) {
    const std::optional<QString> d = core::ExpandTypedDate(text);
    if (!d) {
        core::ShowErrorByCode(18, text);
        return false;
    }
    date = *d;
    modified = true;
    return true;
}

void CashOrderModel::dateBack() {
    date = db::dateToText(QDate::fromString(date, QStringLiteral("yyyy.MM.dd")).addDays(-1));
    modified = true;
}

void CashOrderModel::dateForward() {
    date = db::dateToText(QDate::fromString(date, QStringLiteral("yyyy.MM.dd")).addDays(1));
    modified = true;
}

// True means the caller may leave the order: nothing changed, the user chose No, or Yes and the
// save succeeded. Any other answer or a failed save holds it.
bool CashOrderModel::AskSaveChanges(const core::Answers &answers) {
    if (!modified) return true;
    switch (answers.answer(core::Ask::question(2))) {
    case core::Answer::Yes: return Uzrasyti(answers);
    case core::Answer::No: return true;
    default: return false;
    }
}

bool CashOrderModel::Uzrasyti(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    CashOrderSave save(*this);
    // Questions are answered here, before write() opens its transaction.
    const std::optional<core::Ask> stop = core::answerChecks([&](core::Checks &c) { save.check(c); }, answers);
    accountRefused = stop && stop->mark == kFocusAccount;
    if (stop) return false;
    // These two kinds of failure are shown and become false; other exceptions pass to the caller.
    try {
        return save.write(answers, beforeCommit);
    } catch (const EKlaidaKodas &e) {
        showSaveFailure(answers, e, 40);
    } catch (const db::DbError &e) {
        showSaveFailure(answers, e, 40);
    }
    return false;
}

bool CashOrderModel::Pasalinti(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    if (!deleteEnabled()) return false;
    if (answers.answer(core::Ask::question(3)) != core::Answer::Yes) return false;
    try {
        documents::DocumentSave save{QString()};
        // The mark is read again inside the transaction, so an order confirmed elsewhere is not
        // deleted. A row that is already gone counts as deleted.
        bool found = false;
        if (storedMark(dataFolder_, number, &found) == QLatin1String("T"))
            throw EKlaidaKodas(QString::fromUtf8(kCashOrderConfirmedText));
        if (found) removeRows(dataFolder_, ddf::KASA::table_, number);
        save.commit(beforeCommit);
    } catch (const EKlaidaKodas &e) {
        showSaveFailure(answers, e, 0);
        return false;
    } catch (const db::DbError &e) {
        showSaveFailure(answers, e, 0);
        return false;
    }
    core::noteTableWritten(tableName(ddf::KASA::table_));
    modified = false;
    return true;
}

bool CashOrderModel::move(const core::Answers &answers, int step) {
    // Unsaved edits are settled first, because ShowOrder() overwrites them.
    if (!AskSaveChanges(answers)) return false;
    const qint64 target =
        movedDocument(dataFolder_, ddf::KASA::table_, listOrder, number, step, QString::fromLatin1(ddf::KASA::NR));
    // 0 means there is no order to move to, and the shown one stays.
    if (target == 0) return false;
    return ShowOrder(target);
}

bool CashOrderModel::Ankstesnis(const core::Answers &answers) { return move(answers, -1); }
bool CashOrderModel::Kitas(const core::Answers &answers) { return move(answers, 1); }

// ---------------------------------------------------------------- texts

OrderTexts::OrderTexts(const QString &dataFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder) {}

// Proposes one above the last code; add() still tests it.
int OrderTexts::nextCode() const {
    return int(documents::lastNumber({dataFolder_, tableName(ddf::ordteks::table_), QString(), {},
                                      QString::fromLatin1(ddf::ordteks::Kodas)})) +
           1;
}

bool OrderTexts::codeTaken(int code) const {
    db::Table t(dataFolder_, tableName(ddf::ordteks::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({code});
}

bool OrderTexts::add(int code, const QString &text) {
    db::Transaction tx;
    db::Table t(dataFolder_, tableName(ddf::ordteks::table_));
    t.open();
    // Tested inside the transaction as well, since an earlier codeTaken() may be out of date by
    // now. Returning here leaves it uncommitted.
    if (t.findKey({code})) return false;
    {
        // The guard's block ends before the commit, so no row edit is open then.
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        t.field(ddf::ordteks::Kodas).setAsInteger(code);
        t.field(ddf::ordteks::Tekstas).setAsString(text);
        row.post();
    }
    tx.commit();
    core::noteTableWritten(tableName(ddf::ordteks::table_));
    return true;
}

}  // namespace payments

/*
 * Saves and deletes a return: the two frames here fix the order of steps, and a ReturnSaveSide
 * supplies the data and hooks in which the sides differ. A save goes from checkReturn, which reads
 * the buffers into a ReturnChecked, through the wait for locked tables into a transaction, where
 * the codes and a new number are tested before that same ReturnChecked reaches the side's write
 * hook. Written tables are noted and the return's states changed only after the commit. The
 * helpers at the end open tables but start no transaction, so they belong inside a hook that runs
 * within one.
 */
#include "documents/returns/return_save.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/lookups/payment_term_types.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/returns/open_return.h"
#include "documents/save_abort.h"
#include "documents/stored_codes.h"
#include "platform/db/table.h"

#include <QSet>

#include <tuple>

namespace documents {

namespace {

// For table and field names; message text with Lithuanian letters goes through fromUtf8 or
// QStringLiteral, since Latin-1 would garble it.
QString L1(const char *s) { return QString::fromLatin1(s); }

// A return is stored under a term every reader takes as a return.
constexpr char kNoReturnTerm[] = "Mokėjimo terminų žodyne nėra grąžinimo termino (tipas „G“), o kodas „G“ "
                                 "skirtas kitam terminui. Įveskite grąžinimo terminą ir išsaugokite dar kartą.";

// Leaves at the first refusal or declined question, so `out` may be half filled then;
// SaveReturnFrame uses it only when the checks ran to their end. Resetting it first keeps an
// earlier run's rows and codes from mixing in.
void checkReturn(OpenReturn &m, const ReturnSaveSide &side, core::Checks &c, ReturnChecked &out) {
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = m.dataFolder();
    out = ReturnChecked();
    if (side.partner == 0) {
        c.refuse(core::Ask::refusal(0, side.noPartner));
        return;
    }
    StoredCodes &codes = out.codes;
    codes.add(CodeKind::Client, side.partner, {QStringLiteral("TpKodas")});
    if (m.department != 0) codes.add(CodeKind::Department, m.department, {QStringLiteral("PKodas")});
    if (refuseUnknownCode(c, codes.firstUnknown(folder), &m.refusedCode)) return;
    // Both limits belong to the window: a date equal to TIK_DATA_E1 or TIK_DATA_E2 raises no
    // question. A date outside it can still be saved if the user agrees.
    if (cs.dateWindow && (m.date < cs.TIK_DATA_E1 || m.date > cs.TIK_DATA_E2)) {
        c.confirm(core::Ask::question(1, m.date));
        if (c.ended()) return;
    }
    out.confirm = m.confirmed;
    if (out.confirm) {
        // The dates compare as text, so this relies on a form whose text order is date order. A
        // confirmed return dated on the journal's first day is posted unless closedJournalRefusal
        // stops it; one dated a day earlier can be saved confirmed after question 8, with `post`
        // left false.
        if (side.journalStart() <= m.date) {
            if (const std::optional<core::Ask> closed = core::closedJournalRefusal(m.date)) {
                c.refuse(*closed);
                return;
            }
            out.post = true;
        } else {
            c.confirm(core::Ask::question(8));
            if (c.ended()) return;
        }
    }
    if (out.confirm) {
        const int at = m.accountField(QStringLiteral("Saskaita"));
        db::Table sask(folder, L1(ddf::SASK::table_));
        sask.open(db::OpenMode::ReadOnly);
        QSet<QString> seen;
        for (const QVariantList &a : m.accountRows()) {
            const QString account = a.value(at).toString().trimmed();
            if (seen.contains(account)) continue;
            // An account can enter `seen` before its lookup because a miss ends the checks at
            // once; a repeated account has therefore already passed.
            seen.insert(account);
            if (account.isEmpty() || !sask.findKey({account})) {
                c.refuse(core::Ask::refusal(8, account));
                return;
            }
        }
    }
    // The indexes in `kept` point into this list and CheckedRows::take resolves them by position,
    // so it must not be sorted or filtered afterwards.
    out.rows = m.lineRows();
    const QList<QVariantList> &rows = out.rows;
    const int goods = m.lineField(QStringLiteral("Kodas")), invoice = m.lineField(QStringLiteral("Faktnr"));
    if (side.vatCodesChecked) {
        const int vat = m.lineField(QStringLiteral("Pvm"));
        db::Table codes(folder, L1(ddf::pvm::table_));
        codes.open(db::OpenMode::ReadOnly);
        // Each VAT code looked up once, however many rows carry it.
        QSet<int> known;
        for (const QVariantList &l : rows) {
            const int code = l.value(vat).toInt();
            if (l.value(goods).toInt() == 0 || code == 0 || known.contains(code)) continue;
            if (!codes.findKey({code})) {
                c.refuse(core::Ask::refusal(7, QString::number(code)));
                return;
            }
            known.insert(code);
        }
    }
    if (side.invoiceHeaders) {
        // The invoices the rows return from: stored, confirmed, of the
        // partner (both invoice headers name these fields alike).
        db::Table invoices(folder, L1(side.invoiceHeaders));
        invoices.open(db::OpenMode::ReadOnly);
        QSet<int> seen;
        for (const QVariantList &l : rows) {
            const int number = l.value(invoice).toInt();
            // Rows without goods are passed over, but a goods row with no invoice number is not:
            // its number reads as 0 and is looked up like the others.
            if (l.value(goods).toInt() == 0 || seen.contains(number)) continue;
            seen.insert(number);
            // findKey has to come first, as the tests after it read the record it found. A source
            // of type "G" is refused, so a return cannot itself be returned from.
            if (!invoices.findKey({number}) || !core::sourceMarkIs(invoices, ddf::pard1::TPoz, "T") ||
                core::sourceMarkIs(invoices, ddf::pard1::Tipas, "G") ||
                invoices.field(L1(ddf::pard1::TpKodas)).asInteger() != side.partner) {
                c.refuse(core::Ask::refusal(0, QStringLiteral("Faktūros Nr. ") + QString::number(number) +
                                                   QStringLiteral(" nėra arba ji nepatvirtinta.")));
                return;
            }
        }
    }
    if (!m.isNew && side.storedRefusal) {
        if (const std::optional<core::Ask> refused = side.storedRefusal()) {
            c.refuse(*refused);
            return;
        }
    }
    const int returned = m.lineField(QStringLiteral("GrazKiekis"));
    for (int i = 0; i < rows.size(); ++i) {
        // Quantities of 2, 0 and 1 give `kept` = 0, 2 and set linesDropped. Exactly 0.000001 is
        // kept, while a negative quantity falls under the limit and is dropped. With
        // keepZeroQuantities set, the quantity is not looked at.
        if (!side.keepZeroQuantities && rows.at(i).value(returned).toDouble() < 0.000001) {
            out.linesDropped = true;
            continue;
        }
        out.kept << i;
    }
    // Runs last, so the side's questions see the finished `kept` list.
    if (side.rowQuestions) side.rowQuestions(c, out);
}

void noteWritten(const ReturnSaveSide &side) {
    for (const char *table : side.writtenTables) core::noteTableWritten(L1(table));
}

}  // namespace

// Project, object and item stay null, so WriteAccountRows leaves those fields out for this table.
const AccountRowTable kPurchaseAccountRows{ddf::pirkim3::table_, ddf::pirkim3::Faktnr, ddf::pirkim3::Faktd};

// Compares field by field, account first, so rows come out grouped by account and then by side.
// QMap treats two keys as one when neither is less; a field added to the key must join both ties,
// or sums that differ only in it would merge.
bool ReturnAccountKey::operator<(const ReturnAccountKey &o) const {
    return std::tie(account, side, department, project, object, item) <
           std::tie(o.account, o.side, o.department, o.project, o.object, o.item);
}

ReturnSaved SaveReturnFrame(OpenReturn &m, const ReturnSaveSide &side, const core::Answers &answers,
                            const std::function<void()> &beforeCommit) {
    m.refusedCode = CodePlace();
    if (!m.modified) return ReturnSaved::NothingToSave;
    const QString folder = m.dataFolder();
    if (m.isNew) {
        // CheckReturnNumber takes no answers of its own, so the caller's are lent to the return
        // for this call. They are put back before `ok` is tested, which covers the stopped path
        // too.
        const core::Answers saved = m.answers;
        m.answers = answers;
        const bool ok = m.CheckReturnNumber();
        m.answers = saved;
        if (!ok) return ReturnSaved::Stopped;
    }
    ReturnChecked ck;
    if (core::answerChecks([&](core::Checks &c) { checkReturn(m, side, c, ck); }, answers))
        return ReturnSaved::Stopped;
    bool termAdded = false;
    // Waiting happens before DocumentSave exists, so the transaction is not held open while
    // another station keeps a table.
    for (const char *table : side.lockedTables) {
        db::Table t(folder, L1(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t)) return ReturnSaved::Stopped;
    }
    {
        DocumentSave save(m.pdbPath());
        // The checks ran before the transaction, and a partner or department may have been removed
        // since then.
        if (const std::optional<UnknownCode> gone = ck.codes.firstGoneInWrite(folder)) {
            save.rollback();
            answers.show(gone->message);
            m.refusedCode = gone->place;
            return ReturnSaved::Stopped;
        }
        const NumberSeries returns{folder, L1(m.headerTable_), QString(), {}, L1(m.numberField_)};
        if (m.isNew && numberTaken(returns, m.number)) {
            save.rollback();
            answers.show(core::Ask::refusal(4, QString::number(m.number)));
            // With 57 as the last stored number, 58 is put in the window. The save still stops
            // here, so the user sees the new number before saving again.
            m.number = int(lastNumber(returns)) + 1;
            m.numberText = QString::number(m.number);
            return ReturnSaved::Stopped;
        }
        const std::optional<core::ReturnTerm> term = core::ReturnTermForSave(folder);
        if (!term) {
            save.rollback();
            answers.show(core::Ask::refusal(0, QString::fromUtf8(kNoReturnTerm)));
            return ReturnSaved::Stopped;
        }
        termAdded = term->added;
        // Must be set before the write hook, because WriteReturnHeader takes the term from the
        // return. A term added here is noted as written only after the commit.
        m.returnTerm = term->code;
        side.write(save, ck);
        save.commit(beforeCommit);
    }
    noteWritten(side);
    if (termAdded) core::noteTableWritten(L1(ddf::Mter::table_));
    // The hook still finds isNew and storedConfirmed as they were before the save; the lines below
    // overwrite them.
    side.saved(ck);
    m.isNew = false;
    m.storedConfirmed = m.confirmed = ck.confirm;
    m.posted = ck.confirm && ck.post;
    m.modified = m.changed = false;
    m.caption = m.title_;
    return ReturnSaved::Saved;
}

bool DeleteReturnFrame(OpenReturn &m, const ReturnSaveSide &side, const core::Answers &answers,
                       const std::function<void()> &beforeCommit) {
    // A new return has no stored record to remove, so no question is asked.
    if (m.isNew) return false;
    const std::optional<core::Ask> stop = core::answerChecks(
        [&](core::Checks &c) {
            if (side.storedRefusal) {
                if (const std::optional<core::Ask> refused = side.storedRefusal()) {
                    c.refuse(*refused);
                    return;
                }
            }
            c.confirm(core::Ask::question(3));
        },
        answers);
    if (stop) return false;
    {
        DocumentSave save(m.pdbPath());
        side.remove();
        // Never a success while the return stays.
        db::Table h(m.dataFolder(), L1(m.headerTable_));
        h.open(db::OpenMode::ReadOnly);
        // Thrown before commit is reached and not caught here: the caller has to handle it, as
        // SaveOrShowWhy does by showing the text.
        if (h.findKey({m.number})) throw SaveAbort(QStringLiteral("Dokumento nepavyko pašalinti."));
        h.close();
        save.commit(beforeCommit);
    }
    noteWritten(side);
    m.NewReturn();
    // Set after NewReturn so that these values stand whatever it leaves in the flags.
    m.isNew = true;
    m.modified = m.changed = false;
    return true;
}

// Only sets fields: the caller puts the record into insert state beforehand and posts it
// afterwards.
void WriteReturnHeader(db::Table &h, const OpenReturn &m, int partner, const QString &partnerName, double packaging,
                       bool confirm, bool post) {
    // Both returns' header tables name these fields alike.
    using namespace ddf::pard1;
    h.field(FaktNr).setAsInteger(m.number);
    h.field(FaktD).setAsString(m.date);
    h.field(TpKodas).setAsInteger(partner);
    h.field(TPav).setAsString(partnerName);
    h.field(PKodas).setAsInteger(m.department);
    h.field(Tekstas).setAsString(m.comment);
    h.field(MTerm).setAsString(m.returnTerm);
    h.field(BSask).setAsString(m.debtAccount);
    h.field(Sutartis).setAsInteger(m.contract);
    h.field(DVieta).setAsInteger(core::session().userId);
    h.field(KData).setAsDate(core::today());
    h.field(VKodas).setAsInteger(m.currency);
    // An unset rate or unit count is stored as 1, so rate 0 with 0 units becomes 1 for 1 unit.
    h.field(Vkursas).setAsFloat(m.rate == 0 ? 1 : m.rate);
    h.field(Vkiekis).setAsInteger(m.units == 0 ? 1 : m.units);
    h.field(TarosSuma).setAsFloat(round2(packaging));
    // An unconfirmed return leaves TPoz untouched rather than clearing it, which is why the record
    // must be new.
    if (confirm) h.field(TPoz).setAsString(QStringLiteral("T"));
    h.field(Tipas).setAsString(QStringLiteral("G"));
    h.field(BuhPoz).setAsBoolean(post);
}

QString ReturnGoodsText(int goods) { return QStringLiteral("Prekė: ") + QString::number(goods); }

std::optional<int> ConfirmedReturnField(const QString &folder, const char *table, int number, const char *field) {
    db::Table h(folder, L1(table));
    h.open(db::OpenMode::ReadOnly);
    // Both returns' header tables name these fields alike.
    if (!h.findKey({number}) || !core::sourceMarkIs(h, ddf::pard1::TPoz, "T") ||
        !core::sourceMarkIs(h, ddf::pard1::Tipas, "G"))
        return std::nullopt;
    return int(h.field(L1(field)).asInteger());
}

void RemoveStoredRows(const QString &folder, const char *table, int number) {
    db::Table t(folder, L1(table));
    t.open();
    // The range runs from the number to itself, so it takes in the rows whose key starts with that
    // number.
    t.setRange({number}, {number});
    core::removeRangeAtOnce(t, [](db::Table &row) { core::holdSourceRecord(row); });
}

void RemoveStoredRecord(const QString &folder, const char *table, int number) {
    db::Table t(folder, L1(table));
    t.open();
    // A missing record is passed over silently; DeleteReturnFrame looks for the header itself
    // afterwards.
    if (t.findKey({number})) {
        core::holdSourceRecord(t);
        t.remove();
    }
}

void WriteAccountRows(const QString &folder, const AccountRowTable &f, int number, const QString &date,
                      const ReturnAccountSums &sums, const std::function<void(db::Table &)> &more) {
    // Every account-row table names these fields alike.
    using namespace ddf::pirkim3;
    db::Table t(folder, L1(f.table));
    t.open();
    for (auto it = sums.constBegin(); it != sums.constEnd(); ++it) {
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        t.field(f.number).setAsInteger(number);
        t.field(Bsask).setAsString(it.key().account);
        t.field(Sapoz).setAsInteger(it.key().side);
        t.field(Pkodas).setAsInteger(it.key().department);
        if (f.project) t.field(f.project).setAsInteger(it.key().project);
        if (f.object) t.field(f.object).setAsInteger(it.key().object);
        if (f.item) t.field(f.item).setAsString(it.key().item);
        t.field(f.date).setAsString(date);
        // Rounding comes after summing: two amounts of 0.004 under one key are written as 0.01,
        // where rounding each first would give 0.
        t.field(Suma).setAsFloat(round2(it.value()));
        // Called last before the post, so it can fill the remaining fields or replace those set
        // above.
        if (more) more(t);
        row.post();
    }
}

}  // namespace documents

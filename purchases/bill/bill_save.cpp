/*
 * Writes a purchase bill and its account lines into the book, or removes them, and keeps the
 * bill's ledger operation of type 4 in step. A save first runs checks that only read and ask; what
 * they looked at travels in BsChecked to the write. The write is one transaction that undoes the
 * stored bill, removes its rows and inserts them again from the model, so an edit and a new bill
 * share one path. The model takes over the final number and the posted state only after the
 * commit. A delete uses the same undo and remove steps and then shows a neighbouring bill.
 */
#include "purchases/bill/bill_save.h"

#include "core/ledger/closing_date.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "documents/stored_codes.h"
#include "platform/db/table.h"
#include "purchases/bill/bill_model.h"
#include "purchases/invoice/purchase_lookups.h"
#include "purchases/invoice/purchase_settings.h"
#include "purchases/invoice/stored_invoice.h"

#include <QMap>

#include <cmath>
#include <tuple>

namespace purchases {

namespace {

QString bsL(const char *s) { return QString::fromLatin1(s); }
double bsMoney(double v) { return documents::round2(v); }

// The mark put on a question or refusal whose stop must also clear the confirmation: SaveBillBody
// compares it with the mark of the stop and then sets confirmed to false.
enum BsMark { kBsUnconfirm = 1 };

// A stored return bill ("G" term, confirmed) settled the first other bill of
// its supplier's number by its total: taken back.
void bsTakeBackSettlement(const QString &folder, int number) {
    db::Table b(folder, bsL(ddf::pirknyg1::table_));
    b.open();
    // Only a stored bill with the T mark has settled anything. The row is read from the book, so
    // this has to run before bsRemoveBill deletes it.
    if (!b.findKey({number}) || !core::sourceMarkIs(b, ddf::pirknyg1::TPoz, "T")) return;
    if (TermTypeOf(folder, b.field(bsL(ddf::pirknyg1::MTerm)).asString()) != QLatin1String("G")) return;
    // Both sums are read now because the findKey below moves this same table to the matching bill.
    // They equal what the save added there, since it stores one total in Suma and Vsuma and adds
    // that total to both paid sums.
    const double sum = b.field(bsL(ddf::pirknyg1::Suma)).asFloat();
    const double currencySum = b.field(bsL(ddf::pirknyg1::Vsuma)).asFloat();
    const int matching = ReturnedBookRow(folder, int(b.field(bsL(ddf::pirknyg1::TpKodas)).asInteger()),
                                         b.field(bsL(ddf::pirknyg1::TFaktNr)).asString(), number);
    if (matching != 0 && b.findKey({matching}))
        core::takeOffPaid(b, {ddf::pirknyg1::ASuma, ddf::pirknyg1::Vapsuma, ddf::pirknyg1::APoz}, sum, currencySum);
}

void bsRemoveBill(const QString &folder, int number) {
    db::Table lines(folder, bsL(ddf::pirknyg2::table_));
    lines.open();
    // The range from the number to itself limits the removal to this bill's rows. A number the
    // book doesn't hold removes nothing, so the save may call this for a new bill too.
    lines.setRange({number}, {number});
    core::removeSourceRange(lines);
    db::Table b(folder, bsL(ddf::pirknyg1::table_));
    b.open();
    if (b.findKey({number})) {
        core::holdSourceRecord(b);
        b.remove();
    }
}

// What the checks hand to the write. The lines are a copy, so the rows written later are the ones
// whose codes were checked.
struct BsChecked {
    documents::StoredCodes codes;  // looked up again inside the write
    QList<BillLine> lines;
    bool confirm = false;
    // Set only for a confirmed bill whose operation date is on or after the posting start and
    // whose ledger period is open.
    bool post = false;
};

void bsCheck(PurchaseBillModel &m, core::Checks &c, BsChecked &out) {
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = m.dataFolder();
    DbPurchaseLookups &lk = m.lookups();
    // Started empty, so that running the checks again with the same object doesn't gather the
    // codes and lines twice.
    out = BsChecked();
    if (cs.dateWindow) {
        const QString &from = cs.TIK_DATA_E1, &to = cs.TIK_DATA_E2;
        // The dates are compared as text, which is right only while all four have the same
        // year-first form. Both limits belong to the allowed window.
        if (m.date < from || m.date > to || m.operationDate < from || m.operationDate > to) {
            c.confirm(core::Ask::question(1, m.date + QStringLiteral(" ; ") + m.operationDate, kBsUnconfirm));
            if (c.ended()) return;
        }
    }
    out.confirm = m.confirmed;
    if (out.confirm) {
        const PurchaseSettingsRow s = ReadPurchaseSettings(folder);
        // An operation dated on the day in Fdata is already posted, and an empty Fdata sorts
        // before any date. An earlier operation isn't refused: after question 8 the bill can be
        // saved as confirmed but without a ledger operation, and the closed period isn't looked
        // at.
        if (s.Fdata.trimmed() <= m.operationDate) {
            if (const std::optional<core::Ask> closed = core::closedJournalRefusal(m.operationDate, kBsUnconfirm)) {
                c.refuse(*closed);
                return;
            }
            out.post = true;
        } else {
            c.confirm(core::Ask::question(8, QString(), kBsUnconfirm));
            if (c.ended()) return;
        }
    }
    // The codes as the window's fields hold them, each looked up once: the
    // supplier and department, then each line's accounts, project, object
    // and department in the order the lines go.
    documents::StoredCodes &codes = out.codes;
    // A line of -1 means that the code stands in the header; otherwise it is the Nr of the buffer
    // line, which lets the caller find the field.
    const auto place = [](const char *field, int line = -1) { return documents::CodePlace{bsL(field), line}; };
    if (m.supplier != 0)
        codes.add(documents::CodeKind::Client, m.supplier, place(ddf::pirknyg1::TpKodas), QString(), kBsUnconfirm);
    if (m.department != 0)
        codes.add(documents::CodeKind::Department, m.department, place(ddf::pirknyg1::PKodas), QString(), kBsUnconfirm);
    for (const BillLine &l : m.lines()) {
        // The line's account is handed over even when it is empty, while the other codes of a line
        // are left out when they are empty or zero.
        codes.addAccount(l.Saskaita, place("Saskaita", l.Nr), kBsUnconfirm);
        if (!l.Istraipsnis.trimmed().isEmpty()) codes.addAccount(l.Istraipsnis, place("Istraipsnis", l.Nr), kBsUnconfirm);
        if (l.Projekt != 0) codes.add(documents::CodeKind::Project, l.Projekt, place("Projekt", l.Nr), QString(), kBsUnconfirm);
        if (l.Objekt != 0) codes.add(documents::CodeKind::Object, l.Objekt, place("Objekt", l.Nr), QString(), kBsUnconfirm);
        if (l.Padal != 0) codes.add(documents::CodeKind::Department, l.Padal, place("Padal", l.Nr), QString(), kBsUnconfirm);
        out.lines << l;
    }
    if (documents::refuseUnknownCode(c, codes.firstUnknown(folder), &m.refusedCode)) return;
    // These are the accounts the write can fall back on without asking again: 1 or 5 for the
    // credit side, 6 for the K term and 2 for VAT without an account slot. A new fallback in
    // bsCreditAccount or in the posting needs its check here.
    QStringList needed{cs.purchaseAccount(1).trimmed(), cs.purchaseAccount(2).trimmed()};
    if (m.prepaid) needed << cs.purchaseAccount(5).trimmed();
    if (m.termType == QLatin1String("K")) needed << cs.purchaseAccount(6).trimmed();
    for (const QString &a : needed)
        if (!lk.accountExists(a)) {
            c.refuse(core::Ask::refusal(9, QStringLiteral("pirkimų"), kBsUnconfirm));
            return;
        }
}

// The account the bill's lines are booked against.
QString bsCreditAccount(PurchaseBillModel &m) {
    const core::CompanySettings &cs = core::companySettings();
    DbPurchaseLookups &lk = m.lookups();
    // The K term takes its account straight from the company settings. Otherwise the term's own
    // account comes first, then the supplier's, with a different field for a prepaid bill, and
    // last the company's account 5 or 1.
    QString account;
    if (m.termType == QLatin1String("K")) {
        account = cs.purchaseAccount(6).trimmed();
    } else {
        account = m.termAccount;
        if (account.isEmpty())
            if (const auto c = lk.client(m.supplier)) account = (m.prepaid ? c->Ksask4 : c->Ksask2).trimmed();
        // An expense item of the session replaces whatever was found so far, the term's account
        // included. The text "0" counts as no item.
        const QString item = core::session().expenseItem.trimmed();
        if (!item.isEmpty() && item != QLatin1String("0")) account = item;
        // An account missing from the chart is cleared, so the next line fills in the company's
        // account, which bsCheck has already found to exist.
        if (!lk.accountExists(account)) account.clear();
        if (account.isEmpty()) account = (m.prepaid ? cs.purchaseAccount(5) : cs.purchaseAccount(1)).trimmed();
    }
    return account;
}

}  // namespace

SaveOutcome SaveBillBody(PurchaseBillModel &m, const core::Answers &answers,
                         const std::function<void()> &beforeCommit) {
    m.refusedCode = documents::CodePlace();
    if (m.lineCount() == 0) return SaveOutcome::NothingToSave;
    const QString folder = m.dataFolder();
    // Lines of no amount go from the buffer first.
    QList<BillLine> kept;
    for (const BillLine &l : m.lines())
        if (std::fabs(l.Suma) > 0.0000001) kept << l;
    if (kept.size() != m.lineCount()) m.setLines(kept);
    // Has to follow the dropping of lines: the net, the VAT and the VAT slots written below are
    // read from m.totals and must belong to the lines that remain.
    m.RecalcTotals();
    BsChecked ck;
    const std::optional<core::Ask> stop =
        core::answerChecks([&](core::Checks &c) { bsCheck(m, c, ck); }, answers);
    if (stop) {
        if (stop->mark == kBsUnconfirm) m.confirmed = false;
        return SaveOutcome::Stopped;
    }
    // Tested after the checks, so a refusal or question still appears for a bill that has no
    // changes to write.
    if (!m.changed) return SaveOutcome::NothingToSave;
    if (m.supplierNumber.trimmed().isEmpty()) m.supplierNumber = QString::number(m.number);
    for (const char *table : {ddf::pirknyg1::table_, ddf::pirknyg2::table_}) {
        // Both book tables are waited for before the transaction begins, so a lock that doesn't
        // clear ends the save with nothing written. The read-only open serves just this test.
        db::Table t(folder, bsL(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t)) return SaveOutcome::Stopped;
    }
    const core::CompanySettings &cs = core::companySettings();
    // The total is rounded once and then used for the bill's sums, its own paid sum and the
    // settlement of a returned bill, so these agree to the cent. A net of 100.00 with VAT of 21.00
    // gives 121.00.
    const double net = m.totals.net, vat = m.totals.vat, total = bsMoney(net + vat);
    int number = m.number;
    {
        documents::DocumentSave save(m.pdbPath());
        // A code may have been deleted by another user between the checks and this point, so the
        // same codes are looked up again inside the transaction. The rollback comes before the
        // message, so nothing stays held while the user reads it.
        if (const std::optional<documents::UnknownCode> gone = ck.codes.firstGoneInWrite(folder)) {
            save.rollback();
            answers.show(gone->message);
            m.refusedCode = gone->place;
            if (gone->message.mark == kBsUnconfirm) m.confirmed = false;
            return SaveOutcome::Stopped;
        }
        if (m.isNew) {
            const documents::NumberSeries book{folder, bsL(ddf::pirknyg1::table_), QString(), {}, bsL(ddf::pirknyg1::FaktNr)};
            // A new bill whose number is in use isn't refused: the user is told and the bill gets
            // the number after the last. If 15 is taken and the last is 20, it is saved as 21, and
            // the table counter is raised to 21 in the same transaction.
            if (documents::numberTaken(book, number)) {
                answers.show(core::Ask::refusal(4, QString::number(number)));
                number = int(documents::lastNumber(book)) + 1;
            }
            documents::raiseTableCounter(folder, bsL(ddf::PIRKSASK::table_), bsL(ddf::PIRKSASK::Knygnr), number);
        }
        bool storedPosted = false;
        {
            db::Table b(folder, bsL(ddf::pirknyg1::table_));
            b.open(db::OpenMode::ReadOnly);
            // Read before the row is removed below. It tells whether the ledger holds an operation
            // that must go if the bill is no longer posted.
            storedPosted = !m.isNew && b.findKey({number}) && b.field(bsL(ddf::pirknyg1::BuhPoz)).asBoolean();
        }
        // The settlement is taken back first because it depends on the stored row, which the next
        // step deletes. A bill that is still a return is settled again further down with its new
        // total.
        if (!m.isNew) bsTakeBackSettlement(folder, number);
        bsRemoveBill(folder, number);

        const QString credit = bsCreditAccount(m);
        const bool returnTerm = m.termType == QLatin1String("G");
        // A confirmed return, K-term or prepaid bill is stored as paid by its own total; for other
        // bills the paid sum and its mark are left unset.
        const bool settled = ck.confirm && (returnTerm || m.termType == QLatin1String("K") || m.prepaid);
        const bool post = ck.confirm && ck.post;
        {
            db::Table b(folder, bsL(ddf::pirknyg1::table_));
            b.open();
            db::EditGuard row(b, db::EditGuard::Start::Insert);
            using namespace ddf::pirknyg1;
            b.field(FaktNr).setAsInteger(number);
            b.field(FaktD).setAsString(m.date);
            b.field(OData).setAsString(m.operationDate);
            b.field(TpKodas).setAsInteger(m.supplier);
            b.field(BSask).setAsString(credit);
            b.field(MTerm).setAsString(m.term);
            b.field(TFaktNr).setAsString(m.supplierNumber);
            b.field(TPav).setAsString(m.supplierName);
            b.field(PKodas).setAsInteger(m.department);
            b.field(Suma).setAsFloat(total);
            b.field(Vsuma).setAsFloat(total);
            b.field(DVieta).setAsInteger(core::session().userId);
            // The bill is kept in the base currency: rate 1, one unit, currency code 0 and the
            // same total in Suma and Vsuma.
            b.field(Vkursas).setAsFloat(1.0);
            b.field(Vkiekis).setAsInteger(1);
            b.field(VKodas).setAsInteger(0);
            b.field(KData).setAsDate(core::today());
            if (settled) {
                b.field(ASuma).setAsFloat(total);
                b.field(APoz).setAsString(QStringLiteral("A"));
            }
            b.field(PVMSu).setAsFloat(bsMoney(vat));
            b.field(RPoz).setAsInteger(core::session().expenseItem.trimmed().toInt());
            if (ck.confirm) b.field(TPoz).setAsString(QStringLiteral("T"));
            if (m.prepaid) b.field(Avans).setAsInteger(1);
            if (!m.matAts.isEmpty()) b.field(Matats).setAsInteger(m.matAts.toInt());
            b.field(BuhPoz).setAsBoolean(post);
            row.post();
        }
        if (ck.confirm && returnTerm) {
            // The bill it returns, the bill itself passed over.
            const int matching = ReturnedBookRow(folder, m.supplier, m.supplierNumber, number);
            db::Table b(folder, bsL(ddf::pirknyg1::table_));
            b.open();
            if (matching != 0 && b.findKey({matching})) {
                core::holdSourceRecord(b);
                db::EditGuard e(b);
                // The return's total is added to what the matching bill already has as paid: with
                // 20 paid and a return of 50 it becomes 70. The next save or the delete of the
                // return takes the same 50 off again.
                b.field(bsL(ddf::pirknyg1::ASuma)).setAsFloat(bsMoney(b.field(bsL(ddf::pirknyg1::ASuma)).asFloat() + total));
                b.field(bsL(ddf::pirknyg1::Vapsuma))
                    .setAsFloat(bsMoney(b.field(bsL(ddf::pirknyg1::Vapsuma)).asFloat() + total));
                e.post();
            }
        }
        // An ordinary bill debits the line accounts and credits the bill's account. A return swaps
        // both sides, and the VAT entries below follow the same pair.
        const documents::Side lineSide = returnTerm ? documents::Side::Credit : documents::Side::Debit;
        const documents::Side creditSide = returnTerm ? documents::Side::Debit : documents::Side::Credit;
        std::optional<documents::PostingBuilder> op;
        if (post) {
            op.emplace(4, number);
            op->setHeader(m.date, m.operationDate, QString::number(m.supplier) + QStringLiteral("  ") + m.supplierName,
                          m.supplierNumber);
        }
        {
            // Lines that agree in account, department, project, object and Istraipsnis become one
            // book row: 60 and 40 on the same key are stored as 100. The map also puts the rows in
            // key order, not line order.
            QMap<std::tuple<QString, int, int, int, QString>, std::pair<double, int>> rows;
            for (const BillLine &l : ck.lines) {
                auto &r = rows[{l.Saskaita.trimmed(), l.Padal, l.Projekt, l.Objekt, l.Istraipsnis.trimmed()}];
                r.first += l.Suma;
                r.second = l.Pvm;
                if (op) {
                    // The ledger gets a balanced pair for each line, not for each merged row. The
                    // line's entry names the bill's account as its counterpart; the mirror entry
                    // leaves that field empty.
                    op->add({l.Saskaita.trimmed(), lineSide, bsMoney(l.Suma), l.Padal, l.Projekt, l.Objekt, credit, QString()});
                    op->add({credit, creditSide, bsMoney(l.Suma), l.Padal, l.Projekt, l.Objekt, QString(), QString()});
                }
            }
            db::Table t(folder, bsL(ddf::pirknyg2::table_));
            t.open();
            for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
                db::EditGuard row(t, db::EditGuard::Start::Insert);
                using namespace ddf::pirknyg2;
                t.field(Faktnr).setAsInteger(number);
                t.field(Bsask).setAsString(std::get<0>(it.key()));
                t.field(Pkodas).setAsInteger(std::get<1>(it.key()));
                t.field(Projekt).setAsInteger(std::get<2>(it.key()));
                t.field(Objekt).setAsInteger(std::get<3>(it.key()));
                t.field(Istraipsnis).setAsString(std::get<4>(it.key()));
                t.field(Sapoz).setAsInteger(1);
                t.field(Odata).setAsString(m.operationDate);
                t.field(Suma).setAsFloat(bsMoney(it.value().first));
                t.field(Pvm).setAsInteger(it.value().second);
                row.post();
            }
        }
        if (op) {
            const QList<BillVatSlot> &vatSlots = m.totals.vatSlots;
            // With at most one VAT account the bill's VAT total is posted, since a typed total may
            // differ from the amount of the slot. With two or more, each slot posts its own
            // amount. Amounts up to 0.001 make no entries.
            if (vatSlots.size() < 2) {
                if (std::fabs(vat) > 0.001) {
                    op->add({credit, creditSide, bsMoney(vat), 0, 0, 0, QString(), QString()});
                    const QString account = vatSlots.isEmpty() ? cs.purchaseAccount(2).trimmed() : vatSlots.first().account;
                    op->add({account, lineSide, bsMoney(vat), 0, 0, 0, credit, QString()});
                }
            } else {
                for (const BillVatSlot &s : vatSlots) {
                    if (std::fabs(s.amount) <= 0.001) continue;
                    op->add({s.account, lineSide, bsMoney(s.amount), 0, 0, 0, credit, QString()});
                    op->add({credit, creditSide, bsMoney(s.amount), 0, 0, 0, QString(), QString()});
                }
            }
            core::LedgerPosting posting(folder);
            op->post(posting);
        } else if (storedPosted) {
            // The bill was posted before and isn't now, for instance because its confirmation was
            // taken off. Without this its old operation would stay in the ledger.
            core::LedgerPosting(folder).RemoveOperation(4, number);
        }
        save.commit(beforeCommit);
    }
    core::noteTableWritten(bsL(ddf::pirknyg1::table_));
    // The model is brought up to date only after the commit, and the number may differ from the
    // one the user saw.
    m.number = number;
    m.numberText = QString::number(number);
    m.isNew = m.copy = false;
    m.changed = false;
    m.posted = ck.confirm && ck.post;
    m.confirmed = ck.confirm;
    m.paidLock = false;
    m.caption = core::session().expenseItemTitle + QStringLiteral("Pirkimo sąskaita");
    return SaveOutcome::Saved;
}

bool DeleteBillBody(PurchaseBillModel &m, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    if (!m.deleteAllowed()) return false;
    if (answers.answer(core::Ask::question(3)) != core::Answer::Yes) return false;
    const QString folder = m.dataFolder();
    const int number = m.number;
    {
        documents::DocumentSave save(m.pdbPath());
        // The same order as in the save: the settlement needs the stored row, so it is taken back
        // before the rows go.
        bsTakeBackSettlement(folder, number);
        bsRemoveBill(folder, number);
        core::LedgerPosting(folder).RemoveOperation(4, number);
        save.commit(beforeCommit);
    }
    core::noteTableWritten(bsL(ddf::pirknyg1::table_));
    // Cleared before moving on, because the edits belonged to a bill that no longer exists. The
    // next bill is shown, else the previous one, and when neither move succeeds an empty new bill;
    // the flag is cleared again so that it starts unchanged.
    m.changed = false;
    if (!m.move(PurchaseBillModel::Move::Next) && !m.move(PurchaseBillModel::Move::Prior)) m.NewBill();
    m.changed = false;
    return true;
}

}  // namespace purchases

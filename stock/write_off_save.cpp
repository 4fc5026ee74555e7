// The save of a stock write-off in two phases (checks that ask, then one
// write transaction), its delete, and the stock correction's un-confirm and
// re-confirm. The buffers are only read until the commit: a failure leaves
// every edit as the user left it.
#include "stock/write_off_model.h"

#include "core/ledger/closing_date.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"
#include "stock/undo_steps.h"

#include <cmath>

namespace stock {

namespace {

using namespace ddf;

QString wsT(const char *t) { return QString::fromLatin1(t); }

// A check that unticks "Patvirtinti" when it stops the save: question 8
// answered "Ne" and an account missing from the chart. Any other stop
// leaves the box as it was.
enum WsMark { kWsUnconfirm = 1 };

QVariant wsCode(const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v != 0 ? QVariant(v) : QVariant();
}

}  // namespace

// The save's two phases over one model.
struct WriteOffSave {
    WriteOffModel &m;
    bool confirm = false;
    bool post = false;
    QList<WriteOffLine> working;  // the lines to store, zero quantities left out
    QList<FifoLine> fifo;

    explicit WriteOffSave(WriteOffModel &model) : m(model) {}

    void check(core::Checks &c) {
        const core::CompanySettings &cs = core::companySettings();
        confirm = m.confirmBox;
        post = confirm;
        working.clear();
        for (const WriteOffLine &l : m.lines())
            if (std::abs(l.Kiekis) >= 0.000001)
                working << l;
        fifo = m.fifoLines();
        if (confirm) {
            // A quantity below nothing (stored before the line check refused
            // it, or imported) would give stock back: the lots are never asked.
            for (const WriteOffLine &l : std::as_const(working))
                if (!(l.Kiekis > 0) || !std::isfinite(l.Kiekis)) {
                    c.refuse(core::Ask::refusal(0, QStringLiteral("Blogas kiekis! Prekės kodas ") + QString::number(l.Kodas)));
                    return;
                }
            for (const FifoLine &l : std::as_const(fifo))
                if (l.Kiekis < 0 || !std::isfinite(l.Kiekis)) {
                    c.refuse(core::Ask::refusal(0, QStringLiteral("Blogas kiekis! Prekės kodas ") + QString::number(l.Kodas)));
                    return;
                }
            // A confirmed write-off must take something from the lots.
            if (const std::optional<QString> empty = nothingToIssue()) {
                c.refuse(core::Ask::refusal(0, *empty));
                return;
            }
        }
        if (cs.dateWindow && (m.date < cs.TIK_DATA_E1 || m.date > cs.TIK_DATA_E2))
            c.confirm(core::Ask::question(1, m.date));
        const QString postingStart = postingStartDate(m.dataFolder_);
        if (confirm && !postingStart.isEmpty() && m.date < postingStart) {
            // "Taip": confirmed and issued, without the ledger operation.
            c.confirm(core::Ask::question(8, QString(), kWsUnconfirm));
            post = false;
        }
        if (!post)
            return;
        if (const std::optional<core::Ask> closed = core::closedJournalRefusal(m.date)) {
            c.refuse(*closed);
            return;
        }
        double amount = 0, quantity = 0;
        QStringList accounts;
        for (const AccountSumRow &r : m.summaryOf(working, &amount, &quantity))
            accounts << r.Bsask;
        // The FIFO page posts too: its accounts are checked as well.
        for (const FifoLine &l : std::as_const(fifo))
            if (std::abs(l.Kiekis) > 0.000001)
                accounts << (m.kind == kLosses ? cs.purchaseAccount(9) : l.SasD.trimmed()) << l.SasK.trimmed();
        AccountChart chart(m.dataFolder_);
        for (const QString &a : std::as_const(accounts))
            if (!chart.exists(a)) {
                c.refuse(core::Ask::refusal(8, a, kWsUnconfirm));
                return;
            }
    }

    // Why confirming would store no quantity at all: a line the entry
    // check cut to a balance of nothing, or no quantity typed anywhere.
    std::optional<QString> nothingToIssue() const {
        if (!working.isEmpty())
            return std::nullopt;
        for (const FifoLine &l : fifo)
            if (std::abs(l.Kiekis) > 0.000001)
                return std::nullopt;
        for (const WriteOffLine &l : m.lines())
            if (l.Kodas != 0 && l.Likutis < 0.000001)
                return noBalanceText(l.Kodas);
        return QStringLiteral("Dokumentas tuščias.Negalima tvirtinti!");
    }

    // The stored row of a line, with the write-off's own field.
    StockLineRow rowOf(int lineNo, const WriteOffLine &l, double quantity, double amount) const {
        StockLineRow r(lineNo, l.Kodas, m.f_.price(l.Kain), l.Projekt, l.Objekt, l.Priezastis);
        r.quantity = quantity;
        r.amount = amount;
        r.account = l.SasD;
        return r;
    }

    // One issued portion into its line row under line number lineNo (found
    // or appended). A row of the line and lot is there before only when the
    // number had rows the save did not remove (`strays`): only then is it
    // looked for.
    void writeIssuedLine(db::Table &t, StockLineRows &rows, int number, int lineNo, const WriteOffLine &l,
                         const Portion &p, bool strays) {
        if (!strays || !t.findKey({number, m.date, lineNo, l.Kodas, p.lot.document, p.lot.line, p.lot.kind})) {
            // The sums a blank row's fields (0) and the portion make.
            StockLineRow r = rowOf(lineNo, l, m.f_.quantity(0.0 + p.quantity), round2(0.0 + p.cost));
            r.lot = p.lot;
            rows.append(r, {{atsnur2::Tekstas, l.Turinys}});
            return;
        }
        db::EditGuard row(t, db::EditGuard::Start::Edit);
        t.field(atsnur2::Prkiekis).setAsFloat(m.f_.quantity(t.field(atsnur2::Prkiekis).asFloat() + p.quantity));
        t.field(atsnur2::PrSuma).setAsFloat(round2(t.field(atsnur2::PrSuma).asFloat() + p.cost));
        row.post();
    }

    void writeHeader(int number, double amount) {
        db::Table h(m.dataFolder_, wsT(Atsnur1::table_));
        h.open();
        db::EditGuard row(h, db::EditGuard::Start::Insert);
        h.field(Atsnur1::Nr).setAsInteger(number);
        h.field(Atsnur1::Data).setAsString(m.date);
        h.field(Atsnur1::Komentaras).setAsString(m.comment);
        h.field(Atsnur1::Pkodas).setValue(m.departmentText.trimmed().isEmpty() ? QVariant() : QVariant(m.departmentCode()));
        const char *members[] = {Atsnur1::Asmuo1, Atsnur1::Asmuo2, Atsnur1::Asmuo3, Atsnur1::Asmuo4, Atsnur1::Asmuo5};
        for (int i = 0; i < 5; ++i)
            h.field(members[i]).setValue(wsCode(m.commission[size_t(i)]));
        h.field(Atsnur1::Koment).setAsString(m.storedKoment_);
        h.field(Atsnur1::Npoz).setAsInteger(m.kind);
        if (confirm)
            h.field(Atsnur1::Tpoz).setAsString(QStringLiteral("T"));
        h.field(Atsnur1::Dvieta).setAsInteger(core::session().userId);
        h.field(Atsnur1::Kdata).setAsDate(core::today());
        h.field(Atsnur1::Suma).setAsFloat(round2(amount));
        row.post();
    }

    void postOperation(int number, const QList<AccountSumRow> &summary) {
        documents::PostingBuilder op(8, number);
        op.setHeader(m.date, m.date, m.comment.trimmed().isEmpty() ? QStringLiteral("Atsargų nurašymas") : m.comment,
                     QString::number(number));
        const int department = std::max(0, m.departmentCode());
        for (const AccountSumRow &r : summary) {
            if (std::abs(r.Dsuma) > 0.001)
                op.add({r.Bsask, documents::Side::Debit, round2(r.Dsuma), department, r.Projekt, r.Objekt, r.Ksask,
                        QString()});
            if (std::abs(r.Ksuma) > 0.001)
                op.add({r.Bsask, documents::Side::Credit, round2(r.Ksuma), department, r.Projekt, r.Objekt, QString(),
                        QString()});
        }
        core::LedgerPosting posting(m.dataFolder_);
        op.post(posting);
    }

    WriteOffSaved run(const std::function<void()> &beforeCommit) {
        if (m.lineCount() == 0 && m.fifoLines().isEmpty())
            return WriteOffSaved::NothingToSave;
        if (!m.codesKnown(kWsUnconfirm))
            return WriteOffSaved::Stopped;
        if (!m.checksPass([&](core::Checks &c) { check(c); }, kWsUnconfirm) ||
            !m.tablesFree({Atsnur1::table_, atsnur2::table_, PrekJud::table_}))
            return WriteOffSaved::Stopped;
        bool ok = false;
        int number = m.numberText.trimmed().toInt(&ok);
        if (!ok)
            number = 1;
        if (m.isNew) {
            // A number already stored: error 4, and the save goes on with the next free one.
            m.numberText = QString::number(number);
            m.CheckNumber();
            number = m.number;
        }
        int takenMeanwhile = 0;
        QList<FifoLine> fifoLeft;
        QStringList shortages;
        {
            // Open over the save, the data folder stays attached as its
            // transaction begins: no page cache dropped, no schema read again.
            db::Table kept(m.dataFolder_, wsT(Atsnur1::table_));
            kept.open(db::OpenMode::ReadOnly);
            documents::DocumentSave save(m.pdbPath_);
            if (!m.codesKnownInWrite(save, kWsUnconfirm))
                return WriteOffSaved::Stopped;
            number = m.beginSave(m.isNew, number, &takenMeanwhile);
            db::Table lines(m.dataFolder_, wsT(m.side_.stored.table));
            lines.open();
            // A new number's rows left behind by a header long gone.
            const bool strays = m.isNew && m.anyStored(lines, number);
            StockLineRows lineRows(lines, m.side_.stored, number, m.date);
            if (!m.isNew) {
                m.removeStored(lines, number);
                db::Table h(m.dataFolder_, wsT(Atsnur1::table_));
                h.open();
                h.setRange({number}, {number});
                removeRangeWaiting(h);
            }
            std::unique_ptr<LotEngine> engine;
            if (confirm)
                engine = std::make_unique<LotEngine>(m.dataFolder_, m.f_.lots);
            core::ReferenceLookups refs(m.dataFolder_);
            QList<WriteOffLine> saved;
            int lineNo = 0;
            const int department = m.departmentCode();
            for (WriteOffLine l : std::as_const(working)) {
                ++lineNo;
                if (l.Projekt != 0 && !refs.projectExists(l.Projekt))
                    throw ENeraLikucio(QStringLiteral("Klaidingas projekto kodas: ") + QString::number(l.Projekt), true);
                if (l.Objekt != 0 && !refs.objectExists(l.Objekt))
                    throw ENeraLikucio(QStringLiteral("Klaidingas objekto kodas: ") + QString::number(l.Objekt), true);
                if (confirm) {
                    const IssueResult r = engine->issue(
                        {IssueKind::WriteOffAtPrice, department, l.Kodas, l.Kiekis, m.date, l.Kaina},
                        [&](const Portion &p) { writeIssuedLine(lines, lineRows, number, lineNo, l, p, strays); });
                    m.issuedWhole(r, l.Kodas);
                    // The document carries what the lots gave.
                    l.Suma = round2(r.cost);
                } else {
                    lineRows.append(rowOf(lineNo, l, m.f_.quantity(l.Kiekis), round2(l.Suma)),
                                  {{atsnur2::Tekstas, l.Turinys}});
                }
                saved << l;
            }
            refs.CloseLookupTables();
            if (confirm) {
                for (FifoLine row : std::as_const(fifo)) {
                    if (std::abs(row.Kiekis) <= 0.000001)
                        continue;
                    const IssueResult r = engine->issue(
                        {IssueKind::WriteOffFifo, department, row.Kodas, row.Kiekis, m.date, 0}, [&](const Portion &p) {
                            WriteOffLine l;
                            l.Kodas = row.Kodas;
                            l.Kain = l.Kaina = p.lotPrice;
                            l.SasD = row.SasD;
                            l.SasK = row.SasK;
                            l.Projekt = row.Projekt;
                            l.Objekt = row.Objekt;
                            l.Kiekis = p.quantity;
                            l.Likutis = p.remainingBefore;
                            l.LikSuma = p.remainingCostBefore;
                            l.Suma = round2(p.cost);
                            ++lineNo;
                            writeIssuedLine(lines, lineRows, number, lineNo, l, p, strays);
                            saved << l;
                        });
                    if (r.rest > 0.00001) {
                        row.Kiekis = m.f_.quantity(r.rest);
                        fifoLeft << row;
                        shortages << QStringLiteral("Nepakako likučio prekei ") + QString::number(row.Kodas) +
                                         QStringLiteral(", nenurašyta: ") + m.f_.quantityText(r.rest);
                    }
                }
                // Every FIFO row short of all its quantity: nothing was taken.
                if (saved.isEmpty())
                    throw ENeraLikucio(noBalanceText(fifoLeft.isEmpty() ? 0 : fifoLeft.first().Kodas));
            } else {
                fifoLeft = fifo;
            }
            double amount = 0, quantity = 0;
            const QList<AccountSumRow> summary = m.summaryOf(saved, &amount, &quantity);
            writeHeader(number, amount);
            if (confirm && post)
                postOperation(number, summary);
            m.endSave(save, m.isNew, number, beforeCommit);
        }
        m.isNew = false;
        m.showSaved(number, takenMeanwhile, [&] {
            db::Transaction shown{db::Transaction::Deferred{}};  // one commit of the work folder
            m.ShowDocument();
            m.setFifoLines(fifoLeft);
            shown.commit();
        });
        m.printEnabled = true;
        m.changed = false;
        for (const QString &s : std::as_const(shortages))
            m.answers.show(core::Ask::notice(0, s));
        core::noteTableWritten(wsT(Atsnur1::table_));
        return WriteOffSaved::Saved;
    }
};

documents::StoredCodes WriteOffModel::storedCodes() const {
    documents::StoredCodes codes;
    // The goods are written off the lots of one department, which must be given.
    codes.addTyped(documents::CodeKind::Department, departmentText, {wsT(Atsnur1::Pkodas)}, 0,
                   {QString(), QStringLiteral("Būtina nurodyti padalinį")});
    // The debit account of each line the save stores (the others are left
    // out); one missing from the chart unticks the box, as the posting's do.
    for (const WriteOffLine &l : lines())
        if (std::abs(l.Kiekis) >= 0.000001 && !l.SasD.trimmed().isEmpty())
            codes.addAccount(l.SasD, {QStringLiteral("SasD"), l.Nr}, kWsUnconfirm);
    return codes;
}

StockSaved WriteOffModel::runSave(const std::function<void()> &beforeCommit) {
    return WriteOffSave(*this).run(beforeCommit);
}

bool WriteOffModel::Pasalinti() {
    if (!editable() || isNew)
        return false;
    if (!deleteStoredDocument(answers, dataFolder_, Atsnur1::table_, {{atsnur2::table_}}, number))
        return false;
    // The header after the deleted one (the last at the end) becomes current.
    number = numberAfterMove(dataFolder_, wsT(Atsnur1::table_), wsT(Atsnur1::Nr), number, DocumentMove::Next, true)
                 .value_or(0);
    changed = false;
    return true;
}

void WriteOffModel::unconfirm(int writeOff) {
    db::Transaction tr;
    {
        db::Table h(dataFolder_, wsT(Atsnur1::table_));
        h.open();
        if (!h.findKey({writeOff}) || h.field(Atsnur1::Tpoz).asString().trimmed() != QLatin1String("T") ||
            h.field(Atsnur1::Npoz).asString().trimmed() == QLatin1String("3")) {
            tr.rollback();
            return;
        }
    }
    UnconfirmWriteOff(dataFolder_, writeOff);
    {
        db::Table h(dataFolder_, wsT(Atsnur1::table_));
        h.open();
        if (h.findKey({writeOff})) {
            db::EditGuard g(h);
            h.field(Atsnur1::BuhPoz).setAsBoolean(true);
            g.post();
        }
    }
    core::LedgerPosting(dataFolder_).RemoveOperation(8, writeOff);
    tr.commit();
}

void WriteOffModel::reconfirm(int writeOff, const std::function<void()> &beforeCommit) {
    reconfirmStored(writeOff, beforeCommit);
}

}  // namespace stock

// The confirmation of a new revaluation: the document, one settlement
// document per client and group with its paid-documents rows, account lines
// and postings, the new rates in the invoices and advances, and the payment
// methods of the two rate accounts, all in one transaction.
#include "ledger/revaluation.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "ledger/revaluation_internal.h"
#include "core/ledger/source_records.h"
#include "ledger/work_progress.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"

#include <cmath>

namespace ledger {


namespace {

// Differences up to and including this amount count as none: group() writes nothing for such a
// row. The comparison there adds 1e-9, so a 0.001 that binary rounding has stored a hair too high
// is still skipped, while 0.01 goes through.
constexpr double kRevalNoDifference = 0.001;

// The rate column may be text or a number depending on the table, so the field itself decides how
// the rate is stored. Text gets at most 12 significant digits with a decimal point whatever the
// locale, and no trailing zeros: 3.4528 becomes "3.4528".
void setRevaluationRate(db::Field f, double rate) {
    if (f.type() == db::FieldType::Alpha)
        f.setAsString(QString::number(rate, 'g', 12));
    else
        f.setAsFloat(rate);
}

// Posting lines hold their codes as text, where code 0 means none and must be blank rather than
// "0"; 12 becomes "12".
QString revalCodeText(int code) { return code == 0 ? QString() : QString::number(code); }

// Appends a row given by field names.
void revalAppend(db::Table &t, const QList<QPair<const char *, QVariant>> &values) {
    QVariantList row(t.fieldCount());
    for (const auto &[name, v] : values) {
        const int pos = t.fieldPos(QString::fromLatin1(name));
        // A name the table lacks is skipped without an error, which lets one list of values serve
        // tables with differing columns. Columns not named in the list stay as invalid variants. A
        // mistyped name therefore shows up only as an unfilled column.
        if (pos >= 0)
            row[pos] = v;
    }
    t.appendRecord(row);
}

// Callers add one to get a new number, except the settings update, which stores the result as it
// is.
qint64 revalLastKey(db::Table &t, const char *field) { return documents::lastNumber(t, {}, QString::fromLatin1(field)); }

}  // namespace

// Carries one confirmation from start to end. run() refuses what may not be confirmed, then hands
// a copy of the rows to write(), which opens the tables, starts the transaction and cuts the
// sorted rows into runs of one client, one kind of document and one sign. Each run goes to
// group(), which writes a settlement with its lines, updates the source documents and posts. The
// table pointers and the posting decision are shared through members, so they must be set before
// group() is called. The model's rows and flags change only after a commit.
class RevaluationConfirmation {
public:
    explicit RevaluationConfirmation(RevaluationModel &m)
        : m_(m), folder_(m.dataFolder_), t_(reval::tablesOf(m.side_)), suppliers_(m.side_ == kRevaluationSuppliers) {}

    RevaluationModel::ConfirmResult run(bool checked) {
        using Result = RevaluationModel::ConfirmResult;
        // A success clears isNew_, so a second call for the same document ends here and cannot
        // write it twice.
        if (!checked || !m_.isNew_)
            return Result::NotAsked;
        // Decided first because a closed period matters only to a confirmation that posts: without
        // postings the closing date is not looked up and the document may lie before it.
        posting_ = postingDecision();
        const QString closing = posting_ ? core::journalClosedBefore(m_.date_) : QString();
        if (!closing.isEmpty()) {
            core::ShowErrorByCode(1, closing);
            return Result::ClosedPeriod;
        }
        // group() writes settlement numbers into the rows. Working on a copy keeps them out of the
        // model when the write is cancelled or fails.
        std::vector<RevaluationRow> rows = m_.rows_;
        Result result = Result::Confirmed;
        if (m_.progress_)
            m_.progress_->start(QStringLiteral("Prašom palaukti - užrašau..."), qint64(rows.size()));
        try {
            result = write(rows);
        } catch (const db::DbError &e) {
            // The transaction has rolled everything back.
            core::showSourceWriteError(e);
            result = Result::Failed;
        }
        // Placed before the result is tested so that the progress display is closed after a
        // cancellation or a database error as well.
        if (m_.progress_)
            m_.progress_->finish();
        if (result != Result::Confirmed)
            return result;
        // The rows must be in the model before storeWorkRows(), which takes no argument and works
        // from the model.
        m_.rows_ = std::move(rows);
        m_.storeWorkRows();
        m_.isNew_ = false;
        m_.confirmed_ = true;
        m_.posted_ = posting_;
        return result;
    }

private:
    // Tells whether the settlements go to the journal: yes without a settings row, with a blank
    // start date, or with a start date not later than the document's. The dates are compared as
    // text, which is right only while both are written year first with fixed widths. A start of 1
    // February against a document of 31 January gives false; equal dates give true.
    bool postingDecision() {
        db::Table s(folder_, QString::fromLatin1(t_.settings));
        s.open(db::OpenMode::ReadOnly);
        if (s.isEmpty())
            return true;
        s.first();
        const QString from = s.field(QString::fromLatin1(ddf::PIRKSASK::Mdata)).asString().trimmed();
        return !(from > m_.date_);
    }

    // The method whose account is the given one, appended when missing.
    int methodFor(db::Table &methods, const QString &account) {
        using namespace ddf::mokejim;
        // The filter is dropped on both ways out, so that the last number is sought over the whole
        // table and the next call starts unfiltered. The code is read before that, while the
        // cursor is still on the found row.
        methods.setFilter(db::Condition::eq(QString::fromLatin1(bsask), account));
        methods.first();
        if (!methods.eof()) {
            const int code = int(methods.field(QString::fromLatin1(mkod)).asInteger());
            methods.setFilter(db::Condition());
            return code;
        }
        methods.setFilter(db::Condition());
        // With 14 as the last method code the new one becomes 15. When the gain and loss accounts
        // are the same, the second call finds the row appended by the first and both signs share
        // one method.
        const int code = int(revalLastKey(methods, mkod)) + 1;
        revalAppend(methods, {{mkod, code}, {Koment, QString::fromUtf8(kRevaluationMethodName)}, {bsask, account}});
        return code;
    }

    // Writes everything for the given rows and fills in their settlement numbers. Returns
    // Confirmed after the commit or Cancelled after a rollback; database errors leave as
    // exceptions for run() to report.
    RevaluationModel::ConfirmResult write(std::vector<RevaluationRow> &rows) {
        db::Table revalLines(folder_, QString::fromLatin1(ddf::kursoitaka2::table_));
        db::Table invoices(folder_, QString::fromLatin1(t_.invoices));
        db::Table debtHeader(folder_, QString::fromLatin1(t_.debtHeader));
        db::Table debtLines(folder_, QString::fromLatin1(t_.debtLines));
        for (db::Table *t : {&revalLines, &invoices, &debtHeader, &debtLines})
            t->open();
        // Declared before the transaction object, so these locks are released after it is
        // destroyed: the tables stay locked until the commit or the rollback is done.
        db::TableLockGuard l1(revalLines, false), l2(invoices, false), l3(debtHeader, false), l4(debtLines, false);
        db::Table debtAccounts(folder_, QString::fromLatin1(t_.debtAccounts));
        db::Table advHeader(folder_, QString::fromLatin1(t_.advHeader));
        db::Table advLines(folder_, QString::fromLatin1(t_.advLines));
        db::Table advAccounts(folder_, QString::fromLatin1(t_.advAccounts));
        db::Table methods(folder_, QString::fromLatin1(ddf::mokejim::table_));
        db::Table heads(folder_, QString::fromLatin1(ddf::kursoitaka1::table_));
        db::Table clients(folder_, QString::fromLatin1(ddf::Pirktiek::table_));
        for (db::Table *t : {&debtAccounts, &advHeader, &advLines, &advAccounts, &methods, &heads})
            t->open();
        clients.open(db::OpenMode::ReadOnly);
        // These members point at tables local to this method, so group() and its helpers may be
        // called only from within it.
        debt_ = {&debtHeader, &debtLines, &debtAccounts, t_.debtType};
        adv_ = {&advHeader, &advLines, &advAccounts, t_.advType};
        invoices_ = &invoices;
        revalLines_ = &revalLines;
        clients_ = &clients;
        // updateSource() looks supplier invoices up by client and invoice number and needs this
        // order. Buyers' invoices are found by their number alone, in the table's own order.
        if (suppliers_)
            invoices.setIndexFields(QStringLiteral("TpKodas;TFaktNr"));

        // From here to the commit every write belongs to one transaction, the settings number
        // included. Leaving by an exception undoes it all.
        documents::DocumentSave save{QString()};
        // The document's number as proposed, unless another station took it
        // meanwhile: then the one after the last.
        m_.number_ = int(documents::takeNumber(revaluationNumberSeries(folder_, m_.side_), m_.number_, 0));
        // New payment methods belong to the confirmation: a rollback takes them too.
        const int gainMethod = methodFor(methods, reval::gainAccount(m_.side_));
        const int lossMethod = methodFor(methods, reval::lossAccount(m_.side_));
        // Written ahead of the groups, so the document gets its header even when no row has a
        // difference worth settling.
        revalAppend(heads, {{ddf::kursoitaka1::Tipas, m_.side_},
                            {ddf::kursoitaka1::Nr, m_.number_},
                            {ddf::kursoitaka1::Data, m_.date_},
                            {ddf::kursoitaka1::Tpoz, QStringLiteral("T")}});
        size_t pos = 0;
        while (pos < rows.size()) {
            const int client = rows[pos].Tpkodas;
            // Each pass takes the longest run of rows with the same client, Avansas and Pozymis.
            // Say client 5 has two debt gains, a debt loss and an advance gain: the first round
            // groups rows 0-1 and then row 2, and the next outer round groups row 3 as an advance.
            // Rows must be sorted so that such runs are unbroken, or a client gets several
            // settlements of one kind. Pozymis must be 1 or 2: a row with another value fits
            // neither pass, and pos would never move past it.
            for (int kind = 1; kind <= 2 && pos < rows.size(); ++kind) {
                const int advance = rows[pos].Avansas;
                size_t end = pos;
                while (end < rows.size() && rows[end].Tpkodas == client && rows[end].Avansas == advance &&
                       rows[end].Pozymis == kind)
                    ++end;
                if (end == pos)
                    continue;
                group(rows, pos, end, kind == 1 ? gainMethod : lossMethod);
                pos = end;
                if (m_.progress_) {
                    m_.progress_->step(qint64(pos));
                    // Asked only between groups, after a settlement is complete, the last one
                    // included. The rollback also takes back the header, the earlier settlements
                    // and any new payment methods.
                    if (m_.progress_->cancelRequested()) {
                        save.rollback();
                        return RevaluationModel::ConfirmResult::Cancelled;
                    }
                }
            }
        }
        // Read after the last group so that it counts the settlements just written, and before the
        // commit so that both are saved together.
        setSettingsNumber(revalLastKey(debtHeader, ddf::mok1::Mnum));
        save.commit();
        return RevaluationModel::ConfirmResult::Confirmed;
    }

    // Overwrites the stored number rather than raising it by one. An empty settings table gets a
    // row holding just this number.
    void setSettingsNumber(qint64 number) {
        db::Table s(folder_, QString::fromLatin1(t_.settings));
        s.open();
        const QString field = QString::fromLatin1(ddf::PIRKSASK::Moknr);
        if (s.isEmpty()) {
            revalAppend(s, {{ddf::PIRKSASK::Moknr, number}});
            return;
        }
        s.first();
        core::holdSourceRecord(s);
        db::EditGuard edit(s);
        s.field(field).setAsInteger(number);
        edit.post();
    }

    // The tables of one kind of settlement, borrowed from write(). Both sides are filled through
    // the mok1, mok2 and mok3 field names; type becomes the document type of the journal
    // operation.
    struct SettlementSide {
        db::Table *header = nullptr;
        db::Table *lines = nullptr;
        db::Table *accounts = nullptr;
        int type = 0;
    };

    // A client missing from the list gives an empty name and does not stop the settlement.
    QString clientName(int client) {
        if (!clients_->findKey({client}))
            return QString();
        return clients_->field(QString::fromLatin1(ddf::Pirktiek::TPav)).asString();
    }

    // The range has to be cancelled afterwards, or later look-ups in the table would see only this
    // number.
    void removeNumbered(db::Table &t, qint64 number) {
        t.setRange({number}, {number});
        core::removeSourceRange(t);
        t.cancelRange();
    }

    // Writes one settlement for rows [from, to), which share client, kind and sign. The header
    // comes last because its sum is known only after the rows; the journal operation follows it.
    void group(std::vector<RevaluationRow> &rows, size_t from, size_t to, int method) {
        const int client = rows[from].Tpkodas;
        const bool advance = rows[from].Avansas == 1;
        const QString name = clientName(client);
        SettlementSide &side = advance ? adv_ : debt_;
        // Taken afresh for each group, since the header of the previous one has raised the last
        // number. A group whose rows are all skipped appends no header, so the next group of that
        // side gets the same number.
        const qint64 number = revalLastKey(*side.header, ddf::mok1::Mnum) + 1;
        // Rows of this number are leftovers of an interrupted save.
        removeNumbered(*side.lines, number);
        removeNumbered(*side.accounts, number);
        QList<core::OperationLine> postings;
        double total = 0;
        int counter = 0;
        for (size_t i = from; i < to; ++i) {
            RevaluationRow &r = rows[i];
            // Set ahead of the difference test, so rows that are skipped carry the number as well.
            r.MokejimoNr = int(number);
            const double diff = r.KursoPasikeit;
            if (std::fabs(diff) <= kRevalNoDifference + 1e-9)
                continue;
            // An advance enters with its sign turned: a difference of 3.20 adds -3.20 for an
            // advance and 3.20 for a debt. paidRow() turns it the same way, which keeps the
            // header's sum in line with its rows.
            total += advance ? -diff : diff;
            // Counts written rows only. With the second of three rows skipped, the others get 1
            // and 2.
            ++counter;
            paidRow(side, r, number, method, client, counter, advance);
            updateSource(r, advance);
            accountLines(side, r, number, postings);
            revaluationLine(r, number);
        }
        if (counter == 0)
            return;
        using namespace ddf::mok1;
        // The mok1 field names serve both header tables, but the Ipoz mark is set only when the
        // table really is mok1. Names are compared without regard to case.
        const bool paymentTable = side.header->tableName().compare(QString::fromLatin1(ddf::mok1::table_),
                                                                   Qt::CaseInsensitive) == 0;
        // A rate of 1 for 1 unit means no conversion, which is why Suma and VSuma take the same
        // total.
        revalAppend(*side.header, {{Mnum, number},
                                   {Mdata, m_.date_},
                                   {Odata, m_.date_},
                                   {Avans, advance ? QVariant(2) : QVariant()},
                                   {Tpoz, QStringLiteral("T")},
                                   {Ipoz, paymentTable ? QVariant(QStringLiteral("T")) : QVariant()},
                                   {Tpkodas, client},
                                   {Tpav, name},
                                   {Mbud, method},
                                   {Suma, reval::money(total)},
                                   {VSuma, reval::money(total)},
                                   // Nothing of the settlement is used as an advance: 0.00,
                                   // as the debt recalculation writes it, never blank.
                                   {ASuma, 0.0},
                                   {AVsuma, 0.0},
                                   {Vkodas, 0},
                                   {Kdata, db::dateToText(core::today())},
                                   {Vkursas, 1},
                                   {Vkiekis, 1},
                                   {BuhPoz, posting_ ? 1 : 0},
                                   {Pnum, QString::fromUtf8(kRevaluationDocument)}});
        // Without posting, the settlement and its account lines are still saved; just the journal
        // operation is left out.
        if (!posting_)
            return;
        // Type and number tie the operation to the settlement header appended above, and both
        // dates are the revaluation date, not today's.
        core::OperationHeader h;
        h.Dtip = side.type;
        h.Dnum = int(number);
        h.Odata = m_.date_;
        h.Rdata = m_.date_;
        h.Koment = QString::number(client) + QStringLiteral("  ") + name;
        h.Dokumentas = QString::fromUtf8(kRevaluationDocument);
        posting.ReplaceOperation(h, postings, core::HeaderFields::Posting);
    }

    // Appends the paid-documents row that links the settlement to one invoice or advance, with the
    // department, expense item, project and object of the share.
    void paidRow(SettlementSide &side, const RevaluationRow &r, qint64 number, int method, int client, int counter,
                 bool advance) {
        using namespace ddf::mok2;
        QList<QPair<const char *, QVariant>> v{{Mnum, number},
                                                {Mbud, method},
                                                {Gkodas, client},
                                                {Faktd, r.Data},
                                                {Mdata, m_.date_},
                                                {TfaktNr, r.Tfaktnr},
                                                {Bsask, r.SkolosSask},
                                                {Tpoz, QStringLiteral("T")},
                                                {Pkodas, r.Pkodas},
                                                {Istraipsnis, r.Istraipsnis},
                                                {Projekt, r.Projektas},
                                                {Objekt, r.Objektas},
                                                // Shares of one invoice differ in department and
                                                // expense item, which the key does not hold.
                                                {Pnum, QString::number(counter)}};
        if (advance) {
            v << qMakePair(FaktNr, QVariant(core::sourceNumber(r.Tfaktnr, counter))) << qMakePair(Suma, QVariant(reval::money(-r.KursoPasikeit)))
              << qMakePair(Mpoz, QVariant(QStringLiteral("G"))) << qMakePair(Avans, QVariant(2));
        } else {
            // For suppliers the running counter fills FaktNr, and the invoice's own number is kept
            // as text in TfaktNr.
            v << qMakePair(FaktNr, QVariant(suppliers_ ? qint64(counter) : core::sourceNumber(r.Tfaktnr, counter)))
              << qMakePair(Suma, QVariant(reval::money(r.KursoPasikeit)));
        }
        revalAppend(*side.lines, v);
    }

    // Brings the revalued document up to date with the new rate and the changed sum. A document
    // that is no longer found is passed over without an error, and the settlement is still
    // written.
    void updateSource(const RevaluationRow &r, bool advance) {
        const double diff = r.KursoPasikeit;
        if (advance) {
            // The advance being revalued is itself a record of the debt header table, so it is
            // sought there and not in the table that receives the advance settlement.
            db::Table &h = *debt_.header;
            if (!h.findKey({core::sourceNumber(r.Tfaktnr, -999)}))
                return;
            using namespace ddf::mok1;
            core::holdSourceRecord(h);
            db::EditGuard edit(h);
            // The difference is subtracted here but added for invoices: with 100.00 stored and a
            // difference of 3.20, an advance becomes 96.80 and an invoice 103.20.
            h.field(QString::fromLatin1(ASuma)).setAsFloat(reval::money(h.field(QString::fromLatin1(ASuma)).asFloat() - diff));
            setRevaluationRate(h.field(QString::fromLatin1(PerskaicKursas)), r.Vkursas2);
            edit.post();
            return;
        }
        db::Table &inv = *invoices_;
        bool found = false;
        if (suppliers_) {
            const QVariantList key{r.Tpkodas, r.Tfaktnr};
            // One supplier may have several invoices with the same number, so client and number
            // are not enough. The loop walks all matches and takes the one whose date text equals
            // the row's exactly.
            for (inv.findNearest(key); !inv.eof() && inv.keyMatches(key); inv.next()) {
                if (inv.field(QString::fromLatin1(ddf::pirknyg1::FaktD)).asString() == r.Data) {
                    found = true;
                    break;
                }
            }
        } else {
            found = inv.findKey({core::sourceNumber(r.Tfaktnr, 0)});
        }
        if (!found)
            return;
        using namespace ddf::pard1;
        // The pard1 field names are used for the purchase table as well as the sales table.
        core::holdSourceRecord(inv);
        db::EditGuard edit(inv);
        inv.field(QString::fromLatin1(ASuma)).setAsFloat(reval::money(inv.field(QString::fromLatin1(ASuma)).asFloat() + diff));
        setRevaluationRate(inv.field(QString::fromLatin1(PerskaicKursas)), r.Vkursas2);
        edit.post();
    }

    // Books the difference as two equal amounts on opposite sides, the debt account against the
    // rate account, so each row balances by itself.
    void accountLines(SettlementSide &side, const RevaluationRow &r, qint64 number,
                      QList<core::OperationLine> &postings) {
        const double diff = r.KursoPasikeit;
        int debtSide = suppliers_ ? 1 : 2;
        // Amounts are stored without a sign, so a negative difference swaps the sides; 3 minus the
        // side turns 1 into 2 and 2 into 1. For a supplier with -4.50, the debt account gets 4.50
        // on side 2 and the rate account 4.50 on side 1.
        if (diff < 0)
            debtSide = 3 - debtSide;
        const double amount = reval::money(std::fabs(diff));
        const auto line = [&](const QString &account, int sapoz) {
            db::Table &a = *side.accounts;
            using namespace ddf::mok3;
            // The settlement keeps one line per account and side: rows of 4.50 and 1.25 on the
            // same account end as 5.75, with the department, project and object of the row that
            // came first. The postings below are not merged, so each keeps its own row's codes.
            if (a.findKey({number, account, sapoz})) {
                core::holdSourceRecord(a);
                db::EditGuard edit(a);
                a.field(QString::fromLatin1(Suma)).setAsFloat(reval::money(a.field(QString::fromLatin1(Suma)).asFloat() + amount));
                edit.post();
            } else {
                revalAppend(a, {{Mnum, number},
                                {Bsask, account},
                                {Sapoz, sapoz},
                                {Suma, amount},
                                {Pkodas, r.Pkodas},
                                {Projekt, r.Projektas},
                                {Objekt, r.Objektas}});
            }
            if (posting_) {
                core::OperationLine l;
                l.Bsask = account;
                l.Pkodas = revalCodeText(r.Pkodas);
                l.Sapoz = sapoz;
                l.Suma = amount;
                l.Projekt = revalCodeText(r.Projektas);
                l.Objekt = revalCodeText(r.Objektas);
                l.Rdata = m_.date_;
                postings << l;
            }
        };
        line(r.SkolosSask, debtSide);
        line(r.KursoSask, 3 - debtSide);
    }

    // Keeps the old and new rate and sum of the row together with the number of its settlement.
    // Rows that group() skips get no line.
    void revaluationLine(const RevaluationRow &r, qint64 number) {
        using namespace ddf::kursoitaka2;
        revalAppend(*revalLines_, {{Tipas, m_.side_},
                                   {Nr, m_.number_},
                                   {Tpkodas, r.Tpkodas},
                                   {Faktnr, r.Tfaktnr},
                                   {FaktD, r.Data},
                                   {Vkodas, r.Vkodas},
                                   {Vsuma, r.VSuma},
                                   {FaktKursas, r.Vkursas1},
                                   {FaktSuma, r.SumaLt1},
                                   {Kursas, r.Vkursas2},
                                   {Suma, r.SumaLt2},
                                   {Saskaita, r.KursoSask},
                                   {KursoPasikeit, r.KursoPasikeit},
                                   {MokNr, number},
                                   {Data, m_.date_},
                                   {Avansas, r.Avansas},
                                   {Pkodas, r.Pkodas}});
    }

    RevaluationModel &m_;
    QString folder_;
    // A reference, not a copy: what tablesOf() returns has to outlive this object.
    const reval::SideTables &t_;
    bool suppliers_;
    // Set by run() before anything is written. It is the decision, while the similarly named
    // member below does the posting.
    bool posting_ = true;
    // Built from folder_, so it must stay declared after it: members are initialised in the order
    // of declaration.
    core::LedgerPosting posting{folder_};
    SettlementSide debt_;
    SettlementSide adv_;
    db::Table *invoices_ = nullptr;
    db::Table *revalLines_ = nullptr;
    db::Table *clients_ = nullptr;
};

// Each call gets a fresh object, so no table pointer or posting decision carries over from an
// earlier attempt.
RevaluationModel::ConfirmResult RevaluationModel::confirm(bool confirmChecked) {
    RevaluationConfirmation c(*this);
    return c.run(confirmChecked);
}

}  // namespace ledger

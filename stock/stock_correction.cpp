/*
 * Removes the confirmation of invoices, write-offs and movements within a period and puts it back
 * in date order. Each command reads its list of documents up front, runs one step per document
 * inside one transaction and returns how many it handled. A failing step leaves the command before
 * its commit, as a CorrectionStopped that names the document. Invoice steps are callbacks that
 * must be set beforehand; movements and write-offs go through their own models. A re-confirmed
 * document must hold the same total quantity afterwards as before.
 */
#include "stock/stock_correction.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"
#include "stock/movement_model.h"
#include "stock/stock_documents.h"
#include "stock/write_off_model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace stock {

namespace {

// The one shared set of callbacks. Being a function-local static, it is built on first use, so
// setting it does not depend on the initialisation order of other units.
InvoiceCorrectionSteps &steps() {
    static InvoiceCorrectionSteps s;
    return s;
}

bool confirmedMark(const QVariant &v) { return v.toString().trimmed() == QLatin1String("T"); }

QString tableName(const char *t) { return QString::fromLatin1(t); }

// A movement or write-off header as the cursors of the re-confirm walk it.
struct DatedDocument {
    int number = 0;
    QString date;
    bool confirmed = false;
    // Only write-offs are filtered on this; for movements readDated selects the constant 1, so it
    // is true there.
    bool ledgerFlag = false;  // BuhPoz
};

// Headers in date order (then number), read once at the start of a command.
std::vector<DatedDocument> readDated(const QString &folder, const char *table, const char *nr, const char *data,
                                     const char *tpoz, const char *buhpoz) {
    db::Query q(folder);
    const db::SqlTable h(folder, tableName(table), QStringLiteral("h"));
    q.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
               .arg(h.field(nr), h.field(data), h.field(tpoz), buhpoz ? h.field(buhpoz) : QStringLiteral("1"),
                    h.from()));
    // The confirmed marks are a snapshot: a document confirmed later in the same command still
    // shows its old mark here.
    std::vector<DatedDocument> out;
    for (; !q.eof(); q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), confirmedMark(q.value(2)), q.value(3).toBool()});
    // Dates compare as text, which is chronological as long as they are written year first with
    // padded parts. The cursors stop at the first later date, so they depend on this order.
    std::stable_sort(out.begin(), out.end(), [](const DatedDocument &a, const DatedDocument &b) {
        return std::tie(a.date, a.number) < std::tie(b.date, b.number);
    });
    return out;
}

const char *kindName(CorrectionDocument kind) {
    switch (kind) {
    case CorrectionDocument::Invoice: return "Faktūra";
    case CorrectionDocument::WriteOff: return "Nurašymas";
    case CorrectionDocument::Movement: return "Vidinis judėjimas";
    }
    // Reached only for a value outside the enumeration; the names above are UTF-8 and text()
    // decodes them as such.
    return "";
}

// Runs one document's step; whatever stops it stops the command, named.
template <typename F>
void step(CorrectionDocument kind, int number, F &&f) {
    try {
        // CorrectionStopped has to be caught first: it is itself a std::exception, and the last
        // handler would otherwise wrap it again and replace its reason.
        f();
    } catch (const CorrectionStopped &) {
        throw;
    } catch (const ENeraLikucio &e) {
        throw CorrectionStopped(kind, number, e.text());
    } catch (const db::DbError &e) {
        throw CorrectionStopped(kind, number, e.message());
    } catch (const std::exception &e) {
        throw CorrectionStopped(kind, number, core::exceptionOwnText(e));
    }
}

// The quantity a stored document's lines hold: a re-confirm that stored
// less (a line cut to the balance left) has not put the document back.
double storedQuantity(const QString &folder, CorrectionDocument kind, int number) {
    using namespace ddf;
    // The table, key and quantity columns must be chosen for the same kind. Write-offs and
    // movements share their column names, so only invoices need their own.
    const char *table = kind == CorrectionDocument::Invoice    ? pard2::table_
                        : kind == CorrectionDocument::WriteOff ? atsnur2::table_
                                                               : pvid2::table_;
    const char *key = kind == CorrectionDocument::Invoice ? pard2::FaktNr : "Nr";
    const char *quantity = kind == CorrectionDocument::Invoice ? pard2::PrKiekis : "Prkiekis";
    db::Query q(folder);
    const db::SqlTable l(folder, tableName(table), QStringLiteral("l"));
    // total() gives 0.0 when the document has no lines, where sum() would give NULL.
    q.prepare(QStringLiteral("SELECT total(%1) FROM %2 WHERE %3")
                  .arg(l.field(quantity), l.from(), l.where(QString::fromLatin1(key), QStringLiteral("="), QStringLiteral(":n"))));
    q.bind(QStringLiteral(":n"), number);
    q.exec();
    return q.value(0).toDouble();
}

// Re-confirms one document and checks that it came back whole.
template <typename F>
void reconfirmWhole(const QString &folder, CorrectionDocument kind, int number, F &&f) {
    step(kind, number, [&] {
        // Must be read before the step runs, since the step rewrites the lines. Example: lines
        // holding 10 that come back as 7 differ by 3, so the command stops; the 0.000001 tolerance
        // only absorbs floating-point noise.
        const double before = storedQuantity(folder, kind, number);
        f();
        if (std::abs(storedQuantity(folder, kind, number) - before) > 0.000001)
            throw CorrectionStopped(kind, number, QStringLiteral("Nėra likučio"));
    });
}

// The forward-only cursors over movements and write-offs of the re-confirm
// commands, with the models that re-save them.
class DatedCursors {
public:
    DatedCursors(const QString &folder, const QString &work, const CorrectionPeriod &period)
        : folder_(folder), work_(work), period_(period) {
        using namespace ddf;
        movements_ = readDated(folder, Pvid1::table_, Pvid1::Nr, Pvid1::Data, Pvid1::Tpoz, nullptr);
        writeOffs_ = readDated(folder, Atsnur1::table_, Atsnur1::Nr, Atsnur1::Data, Atsnur1::Tpoz, Atsnur1::BuhPoz);
    }
    const std::vector<DatedDocument> &movements() const { return movements_; }

    // Re-confirms the movements dated up to and including the given date and returns their number.
    // The position is kept between calls, so dates must be passed in ascending order. With
    // movements on the 3rd, 5th and 9th, a call for the 5th handles two and a later call for the
    // 9th starts at the third.
    int movementsUpTo(const QString &date) {
        int n = 0;
        for (; m_ < movements_.size() && movements_[m_].date <= date; ++m_) {
            const DatedDocument &d = movements_[m_];
            // Skipped documents are passed for good, because the loop still advances the position.
            if (!period_.contains(d.date) || d.confirmed)
                continue;
            // The model is built for the first document that needs it and reused for the rest.
            if (!movementModel_)
                movementModel_ = std::make_unique<MovementModel>(folder_, work_);
            reconfirmWhole(folder_, CorrectionDocument::Movement, d.number, [&] { movementModel_->reconfirm(d.number); });
            ++n;
        }
        return n;
    }
    int writeOffsUpTo(const QString &date) {
        int n = 0;
        for (; w_ < writeOffs_.size() && writeOffs_[w_].date <= date; ++w_) {
            const DatedDocument &d = writeOffs_[w_];
            // Unlike movements, write-offs also need the ledger flag.
            if (!period_.contains(d.date) || d.confirmed || !d.ledgerFlag)
                continue;
            if (!writeOffModel_)
                writeOffModel_ = std::make_unique<WriteOffModel>(folder_, work_);
            reconfirmWhole(folder_, CorrectionDocument::WriteOff, d.number, [&] { writeOffModel_->reconfirm(d.number); });
            ++n;
        }
        return n;
    }

private:
    QString folder_, work_;
    CorrectionPeriod period_;
    std::vector<DatedDocument> movements_, writeOffs_;
    // Index of the next unread movement and write-off; they advance independently and never go
    // back.
    size_t m_ = 0, w_ = 0;
    std::unique_ptr<MovementModel> movementModel_;
    std::unique_ptr<WriteOffModel> writeOffModel_;
};

// Unconfirmed invoices with a client and the ledger flag, by date and number.
std::vector<std::pair<QString, int>> invoicesToReconfirm(const QString &folder) {
    using namespace ddf;
    db::Query q(folder);
    const db::SqlTable h(folder, tableName(pard1::table_), QStringLiteral("h"));
    q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
               .arg(h.field(pard1::FaktD), h.field(pard1::FaktNr), h.field(pard1::TpKodas), h.field(pard1::BuhPoz),
                    h.field(pard1::TPoz), h.from()));
    std::vector<std::pair<QString, int>> out;
    for (; !q.eof(); q.next())
        if (q.value(2).toInt() != 0 && q.value(3).toBool() && !confirmedMark(q.value(4)))
            out.emplace_back(q.value(0).toString(), q.value(1).toInt());
    // Pairs order by date text first and number second, which lets reconfirmAll see each date as
    // one unbroken run.
    std::sort(out.begin(), out.end());
    return out;
}

// Called before the transaction opens. It throws a logic_error rather than CorrectionStopped
// because no document is at fault.
void requireInvoiceSteps(bool unconfirm) {
    const InvoiceCorrectionSteps &s = steps();
    if (unconfirm ? !s.unconfirm : !s.reconfirm)
        throw std::logic_error("The sales module sets the invoice correction steps");
}

}  // namespace

void setInvoiceCorrectionSteps(InvoiceCorrectionSteps s) { steps() = std::move(s); }
const InvoiceCorrectionSteps &invoiceCorrectionSteps() { return steps(); }

CorrectionStopped::CorrectionStopped(CorrectionDocument kind, int number, const QString &reason)
    : std::runtime_error(reason.toStdString()), kind_(kind), number_(number), reason_(reason) {}

QString CorrectionStopped::text() const {
    QString t = QStringLiteral("%1 Nr. %2").arg(QString::fromUtf8(kindName(kind_))).arg(number_);
    if (!reason_.isEmpty())
        t += QStringLiteral(": ") + reason_;
    return t;
}

// If either end is not a valid date the period is open and accepts everything, even an unreadable
// date. With both ends set, the bounds are inclusive and an unreadable date is rejected.
bool CorrectionPeriod::contains(const QString &date) const {
    if (!from.isValid() || !to.isValid())
        return true;
    const QDate d = db::textToDate(date);
    return d.isValid() && from <= d && d <= to;
}

// An empty folder argument falls back to the one of the current session.
StockCorrection::StockCorrection(const QString &dataFolder, const QString &workFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder) {}

int StockCorrection::unconfirmSales() {
    using namespace ddf;
    requireInvoiceSteps(true);
    db::Transaction tr;
    std::vector<int> numbers;
    {
        db::Query q(dataFolder_);
        const db::SqlTable h(dataFolder_, tableName(pard1::table_), QStringLiteral("h"));
        const db::SqlTable s(dataFolder_, tableName(pard4::table_), QStringLiteral("s"));
        // Picks invoices by the presence of rows in the pard4 table, not by their confirmed mark.
        // EXISTS yields each invoice once however many rows it has there, so no step is repeated.
        q.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE EXISTS (SELECT 1 FROM %4 WHERE %5) ORDER BY %6")
                   .arg(h.field(pard1::FaktNr), h.field(pard1::FaktD), h.from(), s.from(),
                        s.where(QString::fromLatin1(pard4::Faktnr), QStringLiteral("="), h.field(pard1::FaktNr)),
                        h.key(pard1::FaktNr)));
        for (; !q.eof(); q.next())
            if (unconfirmPeriod.contains(q.value(1).toString()))
                numbers.push_back(q.value(0).toInt());
    }
    // The list is complete and the query gone by now, so the steps can change the tables without
    // disturbing a running read.
    for (const int n : numbers)
        step(CorrectionDocument::Invoice, n, [&] { steps().unconfirm(dataFolder_, n); });
    tr.commit();
    return int(numbers.size());
}

int StockCorrection::unconfirmWriteOffs() {
    using namespace ddf;
    db::Transaction tr;
    std::vector<int> numbers;
    {
        db::Query q(dataFolder_);
        const db::SqlTable h(dataFolder_, tableName(Atsnur1::table_), QStringLiteral("h"));
        q.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %6")
                   .arg(h.field(Atsnur1::Nr), h.field(Atsnur1::Data), h.field(Atsnur1::Tpoz), h.field(Atsnur1::Npoz),
                        h.from(), h.key(Atsnur1::Nr)));
        // Takes only confirmed write-offs, and leaves out those whose Npoz is "3".
        for (; !q.eof(); q.next())
            if (unconfirmPeriod.contains(q.value(1).toString()) && confirmedMark(q.value(2)) &&
                q.value(3).toString().trimmed() != QLatin1String("3"))
                numbers.push_back(q.value(0).toInt());
    }
    WriteOffModel model(dataFolder_, workFolder_);
    for (const int n : numbers) step(CorrectionDocument::WriteOff, n, [&] { model.unconfirm(n); });
    tr.commit();
    return int(numbers.size());
}

int StockCorrection::unconfirmMovements() {
    using namespace ddf;
    db::Transaction tr;
    std::vector<int> numbers;
    {
        db::Query q(dataFolder_);
        const db::SqlTable h(dataFolder_, tableName(Pvid1::table_), QStringLiteral("h"));
        q.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5")
                   .arg(h.field(Pvid1::Nr), h.field(Pvid1::Data), h.field(Pvid1::Tpoz), h.from(), h.key(Pvid1::Nr)));
        for (; !q.eof(); q.next())
            if (unconfirmPeriod.contains(q.value(1).toString()) && confirmedMark(q.value(2)))
                numbers.push_back(q.value(0).toInt());
    }
    MovementModel model(dataFolder_, workFolder_);
    for (const int n : numbers)
        step(CorrectionDocument::Movement, n, [&] {
            // The model reports a refusal by returning false, without a reason. The empty reason
            // makes text() give only the kind and number, such as "Vidinis judėjimas Nr. 12".
            if (!model.unconfirm(n))
                throw CorrectionStopped(CorrectionDocument::Movement, n, QString());
        });
    tr.commit();
    return int(numbers.size());
}

int StockCorrection::reconfirmSales() {
    requireInvoiceSteps(false);
    db::Transaction tr;
    int done = 0;
    for (const auto &[date, n] : invoicesToReconfirm(dataFolder_)) {
        if (!reconfirmPeriod.contains(date))
            continue;
        // n is copied into the lambda by name because C++17 does not allow a structured binding to
        // be captured directly.
        reconfirmWhole(dataFolder_, CorrectionDocument::Invoice, n, [&, n = n] { steps().reconfirm(dataFolder_, n); });
        ++done;
    }
    tr.commit();
    return done;
}

int StockCorrection::reconfirmMovementsAndWriteOffs() {
    db::Transaction tr;
    DatedCursors cursors(dataFolder_, workFolder_, reconfirmPeriod);
    // The set gives each date of an unconfirmed movement once and in ascending order, as the
    // cursors require.
    std::set<QString> dates;
    for (const DatedDocument &d : cursors.movements())
        if (!d.confirmed)
            dates.insert(d.date);
    int done = 0;
    for (const QString &date : dates) {
        if (!reconfirmPeriod.contains(date))
            continue;
        // Movements go before write-offs of the same date. A write-off is reached when a movement
        // date equal to or later than its own comes up.
        done += cursors.movementsUpTo(date);
        done += cursors.writeOffsUpTo(date);
    }
    tr.commit();
    return done;
}

int StockCorrection::reconfirmWriteOffs() {
    db::Transaction tr;
    DatedCursors cursors(dataFolder_, workFolder_, reconfirmPeriod);
    // Every date: the cursor's own conditions choose.
    const int done = cursors.writeOffsUpTo(QStringLiteral("9999.99.99"));
    tr.commit();
    return done;
}

int StockCorrection::reconfirmAll() {
    requireInvoiceSteps(false);
    db::Transaction tr;
    DatedCursors cursors(dataFolder_, workFolder_, reconfirmPeriod);
    QString last;
    // Tells the first invoice apart from a repeated date: last starts empty, so an invoice with an
    // empty date would otherwise look already handled.
    bool started = false;
    int done = 0;
    for (const auto &[date, n] : invoicesToReconfirm(dataFolder_)) {
        if (!reconfirmPeriod.contains(date))
            continue;
        // The cursors advance once per new date, before its first invoice. With two invoices on
        // the 5th and one on the 8th, movements and write-offs up to the 5th come first, then both
        // invoices, then those up to the 8th, then the last invoice.
        if (!started || date != last) {
            started = true;
            last = date;
            done += cursors.movementsUpTo(date);
            done += cursors.writeOffsUpTo(date);
        }
        reconfirmWhole(dataFolder_, CorrectionDocument::Invoice, n, [&, n = n] { steps().reconfirm(dataFolder_, n); });
        ++done;
    }
    tr.commit();
    return done;
}

}  // namespace stock

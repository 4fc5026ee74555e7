/*
 * Builds the periodic balance report of buyers, suppliers or both: per client an opening balance,
 * the period's debits and credits with their documents, and a closing balance. The filters become
 * ranges, from which statementOf writes one SQL statement for a side and a source. FillReport
 * makes streams of them and walks the clients alongside, so the statements and the client walk
 * must share one client order. Documents dated before the period go into the opening balance
 * without a line, later ones into debit or credit. Base sums are kept throughout; with
 * documentCurrency set, sums per currency run beside them.
 */
#include "debts/summary/balance_totals.h"

#include "core/lookups/payment_term_types.h"
#include "debts/summary/client_stream.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QHash>

#include <cmath>
#include <memory>

namespace debts {

namespace {

QString bn(const char *s) { return QString::fromLatin1(s); }

// Just under a cent, so 0.01 still counts as an amount while leftovers of floating point
// arithmetic count as nothing. The SQL for rate changes has the same 0.009 written out.
constexpr double kTiny = 0.009;

using detail::Statement;

// The ranges as bound values: every statement binds only what it names.
struct Ranges {
    CodeRange clients, departments, categories, agents;
    bool byDepartment = false, byCategory = false, byAgent = false, byAccount = false;
    TextRange accounts;
    // Null unless that end of the range reads as a whole number. A comparison with NULL is not
    // true in SQL, so for ends such as "24A" the advance account matches nothing and the debt
    // account alone decides.
    QVariant accountNumberFrom, accountNumberTo;  // Rpoz compared as numbers
};

// A filter counts as given when its typed text is not empty, whatever the text parses to. Clients
// have no such flag, as their range is bound in every statement.
Ranges rangesOf(const DebtSummaryParams &p) {
    Ranges r;
    r.clients = clientRangeOf(p.clientRange);
    r.byDepartment = !p.departmentRange.isEmpty();
    r.departments = smallRangeOf(p.departmentRange);
    r.byCategory = !p.categoryRange.isEmpty();
    r.categories = smallRangeOf(p.categoryRange);
    r.byAgent = !p.agentRange.isEmpty();
    r.agents = smallRangeOf(p.agentRange);
    r.byAccount = !p.accountRange.isEmpty();
    r.accounts = accountRangeOf(p.accountRange);
    bool ok = false;
    const qint64 from = r.accounts.from.trimmed().toLongLong(&ok);
    if (ok) r.accountNumberFrom = from;
    const qint64 to = r.accounts.to.trimmed().toLongLong(&ok);
    if (ok) r.accountNumberTo = to;
    return r;
}

// What a source of a side reads.
enum class SourceKind { Invoices, RateChanges, Settling, Refunds, Acts };

// Writes the statement of one side and source and collects its bound values next to it. FillReport
// reads the selected columns by position, so a change in a SELECT list must be matched there. No
// source has a lower date limit: documents before the period are needed for the opening balance.
Statement statementOf(const DebtSummaryParams &p, const Ranges &r, bool buyers, SourceKind kind) {
    const QString d = p.dataFolder;
    Statement s;
    s.binds << std::pair{QStringLiteral(":c1"), QVariant(r.clients.from)}
            << std::pair{QStringLiteral(":c2"), QVariant(r.clients.to)}
            << std::pair{QStringLiteral(":end"), QVariant(p.periodTo)};
    const auto bindDepartments = [&] {
        s.binds << std::pair{QStringLiteral(":d1"), QVariant(r.departments.from)}
                << std::pair{QStringLiteral(":d2"), QVariant(r.departments.to)};
    };
    const auto bindAccounts = [&] {
        s.binds << std::pair{QStringLiteral(":a1"), QVariant(r.accounts.from)}
                << std::pair{QStringLiteral(":a2"), QVariant(r.accounts.to)};
    };
    if (kind == SourceKind::Invoices || kind == SourceKind::RateChanges) {
        const db::SqlTable h(d, bn(buyers ? ddf::pard1::table_ : ddf::pirknyg1::table_), QStringLiteral("h"));
        const db::SqlTable m(d, bn(ddf::Mter::table_), QStringLiteral("m"));
        // Sales are dated by FaktD, purchases by OData; this date later decides between opening
        // balance and period.
        const QString date = h.field(buyers ? QStringLiteral("FaktD") : QStringLiteral("OData"));
        QString where = QStringLiteral("%1 AND %2 = 'T' AND %3 IS NULL AND %4 <= :end")
                            .arg(h.between(QStringLiteral("TpKodas"), QStringLiteral(":c1"), QStringLiteral(":c2")),
                                 h.field(QStringLiteral("TPoz")),
                                 h.field(buyers ? QStringLiteral("MatAts") : QStringLiteral("Matats")), date);
        if (r.byDepartment) {
            where += QStringLiteral(" AND %1 BETWEEN :d1 AND :d2").arg(h.field(QStringLiteral("PKodas")));
            bindDepartments();
        }
        // This only finds the invoices that touch the range; FillReport then works out which part
        // of the amount belongs to it.
        if (r.byAccount) {
            // The debt account, or the advance account kept as a number.
            where += QStringLiteral(" AND ((%1 >= :a1 AND %1 <= :a2) OR (%2 >= :r1 AND %2 <= :r2))")
                         .arg(h.field(QStringLiteral("BSask")), h.field(QStringLiteral("RPoz")));
            bindAccounts();
            s.binds << std::pair{QStringLiteral(":r1"), r.accountNumberFrom}
                    << std::pair{QStringLiteral(":r2"), r.accountNumberTo};
        }
        if (kind == SourceKind::Invoices) {
            // The LEFT JOIN keeps invoices without a payment term, whose Tipas is then NULL. An
            // arg() call fills the lowest numbers still open, so the second call starts at %10 and
            // the third at %19; the order of the values across the calls has to match the numbers.
            s.sql =
                QStringLiteral(
                    "SELECT %1, %2, %3, m.Tipas, %4, %5, %6, %7, %8, %9, %10, %11, %12 FROM %13 "
                    "LEFT JOIN %14 ON %15 WHERE %16 ORDER BY %17, %18, %19")
                    .arg(h.field(QStringLiteral("TpKodas")), h.field(QStringLiteral("FaktNr")),
                         date, h.field(QStringLiteral("Suma")),
                         buyers ? h.field(QStringLiteral("DokumentoNr"))
                                : h.field(QStringLiteral("TFaktNr")),
                         h.field(QStringLiteral("BSask")), h.field(QStringLiteral("RPoz")),
                         h.field(QStringLiteral("AvSuma")), h.field(QStringLiteral("Vsuma")))
                    .arg(h.field(QStringLiteral("Vkursas")), h.field(QStringLiteral("Vkiekis")),
                         h.field(QStringLiteral("VKodas")), h.from(),
                         core::PaymentTermsSql(d, m.alias()),
                         core::PaymentTermOn(m.alias(), h.field(QStringLiteral("MTerm"))), where,
                         h.key(QStringLiteral("TpKodas")), h.field(QStringLiteral("FaktD")))
                    .arg(h.field(QStringLiteral("FaktNr")));
        } else {
            // The rate changes of the same invoices, by invoice number.
            const db::SqlTable c(d, bn(buyers ? ddf::pard5::table_ : ddf::pirkim5::table_), QStringLiteral("c"));
            const QString link = buyers ? QStringLiteral("FaktNr") : QStringLiteral("SaskNr");
            // Joining the invoice lets the same filter text and bound values apply to its rate
            // changes. They come by invoice number within the client, unlike the invoices, which
            // come by date.
            s.sql = QStringLiteral("SELECT %1, %2, %3 FROM %4 JOIN %5 ON %6 WHERE %7 AND abs(%3) > 0.009 "
                                   "ORDER BY %8, %2")
                        .arg(h.field(QStringLiteral("TpKodas")), c.field(link), c.field(QStringLiteral("KursoPasikeit")),
                             h.from(), c.from(), c.where(link, QStringLiteral("="), h.field(QStringLiteral("FaktNr"))),
                             where, h.key(QStringLiteral("TpKodas")));
        }
        return s;
    }
    if (kind == SourceKind::Settling || kind == SourceKind::Refunds) {
        // Settling documents: receipts of buyers, payments of suppliers;
        // refunds: payments to buyers, receipts from suppliers (Avans 2).
        const bool receipts = kind == SourceKind::Settling ? buyers : !buyers;
        // The two sides use the same table pairs crosswise: a buyer's settling is in ipl1 and ipl2
        // and his refund in mok1 and mok2, for a supplier the reverse.
        const db::SqlTable h(d, bn(receipts ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("h"));
        const db::SqlTable l(d, bn(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
        // IS NOT 2 also keeps rows whose Avans is NULL, which <> 2 would drop, and coalesce does
        // the same for a NULL Mpoz. Refunds are picked by Avans without a look at Mpoz.
        QString where = QStringLiteral("%1 AND %2 = 'T' AND %3 <= :end AND %4")
                            .arg(h.between(QStringLiteral("Tpkodas"), QStringLiteral(":c1"), QStringLiteral(":c2")),
                                 h.field(QStringLiteral("Tpoz")), h.field(QStringLiteral("Mdata")),
                                 kind == SourceKind::Refunds
                                     ? QStringLiteral("%1 = 2").arg(h.field(QStringLiteral("Avans")))
                                     : QStringLiteral("%1 IS NOT 2 AND coalesce(%2, '') <> 'M'")
                                           .arg(h.field(QStringLiteral("Avans")), l.field(QStringLiteral("Mpoz"))));
        if (r.byDepartment) {
            where += QStringLiteral(" AND %1 BETWEEN :d1 AND :d2").arg(l.field(QStringLiteral("Pkodas")));
            bindDepartments();
        }
        if (r.byAccount) {
            where += QStringLiteral(" AND %1 >= :a1 AND %1 <= :a2").arg(l.field(QStringLiteral("Bsask")));
            bindAccounts();
        }
        // The order by client, date and Mnum keeps the lines of one document next to each other;
        // FillReport relies on this when it adds them up into one report line.
        s.sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 JOIN %12 ON %13 WHERE %14 "
                               "ORDER BY %15, %3, %2")
                    .arg(h.field(QStringLiteral("Tpkodas")), h.field(QStringLiteral("Mnum")),
                         h.field(QStringLiteral("Mdata")), l.field(QStringLiteral("Suma")),
                         l.field(QStringLiteral("KursoPasikeit")), h.field(QStringLiteral("Avans")),
                         h.field(QStringLiteral("Pnum")), l.field(QStringLiteral("SumDokVal")),
                         l.field(QStringLiteral("VSuma")))
                    .arg(h.field(QStringLiteral("Vkodas")), h.from(), l.from(),
                         l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))), where,
                         h.key(QStringLiteral("Tpkodas")));
        return s;
    }
    // Acts: the lines of the side's types; a three-party act is the
    // supplier's on the suppliers' side, any other the client's.
    const db::SqlTable a(d, bn(ddf::Suder1::table_), QStringLiteral("a"));
    const db::SqlTable l(d, bn(ddf::Suder2::table_), QStringLiteral("l"));
    // nullif turns a supplier code of 0 into NULL, so coalesce falls through to the client:
    // TiekejoKodas 0 with KlientoKodas 57 gives 57, while TiekejoKodas 12 gives 12.
    const QString client =
        buyers ? a.field(bn(ddf::Suder1::KlientoKodas))
               : QStringLiteral("coalesce(nullif(%1, 0), %2)")
                     .arg(a.field(bn(ddf::Suder1::TiekejoKodas)), a.field(bn(ddf::Suder1::KlientoKodas)));
    // A counter type is the side's own type plus 2. FillReport tells the two apart by Tipas > 2,
    // so other numbers would have to keep to that split.
    const int own = buyers ? 2 : 1, counter = buyers ? 4 : 3;
    // Stays NULL without an account filter, so the column is there at position 7 either way.
    QString documentAccount = QStringLiteral("NULL");
    if (r.byAccount) {
        const db::SqlTable inv(d, bn(buyers ? ddf::pard1::table_ : ddf::pirknyg1::table_), QStringLiteral("i"));
        const db::SqlTable set(d, bn(buyers ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("x"));
        // SaskNr is looked up as an invoice number on a line of the own type and as a settling
        // document's Mnum on a counter line. A settling document can have several lines; LIMIT 1
        // after the key order settles which one gives the account.
        documentAccount =
            QStringLiteral("CASE WHEN %1 = %2 THEN (SELECT %3 FROM %4 WHERE %5) "
                           "ELSE (SELECT %6 FROM %7 WHERE %8 ORDER BY %9, %10, %11 LIMIT 1) END")
                .arg(l.field(bn(ddf::Suder2::Tipas)), QString::number(own), inv.field(QStringLiteral("BSask")),
                     inv.from(), inv.where(QStringLiteral("FaktNr"), QStringLiteral("="), l.field(bn(ddf::Suder2::SaskNr))),
                     set.field(QStringLiteral("Bsask")), set.from(),
                     set.where(QStringLiteral("Mnum"), QStringLiteral("="), l.field(bn(ddf::Suder2::SaskNr))),
                     set.key(QStringLiteral("Mbud")))
                .arg(set.key(QStringLiteral("Pnum")), set.key(QStringLiteral("Gkodas")));
    }
    // ORDER BY 1 sorts by the first selected column, the client expression, so a client's rows
    // stay together on either side.
    s.sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 JOIN %10 ON %11 WHERE %12 AND %13 = 'T' "
                           "AND %14 IN (%15, %16) AND %1 BETWEEN :c1 AND :c2 ORDER BY 1, %3, %2, %4")
                .arg(client, a.field(bn(ddf::Suder1::Numeris)), a.field(bn(ddf::Suder1::Data)),
                     l.field(bn(ddf::Suder2::Tipas)), l.field(bn(ddf::Suder2::VApmSuma)),
                     l.field(bn(ddf::Suder2::VKursas)), l.field(bn(ddf::Suder2::Vkodas)), documentAccount, a.from())
                .arg(l.from(), l.where(bn(ddf::Suder2::Numeris), QStringLiteral("="), a.field(bn(ddf::Suder1::Numeris))),
                     a.where(bn(ddf::Suder1::Data), QStringLiteral("<="), QStringLiteral(":end")),
                     a.field(bn(ddf::Suder1::TPoz)), l.field(bn(ddf::Suder2::Tipas)), QString::number(own),
                     QString::number(counter));
    return s;
}

using Stream = detail::ClientStream;

// The four sums of one currency.
struct Sums {
    int code = 0;
    double opening = 0, debit = 0, credit = 0;
    // Opening 100, debit 50 and credit 30 give 120. Suppliers use the same formula, so a debt to a
    // supplier comes out negative.
    double closing() const { return opening + debit - credit; }
    // The closing balance is not asked: opening 100 and credit 100 close at 0 and still have to be
    // shown.
    bool any() const { return std::abs(opening) > kTiny || std::abs(debit) > kTiny || std::abs(credit) > kTiny; }
};

// Sums by currency code, code 0 first, then in the order met.
class CurrencySums {
public:
    // Code 0 is there from the start, so the list is not empty and a size above 1 means that
    // another code was met.
    CurrencySums() { list_.push_back(Sums{}); }
    // Finds the code by a plain search or appends it with zero sums. The reference points into the
    // vector, so it must not be kept past another call on the same object, which may move the
    // elements.
    Sums &of(int code) {
        for (Sums &s : list_)
            if (s.code == code) return s;
        list_.push_back(Sums{code});
        return list_.back();
    }
    std::vector<Sums> &list() { return list_; }

private:
    std::vector<Sums> list_;
};

// Used when sums are put into rows. The running sums stay unrounded, apart from act lines, which
// are rounded before they are added.
double two(double v) { return core::RoundToDecimals(2, v); }

}  // namespace

ClientBalanceTotals::ClientBalanceTotals(DebtSummaryParams params) : p_(std::move(params)) {}

QString ClientBalanceTotals::caption() const {
    // bothSides is asked first and makes the buyers flag irrelevant, as it does when FillReport
    // picks the sides.
    if (p_.bothSides) return QStringLiteral("Periodinė tiekėjų/pirkėjų suvestinė");
    return p_.buyers ? QStringLiteral("Periodinė pirkėjų suvestinė") : QStringLiteral("Periodinė tiekėjų suvestinė");
}

QString ClientBalanceTotals::periodLabel() const {
    return QStringLiteral("Ataskaitinis laikotarpis :  ") + p_.periodText;
}

// Shows the ranges as typed, not as parsed. An empty filter is not mentioned, except that an empty
// client range reads "Visi".
QString ClientBalanceTotals::selectionLabel() const {
    QString t = p_.bothSides ? QStringLiteral("Tiekėjas/Pirkėjai: ")
                             : (p_.buyers ? QStringLiteral("Pirkėjai: ") : QStringLiteral("Tiekėjai: "));
    t += p_.clientRange.isEmpty() ? QStringLiteral("Visi ; ") : p_.clientRange;
    if (!p_.categoryRange.isEmpty()) t += QStringLiteral("    Kateg.: ") + p_.categoryRange;
    if (!p_.accountRange.isEmpty()) t += QStringLiteral("    Sąsk.:   ") + p_.accountRange;
    if (!p_.departmentRange.isEmpty()) t += QStringLiteral("    Padal.: ") + p_.departmentRange;
    if (!p_.agentRange.isEmpty()) t += QStringLiteral("    Agentas: ") + p_.agentRange;
    return t;
}

// Gives the SQL texts of one side in the order FillReport makes its streams, with :c1, :end and
// the other names left in place; nothing is run here.
QStringList ClientBalanceTotals::statements(bool buyers) const {
    const Ranges r = rangesOf(p_);
    QStringList out;
    for (SourceKind k : {SourceKind::Invoices, SourceKind::RateChanges, SourceKind::Settling, SourceKind::Refunds,
                         SourceKind::Acts})
        out << statementOf(p_, r, buyers, k).sql;
    return out;
}

// Starts over at each call. Returns true once the totals row is in; on a cancel it returns false,
// and rows_ holds just the clients done so far, without the report's totals.
bool ClientBalanceTotals::FillReport(core::WorkProgress *progress) {
    rows_.clear();
    const QString d = p_.dataFolder;
    const Ranges r = rangesOf(p_);
    const bool currency = p_.documentCurrency;
    const QString baseSign = QStringLiteral("**") + core::companySettings().currencySign + QStringLiteral("**");

    // The sides in the order each client shows them: suppliers first.
    std::vector<bool> sides;
    if (p_.bothSides || !p_.buyers) sides.push_back(false);
    if (p_.bothSides || p_.buyers) sides.push_back(true);
    struct SideStreams {
        bool buyers;
        std::unique_ptr<Stream> invoices, rates, settling, refunds, acts;
    };
    std::vector<SideStreams> streams;
    for (bool b : sides) {
        SideStreams s{b, {}, {}, {}, {}, {}};
        // The streams are made once, before the client loop, and read on from client to client:
        // five for one side, ten for both.
        s.invoices = std::make_unique<Stream>(d, statementOf(p_, r, b, SourceKind::Invoices));
        s.rates = std::make_unique<Stream>(d, statementOf(p_, r, b, SourceKind::RateChanges));
        s.settling = std::make_unique<Stream>(d, statementOf(p_, r, b, SourceKind::Settling));
        s.refunds = std::make_unique<Stream>(d, statementOf(p_, r, b, SourceKind::Refunds));
        s.acts = std::make_unique<Stream>(d, statementOf(p_, r, b, SourceKind::Acts));
        streams.push_back(std::move(s));
    }

    QHash<int, QString> signs;
    std::unique_ptr<db::Table> currencies;
    // Keeps the signs already looked up, "Klaida" included, and opens the currency table at the
    // first need. A report in base currency does not call this, so the table stays closed then.
    const auto signOf = [&](int code) {
        const auto it = signs.constFind(code);
        if (it != signs.cend()) return *it;
        if (!currencies) {
            currencies = std::make_unique<db::Table>(d, bn(ddf::valiuta::table_));
            currencies->open(db::OpenMode::ReadOnly);
        }
        // A code missing from the table shows "Klaida".
        const QString sign = currencies->findKey({code}) ? currencies->field(bn(ddf::valiuta::Zenklas)).asString()
                                                         : QStringLiteral("Klaida");
        signs.insert(code, sign);
        return sign;
    };

    const qint64 clientCount = detail::countClientsOfRange(d, r.clients);
    // Has to give the clients in the order the statements sort by, as the streams are read forward
    // beside it.
    Stream clientWalk(d, detail::clientsOfRange(d, r.clients));
    db::Query &clients = clientWalk.q();

    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), clientCount);
    double totalOpening = 0, totalDebit = 0, totalCredit = 0;
    CurrencySums reportCurrencies;
    qint64 done = 0;
    for (; !clients.eof(); clients.next()) {
        if (scope.stepAndCancelled(++done)) return false;
        const qint64 code = clients.integer(0);
        const QString name = clients.value(1).toString();
        // Category and agent belong to the client, so they are tested here and not in the
        // statements. The rows of a client skipped here stay unread in the streams, and at() has
        // to pass them for a later client.
        if (r.byCategory && !r.categories.contains(clients.integer(2))) continue;
        if (r.byAgent && !r.agents.contains(clients.integer(3))) continue;
        const qint64 type = clients.integer(4);
        if (type == 10 || type == 11) continue;

        double opening = 0, debit = 0, credit = 0;
        CurrencySums byCurrency;
        // Set when the client's name row is written, at the first document line. The totals use it
        // to choose between a label and a row with code and name.
        bool named = false;
        // A document: its base amount into the client's sums, the shown one
        // into its line and its currency's sums (none for rate changes).
        const auto document = [&](const QString &date, double base, double shown, std::optional<int> code_,
                                  bool isDebit, const QString &text) {
            Sums *slot = code_ ? &byCurrency.of(*code_) : nullptr;
            // Dates are compared as text, so both have to be written year first with fixed width.
            // For a buyer, an earlier invoice of 100 and an earlier receipt of 40 make an opening
            // balance of 60.
            if (date < p_.periodFrom) {
                opening += isDebit ? base : -base;
                if (slot) slot->opening += isDebit ? shown : -shown;
                return;
            }
            (isDebit ? debit : credit) += base;
            if (slot) (isDebit ? slot->debit : slot->credit) += shown;
            // A rate change has its line in the base currency only.
            if (!slot && currency) return;
            // The name row waits for a first line, so a client with an opening balance alone does
            // not get one.
            if (!named) {
                rows_.push_back(BalanceTotalsRow{code, name, {}, {}, {}, {}, QString()});
                named = true;
            }
            // A document line keeps its amount unrounded, unlike the totals, and leaves the
            // opening and closing columns empty.
            BalanceTotalsRow line;
            line.Pavadinimas = QStringLiteral("    ") + text;
            (isDebit ? line.Debetas : line.Kreditas) = shown;
            if (currency) line.Valiuta = signOf(code_.value_or(0));
            rows_.push_back(std::move(line));
        };

        // The client's sums run over all sides shown: one who owes 100 as a buyer and is owed 40
        // as a supplier closes at 60.
        for (SideStreams &s : streams) {
            const bool b = s.buyers;
            // Invoices with their rate changes.
            QHash<qint64, std::vector<double>> rates;
            if (s.rates->at(code))
                for (db::Query &q = s.rates->q(); !q.eof() && q.integer(0) == code; q.next())
                    rates[q.integer(1)].push_back(q.value(2).toDouble());
            if (s.invoices->at(code)) {
                for (db::Query &q = s.invoices->q(); !q.eof() && q.integer(0) == code; q.next()) {
                    // Invoices of type K are left out together with their rate changes, those of
                    // type G count with the opposite sign. Without a payment term the text is
                    // empty and the invoice counts as it stands.
                    const QString term = q.value(3).toString().trimmed().toUpper();
                    if (term == QLatin1String("K")) continue;
                    const qint64 number = q.integer(1);
                    const QString date = q.value(2).toString();
                    double base = q.value(4).toDouble();
                    double shown = currency ? q.value(9).toDouble() : base;
                    if (term == QLatin1String("G")) {
                        base = -base;
                        shown = -shown;
                    }
                    // An invoice can stand on two accounts, AvSuma on RPoz and the rest on BSask.
                    // With Suma 100, AvSuma 30 and BSask in the range, 70 is counted; with RPoz
                    // alone in the range, 30. If both name the same account, the whole sum stays.
                    if (r.byAccount) {
                        const QString account = q.value(6).toString().trimmed();
                        const QString advanceAccount = q.value(7).isNull() ? QString() : q.value(7).toString();
                        if (advanceAccount != account) {
                            const double avSuma = q.value(8).toDouble();
                            const double rate = q.value(10).toDouble();
                            // AvSuma is in base currency and is turned into the document's: 30
                            // with Vkursas 150 and Vkiekis 100 gives 30 / 150 * 100 = 20. A rate
                            // of zero cannot be divided by, so the base amount is taken then.
                            const double advance =
                                currency && rate > 0.00009 ? avSuma / rate * q.value(11).toDouble() : avSuma;
                            if (r.accounts.contains(account)) {
                                base -= avSuma;
                                shown -= advance;
                            } else {
                                base = avSuma;
                                shown = advance;
                            }
                        }
                        // Nothing of the invoice falls on the accounts asked for; its rate changes
                        // are passed over too.
                        if (std::abs(shown) < kTiny) continue;
                    }
                    const QString text = date + (b ? QStringLiteral("  Pa.") : QStringLiteral("  Pi.")) +
                                         QString::number(number) + QStringLiteral(" - ") + q.value(5).toString();
                    // The side itself is passed as isDebit: a sale is a debit, a purchase a
                    // credit.
                    document(date, base, shown, int(q.integer(12)), b, text);
                    // Rate changes take the invoice's date, so they land in the opening balance or
                    // the period together with it. nullopt keeps them out of the currency sums.
                    for (double v : rates.value(number))
                        document(date, v, v, std::nullopt, b,
                                 date + (b ? QStringLiteral("  Pa.") : QStringLiteral("  Pi.")) + QString::number(number) +
                                     QStringLiteral(" - Kurso pasikeit."));
                }
            }
            // Settling documents (receipts of buyers, payments of suppliers)
            // and refunds: before the period row by row, in it one line per
            // document.
            for (bool refunds : {false, true}) {
                Stream &st = refunds ? *s.refunds : *s.settling;
                if (!st.at(code)) continue;
                // The same choice as in statementOf; here it picks the document prefix and the
                // sign of the rate change.
                const bool receipts = refunds ? !b : b;
                // Receipts lower buyers' balances, payments raise suppliers';
                // refunds the other way round.
                const bool isDebit = refunds ? b : !b;
                const QString prefix = receipts ? QStringLiteral("  Pg.") : QStringLiteral("  Pm.");
                db::Query &q = st.q();
                while (!q.eof() && q.integer(0) == code) {
                    // The document's values are copied before its lines are added up, because
                    // afterwards the query stands on the next document or at the end.
                    const qint64 mnum = q.integer(1);
                    const QString date = q.value(2).toString();
                    const int avans = int(q.integer(5));
                    const QString pnum = q.value(6).toString();
                    const int currencyCode = int(q.integer(9));
                    // A rate change lowers what a settling receipt counts for and raises a
                    // payment: Suma 100 with KursoPasikeit 5 gives 95 for a buyer's receipt and
                    // 105 for a payment to a supplier. A refund before the period counts as Suma
                    // alone.
                    const auto rowBase = [&](bool inPeriod) {
                        const double suma = q.value(3).toDouble(), change = q.value(4).toDouble();
                        if (refunds && !inPeriod) return suma;
                        return receipts && !refunds ? suma - change : suma + change;
                    };
                    if (date < p_.periodFrom) {
                        const double base = rowBase(false);
                        double shown = base;
                        // Receipts that settle invoices are taken from SumDokVal; advances,
                        // payments and refunds from VSuma.
                        if (currency)
                            shown = receipts && !refunds && avans != 1 ? q.value(7).toDouble() : q.value(8).toDouble();
                        // No line is written for a date before the period, so the text can stay
                        // empty.
                        document(date, base, shown, currencyCode, isDebit, QString());
                        q.next();
                        continue;
                    }
                    double base = 0, inCurrency = 0;
                    // Moves the query itself, so the outer loop needs no next() after it. Lines of
                    // 40 and 60 under one Mnum come out as a single 100.
                    while (!q.eof() && q.integer(0) == code && q.integer(1) == mnum) {
                        base += rowBase(true);
                        inCurrency += q.value(8).toDouble();
                        q.next();
                    }
                    QString text = date + prefix + QString::number(mnum) + QStringLiteral(" - ") + pnum;
                    if (!refunds && avans == 1) text += QStringLiteral(" - Avansas");
                    document(date, base, currency ? inCurrency : base, currencyCode, isDebit, text);
                }
            }
            // Act lines of the side's types; the counter types negate.
            if (s.acts->at(code)) {
                for (db::Query &q = s.acts->q(); !q.eof() && q.integer(0) == code; q.next()) {
                    // The statement looked the account up, and it is NULL when the document was
                    // not found; such a line cannot be placed in the range and is left out.
                    if (r.byAccount && (q.value(7).isNull() || !r.accounts.contains(q.value(7).toString().trimmed())))
                        continue;
                    const int tipas = int(q.integer(3));
                    const double covered = q.value(4).toDouble();
                    // A stored rate of 0 counts as 1, as the debt summary reads it.
                    const double rate = q.value(5).toDouble();
                    // Rounded to cents line by line: 33.33 at a rate of 1.1 is 36.663 and goes in
                    // as 36.66.
                    double base = two(covered * (rate == 0 ? 1 : rate));
                    double shown = currency ? covered : base;
                    if (tipas > 2) {
                        base = -base;
                        shown = -shown;
                    }
                    const QString date = q.value(2).toString();
                    // An act lowers the balance like a settling document: a credit for buyers, a
                    // debit for suppliers. A counter line stays in the same column as a negative
                    // figure, so one of 100 raises a buyer's balance by 100.
                    document(date, base, shown, int(q.integer(6)), !b,
                             date + QStringLiteral("  Ta.") + QString::number(q.integer(1)));
                }
            }
        }

        // The client's totals.
        if (std::abs(opening) <= kTiny && std::abs(debit) <= kTiny && std::abs(credit) <= kTiny) continue;
        const double closing = opening + debit - credit;
        // Unrounded sums are added up, so the report's total can differ slightly from the rows:
        // three clients of 10.004 show 10.00 each and 30.01 together.
        totalOpening += opening;
        totalDebit += debit;
        totalCredit += credit;
        // Takes the row by value and hands back a copy with the four sums rounded; name, code and
        // currency stay as the caller set them.
        const auto filled = [&](BalanceTotalsRow row, double o, double dt, double kr, double cl) {
            row.PradDebetas = two(o);
            row.Debetas = two(dt);
            row.Kreditas = two(kr);
            row.PabDebetas = two(cl);
            return row;
        };
        const QString label = QStringLiteral("     Iš viso:") + QString::number(code);
        if (!currency) {
            BalanceTotalsRow row;
            // Below document lines the row is a labelled total; without them this single row
            // stands for the whole client.
            if (named) {
                row.Pavadinimas = label;
            } else {
                row.Klientas = code;
                row.Pavadinimas = name;
            }
            rows_.push_back(filled(row, opening, debit, credit, closing));
        } else {
            if (named) rows_.push_back(BalanceTotalsRow{{}, label, {}, {}, {}, {}, QString()});
            // Without document lines the first currency row written carries code and name,
            // whichever currency that is; currencies with empty sums are passed over first.
            bool first = !named;
            for (const Sums &slot : byCurrency.list()) {
                if (!slot.any()) continue;
                BalanceTotalsRow row;
                if (first) {
                    row.Klientas = code;
                    row.Pavadinimas = name;
                    first = false;
                }
                row.Valiuta = signOf(slot.code);
                rows_.push_back(filled(row, slot.opening, slot.debit, slot.credit, slot.closing()));
                // A currency takes its place in the report's list when first met here, so the
                // order follows the clients.
                Sums &total = reportCurrencies.of(slot.code);
                total.opening += slot.opening;
                total.debit += slot.debit;
                total.credit += slot.credit;
            }
            // Documents in code 5 alone already make a list of 2, as code 0 is in it from the
            // start, and so the base currency row is added.
            if (byCurrency.list().size() > 1) {
                BalanceTotalsRow row;
                row.Valiuta = baseSign;
                rows_.push_back(filled(row, opening, debit, credit, closing));
            }
        }
        // An empty row parts this client from the next; clients skipped above do not leave one.
        rows_.push_back(BalanceTotalsRow{});
    }
    // The report's totals: each currency in the order met, then the base sums.
    if (currency) {
        // There is no any() test here, so code 0 gets its row even when no client had sums in it.
        for (const Sums &s : reportCurrencies.list()) {
            BalanceTotalsRow row;
            row.Valiuta = signOf(s.code);
            row.PradDebetas = two(s.opening);
            row.Debetas = two(s.debit);
            row.Kreditas = two(s.credit);
            row.PabDebetas = two(s.closing());
            rows_.push_back(row);
        }
    }
    BalanceTotalsRow total;
    total.PradDebetas = two(totalOpening);
    total.Debetas = two(totalDebit);
    total.Kreditas = two(totalCredit);
    // Worked out from the unrounded totals, not from the figures above: opening 0.004 and debit
    // 0.004 show as 0.00 each but close at 0.01.
    total.PabDebetas = two(totalOpening + totalDebit - totalCredit);
    if (currency) total.Valiuta = baseSign;
    rows_.push_back(total);
    return true;
}

}  // namespace debts

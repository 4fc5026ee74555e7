/*
 * Revalues open foreign-currency invoices and advances of suppliers or buyers at the rate of a
 * chosen date, giving gain and loss rows in base currency. A RevaluationModel holds one document:
 * compute() lets a short-lived RevaluationComputation read the ledger tables, first invoices, then
 * advances, and push rows back through addRow(), while open() loads a stored document instead. The
 * rows live in memory, and a scratch table in the work folder is rewritten from them after
 * changes. Currency lookups pass their result through the shared currencyState(), so it must be
 * read straight after each lookup.
 */
#include "ledger/revaluation.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/lookups/payment_term_types.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "ledger/revaluation_internal.h"
#include "ledger/work_copy.h"
#include "ledger/work_progress.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/excel/workbook.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace ledger {

namespace reval {

// The initialisers are positional, so their order must follow the members of SideTables; a swap of
// two table names would still compile. The mok and ipl tables change places between the two sides.
const SideTables kSupplierTables{ddf::pirknyg1::table_, ddf::mok1::table_, ddf::mok2::table_, ddf::mok3::table_,
                                 ddf::ipl1::table_,     ddf::ipl2::table_, ddf::ipl3::table_, ddf::pirkim5::table_,
                                 ddf::PIRKSASK::table_, 5,                 3};
const SideTables kBuyerTables{ddf::pard1::table_,   ddf::ipl1::table_, ddf::ipl2::table_, ddf::ipl3::table_,
                              ddf::mok1::table_,    ddf::mok2::table_, ddf::mok3::table_, ddf::pard5::table_,
                              ddf::PARDSASK::table_, 3,                 5};

// A side other than the suppliers' value is taken as the buyers', the same rule the model's
// constructor applies.
const SideTables &tablesOf(int side) { return side == kRevaluationSuppliers ? kSupplierTables : kBuyerTables; }

// Amounts are rounded before they are subtracted from each other, so the difference shown in a row
// agrees to the cent with the two sums beside it.
double money(double x) { return core::RoundToDecimals(2, x); }

// Accepts a decimal comma as well as a point, so "3,4528" gives 3.4528. Empty or unreadable text
// gives 0, which readRevalBaseAndRate takes as "not revalued yet".
double numberText(const QVariant &v) {
    bool ok = false;
    const double d = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? d : 0;
}

// The index of the account differs by side: 7 among the purchase accounts, 8 among the sales
// accounts. The loss account is the next one on either side.
QString gainAccount(int side) {
    const core::CompanySettings &s = core::companySettings();
    return (side == kRevaluationSuppliers ? s.purchaseAccount(7) : s.salesAccount(8)).trimmed();
}

QString lossAccount(int side) {
    const core::CompanySettings &s = core::companySettings();
    return (side == kRevaluationSuppliers ? s.purchaseAccount(8) : s.salesAccount(9)).trimmed();
}

// Gives the table's name for use inside SQL text, built from the folder and the Latin-1 constant.
QString sqlTable(const QString &folder, const char *table) {
    return db::Folder::sqlName(folder, QString::fromLatin1(table));
}

namespace {

// Purchase invoices of the supplier with their lines and book entries.
QString purchasesOf(const QString &folder, bool withTerms) {
    // Each under its own name, as the rest of the statement names it.
    const auto table = [&](const char *name) {
        // The alias is the file name without its extension, in lower case: PIRKIM1.DB becomes
        // pirkim1. The select lists, conditions and groupings of the two queries below spell these
        // aliases out, so a different alias would break them.
        const QString file = QString::fromLatin1(name);
        return db::SqlTable(folder, file, file.section(u'.', 0, 0).toLower());
    };
    const db::SqlTable p1 = table(ddf::pirkim1::table_), p2 = table(ddf::pirkim2::table_),
                       book = table(ddf::pirknyg1::table_), terms = table(ddf::Mter::table_);
    const auto eq = [](const db::SqlTable &t, const char *field, const QString &value) {
        return t.where(QString::fromLatin1(field), QStringLiteral("="), value);
    };
    // Left joins keep an invoice that has no lines or no book entry; what is dropped is decided by
    // the conditions the callers add. The terms table is joined through the book entry, so it must
    // come after it.
    QString from = QStringLiteral("from %1 left join %2 on %3 left join %4 on %5 ")
                       .arg(p1.from(), p2.from(), eq(p2, ddf::pirkim2::FaktNr, p1.field(ddf::pirkim1::FaktNr)),
                            book.from(), eq(book, ddf::pirknyg1::FaktNr, p1.field(ddf::pirkim1::PKnyga)));
    if (withTerms)
        from += QStringLiteral("left join %1 ")
                    .arg(core::PaymentTermJoin(folder, terms.alias(),
                                               book.field(ddf::pirknyg1::MTerm)));
    // The text ends in "and ", so a caller must append at least one condition. It must also bind
    // :klientas.
    return from + QStringLiteral("where %1 and ").arg(eq(p1, ddf::pirkim1::TpKodas, QStringLiteral(":klientas")));
}

}  // namespace

// Sums the VAT of one supplier's invoices by book entry and dimensions, so supplierShares finds at
// most one sum for a book entry and a set of dimensions. The null test on apoz is needed because
// in SQL a comparison with null is not true, and such rows would otherwise fall out.
QString purchaseVatSql(const QString &folder) {
    return QStringLiteral("select pirkim1.pknyga,pirkim2.istraipsnis,pirkim2.projekt,pirkim2.objekt,"
                          "pirkim2.pkodas,sum(pirkim2.pvmsuma) as suma ") +
           purchasesOf(folder, false) +
           QStringLiteral("pknyg='T' and pvmsuma<>0 and (pirknyg1.apoz<>'A' or pirknyg1.apoz is null) "
                          "group by pirkim1.pknyga,pirkim2.istraipsnis,pirkim2.projekt,"
                          "pirkim2.objekt,pirkim2.pkodas");
}

// The rate and its quantity are among the grouping keys, so returns made at different rates stay
// apart and the VAT of each can be converted at its own rate. The condition on mter.tipas also
// drops invoices without a matching term, since the left join leaves null there.
QString purchaseReturnsSql(const QString &folder) {
    return QStringLiteral("select pirkim1.tfaktnr,pirkim2.istraipsnis,pirkim2.projekt,pirkim2.objekt,"
                          "pirkim2.pkodas,pirkim1.vkursas,pirkim1.vkiekis,"
                          "sum(pirkim2.prsuma) as prsuma,sum(pirkim2.vsuma) as vsuma,"
                          "sum(pirkim2.pvmsuma) as pvmsuma ") +
           purchasesOf(folder, true) +
           QStringLiteral("pknyg='T' and mter.tipas='G' "
                          "group by pirkim1.tfaktnr,pirkim2.istraipsnis,pirkim2.projekt,pirkim2.objekt,"
                          "pirkim2.pkodas,pirkim1.vkursas,pirkim1.vkiekis");
}

// Suppliers' invoices are known by TFaktNr and buyers' by FaktNr; both come back as Numeris so
// that one reading loop serves both sides. FaktNr is selected as well, because the detail tables
// are searched by it. Documents dated on :d itself are included, and those with no currency code
// are left out.
QString openInvoicesSql(const QString &folder, const SideTables &t, bool suppliers) {
    const db::SqlTable i(folder, QString::fromLatin1(t.invoices), QString());
    return QStringLiteral("SELECT FaktNr, FaktD, TpKodas, %1 AS Numeris, BSask, Suma, PVMSu, Vsuma, Vkursas, "
                          "Vkiekis, VKodas, PerskaicKursas, MTerm, AvSuma, ASuma, Vapsuma, PKodas FROM %2 "
                          "WHERE %3 AND TPoz = 'T' AND ifnull(VKodas, 0) <> 0 "
                          "AND ifnull(MatAts, 0) = 0 ORDER BY FaktD, FaktNr")
        .arg(suppliers ? QStringLiteral("TFaktNr") : QStringLiteral("FaktNr"), i.sqlName(),
             i.where(QStringLiteral("FaktD"), QStringLiteral("<="), QStringLiteral(":d")));
}

// Takes confirmed foreign-currency documents flagged as advances (Avans = 1) up to and including
// :d. Debt documents with another flag, among them the earlier revaluations marked 2, do not
// become sources here.
QString openAdvancesSql(const QString &folder, const SideTables &t) {
    const db::SqlTable h(folder, QString::fromLatin1(t.debtHeader), QString());
    return QStringLiteral("SELECT Mnum, Mdata, Tpkodas, Vkodas, VSuma, AVsuma, Suma, ASuma, Vkursas, Vkiekis, "
                          "PerskaicKursas FROM %1 WHERE %2 AND ifnull(MatAts, 0) = 0 AND Tpoz = 'T' "
                          "AND ifnull(Vkodas, 0) <> 0 AND Avans = 1 ORDER BY Mdata, Mnum")
        .arg(h.sqlName(), h.where(QStringLiteral("Mdata"), QStringLiteral("<="), QStringLiteral(":d")));
}

}  // namespace reval


namespace {

// Comparisons of stored doubles: a limit is met only when passed by more
// than the noise of the binary form.
constexpr double kRevalNoise = 1e-9;
// The rate limits differ on purpose of the comparison: a move from 3.4528 to 3.4529 is 0.0001,
// which passes for an invoice but not for an advance.
constexpr double kInvoiceRateLimit = 0.00009;
constexpr double kAdvanceRateLimit = 0.0001;
// Applied to the open amount of a whole document, in its own currency.
constexpr double kRevalOpenLimit = 0.001;
// Applied to a share's currency amount after deductions: 0.01 passes, while a rounding remainder
// below a cent gives no row.
constexpr double kRevalShareLimit = 0.009;

// The sign is ignored, so an overpaid document or a fallen rate passes as well. The noise term
// keeps a value equal to its limit from passing through binary rounding alone.
bool revalAbove(double value, double limit) { return std::fabs(value) > limit + kRevalNoise; }

// The order of the fields is a contract with storeWorkRows(), which appends its values by
// position. A field added, removed or moved here needs the same change there.
db::TableDef revalWorkTableDef() {
    using db::FieldType;
    db::TableDef def;
    def.fields = {
        {QStringLiteral("Nr"), FieldType::AutoInc, 0, false},
        {QStringLiteral("Tpkodas"), FieldType::Integer, 0, false},
        {QStringLiteral("Pozymis"), FieldType::Short, 0, false},
        {QStringLiteral("Data"), FieldType::Alpha, 10, false},
        {QStringLiteral("Tfaktnr"), FieldType::Alpha, 35, false},
        {QStringLiteral("Vkodas"), FieldType::Short, 0, false},
        {QStringLiteral("Valiuta"), FieldType::Alpha, 5, false},
        {QStringLiteral("VSuma"), FieldType::Number, 0, false},
        {QStringLiteral("Vkursas1"), FieldType::Number, 0, false},
        {QStringLiteral("SumaLt1"), FieldType::Number, 0, false},
        {QStringLiteral("Vkursas2"), FieldType::Number, 0, false},
        {QStringLiteral("SumaLt2"), FieldType::Number, 0, false},
        {QStringLiteral("KursoSask"), FieldType::Alpha, 10, false},
        {QStringLiteral("KursoPasikeit"), FieldType::Number, 0, false},
        {QStringLiteral("MokejimoNr"), FieldType::Integer, 0, false},
        {QStringLiteral("SkolosSask"), FieldType::Alpha, 10, false},
        {QStringLiteral("Avansas"), FieldType::Short, 0, false},
        {QStringLiteral("Pkodas"), FieldType::Short, 0, false},
        {QStringLiteral("Istraipsnis"), FieldType::Alpha, 10, false},
        {QStringLiteral("Projektas"), FieldType::Short, 0, false},
        {QStringLiteral("Objektas"), FieldType::Short, 0, false},
    };
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    primary.unique = true;
    // Has the same keys as the sort in sortAndStore(): client, kind, advance flag.
    db::IndexDef order;
    order.name = QStringLiteral("TpkodasPozymisAvansas");
    order.fields = {QStringLiteral("Tpkodas"), QStringLiteral("Pozymis"), QStringLiteral("Avansas")};
    order.caseInsensitive = true;
    def.indexes = {primary, order};
    return def;
}

// Dimensions of a share: department, project, object, expense item.
struct RevalDims {
    // The four values together identify a share. Payments, returns, VAT and earlier revaluations
    // are matched to document lines by equality of the whole set.
    int pkodas = 0;
    int projekt = 0;
    int objekt = 0;
    QString istraipsnis;
    bool operator==(const RevalDims &o) const {
        return pkodas == o.pkodas && projekt == o.projekt && objekt == o.objekt && istraipsnis == o.istraipsnis;
    }
};

// The field names are passed in because each table has its own constants for them. The expense
// item is trimmed here and in the query version, so padding cannot make equal dimensions differ.
RevalDims revalDimsOf(db::Table &t, const char *pkodas, const char *projekt, const char *objekt, const char *istraipsnis) {
    RevalDims d;
    d.pkodas = int(t.field(QString::fromLatin1(pkodas)).asInteger());
    d.projekt = int(t.field(QString::fromLatin1(projekt)).asInteger());
    d.objekt = int(t.field(QString::fromLatin1(objekt)).asInteger());
    d.istraipsnis = t.field(QString::fromLatin1(istraipsnis)).asString().trimmed();
    return d;
}

// Relies on the query naming its columns pkodas, projekt, objekt and istraipsnis, as both purchase
// queries do.
RevalDims revalDimsOf(const db::Query &q) {
    RevalDims d;
    d.pkodas = int(q.asInteger(QStringLiteral("pkodas")));
    d.projekt = int(q.asInteger(QStringLiteral("projekt")));
    d.objekt = int(q.asInteger(QStringLiteral("objekt")));
    d.istraipsnis = q.asString(QStringLiteral("istraipsnis")).trimmed();
    return d;
}

// What one source (invoice or advance) gives the rows.
struct RevalSource {
    int client = 0;
    QString date;
    // The number shown in the row and listed when no rate is found. For supplier invoices it is
    // also what returns are matched by, so it is trimmed on both sides.
    QString number;
    QString debtAccount;
    int currency = 0;
    // Set for invoices only; an advance gets its department from its shares.
    int pkodas = 0;
    // In the document's currency, while openBase is the same open part in base currency.
    double open = 0;
    double openBase = 0;
    // Base currency for `quantity` units of the document's currency: a rate of 2.50 with a
    // quantity of 100 makes 200.00 in currency worth 5.00 in base.
    double oldRate = 0;
    int quantity = 1;  // of the old rate
    bool advance = false;
};

// The base-currency open part and the old rate of a source row: the rate of
// its last revaluation, else its own; a quantity of 0 counts as 1.
void readRevalBaseAndRate(RevalSource &s, db::Query &q) {
    s.openBase = q.asFloat(QStringLiteral("Suma")) - q.asFloat(QStringLiteral("ASuma"));
    // The rate of the last revaluation goes through numberText, so an empty value gives 0 and the
    // document's own rate is used.
    const double revalued = reval::numberText(q.value(QStringLiteral("PerskaicKursas")));
    s.oldRate = revalued != 0 ? revalued : q.asFloat(QStringLiteral("Vkursas"));
    s.quantity = int(q.asInteger(QStringLiteral("Vkiekis")));
    if (s.quantity == 0)
        s.quantity = 1;
}

// Paid-documents rows of one document, read once per document.
struct RevalPaidRow {
    RevalDims dims;
    double suma = 0;
    double kursoPasikeit = 0;
    // The payment in the document's currency; when it is 0, supplierShares converts `suma` at the
    // old rate instead.
    double sumDokVal = 0;
};

}  // namespace

RevaluationRateSource storedRevaluationRates(const QString &dataFolder) {
    // The folder is captured by value, so the returned function can outlive the caller's string.
    // The lookup runs as the argument, hence before revaluationRateFromState() reads the shared
    // state it leaves behind.
    return [dataFolder](int code, const QString &date) {
        return revaluationRateFromState(core::FindCurrencyRate(dataFolder, code, date, true));
    };
}

// Copies the shared currency state, so it has to be called before another lookup overwrites it.
// The figures are copied even when `known` is false; callers must test that flag before using
// them.
RevaluationRate revaluationRateFromState(bool known) {
    const core::CurrencyState &s = core::currencyState();
    RevaluationRate r;
    r.known = known;
    r.rate = s.CurrencyRate;
    r.units = s.RateUnits;
    r.symbol = s.CurrencySymbol;
    return r;
}

// The computation of the rows of one date.
class RevaluationComputation {
public:
    explicit RevaluationComputation(RevaluationModel &m)
        : m_(m), folder_(m.dataFolder_), t_(reval::tablesOf(m.side_)), suppliers_(m.side_ == kRevaluationSuppliers) {}

    // False means the user cancelled in either pass. Rows already added to the model stay there.
    bool run() {
        if (!invoicesPass())
            return false;
        return advancesPass();
    }

private:
    // Looks a currency up once per run and keeps the answer, an unknown rate included. A quantity
    // of 0 becomes 1 here because row() divides by it. With no rate source set, the currency gets
    // a default-constructed rate.
    RevaluationRate rateOf(int code) {
        auto it = rates_.find(code);
        if (it == rates_.end()) {
            RevaluationRate r = m_.rates_ ? m_.rates_(code, m_.date_) : RevaluationRate{};
            if (r.units == 0)
                r.units = 1;
            it = rates_.insert(code, r);
        }
        return it.value();
    }

    // Without a progress object there is nothing to cancel, so the run goes on. Both passes stop
    // as soon as this returns false.
    bool stepProgress(qint64 done) {
        if (!m_.progress_)
            return true;
        m_.progress_->step(done);
        return !m_.progress_->cancelRequested();
    }

    // Whether a source is revalued, with the rate in `rate`: its open amount
    // and its rate's change must pass their limits; an unknown rate leaves it out.
    bool revalues(const RevalSource &s, double rateLimit, RevaluationRate &rate) {
        // The amount is tested before the rate is looked up, so a settled document neither costs a
        // lookup nor appears among those left out for want of a rate.
        if (!revalAbove(s.open, kRevalOpenLimit))
            return false;
        rate = rateOf(s.currency);
        if (!rate.known) {
            m_.leftOut_ << s.number;
            return false;
        }
        return revalAbove(rate.rate - s.oldRate, rateLimit);
    }

    // Builds one row from a share, or from the whole document when `dims` is null. Example: 100.00
    // in currency, old rate 3.50, new rate 3.40 and 1 unit give sums of 350.00 and 340.00. For an
    // invoice the difference is 10.00, a gain for suppliers and a loss for buyers; for an advance
    // it is -10.00, with the kinds reversed.
    void row(const RevalSource &s, const RevaluationRate &rate, double currency, double base, const RevalDims *dims,
             const QString &debtAccount) {
        RevaluationRow r;
        r.Tpkodas = s.client;
        r.Data = s.date;
        r.Tfaktnr = s.number;
        r.SkolosSask = debtAccount;
        r.Vkodas = s.currency;
        r.Valiuta = rate.symbol;
        r.Pkodas = s.advance ? 0 : s.pkodas;
        r.VSuma = reval::money(currency);
        r.Vkursas1 = s.oldRate;
        r.SumaLt1 = reval::money(base);
        r.Vkursas2 = rate.rate;
        // Rates are quoted for a number of units, so 200.00 at 2.50 per 100 units gives 5.00.
        r.SumaLt2 = reval::money(currency * rate.rate / rate.units);
        // An advance is subtracted the other way round from an invoice, so one sign rule per side
        // can then tell gain from loss. Both operands are already rounded.
        r.KursoPasikeit = reval::money(s.advance ? r.SumaLt2 - r.SumaLt1 : r.SumaLt1 - r.SumaLt2);
        r.Avansas = s.advance ? 1 : 0;
        const bool positive = r.KursoPasikeit > 0;
        // A difference that rounds to 0 is not positive, so it gets kind 2 for suppliers and kind
        // 1 for buyers; it changes neither total.
        const bool gain = suppliers_ ? positive : !positive;
        r.Pozymis = gain ? 1 : 2;
        r.KursoSask = gain ? reval::gainAccount(m_.side_) : reval::lossAccount(m_.side_);
        if (dims) {
            // An advance share keeps its department, so a later revaluation
            // finds its earlier revaluation by the same dimensions.
            r.Pkodas = dims->pkodas;
            r.Istraipsnis = dims->istraipsnis;
            r.Projektas = dims->projekt;
            r.Objektas = dims->objekt;
            // With this setting a share's expense item takes the place of the general gain or loss
            // account. A share without an item keeps the general one.
            if (m_.expenseItemAccounts_ && !r.Istraipsnis.isEmpty())
                r.KursoSask = r.Istraipsnis;
        }
        m_.addRow(std::move(r));
    }

    // --- invoices

    bool invoicesPass() {
        // A buyer's return is open by what its set-offs left of it.
        const core::PaymentTermTypes terms = suppliers_ ? core::PaymentTermTypes() : core::PaymentTermTypes(folder_);
        db::Query q(folder_);
        q.prepare(reval::openInvoicesSql(folder_, t_, suppliers_));
        q.bind(QStringLiteral("d"), m_.date_);
        q.exec();
        // The sources are gathered and the query closed first, because the progress needs their
        // number before the work starts. `vat` and `advance` run parallel to `sources` and are
        // read by the same index, so the three must be filled together.
        std::vector<std::pair<RevalSource, qint64>> sources;
        std::vector<double> vat, advance;
        for (; !q.eof(); q.next()) {
            RevalSource s;
            s.client = int(q.asInteger(QStringLiteral("TpKodas")));
            s.date = q.asString(QStringLiteral("FaktD"));
            s.number = q.asString(QStringLiteral("Numeris")).trimmed();
            s.debtAccount = q.asString(QStringLiteral("BSask")).trimmed();
            s.currency = int(q.asInteger(QStringLiteral("VKodas")));
            s.pkodas = int(q.asInteger(QStringLiteral("PKodas")));
            const double vsuma = q.asFloat(QStringLiteral("Vsuma"));
            const double paid = q.asFloat(QStringLiteral("Vapsuma"));
            // For a return the set-offs are added instead of subtracted: one held as -100.00 with
            // 40.00 set off has -60.00 open, while an invoice of 100.00 with 40.00 paid has 60.00.
            s.open = terms.isReturn(q.asString(QStringLiteral("MTerm"))) ? vsuma + paid : vsuma - paid;
            readRevalBaseAndRate(s, q);
            sources.push_back({s, q.asInteger(QStringLiteral("FaktNr"))});
            vat.push_back(q.asFloat(QStringLiteral("PVMSu")));
            advance.push_back(q.asFloat(QStringLiteral("AvSuma")));
        }
        q.close();
        if (m_.progress_)
            m_.progress_->start(QStringLiteral("Prašom palaukti - skaičiuoju skolas..."), qint64(sources.size()));
        for (size_t i = 0; i < sources.size(); ++i) {
            if (!stepProgress(qint64(i) + 1))
                return false;
            const RevalSource &s = sources[i].first;
            RevaluationRate rate;
            if (!revalues(s, kInvoiceRateLimit, rate))
                continue;
            // In summary mode one row carries the document's whole open amount. In detailed mode
            // the shares are worked out from the document's lines, and one document may give
            // several rows or none.
            if (!m_.detailed_)
                row(s, rate, s.open, s.openBase, nullptr, s.debtAccount);
            else if (suppliers_)
                supplierShares(s, rate, sources[i].second, vat[i], advance[i]);
            else
                buyerShares(s, rate, sources[i].second);
        }
        return true;
    }

    // Converts base currency back at the document's old rate: 345.28 at 3.4528 per 1 unit gives
    // 100.00. The result is rounded, so it suits single amounts rather than long sums.
    double toCurrency(const RevalSource &s, double base) const { return reval::money(base * s.quantity / s.oldRate); }

    std::vector<RevalPaidRow> paidRows(const char *table, qint64 invoice, int client) {
        std::vector<RevalPaidRow> out;
        db::Table t(folder_, QString::fromLatin1(table));
        t.open(db::OpenMode::ReadOnly);
        // The search below works on the current index, so FaktNr has to be selected first.
        // findNearest may land on another invoice when this one has no rows, which is why the loop
        // also tests the key.
        t.setIndexFields(QStringLiteral("FaktNr"));
        using namespace ddf::mok2;
        for (t.findNearest({invoice}); !t.eof() && t.keyMatches({invoice}); t.next()) {
            // Only confirmed rows of this client count as payments. Rows flagged 1 or higher in
            // Avans are skipped, so advances and their revaluations do not lower the invoice here.
            if (t.field(QString::fromLatin1(Avans)).asInteger() >= 1 ||
                t.field(QString::fromLatin1(Tpoz)).asString() != QLatin1String("T") ||
                t.field(QString::fromLatin1(Gkodas)).asInteger() != client)
                continue;
            RevalPaidRow p;
            p.dims = revalDimsOf(t, Pkodas, Projekt, Objekt, Istraipsnis);
            p.suma = t.field(QString::fromLatin1(Suma)).asFloat();
            p.kursoPasikeit = t.field(QString::fromLatin1(KursoPasikeit)).asFloat();
            p.sumDokVal = t.field(QString::fromLatin1(SumDokVal)).asFloat();
            out.push_back(p);
        }
        return out;
    }

    struct VatRow {
        // The purchase-book entry of the invoice, compared with the FaktNr of the source.
        qint64 book = 0;
        RevalDims dims;
        double suma = 0;
    };
    struct ReturnRow {
        QString number;
        RevalDims dims;
        // The return's own rate and quantity, used to convert its VAT, which the query gives in
        // base currency only.
        double rate = 0;
        int quantity = 1;
        double prSuma = 0;
        double vSuma = 0;
        double pvmSuma = 0;
    };

    // A client's rows of a query over purchase invoices (`:klientas`), run once per client.
    template <class Row, class Read>
    const std::vector<Row> &clientRows(std::map<int, std::vector<Row>> &cache, int client, const QString &sql,
                                       Read read) {
        // A client with no rows is cached too, so the query is not repeated for each of its
        // invoices. References into a std::map stay valid when other clients are added, so the
        // returned vector can be used while the cache grows.
        auto it = cache.find(client);
        if (it != cache.end())
            return it->second;
        std::vector<Row> &out = cache[client];
        db::Query q(folder_);
        q.prepare(sql);
        q.bind(QStringLiteral("klientas"), client);
        for (q.exec(); !q.eof(); q.next())
            out.push_back(read(q));
        return out;
    }


    // Queries 2 and 3 of a client.
    const std::vector<VatRow> &vatOf(int client) {
        return clientRows(vatByClient_, client, reval::purchaseVatSql(folder_), [](const db::Query &q) {
            return VatRow{q.asInteger(QStringLiteral("pknyga")), revalDimsOf(q), q.asFloat(QStringLiteral("suma"))};
        });
    }

    const std::vector<ReturnRow> &returnsOf(int client) {
        return clientRows(returnsByClient_, client, reval::purchaseReturnsSql(folder_), [](const db::Query &q) {
            ReturnRow r;
            r.number = q.asString(QStringLiteral("tfaktnr")).trimmed();
            r.dims = revalDimsOf(q);
            r.rate = q.asFloat(QStringLiteral("vkursas"));
            r.quantity = int(q.asInteger(QStringLiteral("vkiekis")));
            if (r.quantity == 0)
                r.quantity = 1;
            r.prSuma = q.asFloat(QStringLiteral("prsuma"));
            r.vSuma = q.asFloat(QStringLiteral("vsuma"));
            r.pvmSuma = q.asFloat(QStringLiteral("pvmsuma"));
            return r;
        });
    }

    struct BookLine {
        RevalDims dims;
        QString kind;
        double base = 0;
        double currency = 0;
    };

    void supplierShares(const RevalSource &s, const RevaluationRate &rate, qint64 invoice, double vatSum,
                        double advanceSum) {
        // The purchase-book lines summed by dimensions and kind.
        std::map<std::tuple<int, int, int, QString, QString>, double> sums;
        {
            db::Table book(folder_, QString::fromLatin1(ddf::pirknyg2::table_));
            book.open(db::OpenMode::ReadOnly);
            using namespace ddf::pirknyg2;
            // Limits the table to the lines of this one invoice. They are added up per dimensions
            // and kind, so several lines with the same key become one share.
            book.setRange({invoice}, {invoice});
            for (book.first(); !book.eof(); book.next()) {
                const RevalDims d = revalDimsOf(book, Pkodas, Projekt, Objekt, Istraipsnis);
                const QString kind = book.field(QString::fromLatin1(Otipas)).asString().trimmed();
                sums[{d.pkodas, d.projekt, d.objekt, d.istraipsnis, kind}] +=
                    book.field(QString::fromLatin1(Suma)).asFloat();
            }
        }
        std::vector<BookLine> lines;
        const bool withVat = qint64(vatSum) != 0;
        for (const auto &[key, sum] : sums) {
            BookLine l;
            l.dims = {std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key)};
            l.kind = std::get<4>(key);
            // Lines of kind "k" take no part in the shares, and so get no row and no portion of
            // the advance.
            if (l.kind == QLatin1String("k"))
                continue;
            l.base = sum;
            l.currency = toCurrency(s, sum);
            if (withVat) {
                // The query has already summed the VAT by book entry and dimensions, so the search
                // stops at the first match.
                for (const VatRow &v : vatOf(s.client)) {
                    if (v.book == invoice && v.dims == l.dims) {
                        l.base += v.suma;
                        l.currency += toCurrency(s, v.suma);
                        break;
                    }
                }
            }
            lines.push_back(l);
        }
        // The invoice's advance is spread over the lines before the first
        // advance line in proportion to their base, the last taking the
        // remainder, so it is taken off once.
        size_t spreadCount = 0;
        while (spreadCount < lines.size() && lines[spreadCount].kind != QLatin1String("a"))
            ++spreadCount;
        if (revalAbove(advanceSum, kRevalShareLimit) && spreadCount > 0) {
            double total = 0;
            for (size_t i = 0; i < spreadCount; ++i)
                total += lines[i].base;
            double given = 0;
            // With an advance of 100.00 and bases of 200.00 and 100.00, the first line gives up
            // 66.67 and the last 100.00 - 66.67 = 33.33, so no cent is lost to rounding. If the
            // bases add up to 0, the earlier lines give nothing and the last takes the whole
            // advance.
            for (size_t i = 0; i < spreadCount; ++i) {
                double part = 0;
                if (i + 1 == spreadCount)
                    part = reval::money(advanceSum - given);
                else if (total != 0)
                    part = reval::money(advanceSum * lines[i].base / total);
                given += part;
                lines[i].base -= part;
                lines[i].currency -= toCurrency(s, part);
            }
        }
        const std::vector<RevalPaidRow> paid = paidRows(ddf::mok2::table_, invoice, s.client);
        for (BookLine &l : lines) {
            for (const RevalPaidRow &p : paid) {
                if (!(p.dims == l.dims))
                    continue;
                // The rate difference booked with a payment belongs to the base amount it settled:
                // a payment of 136.00 with a difference of 4.00 takes 140.00 off.
                l.base -= p.suma + p.kursoPasikeit;
                l.currency -= p.sumDokVal != 0 ? p.sumDokVal : toCurrency(s, p.suma);
            }
            for (const ReturnRow &r : returnsOf(s.client)) {
                if (r.number != s.number || !(r.dims == l.dims))
                    continue;
                l.base -= r.prSuma + r.pvmSuma;
                // The return's net amount is already in currency, but its VAT is in base and is
                // converted at the return's own rate. With a rate of 0 the VAT is left out of the
                // currency amount, which avoids a division by zero.
                l.currency -= r.vSuma + (r.rate != 0 ? reval::money(r.pvmSuma * r.quantity / r.rate) : 0);
            }
            if (revalAbove(l.currency, kRevalShareLimit))
                row(s, rate, l.currency, l.base, &l.dims, s.debtAccount);
        }
    }

    // The shares of a buyer's invoice come from its entry lines on the debt account, one row per
    // line without adding them up. Base amounts come first, and the currency amount is derived
    // from what is left.
    void buyerShares(const RevalSource &s, const RevaluationRate &rate, qint64 invoice) {
        const std::vector<RevalPaidRow> paid = paidRows(ddf::ipl2::table_, invoice, s.client);
        db::Table lines(folder_, QString::fromLatin1(ddf::pard3::table_));
        lines.open(db::OpenMode::ReadOnly);
        using namespace ddf::pard3;
        lines.setRange({invoice}, {invoice});
        for (lines.first(); !lines.eof(); lines.next()) {
            if (lines.field(QString::fromLatin1(Bsask)).asString().trimmed() != s.debtAccount)
                continue;
            const RevalDims d = revalDimsOf(lines, Pkodas, Projekt, Objekt, Istraipsnis);
            const double suma = lines.field(QString::fromLatin1(Suma)).asFloat();
            // An entry line with Sapoz 1 raises the debt, another value lowers it.
            double base = lines.field(QString::fromLatin1(Sapoz)).asInteger() == 1 ? suma : -suma;
            for (const RevalPaidRow &p : paid)
                if (p.dims == d)
                    base -= p.suma + p.kursoPasikeit;
            // Left unrounded for the limit test below; row() rounds it for display.
            const double currency = base / s.oldRate * s.quantity;
            if (revalAbove(currency, kRevalShareLimit))
                row(s, rate, currency, base, &d, s.debtAccount);
        }
    }

    // --- advances

    bool advancesPass() {
        db::Query q(folder_);
        q.prepare(reval::openAdvancesSql(folder_, t_));
        q.bind(QStringLiteral("d"), m_.date_);
        q.exec();
        std::vector<std::pair<RevalSource, qint64>> sources;
        for (; !q.eof(); q.next()) {
            RevalSource s;
            s.advance = true;
            s.client = int(q.asInteger(QStringLiteral("Tpkodas")));
            s.date = q.asString(QStringLiteral("Mdata"));
            const qint64 mnum = q.asInteger(QStringLiteral("Mnum"));
            s.number = QString::number(mnum);
            s.currency = int(q.asInteger(QStringLiteral("Vkodas")));
            s.open = q.asFloat(QStringLiteral("VSuma")) - q.asFloat(QStringLiteral("AVsuma"));
            readRevalBaseAndRate(s, q);
            sources.push_back({s, mnum});
        }
        q.close();
        if (m_.progress_)
            m_.progress_->start(QStringLiteral("Prašom palaukti - skaičiuoju avansus..."), qint64(sources.size()));
        // One open table serves the whole pass; its range is moved to each advance in turn.
        db::Table lines(folder_, QString::fromLatin1(t_.debtLines));
        lines.open(db::OpenMode::ReadOnly);
        for (size_t i = 0; i < sources.size(); ++i) {
            if (!stepProgress(qint64(i) + 1))
                return false;
            const RevalSource &s = sources[i].first;
            const qint64 mnum = sources[i].second;
            RevaluationRate rate;
            if (!revalues(s, kAdvanceRateLimit, rate))
                continue;
            // Must come before either branch: the summary row takes its debt account from the
            // first line, and advanceShares() reads on from there. An advance without lines gets
            // an empty account in summary mode and no rows in detailed mode.
            lines.setRange({mnum}, {mnum});
            lines.first();
            if (!m_.detailed_) {
                const QString account =
                    lines.eof() ? QString() : lines.field(QString::fromLatin1(ddf::mok2::Bsask)).asString().trimmed();
                row(s, rate, s.open, s.openBase, nullptr, account);
                continue;
            }
            advanceShares(s, rate, mnum, lines);
        }
        return true;
    }

    // Starts with one share per line of the advance, takes off what invoices have used and what
    // earlier revaluations have changed, and gives a row for each share still open. `lines` must
    // arrive ranged to this advance and standing on its first record; it is read to the end.
    void advanceShares(const RevalSource &s, const RevaluationRate &rate, qint64 mnum, db::Table &lines) {
        namespace l = ddf::mok2;
        namespace u = ddf::pirkim5;
        const auto name = [](const char *n) { return QString::fromLatin1(n); };
        struct Share {
            RevalDims dims;
            QString account;
            double base = 0;
            double currency = 0;
        };
        std::vector<Share> shares;
        for (; !lines.eof(); lines.next()) {
            Share sh;
            sh.dims = revalDimsOf(lines, l::Pkodas, l::Projekt, l::Objekt, l::Istraipsnis);
            sh.account = lines.field(name(l::Bsask)).asString().trimmed();
            sh.base = lines.field(name(l::Suma)).asFloat();
            // Unlike an invoice share, the currency amount is read from the line itself, so no
            // conversion at the old rate is needed.
            sh.currency = lines.field(name(l::VSuma)).asFloat();
            shares.push_back(sh);
        }
        {
            // Shares already used by invoices.
            db::Table used(folder_, QString::fromLatin1(t_.shares));
            used.open(db::OpenMode::ReadOnly);
            used.setIndexFields(QStringLiteral("MokNr"));
            for (used.findNearest({mnum}); !used.eof() && used.keyMatches({mnum}); used.next()) {
                const RevalDims d = revalDimsOf(used, u::Pkodas, u::Projekt, u::Objekt, u::Istraipsnis);
                for (Share &sh : shares) {
                    if (!(sh.dims == d))
                        continue;
                    // Subtracted from the first share with these dimensions only. Without the
                    // break, an advance with two lines of equal dimensions would lose the amount
                    // twice.
                    sh.base -= used.field(name(u::Suma)).asFloat() + used.field(name(u::KursoPasikeit)).asFloat();
                    sh.currency -= used.field(name(u::SumMokVal)).asFloat();
                    break;
                }
            }
        }
        {
            // Earlier confirmed revaluations of the advance.
            db::Table other(folder_, QString::fromLatin1(t_.advLines));
            other.open(db::OpenMode::ReadOnly);
            other.setIndexFields(QStringLiteral("FaktNr"));
            db::Table heads(folder_, QString::fromLatin1(t_.advHeader));
            heads.open(db::OpenMode::ReadOnly);
            for (other.findNearest({mnum}); !other.eof() && other.keyMatches({mnum}); other.next()) {
                // Of the lines that refer to this advance, those flagged 2 are its earlier
                // revaluations.
                if (other.field(name(l::Avans)).asInteger() != 2)
                    continue;
                // The line itself does not decide whether it counts: its header must exist and be
                // confirmed.
                if (!heads.findKey({other.field(name(l::Mnum)).asInteger()}) ||
                    heads.field(name(ddf::mok1::Tpoz)).asString() != QLatin1String("T"))
                    continue;
                const RevalDims d = revalDimsOf(other, l::Pkodas, l::Projekt, l::Objekt, l::Istraipsnis);
                for (Share &sh : shares) {
                    if (!(sh.dims == d))
                        continue;
                    sh.base -= other.field(name(l::Suma)).asFloat();
                    sh.currency -= other.field(name(l::VSuma)).asFloat();
                    break;
                }
            }
        }
        for (const Share &sh : shares)
            if (revalAbove(sh.currency, kRevalShareLimit))
                row(s, rate, sh.currency, sh.base, &sh.dims, sh.account);
    }

    RevaluationModel &m_;
    QString folder_;
    const reval::SideTables &t_;
    bool suppliers_;
    // These caches live as long as the computation object, that is for one compute(). The next run
    // reads the rates and the tables afresh.
    QHash<int, RevaluationRate> rates_;
    std::map<int, std::vector<VatRow>> vatByClient_;
    std::map<int, std::vector<ReturnRow>> returnsByClient_;
};

// ------------------------------------------------------------------ model

RevaluationModel::RevaluationModel(int side, const QString &dataFolder, const QString &workFolder)
    : side_(side == kRevaluationSuppliers ? kRevaluationSuppliers : kRevaluationBuyers),
      dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder) {
    const core::CompanySettings &s = core::companySettings();
    detailed_ = s.MokPagalProjektus;
    expenseItemAccounts_ = s.companyType == 4 || s.companyType == 5;
    rates_ = storedRevaluationRates(dataFolder_);
    // The name has to be free before the table is created, so that two models in one work folder
    // do not share rows. The table then stays open for the model's life, except while it is being
    // emptied.
    workTable_ = freeWorkTableName(workFolder_, QStringLiteral("pkursopersk"));
    db::Folder::createTable(workFolder_, workTable_, revalWorkTableDef());
    work_ = std::make_unique<db::Table>(workFolder_, workTable_);
    work_->open();
}

RevaluationModel::~RevaluationModel() {
    if (work_) {
        // The table must be closed before its file can be dropped. An exception leaving a
        // destructor would end the program, so a failed drop is caught.
        work_->close();
        work_.reset();
        try {
            db::Folder::dropTable(workFolder_, workTable_);
        } catch (const db::DbError &) {
            // The shared clean-up of the work folder removes it later.
        }
    }
}

// Resets rows, totals and numbering together; clearing one alone would leave totals that do not
// match the rows. The list of documents without a rate is not touched, so callers clear it
// themselves. The work table is closed while its file is emptied.
void RevaluationModel::clearRows() {
    rows_.clear();
    gain_ = loss_ = 0;
    nextNr_ = 1;
    work_->close();
    db::Folder::emptyTable(workFolder_, workTable_);
    work_->open();
}

// `sign` is 1 when a row is added and -1 when it is removed. The row's kind must be set
// beforehand. Differences keep their own sign, so a total can be negative, such as the suppliers'
// losses.
void RevaluationModel::countTotal(const RevaluationRow &r, double sign) {
    (r.Pozymis == 1 ? gain_ : loss_) += sign * r.KursoPasikeit;
}

// Numbers the row, counts it and keeps it in memory. The work table knows nothing of it until
// storeWorkRows() runs.
void RevaluationModel::addRow(RevaluationRow r) {
    r.Nr = nextNr_++;
    countTotal(r, 1);
    rows_.push_back(std::move(r));
}

// The work table's order: client, kind, advance flag, then as computed.
void RevaluationModel::sortAndStore() {
    // The sort must be stable, so that rows with equal keys stay in the order they were computed.
    // Nr is not assigned again and still tells that order rather than the place in the list.
    std::stable_sort(rows_.begin(), rows_.end(), [](const RevaluationRow &a, const RevaluationRow &b) {
        return std::tie(a.Tpkodas, a.Pozymis, a.Avansas) < std::tie(b.Tpkodas, b.Pozymis, b.Avansas);
    });
    storeWorkRows();
}

void RevaluationModel::storeWorkRows() {
    // The whole table is rewritten from rows_ each time, which keeps the two alike without
    // tracking single changes.
    work_->close();
    db::Folder::emptyTable(workFolder_, workTable_);
    work_->open();
    // The scratch rows in one write of their own, not one per row.
    db::Transaction tx;
    for (const RevaluationRow &r : rows_) {
        // The values go by position and must match the field order in revalWorkTableDef(). A
        // payment number of 0 means none and is stored as null.
        work_->appendRecord({r.Nr, r.Tpkodas, r.Pozymis, r.Data, r.Tfaktnr, r.Vkodas, r.Valiuta, r.VSuma, r.Vkursas1,
                             r.SumaLt1, r.Vkursas2, r.SumaLt2, r.KursoSask, r.KursoPasikeit,
                             r.MokejimoNr ? QVariant(r.MokejimoNr) : QVariant(), r.SkolosSask, r.Avansas, r.Pkodas,
                             r.Istraipsnis, r.Projektas, r.Objektas});
    }
    tx.commit();
    work_->first();
}

documents::NumberSeries revaluationNumberSeries(const QString &dataFolder, int side) {
    // Suppliers and buyers are numbered separately: the side is the fixed first part of the key
    // and the number is the second.
    return {dataFolder, QString::fromLatin1(ddf::kursoitaka1::table_), QStringLiteral("Tipas;Nr"), {side},
            QString::fromLatin1(ddf::kursoitaka1::Nr)};
}

// Starts an empty document and computes nothing; the rows appear with compute(). An empty date
// means today.
void RevaluationModel::newDocument(const QString &date) {
    isNew_ = true;
    confirmed_ = false;
    posted_ = false;
    date_ = date.isEmpty() ? db::dateToText(core::today()) : core::NormalizeDateText(date);
    clearRows();
    leftOut_.clear();
    // A proposal: the confirmation takes the number again inside its transaction.
    number_ = int(documents::lastNumber(revaluationNumberSeries(dataFolder_, side_))) + 1;
}

// True only if the date of a new document really changed, so retyping the same day in another form
// has no effect. The rows are left alone and fit the new date only after compute().
bool RevaluationModel::setDate(const QString &typed) {
    if (!isNew_)
        return false;
    const QString d = core::NormalizeDateText(typed);
    if (d == date_)
        return false;
    date_ = d;
    return true;
}

// A cancelled run still sorts and stores the rows found so far, but returns false and gives no
// message about missing rates. The progress is finished before that message is shown.
bool RevaluationModel::compute() {
    clearRows();
    leftOut_.clear();
    RevaluationComputation c(*this);
    const bool done = c.run();
    if (progress_)
        progress_->finish();
    sortAndStore();
    if (done && !leftOut_.isEmpty())
        core::ShowErrorByCode(0, QString::fromUtf8(kNoRateMessage) + leftOut_.join(QStringLiteral(", ")));
    return done;
}

bool RevaluationModel::open(int number) {
    db::Table heads(dataFolder_, QString::fromLatin1(ddf::kursoitaka1::table_));
    heads.open(db::OpenMode::ReadOnly);
    // Returns before any member is changed, so the model keeps its present document when the
    // number is not found.
    if (!heads.findKey({side_, number}))
        return false;
    isNew_ = false;
    posted_ = false;
    number_ = number;
    date_ = heads.field(QString::fromLatin1(ddf::kursoitaka1::Data)).asString();
    confirmed_ = heads.field(QString::fromLatin1(ddf::kursoitaka1::Tpoz)).asString() == QLatin1String("T");
    clearRows();
    leftOut_.clear();
    db::Table lines(dataFolder_, QString::fromLatin1(ddf::kursoitaka2::table_));
    lines.open(db::OpenMode::ReadOnly);
    lines.setIndexFields(QStringLiteral("Tipas;Nr"));
    using namespace ddf::kursoitaka2;
    QHash<int, QString> symbols;
    const auto f = [&](const char *name) { return lines.field(QString::fromLatin1(name)); };
    for (lines.findNearest({side_, number}); !lines.eof() && lines.keyMatches({side_, number}); lines.next()) {
        RevaluationRow r;
        r.Tpkodas = int(f(Tpkodas).asInteger());
        r.Tfaktnr = f(Faktnr).asString();
        r.Data = f(FaktD).asString();
        r.Vkodas = int(f(Vkodas).asInteger());
        // The symbol is read through the shared currency state once per currency, directly after
        // the names are loaded, and then kept for the other rows.
        if (!symbols.contains(r.Vkodas)) {
            core::LoadCurrencyNames(dataFolder_, r.Vkodas);
            symbols.insert(r.Vkodas, core::currencyState().CurrencySymbol);
        }
        r.Valiuta = symbols.value(r.Vkodas);
        r.VSuma = f(Vsuma).asFloat();
        r.Vkursas1 = f(FaktKursas).asFloat();
        r.SumaLt1 = f(FaktSuma).asFloat();
        r.Vkursas2 = f(Kursas).asFloat();
        r.SumaLt2 = f(Suma).asFloat();
        r.KursoSask = f(Saskaita).asString();
        r.KursoPasikeit = f(KursoPasikeit).asFloat();
        r.MokejimoNr = int(f(MokNr).asInteger());
        r.Avansas = int(f(Avansas).asInteger());
        r.Pkodas = int(f(Pkodas).asInteger());
        // The kind by the side's rule: for suppliers a positive difference is a gain.
        const bool positive = r.KursoPasikeit > 0;
        // The kind is worked out from the sign here and must follow the same rule as row(), or a
        // reopened document would show its totals the other way round.
        r.Pozymis = (side_ == kRevaluationSuppliers ? positive : !positive) ? 1 : 2;
        addRow(std::move(r));
    }
    // Stored without sorting, so a reopened document keeps the order its lines were read in.
    storeWorkRows();
    return true;
}

QString RevaluationModel::totalsLine() const {
    // The totals may be negative because of the sign rule of each side, so they are printed
    // without a sign; the words beside them tell gain from loss.
    return QStringLiteral("Iš viso           pajamų") + core::PadNumberLeft(QString::number(std::fabs(gain_), 'f', 2), 15) +
           QString(11, u' ') + QStringLiteral("sąnaudų") +
           core::PadNumberLeft(QString::number(std::fabs(loss_), 'f', 2), 15);
}

QString RevaluationModel::clientName(int code) const {
    db::Table clients(dataFolder_, QString::fromLatin1(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    // An unknown client code gives an empty name, not an error.
    return clients.findKey({code}) ? clients.field(QString::fromLatin1(ddf::Pirktiek::TPav)).asString() : QString();
}

bool RevaluationModel::deleteRow(int index) {
    // Only a document that is not yet stored can lose single rows. The index is checked before the
    // user is asked, so a bad one raises no question.
    if (!isNew_ || index < 0 || index >= int(rows_.size()))
        return false;
    if (core::AskByCode(7) != core::Answer::Yes)
        return false;
    // The total has to be corrected while the row still exists. The work table is then rewritten
    // to match.
    countTotal(rows_[size_t(index)], -1);
    rows_.erase(rows_.begin() + index);
    storeWorkRows();
    return true;
}

bool RevaluationModel::deleteDocument() {
    // False means only that the user declined; a document that is no longer in the table counts as
    // deleted.
    if (core::AskByCode(7) != core::Answer::Yes)
        return false;
    db::Table heads(dataFolder_, QString::fromLatin1(ddf::kursoitaka1::table_));
    heads.open();
    if (heads.findKey({side_, number_})) {
        db::Transaction tx;
        heads.remove();
        tx.commit();
    }
    return true;
}

QString RevaluationModel::exportToExcel() const {
    excel::Workbook book = core::StartExcel(QStringLiteral("Skolų perskaičiavimas"));
    fillSheet(book.activeSheet());
    return core::FinishExcel(book, QStringLiteral("SkoluPersk"));
}

void RevaluationModel::fillSheet(excel::Sheet &sheet) const {
    sheet.setColumnWidth(excel::Range(QStringLiteral("A:P")), 10);
    sheet.setText(1, 1, core::companySettings().companyTitle);
    sheet.setText(2, 1, QStringLiteral("Data: ") + date_);
    static const char *const titles[] = {"TpKodas", "Data",     "TFaktNr",    "Valiuta", "Suma",        "Kursas1",
                                         "SumaLt1", "Kursas2",  "SumaLt2",    "Bsask",   "Skirtumas",   "MokėjimoNr",
                                         "Pkodas",  "Istraipsnis", "Projektas", "Objektas"};
    // The 16 titles, the heading range and the column numbers in the row loop below belong
    // together. A new column needs a change in each of them.
    for (int c = 0; c < 16; ++c)
        sheet.setText(3, c + 1, QString::fromUtf8(titles[c]));
    const excel::Range head(3, 1, 3, 16);
    sheet.setBold(head);
    sheet.setRowHeight(3, 25);
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setBorders(head, excel::AllEdges);
    int row = 4;
    // `row` is captured by reference, so the helper follows the counter as the loop moves down.
    const auto amount = [&](int col, double v, const char *format) {
        sheet.setNumber(row, col, v);
        sheet.setNumberFormat(excel::Range(row, col), QString::fromLatin1(format));
    };
    for (const RevaluationRow &r : rows_) {
        sheet.setNumber(row, 1, r.Tpkodas);
        sheet.setText(row, 2, r.Data);
        sheet.setText(row, 3, r.Tfaktnr);
        sheet.setText(row, 4, r.Valiuta);
        amount(5, r.VSuma, "0.00");
        // Rates get twelve decimals, since a change too small to show in two can still have caused
        // the row.
        amount(6, r.Vkursas1, "0.000000000000");
        amount(7, r.SumaLt1, "0.00");
        amount(8, r.Vkursas2, "0.000000000000");
        amount(9, r.SumaLt2, "0.00");
        sheet.setText(row, 10, r.KursoSask);
        amount(11, r.KursoPasikeit, "0.00");
        // The cell stays blank when there is no payment number, instead of showing 0.
        if (r.MokejimoNr)
            sheet.setNumber(row, 12, r.MokejimoNr);
        sheet.setNumber(row, 13, r.Pkodas);
        sheet.setText(row, 14, r.Istraipsnis);
        sheet.setNumber(row, 15, r.Projektas);
        sheet.setNumber(row, 16, r.Objektas);
        ++row;
    }
    // After the loop `row` is the first free row, so one blank row separates the totals: three
    // data rows fill 4 to 6 and the totals stand in row 8.
    sheet.setText(row + 1, 1, totalsLine());
}

}  // namespace ledger

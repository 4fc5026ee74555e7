/*
 * Lists one client's confirmed, unsettled documents kept in a currency other than the caller's,
 * and puts a chosen one into the caller's paid rows with its debt converted. The listing stores
 * the client, kind, currency and date beside the rows, and the choice relies on them, so a listing
 * has to come first. The choice reads the document again by its key instead of trusting the listed
 * sums. Rates and symbols arrive through shared currency state, which is therefore read straight
 * after the lookup that fills it.
 */
#include "payments/document_chooser.h"

#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "payments/payment_buffers.h"
#include "payments/payment_internal.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <cmath>

namespace payments {

using namespace detail;

namespace {


const char *tableOf(ChooserKind kind) {
    switch (kind) {
    case ChooserKind::SalesInvoices: return ddf::pard1::table_;
    case ChooserKind::SalesPrepayments: return ddf::parduz1::table_;
    case ChooserKind::PurchaseBook: return ddf::pirknyg1::table_;
    case ChooserKind::PurchasePrepayments: return ddf::Pirkuz1::table_;
    }
    // Reached for a value outside the enumerators, such as a cast integer; it falls back to the
    // sales invoices.
    return ddf::pard1::table_;
}

bool purchase(ChooserKind kind) { return kind == ChooserKind::PurchaseBook || kind == ChooserKind::PurchasePrepayments; }

// The document as the choice reads it again.
struct Chosen {
    int FaktNr = 0, Tpkodas = 0, Vkodas = 0, Pkodas = 0;
    // revalued stays 0 where the table has no PerskaicKursas column, and 0 later means that
    // Vkursas is used.
    double Suma = 0, Asuma = 0, VSuma = 0, VApsuma = 0, Vkursas = 0, revalued = 0;
    QString Bsask, DokumentoNr, FaktD, TFaktnr;
};

}  // namespace

OpenDocumentChooser::OpenDocumentChooser(const QString &dataFolder)
    : folder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder) {}

// The returned reference is to the member list, which the next listing clears and refills.
const QList<ChooserRow> &OpenDocumentChooser::ShowOpenDocuments(int client, ChooserKind kind, int currency,
                                                                const QString &date) {
    client_ = client;
    kind_ = kind;
    currency_ = currency;
    date_ = date.left(255);
    rows_.clear();
    const db::SqlTable d(folder_, tableName(tableOf(kind)), QStringLiteral("d"));
    const QString number = purchase(kind) ? QStringLiteral("TFaktnr") : QStringLiteral("FaktNr");
    db::Query q(folder_);
    // The first arg call fills %1 to %9, with %3 used twice so that the rows come ordered by
    // FaktD; the second fills %10 and %11.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %11 ORDER BY %3")
                  .arg(d.field(QStringLiteral("FaktNr")), d.field(number), d.field(QStringLiteral("FaktD")),
                       d.field(QStringLiteral("Tpoz")), d.field(QStringLiteral("Vkodas")),
                       d.field(QStringLiteral("Suma")), d.field(QStringLiteral("Asuma")),
                       d.field(QStringLiteral("VSuma")), d.field(QStringLiteral("VApsuma")))
                  .arg(d.from(), d.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c"))));
    q.bind(QStringLiteral(":c"), client);
    for (q.exec(); !q.eof(); q.next()) {
        if (q.value(3).toString().trimmed() != QLatin1String("T")) continue;
        const int code = int(q.value(4).toLongLong());
        if (code == currency) continue;
        const double base = q.value(5).toDouble() - q.value(6).toDouble();
        // A document in the base currency has code 0 and shows the same debt in both columns.
        const double inCurrency = code != 0 ? q.value(7).toDouble() - q.value(8).toDouble() : base;
        // Over 0.009 on the cents' tenths, so that 0.009 kept as a float is not over it.
        if (std::round(std::fabs(inCurrency) * 10000) <= 90) continue;
        ChooserRow r;
        r.FaktNr = int(q.value(0).toLongLong());
        r.number = q.value(1).toString();
        r.date = q.value(2).toString();
        // This fills the shared state from which the next line takes the symbol, so the two stay
        // together.
        core::LoadCurrencyNames(folder_, code);
        r.sign = core::currencyState().CurrencySymbol;
        r.inCurrency = inCurrency;
        r.base = base;
        rows_ << r;
    }
    return rows_;
}

bool OpenDocumentChooser::TakeChosenDocument(int row, DocumentChooserTarget &target) {
    // The target is asked with the listing's client and currency, so a list left open over another
    // document writes nothing.
    if (row < 0 || row >= rows_.size() || !target.acceptsChoice(client_, currency_)) return false;
    const ChooserRow &chosenRow = rows_[row];
    db::Table docs(folder_, tableName(tableOf(kind_)));
    docs.open(db::OpenMode::ReadOnly);
    if (!docs.findKey({chosenRow.FaktNr})) return false;
    // The document tables differ in their columns; a missing one leaves the default in Chosen.
    auto has = [&docs](const char *f) { return docs.hasField(tableName(f)); };
    Chosen c;
    c.FaktNr = int(docs.field(tableName("FaktNr")).asInteger());
    c.Tpkodas = int(docs.field(tableName("Tpkodas")).asInteger());
    c.Vkodas = int(docs.field(tableName("Vkodas")).asInteger());
    c.Suma = docs.field(tableName("Suma")).asFloat();
    c.Asuma = docs.field(tableName("Asuma")).asFloat();
    c.VSuma = docs.field(tableName("VSuma")).asFloat();
    c.VApsuma = docs.field(tableName("VApsuma")).asFloat();
    c.Vkursas = docs.field(tableName("Vkursas")).asFloat();
    c.FaktD = docs.field(tableName("FaktD")).asString();
    if (has("Pkodas")) c.Pkodas = int(docs.field(tableName("Pkodas")).asInteger());
    if (has("Bsask")) c.Bsask = docs.field(tableName("Bsask")).asString();
    if (has("PerskaicKursas")) c.revalued = numberOf(docs.field(tableName("PerskaicKursas")).value());
    if (has("DokumentoNr")) c.DokumentoNr = docs.field(tableName("DokumentoNr")).asString();
    if (has("TFaktnr")) c.TFaktnr = docs.field(tableName("TFaktnr")).asString();
    docs.close();
    // The document may have been moved to another client since it was listed.
    if (c.Tpkodas != client_) return false;

    const double d = c.Suma - c.Asuma;
    const double dv = c.VSuma - c.VApsuma;
    const double callerRate = target.chooserRate();
    double x = 0;
    if (c.Vkodas != 0) {
        bool found = core::FindCurrencyRate(folder_, c.Vkodas, date_, true);
        // The callback is asked once after a failed lookup, and the lookup is then repeated so
        // that the new rate reaches the shared state.
        if (!found && askRate && askRate(c.Vkodas, date_)) found = core::FindCurrencyRate(folder_, c.Vkodas, date_, true);
        const core::CurrencyState &s = core::currencyState();
        // The rate is for RateUnits units: a debt of 400 at 25 per 100 units is 100 in base, and
        // at a caller's rate of 2 it becomes 50.
        x = money(dv * s.CurrencyRate / (s.RateUnits < 1 ? 1 : s.RateUnits));
        x = callerRate == 0 ? 0 : money(x / callerRate);
    } else {
        x = callerRate == 0 ? d : d / callerRate;
    }

    QString item;
    int project = 0, object = 0;
    if (core::companySettings().MokPagalProjektus) {
        if (kind_ == ChooserKind::SalesInvoices) {
            db::Table l(folder_, tableName(ddf::pard3::table_));
            l.open(db::OpenMode::ReadOnly);
            const QVariantList key{c.FaktNr, c.Bsask};
            // findNearest may stop at a later key, so the match is checked before the line's item,
            // project and object are used.
            l.findNearest(key);
            if (!l.eof() && l.keyMatches(key)) {
                item = l.field(ddf::pard3::Istraipsnis).asString();
                project = int(l.field(ddf::pard3::Projekt).asInteger());
                object = int(l.field(ddf::pard3::Objekt).asInteger());
            }
        } else if (kind_ == ChooserKind::PurchaseBook) {
            db::Table l(folder_, tableName(ddf::pirknyg2::table_));
            l.open(db::OpenMode::ReadOnly);
            if (l.findKey({c.FaktNr})) {
                item = l.field(ddf::pirknyg2::Istraipsnis).asString();
                project = int(l.field(ddf::pirknyg2::Projekt).asInteger());
                object = int(l.field(ddf::pirknyg2::Objekt).asInteger());
            }
        }
    }

    PaidRowsBuffer &buffer = target.chooserBuffer();
    // This is a copy; changes reach the buffer through store below.
    QList<PaidRow> rows = buffer.rows();
    PaidRow *existing = nullptr;
    for (PaidRow &r : rows)
        if (r.Faktnr == c.FaktNr && !r.byCode()) {
            existing = &r;
            break;
        }
    PaidRow fresh;
    PaidRow &r = existing ? *existing : fresh;
    // The total grows by the difference: a row that held 100 and now comes to 105 adds 5.
    const double before = existing ? existing->Skola : 0;
    if (!existing) {
        r.Data = chosenRow.date;
        r.Tfaktnr = kind_ == ChooserKind::SalesInvoices && core::companySettings().IplaukosPagalDokumentoNr &&
                            !c.DokumentoNr.trimmed().isEmpty()
                        ? c.DokumentoNr
                        : chosenRow.number;
        r.Faktnr = c.FaktNr;
    }
    // From here a row already in the buffer is refreshed as well, but its MokSuma is not touched,
    // so an amount entered earlier stays.
    r.Bsask = c.Bsask;
    r.Vkodas = c.Vkodas;
    r.Skola = money(x);
    r.SkolaDokVal = money(dv);
    r.MoksumaLt = money(d);
    r.Vkursas = c.revalued != 0 ? c.revalued : c.Vkursas;
    r.Pkodas = c.Pkodas;
    r.IStraipsnis = item;
    r.Projekt = project;
    r.Objekt = object;
    if (!existing) rows << r;
    buffer.store(rows);
    target.addToChooserTotal(money(x) - before);
    return true;
}

}  // namespace payments

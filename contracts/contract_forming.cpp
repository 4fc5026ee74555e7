/*
 * Forms invoices from sales contracts in two stages. FormuotiPasiulyma checks the query, collects
 * what earlier invoices already bill, reads the contract versions and proposes an invoice for a
 * due period or planned payment not yet billed. Proposals and lines live in two lists in memory,
 * and the editing methods change a list and then copy the change to its work table, so the two
 * stay alike. SukurtiFakturas writes the ticked proposals as invoices in batches and returns those
 * it could not create. With each invoice goes a mark of what it bills, which is what the next
 * forming run looks at.
 */
#include "contracts/contract_forming.h"

#include "contracts/contract_lookups.h"
#include "contracts/contract_records.h"
#include "contracts/late_interest.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/batched_saves.h"
#include "documents/numbering.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "sales/invoice/invoice_numbers.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace contracts {

namespace {

QString fn(const char *s) { return QString::fromLatin1(s); }
double fround2(double v) { return core::RoundToDecimals(2, v); }

// Dates are handled as yyyy.MM.dd text, which sorts in date order, so the code below compares them
// as plain strings. Text in another form gives an invalid date here, and an invalid date gives an
// empty text in ftextOf.
QDate fdateOf(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyy.MM.dd")); }
QString ftextOf(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }

// A typed period end moved to a month's end by the day-15 rule (14 in
// February), on the month's real last day.
QString monthEnd(const QString &text) {
    // 2024.03.15 gives 2024.03.31, but 2024.03.14 goes back to 2024.02.29. In February the 14th
    // already counts for its own month: 2024.02.14 gives 2024.02.29 and 2024.02.13 gives
    // 2024.01.31. An unreadable date gives an empty text, which the callers take as no limit.
    const QDate d = fdateOf(text);
    if (!d.isValid()) return QString();
    QDate m(d.year(), d.month(), 1);
    const int threshold = d.month() == 2 ? 14 : 15;
    if (d.day() < threshold) m = m.addMonths(-1);
    return ftextOf(QDate(m.year(), m.month(), m.daysInMonth()));
}

// A whole number typed into a filter edit; false when the text is none.
bool wholeNumber(const QString &text, int *value) {
    // On failure, which includes an empty text and a number too large for int, *value keeps what
    // it had.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) *value = v;
    return ok;
}

// The order of the fields is the order of the values in form1Values; a field added or moved here
// must be added or moved there too. Numeris is the key by which syncProposal updates a single row.
db::TableDef form1Def() {
    using documents::WorkField;
    using T = db::FieldType;
    db::TableDef d;
    d.fields = {WorkField("Numeris", T::AutoInc), WorkField("FaktNr", T::Integer),  WorkField("Data", T::Date),
                WorkField("PajData", T::Alpha, 12), WorkField("Klientas", T::Integer), WorkField("Sutartis", T::Integer),
                WorkField("SutNumeris", T::Alpha, 30), WorkField("Suma", T::Number),   WorkField("PVMSuma", T::Number),
                WorkField("IsViso", T::Number),   WorkField("MTer", T::Alpha, 5),    WorkField("SutData", T::Date),
                WorkField("VKodas", T::Short),    WorkField("VKursas", T::Number),   WorkField("Formuoti", T::Logical),
                WorkField("Padalinys", T::Integer), WorkField("Asmuo", T::Integer),  WorkField("DokumentoNr", T::Alpha, 15),
                WorkField("Vairuotojas", T::Alpha, 4), WorkField("TpPadalinys", T::Integer)};
    db::IndexDef key;
    key.name = QStringLiteral("Numeris");
    key.fields = {QStringLiteral("Numeris")};
    key.primary = key.unique = true;
    d.indexes = {key};
    return d;
}

// Goes with form2Values in the same way, field by field. The key EilNr is given by syncLines.
db::TableDef form2Def() {
    using documents::WorkField;
    using T = db::FieldType;
    db::TableDef d;
    d.fields = {WorkField("EilNr", T::AutoInc), WorkField("Numeris", T::Integer), WorkField("PrKodas", T::Integer),
                WorkField("Kaina", T::Number),  WorkField("Kiekis", T::Number),   WorkField("Suma", T::Number),
                WorkField("PVMKodas", T::Short), WorkField("Projekt", T::Integer), WorkField("Objekt", T::Integer),
                WorkField("Padalinys", T::Integer), WorkField("Procentas", T::Number)};
    db::IndexDef key;
    key.name = QStringLiteral("EilNr");
    key.fields = {QStringLiteral("EilNr")};
    key.primary = key.unique = true;
    d.indexes = {key};
    return d;
}

// Zero stands for not given in these code fields and is stored as null.
QVariant blankZero(int v) { return v == 0 ? QVariant() : QVariant(v); }

QVariantList form1Values(const Proposal &p) {
    return {p.Numeris, blankZero(p.FaktNr), p.Data.isEmpty() ? QVariant() : QVariant(p.Data), p.PajData,
            p.Klientas, p.Sutartis, p.SutNumeris, p.Suma, p.PVMSuma, p.IsViso, p.MTer,
            p.SutData.isEmpty() ? QVariant() : QVariant(p.SutData), p.VKodas, p.VKursas, p.Formuoti,
            blankZero(p.Padalinys), blankZero(p.Asmuo), p.DokumentoNr, p.Vairuotojas, blankZero(p.TpPadalinys)};
}

// A VAT code is absent when negative, and 0 is stored as a code, so blankZero would be wrong for
// it.
QVariantList form2Values(const ProposalLine &l) {
    return {l.EilNr, l.Numeris, l.PrKodas, l.Kaina, l.Kiekis, l.Suma, l.PVMKodas < 0 ? QVariant() : QVariant(l.PVMKodas),
            blankZero(l.Projekt), blankZero(l.Objekt), blankZero(l.Padalinys), l.Procentas};
}

}  // namespace

// A contract version as the forming reads it.
struct ContractForming::Version {
    ContractHeader h;
    // A version that fails the filters stays in the list, without lines or plan, because its start
    // still ends the billing of the version before it.
    bool passes = false;
    QList<GoodsLine> lines;
    QList<PaymentRow> plan;
};

ContractForming::ContractForming(const QString &dataFolder, const QString &workFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      lookups_(std::make_unique<ContractLookups>(dataFolder_)),
      interest_(std::make_unique<LateInterest>(dataFolder_)) {
    answers = core::promptAnswers();
    // Gives the rate for one unit of the currency: 4.5 quoted for 100 units becomes 0.045. With
    // zero units the rate is taken as it stands, which avoids a division by zero. No value means
    // that no rate was settled.
    confirmRate = [this](int currency, const QString &date) -> std::optional<double> {
        if (!core::FindCurrencyRate(dataFolder_, currency, date, true)) return std::nullopt;
        const core::CurrencyState &s = core::currencyState();
        return s.RateUnits == 0 ? s.CurrencyRate : s.CurrencyRate / s.RateUnits;
    };
    form1_ = std::make_unique<documents::WorkTable>(workFolder_, QStringLiteral("SutartForm1"), form1Def());
    form2_ = std::make_unique<documents::WorkTable>(workFolder_, QStringLiteral("SutartForm2"), form2Def());
}

ContractForming::~ContractForming() = default;

QString ContractForming::proposalsTable() const { return form1_->name(); }
QString ContractForming::linesTable() const { return form2_->name(); }

// Only looks the number up and reserves nothing, so createInvoice checks again that the number is
// still free.
int ContractForming::nextInvoiceNumber() const {
    return int(documents::lastNumber(sales::invoiceNumberSeries(dataFolder_))) + 1;
}

namespace {

// Record 106 of param.db: the series, its last number and width.
struct Series {
    bool has = false;  // Lauk2 given
    QString prefix;
    QString last;
    int width = 1;
};

Series readSeries(const QString &folder) {
    Series s;
    db::Table p(folder, fn(ddf::param::table_));
    p.open(db::OpenMode::ReadOnly);
    // Without the record the defaults stand: no series, width 1.
    if (!p.findKey({106})) return s;
    s.prefix = p.field(fn(ddf::param::Lauk1)).asString();
    s.last = p.field(fn(ddf::param::Lauk2)).asString().trimmed();
    bool ok = false;
    const int w = p.field(fn(ddf::param::Pav2)).asString().trimmed().toInt(&ok);
    // A width that is no positive number counts as 1, which means no padding.
    s.width = ok && w > 0 ? w : 1;
    s.has = !s.last.isEmpty();
    return s;
}

}  // namespace

// With prefix AB, last number 0041 and width 5 this gives AB00042. The width only pads and does
// not cut: 99 at width 2 is followed by 100. An empty text is returned when there is no last
// number or it is not numeric.
QString ContractForming::proposedDocumentNumber() const {
    const Series s = readSeries(dataFolder_);
    if (!s.has) return QString();
    bool ok = false;
    const qint64 last = s.last.toLongLong(&ok);
    if (!ok) return QString();
    return s.prefix + QString::number(last + 1).rightJustified(s.width, QLatin1Char('0'));
}

// Checks the query and stores its values in the members the run uses. It stops at the first fault,
// which is shown to the user, and returns false.
bool ContractForming::readQuery(const FormingQuery &q) {
    const auto refuse = [this](const QString &text) {
        answers.show(core::Ask::refusal(0, text));
        return false;
    };
    // A start that is empty or unreadable leaves the period open at that end; monthEnd does the
    // same for the other end.
    periodFrom_ = q.periodFrom.trimmed().isEmpty() ? QString()
                                                    : (fdateOf(q.periodFrom).isValid()
                                                           ? core::RoundDateToMonth(q.periodFrom.trimmed(), true)
                                                           : QString());
    periodTo_ = q.periodTo.trimmed().isEmpty() ? QString() : monthEnd(q.periodTo);
    formingDate_ = q.formingDate.trimmed();
    if (formingDate_.isEmpty() || !fdateOf(formingDate_).isValid())
        return refuse(QStringLiteral("Nenurodėte faktūrų formavimo datos."));
    // Compared as text, which works for yyyy.MM.dd, and only when both ends are given.
    if (!periodFrom_.isEmpty() && !periodTo_.isEmpty() && periodFrom_ > periodTo_)
        return refuse(QStringLiteral("Pradžios data negali būti didesnė už pabaigos."));
    // Sets the counter itself: propose() takes numbers from nextInvoice_ upwards, starting with
    // this one.
    if (!wholeNumber(q.startNumber, &nextInvoice_)) return refuse(QStringLiteral("Blogas pradinis faktūros numeris."));
    expenseItem_ = q.expenseItem.trimmed();
    return true;
}

// All the checks that can refuse the query come before the lists are cleared, so a refused query
// leaves the earlier proposals as they were. A run stopped by the user still returns true, with
// the proposals formed up to then written to the work tables.
bool ContractForming::FormuotiPasiulyma(const FormingQuery &q, core::WorkProgress *progress) {
    if (!readQuery(q)) return false;
    // Every filter text is a whole number, bound as one.
    struct Filter {
        bool on = false;
        int value = 0;
    };
    Filter clientFrom, clientTo, category, kind, person, currency, department;
    const auto convert = [this](const QString &text) {
        answers.show(core::Ask::failure(db::DbError(db::ErrorCode::ConvertError, text)));
        return false;
    };
    // An empty text leaves the filter off and passes. A text that is no whole number is shown as a
    // conversion error, and since convert() returns false, the whole forming ends.
    const auto number = [&](const QString &text, Filter *f) {
        if (text.trimmed().isEmpty()) return true;
        f->on = wholeNumber(text, &f->value);
        return f->on || convert(text);
    };
    {
        QString range = q.client.trimmed(), from, to;
        if (!range.isEmpty()) {
            // Either end of the range may come out empty and then sets no limit.
            core::SplitCodeRange(&range, 255, &from, 255, &to, 255);
            if (!number(from, &clientFrom) || !number(to, &clientTo)) return false;
        }
    }
    if (!number(q.clientCategory, &category) || !number(q.kind, &kind) || !number(q.person, &person) ||
        !number(q.currency, &currency) || !number(q.department, &department))
        return false;

    // Everything kept for one run starts afresh, including the rates already asked for and the
    // contracts already charged interest. Proposal numbers begin at 1 again, so they identify a
    // proposal within one run only.
    proposals_.clear();
    lines_.clear();
    created_.clear();
    interestCharged_.clear();
    rates_.clear();
    interestMessageShown_ = false;
    nextProposal_ = 1;
    periodLabel_ = periodFrom_.isEmpty() && periodTo_.isEmpty() ? QString() : periodFrom_ + QStringLiteral(" - ") + periodTo_;

    // The document numbers: the series' width, or the typed text's trailing digits.
    {
        const QString text = q.documentNumber.trimmed();
        const Series s = readSeries(dataFolder_);
        documentNumbers_ = false;
        if (!text.isEmpty()) {
            // Typed AB0042 with no stored last number: four trailing digits give prefix AB, number
            // 42 and width 4, so the second proposal gets AB0043. With a stored series its width
            // decides instead.
            int width = 0;
            if (s.has) {
                width = s.width;
            } else {
                while (width < text.size() && text.at(text.size() - 1 - width).isDigit()) ++width;
            }
            // Numbering stays off when the text is shorter than the width, or when the part cut
            // off holds anything but a number, as AB42 does at width 3.
            if (width > 0 && width <= text.size()) {
                bool ok = false;
                docNumber_ = text.right(width).toLongLong(&ok);
                docPrefix_ = text.left(text.size() - width);
                docWidth_ = width;
                documentNumbers_ = ok;
            }
        }
    }

    const QString interestText = interest_->GetInterestGoodsCode();
    bool ok = false;
    interestItem_ = interestText.toInt(&ok);
    // The value -99 marks that no goods code is set for interest; propose() then gives a notice
    // instead of adding a line.
    if (!ok) interestItem_ = -99;
    // Loaded once for the whole run, as of the forming date; propose() then asks for the interest
    // of each contract.
    interest_->loadAll(interestItem_, formingDate_);

    // The invoices of contracts, by contract: what each formed one bills (its
    // label), and the dates of the others, each billing the period of its
    // date. A label counts whatever the invoice's date and approved or not
    // (forming writes its invoices unapproved, often after the period's end,
    // and a run made again after a stop or a failure must not invoice a
    // period a second time), and bills its label's period only: the usual
    // month formed on the 1st of the next leaves that next month to its own
    // invoice. A bill whose invoice is gone or names another contract counts
    // for none. An invoice without a label (the rent forming's, one typed by
    // hand, one formed before the labels) bills the period of its date
    // approved or not. A return, or any document on a return term, bills
    // nothing.
    invoiced_.clear();
    billed_.clear();
    {
        namespace P = ddf::pard1;
        namespace L = ddf::sutfakt;
        const core::PaymentTermTypes terms(dataFolder_);
        const db::SqlTable p(dataFolder_, fn(P::table_), QStringLiteral("p"));
        const db::SqlTable l(dataFolder_, fn(L::table_), QStringLiteral("l"));
        db::Query r(dataFolder_);
        // The LEFT JOIN keeps invoices that have no matching bill; their sixth column is null, and
        // the loop tells the two kinds apart by it. The contract is part of the join condition, so
        // a bill naming another contract does not match.
        r.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 LEFT JOIN %8 ON %9 AND %10 WHERE %11")
                      .arg(p.field(fn(P::Sutartis)), p.field(fn(P::FaktD)), p.field(fn(P::Tipas)),
                           p.field(fn(P::MTerm)), l.field(fn(L::PajData)), l.field(fn(L::FaktNr)), p.from(), l.from(),
                           l.where(fn(L::FaktNr), QStringLiteral("="), p.field(fn(P::FaktNr))),
                           l.where(fn(L::Sutartis), QStringLiteral("="), p.field(fn(P::Sutartis))),
                           p.where(fn(P::Sutartis), QStringLiteral(">"), QStringLiteral("0"))));
        for (r.exec(); !r.eof(); r.next()) {
            if (r.value(2).toString().trimmed().compare(QLatin1String("G"), Qt::CaseInsensitive) == 0 ||
                terms.isReturn(r.value(3).toString()))
                continue;
            const int contract = int(r.value(0).toLongLong());
            // No bill belongs to this invoice, so its date is kept and invoiceInPeriod decides by
            // it.
            if (r.value(5).isNull()) {
                invoiced_[contract] << r.value(1).toString();
                continue;
            }
            const QString label = r.value(4).toString();
            // Counted rather than flagged, because a plan may hold several payments on one date,
            // each with an invoice of its own. A bill with an empty label is left out of both
            // collections.
            if (!label.isEmpty()) ++billed_[contract][label];
        }
    }

    // Every version of the sales contracts, their lines and plans, read once.
    QList<Version> versions;
    {
        db::Table t(dataFolder_, fn(ddf::sutart1::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({kSalesContract}, {kSalesContract});
        // The forming loop takes the following element as the newer version, so it relies on the
        // rows arriving by contract number and, within a contract, by change number.
        for (t.first(); !t.eof(); t.next()) {
            Version v;
            v.h = readHeader(t);
            versions << v;
        }
    }
    // Filled only when the category filter is on, with one query for all clients instead of one
    // for each contract.
    QHash<int, QString> categories;
    if (category.on) {
        const db::SqlTable c(dataFolder_, fn(ddf::Pirktiek::table_), QStringLiteral("c"));
        const db::SqlTable k(dataFolder_, fn(ddf::sutart1::table_), QStringLiteral("k"));
        db::Query r(dataFolder_);
        r.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                      .arg(c.field(fn(ddf::Pirktiek::Tpkodas)), c.field(QStringLiteral("PTKat")), c.from(),
                           // '+': the listed numbers lose their affinity, so the key column's index serves.
                           c.in(fn(ddf::Pirktiek::Tpkodas),
                                QStringLiteral("SELECT +%1 FROM %2 WHERE %3")
                                    .arg(k.field(fn(ddf::sutart1::Klientas)), k.from(),
                                         k.where(fn(ddf::sutart1::PirkPard), QStringLiteral("="), QStringLiteral("0"))))));
        for (r.exec(); !r.eof(); r.next()) categories.insert(int(r.value(0).toLongLong()), r.value(1).toString().trimmed());
    }
    QHash<quint64, int> byKey;
    for (int i = 0; i < versions.size(); ++i) {
        Version &v = versions[i];
        const ContractHeader &h = v.h;
        bool pass = !h.Atsiskaityta;
        if (clientFrom.on && h.Klientas < clientFrom.value) pass = false;
        if (clientTo.on && h.Klientas > clientTo.value) pass = false;
        if (kind.on && h.Rusis != kind.value) pass = false;
        if (person.on && h.Asmuo != person.value) pass = false;
        if (currency.on && h.VKodas != currency.value) pass = false;
        if (department.on && h.Padalinys != department.value) pass = false;
        // A client the category query did not return is not ruled out by this filter.
        if (pass && category.on && categories.contains(h.Klientas) &&
            categories.value(h.Klientas) != QString::number(category.value))
            pass = false;
        v.passes = pass;
        // Contract and change number share one key: contract 5, change 2 gives 5 * 65536 + 2 =
        // 327682. The change number therefore has to fit into 16 bits.
        byKey.insert((quint64(quint32(h.Numeris)) << 16) | quint16(h.Pakeitimas), i);
    }
    // Goods lines come from sutart3 and payment plans from sutart2. Each table is read through
    // once and its rows are handed to their versions by key, which spares a search for every
    // contract.
    for (const char *table : {ddf::sutart3::table_, ddf::sutart2::table_}) {
        const bool goods = table == ddf::sutart3::table_;
        db::Table t(dataFolder_, fn(table));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({kSalesContract}, {kSalesContract});
        for (t.first(); !t.eof(); t.next()) {
            const quint64 key = (quint64(quint32(t.field(QStringLiteral("Numeris")).asInteger())) << 16) |
                                quint16(t.field(QStringLiteral("Pakeitimas")).asInteger());
            auto it = byKey.constFind(key);
            // Rows of versions that are unknown or filtered out are dropped, so lines and plan are
            // filled only where they will be used.
            if (it == byKey.constEnd() || !versions[*it].passes) continue;
            if (goods)
                versions[*it].lines << readGoodsLine(t);
            else
                versions[*it].plan << readPaymentRow(t);
        }
    }

    core::WorkProgressScope scope(progress, QStringLiteral("Formuojami pasiūlymai"), versions.size());
    for (int i = 0; i < versions.size(); ++i) {
        if (scope.stepAndCancelled(i + 1)) break;
        const Version &v = versions[i];
        if (!v.passes) continue;
        // The newer version counts even when it failed the filters: the older one must not bill
        // past its start.
        const Version *next = i + 1 < versions.size() && versions[i + 1].h.Numeris == v.h.Numeris ? &versions[i + 1] : nullptr;
        if (v.h.Tipas)
            formPeriodic(v, next);
        else
            formNonPeriodic(v, next);
    }
    writeTables();
    return true;
}

// The number of invoices that carry this label for the contract, 0 when there are none.
int ContractForming::billed(int contract, const QString &label) const {
    const auto it = billed_.constFind(contract);
    return it == billed_.cend() ? 0 : it->value(label);
}

// Looks only at invoices without a bill, whose dates were collected in FormuotiPasiulyma. Both
// ends of the period belong to it.
bool ContractForming::invoiceInPeriod(int contract, const QString &from, const QString &to) const {
    for (const QString &d : invoiced_.value(contract))
        if (d >= from && d <= to) return true;
    return false;
}

// Narrows the version to the span from start to end, lets CountDuePeriods say how many periods
// fall due in it, and proposes those not billed yet. Periods are counted from the month of the
// billing start, not from January.
void ContractForming::formPeriodic(const Version &v, const Version *next) {
    const ContractHeader &h = v.h;
    const int p = h.Period;
    const QDate billingStart = fdateOf(h.SkaicNuoData);
    // Without a billing start there is nothing to count from, and p is a divisor below, so it must
    // be at least 1.
    if (!billingStart.isValid() || p < 1) return;
    QDate start = billingStart;
    const QDate periodStart = fdateOf(periodFrom_), periodEnd = fdateOf(periodTo_);
    if (periodStart.isValid() && periodStart > start) start = periodStart;
    QDate end;
    if (next) {
        // A version with a newer one bills up to the day before the newer one's start.
        const QDate boundary = fdateOf(next->h.Tipas && !next->h.SkaicNuoData.isEmpty() ? next->h.SkaicNuoData
                                                                                      : next->h.NuoData);
        // If it cannot be told where the newer version begins, this one is not billed at all. With
        // a newer version billing from 2024.04.01, this one ends on 2024.03.31, or earlier if the
        // query's period does.
        if (!boundary.isValid()) return;
        end = boundary.addDays(-1);
        if (periodEnd.isValid() && periodEnd < end) end = periodEnd;
    } else {
        // The newest version runs to the earlier of the contract's end and the period's end. With
        // neither given there is no limit to count to, so nothing is proposed.
        const QDate to = fdateOf(h.IkiData);
        if (!to.isValid() && !periodEnd.isValid()) return;
        if (!to.isValid())
            end = periodEnd;
        else if (!periodEnd.isValid() || to <= periodEnd)
            end = to;
        else
            end = periodEnd;
    }
    if (end < start) return;
    // The month of the period in which it falls due; a value outside 1..p means the last month, so
    // 0 in a three-month period becomes 3.
    const int k = h.KuriMenesi < 1 || h.KuriMenesi > p ? p : h.KuriMenesi;
    // Months on one running scale, so that differences work across years: January 2024 is 2024 *
    // 12 + 1 = 24289.
    const auto months = [](const QDate &d) { return d.year() * 12 + d.month(); };
    const int s = months(start), b = months(billingStart);
    // Steps back to the first month of the period that holds the start. Billing from January 2024
    // (24289) by three months and starting in May (24293): the difference 4 leaves 1, so the first
    // period begins in April (24292). The start is never before the billing start, so the
    // remainder is not negative.
    const int first = s - ((s - b) % p);
    const int count = core::CountDuePeriods(p, k, start, end, billingStart);
    for (int i = 0; i < count; ++i) {
        const int m = first + i * p;  // months since year 0, January = 1
        // The 1 is taken off before dividing because December is 12, not 0: 24300 gives year 2024
        // and month 12, where a plain division would give 2025.
        const QDate from((m - 1) / 12, (m - 1) % 12 + 1, 1);
        const QDate last = from.addMonths(p - 1);
        const QDate to(last.year(), last.month(), last.daysInMonth());
        const QString label = core::PeriodText(from.year(), from.month(), p);
        // The label is compared as text with those stored by earlier runs, so a change in the form
        // of PeriodText would make periods already billed look unbilled.
        if (billed(h.Numeris, label) > 0 || invoiceInPeriod(h.Numeris, ftextOf(from), ftextOf(to))) continue;
        propose(v, label);
    }
}

void ContractForming::formNonPeriodic(const Version &v, const Version *next) {
    // A payment counts in the version valid at its date.
    const QString from = v.h.Pakeitimas > 0 ? v.h.NuoData : QString();
    // The limit itself is excluded below: a payment on the day the newer version starts goes to
    // the newer one, and so is not proposed twice.
    const QString until = next ? next->h.NuoData : QString();
    // With two payments on 2024.05.01 and one bill of that date, the first payment counts 1 and is
    // skipped, the second counts 2 and is proposed.
    QHash<QString, int> onDate;  // the plan's payments so far, by date
    for (const PaymentRow &r : v.plan) {
        // A plan row without a date cannot be placed in any period.
        if (r.Data.isEmpty()) continue;
        if (!periodFrom_.isEmpty() && r.Data < periodFrom_) continue;
        if (!periodTo_.isEmpty() && r.Data > periodTo_) continue;
        if (!from.isEmpty() && r.Data < from) continue;
        if (!until.isEmpty() && r.Data >= until) continue;
        // Invoices dated near a payment say nothing of it; one formed for
        // this payment does. Payments on one date are alike: the first as
        // many as there are bills of the date are billed.
        if (++onDate[r.Data] <= billed(v.h.Numeris, r.Data)) continue;
        propose(v, r.Data);
    }
}

// Turns one due period or payment into a proposal with a copy of the version's lines. It works on
// the lists only; writeTables copies them to the work tables at the end of the run.
void ContractForming::propose(const Version &v, const QString &label) {
    const ContractHeader &h = v.h;
    // Checked before any number is taken, so a contract with no amount or no lines leaves no gap
    // in the invoice or document numbers.
    if (std::fabs(h.VSuma) <= 0.0005 || v.lines.isEmpty()) return;
    Proposal p;
    p.Numeris = nextProposal_++;
    p.FaktNr = nextInvoice_++;
    p.Data = formingDate_;
    p.PajData = label;
    p.SutData = h.Data;
    p.Klientas = h.Klientas;
    p.Sutartis = h.Numeris;
    p.SutNumeris = h.SutNumeris;
    // The totals stored with the contract are taken as they are. They are worked out anew from the
    // lines only when interest is added below or a line is edited later.
    p.Suma = h.Susumuota;
    p.PVMSuma = h.SusumuotaPVM;
    p.IsViso = h.SusumuotaViso;
    p.MTer = h.MTer;
    p.VKodas = h.VKodas;
    p.Padalinys = h.Padalinys;
    p.TpPadalinys = h.TpPadalinys;
    p.Asmuo = h.Asmuo;
    p.Vairuotojas = h.Vairuotojas;
    if (documentNumbers_) {
        p.DokumentoNr = docPrefix_ + QString::number(docNumber_).rightJustified(docWidth_, QLatin1Char('0'));
        ++docNumber_;
    }
    p.VKursas = 1;
    if (h.VKodas != 0) {
        // Each currency is asked for once in a run. A missing answer is remembered as well, so the
        // user is not asked for every contract; the rate then stays 1 until PatikrintiKursa asks
        // again.
        if (!rates_.contains(h.VKodas)) rates_.insert(h.VKodas, confirmRate(h.VKodas, formingDate_));
        if (const std::optional<double> r = rates_.value(h.VKodas)) p.VKursas = *r;
    }
    proposals_ << p;
    for (const GoodsLine &g : v.lines) {
        ProposalLine l;
        l.Numeris = p.Numeris;
        l.PrKodas = g.PrKodas;
        l.Kaina = g.Kaina;
        l.Kiekis = g.Kiekis;
        l.Suma = g.Suma;
        l.PVMKodas = g.PVMKodas;
        l.Projekt = g.Projekt;
        l.Objekt = g.Objekt;
        l.Padalinys = g.Padalinys;
        l.Procentas = g.Proc;
        lines_ << l;
    }
    // The interest goes on the contract's first proposal of the run only.
    if (h.Tarifas > 0 && !interestCharged_.value(h.Numeris)) {
        // Marked before the amount is known, so a contract with no interest due is not calculated
        // again for its other proposals.
        interestCharged_.insert(h.Numeris, true);
        const double interest = fround2(interest_->interestOf(h.Klientas, h.Numeris, h.Tarifas));
        // The amount is already rounded to two decimals, so this passes from 0.01 upwards.
        if (interest > 0.009) {
            if (interestItem_ == -99) {
                // The notice appears once in a run however many contracts are concerned; their
                // proposals stand without interest.
                if (!interestMessageShown_) answers.show(core::Ask::notice(38));
                interestMessageShown_ = true;
            } else {
                ProposalLine l;
                l.Numeris = p.Numeris;
                l.PrKodas = interestItem_;
                l.Kaina = interest;
                l.Suma = interest;
                l.Kiekis = 1;
                if (const auto g = lookups_->goods(interestItem_)) l.PVMKodas = g->PVMKodas;
                lines_ << l;
                // The contract's stored totals do not include the interest, so the proposal's sums
                // are worked out again from its lines.
                Susumuoti(p.Numeris);
            }
        }
    }
}

void ContractForming::writeTables() {
    QList<QVariantList> rows;
    rows.reserve(proposals_.size());
    for (const Proposal &p : proposals_) rows << form1Values(p);
    form1_->replace(rows);
    syncLines();
}

// Numbers all lines from 1 in list order and replaces the whole table. EilNr therefore changes
// when a line before it is added or removed; the methods below address a line by its proposal and
// its position in it.
void ContractForming::syncLines() {
    QList<QVariantList> rows;
    rows.reserve(lines_.size());
    for (ProposalLine &l : lines_) l.EilNr = 0;
    int nr = 0;
    for (ProposalLine &l : lines_) {
        l.EilNr = ++nr;
        rows << form2Values(l);
    }
    form2_->replace(rows);
}

// Writes just the one row, found by the proposal's number; an index outside the list is ignored.
void ContractForming::syncProposal(int index) {
    if (index < 0 || index >= proposals_.size()) return;
    form1_->update(proposals_[index].Numeris, form1Values(proposals_[index]));
}

// The index holds only as long as the list is not rebuilt, so the callers look it up afresh from
// the proposal's number.
int ContractForming::indexOf(int proposal) const {
    for (int i = 0; i < proposals_.size(); ++i)
        if (proposals_[i].Numeris == proposal) return i;
    return -1;
}

QList<ProposalLine> ContractForming::linesOf(int proposal) const {
    QList<ProposalLine> out;
    for (const ProposalLine &l : lines_)
        if (l.Numeris == proposal) out << l;
    return out;
}

void ContractForming::setTicked(int proposal, bool on) {
    const int i = indexOf(proposal);
    if (i < 0) return;
    proposals_[i].Formuoti = on;
    syncProposal(i);
}

void ContractForming::setInvoiceNumber(int proposal, int number) {
    const int i = indexOf(proposal);
    if (i < 0) return;
    proposals_[i].FaktNr = number;
    syncProposal(i);
}

void ContractForming::setDate(int proposal, const QString &date) {
    const int i = indexOf(proposal);
    if (i < 0) return;
    // The rate is not touched here although it may differ on the new date; PatikrintiKursa looks
    // it up by each proposal's own date.
    proposals_[i].Data = date;
    syncProposal(i);
}

void ContractForming::setDocumentNumber(int proposal, const QString &text) {
    const int i = indexOf(proposal);
    if (i < 0) return;
    // Cut to 15 characters, the width of the field in the work table.
    proposals_[i].DokumentoNr = text.left(15);
    syncProposal(i);
}

namespace {
// The index in all lines of a proposal's nth line; -1 when none.
int lineIndex(const QList<ProposalLine> &lines, int proposal, int nth) {
    int seen = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].Numeris == proposal && seen++ == nth) return i;
    return -1;
}
}  // namespace

// Puts the new line after the proposal's last one, or at the end of the list when it has none, so
// that a proposal's lines stay in order. The result is the new line's position within the
// proposal, ready for the setters below, or -1 for an unknown proposal.
int ContractForming::addLine(int proposal) {
    if (indexOf(proposal) < 0) return -1;
    int count = 0, last = -1;
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].Numeris == proposal) {
            ++count;
            last = i;
        }
    ProposalLine l;
    l.Numeris = proposal;
    lines_.insert(last < 0 ? lines_.size() : last + 1, l);
    syncLines();
    return count;
}

void ContractForming::setLineGoods(int proposal, int line, int code) {
    const int i = lineIndex(lines_, proposal, line);
    if (i < 0) return;
    lines_[i].PrKodas = code;
    // The VAT code follows the goods, so the totals are worked out again. An unknown code keeps
    // the VAT code the line had, and price and quantity are not changed.
    if (const auto g = lookups_->goods(code)) lines_[i].PVMKodas = g->PVMKodas;
    syncLines();
    Susumuoti(proposal);
}

void ContractForming::setLinePrice(int proposal, int line, double v) {
    const int i = lineIndex(lines_, proposal, line);
    if (i < 0) return;
    lines_[i].Kaina = v;
    // A price of 3.333 for a quantity of 3 makes 9.999, stored as 10.00. This replaces a sum typed
    // by hand before.
    lines_[i].Suma = fround2(lines_[i].Kaina * lines_[i].Kiekis);
    syncLines();
    Susumuoti(proposal);
}

void ContractForming::setLineQuantity(int proposal, int line, double v) {
    const int i = lineIndex(lines_, proposal, line);
    if (i < 0) return;
    lines_[i].Kiekis = v;
    lines_[i].Suma = fround2(lines_[i].Kaina * lines_[i].Kiekis);
    syncLines();
    Susumuoti(proposal);
}

void ContractForming::setLineSum(int proposal, int line, double v) {
    const int i = lineIndex(lines_, proposal, line);
    if (i < 0) return;
    // Only the sum changes; price and quantity stay as they are, and a later change to either of
    // them sets the sum from their product again.
    lines_[i].Suma = fround2(v);
    syncLines();
    Susumuoti(proposal);
}

void ContractForming::setLineVat(int proposal, int line, int code) {
    const int i = lineIndex(lines_, proposal, line);
    if (i < 0) return;
    lines_[i].PVMKodas = code;
    syncLines();
    Susumuoti(proposal);
}

void ContractForming::removeLine(int proposal, int line) {
    const int i = lineIndex(lines_, proposal, line);
    if (i < 0) return;
    // The positions of the proposal's later lines drop by one, so a position kept by the caller
    // from before is out of date.
    lines_.removeAt(i);
    syncLines();
    Susumuoti(proposal);
}

// Splits each line's sum into net and VAT by the line's code and adds the parts up; a line with a
// negative code is split with no VAT record. Each method that changes a line's goods, price,
// quantity, sum or VAT code, or removes a line, ends here.
void ContractForming::Susumuoti(int proposal) {
    const int i = indexOf(proposal);
    if (i < 0) return;
    double net = 0, vat = 0;
    for (const ProposalLine &l : lines_) {
        if (l.Numeris != proposal) continue;
        const VatSplit s = splitByVat(l.PVMKodas < 0 ? nullptr : lookups_->vat(l.PVMKodas), l.Suma);
        net += s.net;
        vat += s.vat;
    }
    Proposal &p = proposals_[i];
    p.Suma = fround2(net);
    p.PVMSuma = fround2(vat);
    // Added from the two rounded parts so that the three figures agree: net 10.004 and VAT 2.104
    // become 10.00 and 2.10, total 12.10, while rounding the raw sum 12.108 would give 12.11.
    p.IsViso = fround2(p.Suma + p.PVMSuma);
    syncProposal(i);
}

// Adds up the ticked proposals only, each converted with its own rate, and rounds once at the end.
// SukurtiFakturas uses the count to see whether there is anything to create.
ContractForming::Totals ContractForming::totals() const {
    Totals t;
    for (const Proposal &p : proposals_) {
        if (!p.Formuoti) continue;
        ++t.count;
        t.sum += p.Suma * p.VKursas;
        t.vat += p.PVMSuma * p.VKursas;
        t.total += p.IsViso * p.VKursas;
    }
    t.sum = fround2(t.sum);
    t.vat = fround2(t.vat);
    t.total = fround2(t.total);
    return t;
}

// Follows the order the caller gives. From 100, with the second of three unticked, the numbers
// become 100, 0 and 101. Proposals not named in the order keep the number they had.
void ContractForming::Pernumeruoti(const QList<int> &order, int start) {
    int number = start;
    for (int proposal : order) {
        const int i = indexOf(proposal);
        if (i < 0) continue;
        proposals_[i].FaktNr = proposals_[i].Formuoti ? number++ : 0;
        syncProposal(i);
    }
}

// Fetches the rate for the date of each proposal in a foreign currency, ticked or not, asking once
// for each pair of currency and date. It returns the number of the first proposal left without a
// rate, those before it being updated already, or no value when all have one.
std::optional<int> ContractForming::PatikrintiKursa() {
    QHash<QString, std::optional<double>> asked;
    for (int i = 0; i < proposals_.size(); ++i) {
        Proposal &p = proposals_[i];
        if (p.VKodas == 0) continue;
        const QString key = QString::number(p.VKodas) + QLatin1Char('|') + p.Data;
        if (!asked.contains(key)) asked.insert(key, confirmRate(p.VKodas, p.Data));
        const std::optional<double> r = asked.value(key);
        if (!r) return p.Numeris;
        p.VKursas = *r;
        syncProposal(i);
    }
    return std::nullopt;
}

// The tables a creation run writes, open over the run.
struct ContractForming::InvoiceTables {
    explicit InvoiceTables(const QString &folder)
        : headers(folder, fn(ddf::pard1::table_)), lines(folder, fn(ddf::pard2::table_)),
          bills(folder, fn(ddf::sutfakt::table_)) {
        headers.open();
        lines.open();
        bills.open();
    }
    db::Table headers, lines, bills;
};

// Runs inside a batch's save: a throw makes this invoice one of those not created, with the
// exception's text as the reason. Header, lines, the mark of what is billed and the series'
// counter belong to the same write.
void ContractForming::createInvoice(const Proposal &p, const QList<ProposalLine> &lines, InvoiceTables &tables) {
    namespace F = ddf::pard1;
    namespace G = ddf::pard2;
    // A zero rate counts as 1, as otherwise all the converted amounts would become zero.
    const double rate = p.VKursas == 0 ? 1 : p.VKursas;
    const core::CompanyRecord &company = core::companySettings().company;
    // Another station may have written the number meanwhile.
    if (tables.headers.findKey({p.FaktNr}))
        throw documents::DocumentRefused{{QStringLiteral("Faktūra Nr. %1 jau yra.").arg(p.FaktNr)}};
    // May have no value; the invoice is then written with an empty client name.
    const std::optional<core::CurrentClientRecord> client = lookups_->client(p.Klientas);
    {
        db::Table &t = tables.headers;
        db::EditGuard g(t, db::EditGuard::Start::Insert);
        auto set = [&t](const char *f, const QVariant &v) { t.field(fn(f)).setValue(v); };
        set(F::FaktNr, p.FaktNr);
        set(F::FaktD, p.Data);
        set(F::OData, p.Data);
        set(F::TpKodas, p.Klientas);
        set(F::TPav, client ? client->TPav.left(40) : QString());
        set(F::MTerm, p.MTer.isEmpty() ? QVariant() : QVariant(p.MTer));
        set(F::VKodas, p.VKodas);
        set(F::PKodas, blankZero(p.Padalinys));
        set(F::TpPadalinys, blankZero(p.TpPadalinys));
        set(F::Agentas, blankZero(p.Asmuo));
        set(F::DokumentoNr, p.DokumentoNr.isEmpty() ? QVariant() : QVariant(p.DokumentoNr));
        set(F::Vairuotojas, p.Vairuotojas.isEmpty() ? QVariant() : QVariant(p.Vairuotojas));
        set(F::Vkursas, rate);
        set(F::Suma, fround2(p.IsViso * rate));
        set(F::PVMSu, fround2(p.PVMSuma * rate));
        // The sums above are converted by the rate; the total in the contract's own currency is
        // added only when that currency has a nonzero code.
        if (p.VKodas != 0) set(F::Vsuma, p.IsViso);
        set(F::Sutartis, p.Sutartis);
        set(F::Tekstas, core::FillDocumentComment(p.SutData, p.SutNumeris, QString(), false));
        g.post();
    }
    {
        db::Table &t = tables.lines;
        // Numbered from 1 for each invoice, since the line numbers in the work table run on
        // through all the proposals.
        int eil = 0;
        for (const ProposalLine &l : lines) {
            // The row has a place for every field of the table, and put() finds it by name; fields
            // not named here stay null.
            QVariantList row(t.fieldCount());
            auto put = [&](const char *f, const QVariant &v) { row[t.fieldPos(fn(f))] = v; };
            // The expense item typed in the query goes before the one kept with the goods; with
            // neither, the field is null.
            QString item = expenseItem_;
            if (item.isEmpty())
                if (const auto goods = lookups_->goods(l.PrKodas)) item = goods->Istraipsnis;
            put(G::FaktNr, p.FaktNr);
            put(G::FaktD, p.Data);
            put(G::EilNr, ++eil);
            put(G::PrKodas, l.PrKodas);
            put(G::Vkaina, core::RoundToDecimals(company.Pard_Kain, l.Kaina));
            // Converted from the price as given, not from the rounded one in the line above, so
            // the rounding is not applied twice.
            put(G::Kaina, core::RoundToDecimals(company.Pard_Kain, l.Kaina * rate));
            put(G::PrKiekis, core::RoundToDecimals(company.Pr_Kiek, l.Kiekis));
            put(G::PrSuma, fround2(l.Suma * rate));
            put(G::Vsuma, l.Suma);
            put(G::PVM, l.PVMKodas < 0 ? QVariant() : QVariant(l.PVMKodas));
            put(G::Sutartis, p.Sutartis);
            // A line's own department goes before the one on the proposal.
            put(G::PKodas, blankZero(l.Padalinys != 0 ? l.Padalinys : p.Padalinys));
            put(G::Projekt, blankZero(l.Projekt));
            put(G::Objekt, blankZero(l.Objekt));
            put(G::Proc, fround2(l.Procentas));
            put(G::Istraipsnis, item.isEmpty() ? QVariant() : QVariant(item));
            t.appendRecord(row);
        }
    }
    // What the invoice bills, in the same write: a run made again skips it.
    // A mark left by a deleted invoice of the same number gives way.
    {
        namespace L = ddf::sutfakt;
        db::Table &t = tables.bills;
        db::EditGuard g(t, t.findKey({p.FaktNr}) ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
        t.field(fn(L::FaktNr)).setValue(p.FaktNr);
        t.field(fn(L::Sutartis)).setValue(p.Sutartis);
        t.field(fn(L::PajData)).setValue(p.PajData.isEmpty() ? QVariant() : QVariant(p.PajData));
        g.post();
    }
    // The document number keeps its series' counter in the same write.
    sales::KeepDocumentSeries(dataFolder_, p.DokumentoNr);
    // Called last, when everything for the invoice has been written but the save has not yet
    // returned.
    if (beforeKept) beforeKept(p);
}

// Takes the ticked proposals in list order and returns those not created, with their reasons. The
// invoice numbers that were created are gathered in created_.
QList<NotCreated> ContractForming::SukurtiFakturas(core::WorkProgress *progress) {
    QList<NotCreated> out;
    created_.clear();
    if (totals().count == 0) {
        answers.show(core::Ask::notice(0, QStringLiteral("Nėra ką formuoti.")));
        return out;
    }
    QHash<int, QList<ProposalLine>> byProposal;
    // Grouped once up front, so that the lines are not searched through for each invoice.
    for (const ProposalLine &l : lines_) byProposal[l.Numeris] << l;
    QList<Proposal> kept;
    InvoiceTables tables(dataFolder_);
    // The invoices committed in batches: one counts (and leaves the
    // proposals) only once its batch is committed; what is not created is
    // listed in its place.
    documents::BatchedSaves batches(batchDocuments);
    batches.setReasonText([](const std::exception &e) { return core::Ask::failure(e).shownText(); });
    const auto leftOut = [this](int i, const QString &reason) {
        const Proposal &p = proposals_[i];
        return NotCreated{p.Numeris, p.FaktNr, reason, p.Sutartis, p.SutNumeris, p.PajData};
    };
    const auto notCreated = [&](int i, const QString &reason) {
        // Queued with the batches instead of added at once: invoices ahead of this one may still
        // await their commit, and their failures must come first in the list. The index is
        // captured by value because the loop has moved on by then.
        batches.after([&out, i, reason, leftOut] { out << leftOut(i, reason); });
    };
    core::WorkProgressScope scope(progress, QStringLiteral("Kuriamos faktūros"), proposals_.size());
    bool cancelled = false;
    for (int i = 0; i < proposals_.size(); ++i) {
        // After a stop the loop runs on only to list the remaining ticked proposals as not
        // created, and the progress is no longer asked.
        if (!cancelled && scope.stepAndCancelled(i + 1)) {
            cancelled = true;
            batches.commit();  // what is created stays
        }
        const Proposal &p = proposals_[i];
        if (!p.Formuoti) continue;  // never created, not listed
        if (cancelled) {
            notCreated(i, QStringLiteral("Formavimas nutrauktas."));
        } else if (p.FaktNr <= 0) {
            notCreated(i, QStringLiteral("Nenurodytas faktūros numeris."));
        } else if (p.Data.isEmpty()) {
            notCreated(i, QStringLiteral("Nenurodyta faktūros data."));
        } else {
            // The first function writes, the second runs once the batch is committed, the third on
            // failure. They go back to proposals_[i] through a captured index, because the
            // reference p belongs to one pass of the loop.
            batches.save([&, i] { createInvoice(proposals_[i], byProposal.value(proposals_[i].Numeris), tables); },
                         [&, i] {
                             kept << proposals_[i];
                             created_ << proposals_[i].FaktNr;
                         },
                         [&, i](const QString &why, bool) {
                             out << leftOut(i, why);
                         });
        }
    }
    // Commits the last, partly filled batch. Only after this have all the outcomes been reported.
    batches.commit();
    // Not before the last commit, as the functions given to the batches read proposals_ by index.
    // The lines come after it, since indexOf looks in the new list.
    proposals_ = kept;
    QList<ProposalLine> keptLines;
    for (const ProposalLine &l : lines_)
        if (indexOf(l.Numeris) >= 0) keptLines << l;
    lines_ = keptLines;
    writeTables();
    // Other users of the tables are notified only when at least one invoice was committed.
    if (!created_.isEmpty()) {
        core::noteTableWritten(fn(ddf::pard1::table_));
        core::noteTableWritten(fn(ddf::pard2::table_));
    }
    return out;
}

// For example: Sutartis 12 (S-7), laikotarpis 2024.05.01, faktūra Nr. 340: and the reason. The
// contract's own number, the period and the invoice are left out when they are not given.
QString NotCreatedText(const NotCreated &n) {
    QString who = QStringLiteral("Sutartis %1").arg(n.contract);
    if (!n.contractNumber.trimmed().isEmpty()) who += QStringLiteral(" (%1)").arg(n.contractNumber.trimmed());
    if (!n.period.isEmpty()) who += QStringLiteral(", laikotarpis ") + n.period;
    if (n.invoice > 0) who += QStringLiteral(", faktūra Nr. %1").arg(n.invoice);
    return who + QStringLiteral(": ") + n.reason;
}

QString ContractForming::clientName(int code) const {
    const std::optional<core::CurrentClientRecord> c = lookups_->client(code);
    return c ? c->TPav : QString();
}

QString ContractForming::currencySign(int code) const { return lookups_->currencySign(code); }

QString ContractForming::goodsName(int code) const {
    const auto g = lookups_->goods(code);
    return g ? g->PrPav : QString();
}

int ContractForming::newestVersion(int contract) const {
    db::Table t(dataFolder_, fn(ddf::sutart1::table_));
    t.open(db::OpenMode::ReadOnly);
    // The index must be chosen before the search, as the three key values follow its fields. It
    // leads straight to the version marked as the last; -1 means that the contract has none.
    t.setIndexFields(QStringLiteral("Numeris;PirkPard;Paskutinis"));
    if (!t.findKey({contract, kSalesContract, true})) return -1;
    return int(t.field(fn(ddf::sutart1::Pakeitimas)).asInteger());
}

// Lists the proposals in the order given, ticked or not; the editing step adds a column that marks
// the ticked ones with T.
QString ContractForming::exportToExcel(const QList<int> &order, bool editingStep) const {
    excel::Workbook book = core::StartExcel(QStringLiteral("Faktūros"));
    excel::Sheet &s = book.activeSheet();
    s.setColumnWidth(excel::Range("A:G"), 10);
    // After the common width for A to G, as that would otherwise set the name column back to 10.
    s.setColumnWidth(4, 35);
    s.setText("A1", core::companySettings().company.IMPAV);
    s.setText("D2", QStringLiteral("Formuojamos faktūros"));
    s.setText("E1", ftextOf(core::today()));
    QStringList titles{QStringLiteral("Numeris"), QStringLiteral("Data"), QStringLiteral("Klientas"),
                       QStringLiteral("Pavadinimas"), QStringLiteral("Suma"), QStringLiteral("Sutartis")};
    if (editingStep) titles << QStringLiteral("Formuoti");
    for (int c = 0; c < titles.size(); ++c) s.setText(4, c + 1, titles[c]);
    const excel::Range head(4, 1, 4, int(titles.size()));
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBorders(head, excel::AllEdges);
    s.setBold(head);
    int row = 5;
    double total = 0;
    for (int proposal : order) {
        const int i = indexOf(proposal);
        // An unknown proposal leaves no empty row, since the row moves on only after one is
        // written.
        if (i < 0) continue;
        const Proposal &p = proposals_[i];
        if (p.FaktNr != 0) s.setNumber(row, 1, p.FaktNr);
        s.setText(row, 2, p.Data);
        s.setNumber(row, 3, p.Klientas);
        const std::optional<core::CurrentClientRecord> c = lookups_->client(p.Klientas);
        s.setText(row, 4, c ? c->TPav : QString());
        s.setNumber(row, 5, p.IsViso);
        s.setNumber(row, 6, p.Sutartis);
        if (editingStep && p.Formuoti) s.setText(row, 7, QStringLiteral("T"));
        total += p.IsViso;
        ++row;
    }
    // Here row is the one after the last proposal, so the format covers the total as well. With
    // three proposals in rows 5 to 7, row is 8 and the count written below is 8 - 5 = 3.
    s.setNumberFormat(excel::Range(5, 5, row, 5), QStringLiteral("0.00"));
    s.setText(row, 4, QStringLiteral("Iš viso:"));
    s.setNumber(row, 5, fround2(total));
    s.setText(row + 1, 4, QStringLiteral("Faktūrų skaičius:"));
    s.setNumber(row + 1, 5, row - 5);
    return core::FinishExcel(book, QStringLiteral("FAKT_FORM"));
}

}  // namespace contracts

/*
 * Spreads one department's monthly cost of an expense item over its tenants' contracts and stores
 * the result as a header with lines. Distribute builds the lines from purchases and contracts,
 * line and total edits change them, and RecalcTotals refreshes the cached sums that Isskirstyti
 * and PerskaiciuotiTarifa work from. The item's kind and method, held in kind_ and method_, choose
 * the formulas, so readHeaderLookups must run before lines are built. SaveDocument and Pasalinti
 * each write both tables in one transaction. Saving a confirmed document locks it, and the editing
 * methods then return without changing anything.
 */
#include "rent/rent_distribution.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "rent/expense_items.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace rent {

namespace {

QString dn(const char *n) { return QString::fromLatin1(n); }
int priceDecimals() { return core::companySettings().company.Pard_Kain; }
int quantityDecimals() { return core::companySettings().company.Pr_Kiek; }
// Money is rounded to cents after each step, so running totals do not gather binary fractions and
// can be compared with limits such as 0.01.
double r2(double v) { return core::RoundToDecimals(2, v); }

// Gives -1 for empty, non-numeric or overflowing text. Distribute refuses negative codes, so -1
// works as "not chosen".
int wholeNumber(const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : -1;
}

// The zero-padded yyyy.MM form matters: months are compared as text, both for equality and for
// order.
QString currentMonth() { return core::today().toString(QStringLiteral("yyyy.MM")); }

}  // namespace

RentDistribution::RentDistribution(const QString &dataFolder) : folder_(dataFolder) {
    answers = core::promptAnswers();
}

// Turns loose typing into a yyyy.MM month: 202403 becomes 2024.03, and 3 becomes month 03 of the
// current year. Text of seven or more characters with a dot is kept without checking, while
// anything unrecognised, such as 13 or an empty entry, falls back to the current month.
QString RentDistribution::monthEntry(const QString &typed) {
    const QString t = typed.trimmed();
    if (t.size() >= 7 && t.contains(u'.')) return t;
    if (t.size() == 6) return t.left(4) + u'.' + t.mid(4, 2);
    if (t.size() == 1 || t.size() == 2) {
        bool ok = false;
        const int m = t.toInt(&ok);
        if (ok && m >= 1 && m <= 12)
            return QString::number(core::today().year()) + u'.' + QString::number(m).rightJustified(2, u'0');
    }
    return currentMonth();
}

// Only records the month and marks the header changed; the lines are not rebuilt until Distribute
// is called. No lookup is needed because the department and item stay the same.
void RentDistribution::setMonthText(const QString &text) {
    if (locked_ || !headerEditable_) return;
    h_.Data = monthEntry(text);
    headerChanged_ = modified_ = true;
}

void RentDistribution::setDepartmentText(const QString &text) {
    if (locked_ || !headerEditable_) return;
    h_.Padalinys = wholeNumber(text);
    headerChanged_ = modified_ = true;
    readHeaderLookups();
}

void RentDistribution::setItemText(const QString &text) {
    if (locked_ || !headerEditable_) return;
    h_.IslKodas = wholeNumber(text);
    headerChanged_ = modified_ = true;
    readHeaderLookups();
}

// Clears the department's name and area first, so an unknown code cannot leave the previous
// department's area behind. Isskirstyti divides by that area and treats 0 as "no area known".
void RentDistribution::readHeaderLookups() {
    departmentName_.clear();
    departmentArea_ = 0;
    if (h_.Padalinys >= 0) {
        db::Table p(folder_, dn(ddf::Padal::table_));
        p.open(db::OpenMode::ReadOnly);
        if (p.findKey({h_.Padalinys})) {
            departmentName_ = p.field(dn(ddf::Padal::Pava)).asString();
            departmentArea_ = p.field(dn(ddf::Padal::NuomaPlotas)).asFloat();
        }
    }
    const ExpenseItem item = readExpenseItem(folder_, h_.IslKodas);
    itemName_ = item.Tekstas;
    kind_ = item.Pozymis;
    method_ = item.Budas;
}

void RentDistribution::NewDocument() {
    // "Naujas" saves pending changes without asking.
    if (modified_ && !locked_ && !isUntouchedNew()) SaveDocument();
    // The new number is one above the last stored one, or 1 in an empty table. Nothing is inserted
    // here, so the number is not reserved until the document is saved.
    h_ = DistributionHeader();
    {
        db::Table t(folder_, dn(ddf::nuoma1::table_));
        t.open(db::OpenMode::ReadOnly);
        t.last();
        h_.Nr = t.eof() ? 1 : int(t.field(dn(ddf::nuoma1::nr)).asInteger()) + 1;
    }
    h_.Data = currentMonth();
    lines_.clear();
    amount_ = quantity_ = area_ = difference_ = 0;
    lastDepartment_ = lastItem_ = -1;
    lastMonth_.clear();
    kind_ = method_ = 0;
    headerChanged_ = false;
    headerEditable_ = true;
    locked_ = false;
    isNew_ = true;
    // A new document counts as modified from the start. That is why isUntouchedNew exists: it
    // tells a blank document from one with typed data, so that moving on does not try to save the
    // blank one.
    modified_ = true;
    departmentName_.clear();
    itemName_.clear();
    departmentArea_ = 0;
    // The snapshot must be taken after the number and month are filled in, otherwise those
    // defaults would look like the user's edits.
    started_ = h_;
}

bool RentDistribution::isUntouchedNew() const {
    return isNew_ && lines_.isEmpty() && h_.Data == started_.Data && h_.IslKodas == started_.IslKodas &&
           h_.Padalinys == started_.Padalinys && h_.Suma == started_.Suma && h_.Paskirstyta == started_.Paskirstyta;
}

// Returns the number to move to, or 0 when there is nowhere to go. With documents 3, 5 and 8
// stored and 5 shown, Previous gives 3 and Next gives 8; Last while 8 is shown gives 0. Gaps in
// the numbering do not matter because the nearest stored number is looked up.
int RentDistribution::neighbourDocument(Move move) const {
    const db::SqlTable h(folder_, dn(ddf::nuoma1::table_), QStringLiteral("h"));
    const QString nr = h.field(dn(ddf::nuoma1::nr));
    QString sql;
    switch (move) {
    case Move::First: sql = QStringLiteral("SELECT MIN(%1) FROM %2").arg(nr, h.from()); break;
    case Move::Last: sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(nr, h.from()); break;
    case Move::Previous:
        sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3")
                  .arg(nr, h.from(), h.where(dn(ddf::nuoma1::nr), QStringLiteral("<"), QStringLiteral(":nr")));
        break;
    case Move::Next:
        sql = QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3")
                  .arg(nr, h.from(), h.where(dn(ddf::nuoma1::nr), QStringLiteral(">"), QStringLiteral(":nr")));
        break;
    }
    db::Query q(folder_);
    q.prepare(sql);
    // The First and Last statements have no :nr placeholder, so the value is bound only for the
    // other two.
    if (move == Move::Previous || move == Move::Next) q.bind(QStringLiteral("nr"), h_.Nr);
    q.exec();
    // MIN and MAX over no rows still return one row holding NULL, so the null test is needed
    // besides eof.
    const int target = q.eof() || q.value(0).isNull() ? 0 : int(q.value(0).toLongLong());
    // Landing on the document already shown counts as no move. A new document is exempt, since a
    // stored document with an equal number is not the one on screen.
    return target == h_.Nr && !isNew_ ? 0 : target;
}

bool RentDistribution::ShowDocument(int number) {
    {
        db::Table t(folder_, dn(ddf::nuoma1::table_));
        t.open(db::OpenMode::ReadOnly);
        // The number is checked before any member is changed, so a failed call leaves the current
        // document as it was.
        if (!t.findKey({number})) return false;
        using namespace ddf::nuoma1;
        h_ = DistributionHeader();
        h_.Nr = number;
        h_.Data = t.field(dn(data)).asString();
        h_.IslKodas = int(t.field(dn(IslKodas)).asInteger());
        h_.Padalinys = int(t.field(dn(padalinys)).asInteger());
        h_.Suma = t.field(dn(Suma)).asFloat();
        h_.Skirtumas = t.field(dn(Skirtumas)).asFloat();
        h_.Paskirstyta = t.field(dn(paskirstyta)).asBoolean();
    }
    lines_.clear();
    {
        using namespace ddf::nuoma2;
        const db::SqlTable l(folder_, dn(table_), QStringLiteral("l"));
        const db::SqlTable c(folder_, dn(ddf::Pirktiek::table_), QStringLiteral("c"));
        db::Query q(folder_);
        // The LEFT JOIN keeps a line even when its client record is gone; only the name is then
        // empty. The first arg call fills %1 to %11 and the second %12 to %15, so adding a column
        // means renumbering the placeholders and the value indexes read below.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11 FROM %12 LEFT JOIN %13 ON %14 "
                                 "WHERE %15")
                      .arg(l.field(dn(Tpkodas)), l.field(dn(PrKodas)), l.field(dn(sutartis)), l.field(dn(kiekis)),
                           l.field(dn(tarifas)), l.field(dn(suma)), l.field(dn(Dienos)), l.field(dn(data)),
                           l.field(dn(NuomPlotas)), c.field(dn(ddf::Pirktiek::TPav)), l.field(dn(nr)))
                      .arg(l.from(), c.from(),
                           c.where(dn(ddf::Pirktiek::Tpkodas), QStringLiteral("="), l.field(dn(Tpkodas))),
                           l.where(dn(nr), QStringLiteral("="), QStringLiteral(":nr"))));
        q.bind(QStringLiteral("nr"), number);
        for (q.exec(); !q.eof(); q.next()) {
            DistributionLine line;
            line.Tpkodas = int(q.value(0).toLongLong());
            line.Prkodas = int(q.value(1).toLongLong());
            line.Sutartis = int(q.value(2).toLongLong());
            line.Kiekis = q.value(3).toDouble();
            line.Tarifas = q.value(4).toDouble();
            line.Suma = q.value(5).toDouble();
            line.Dienos = int(q.value(6).toLongLong());
            line.Data = q.value(7).toString();
            line.NuomPlotas = q.value(8).toDouble();
            line.KlientPava = q.value(9).toString();
            lines_ << line;
        }
    }
    sortLines();
    readHeaderLookups();
    locked_ = h_.Paskirstyta;
    // The header can be changed only while there are no lines, because existing lines were
    // calculated for that department, item and month.
    headerEditable_ = lines_.isEmpty() && !locked_;
    headerChanged_ = false;
    isNew_ = false;
    // Remembering the loaded header as the last distributed one stops Distribute from rebuilding
    // stored lines, and losing edits made to them, when the header is retyped with the same
    // values.
    lastDepartment_ = h_.Padalinys;
    lastItem_ = h_.IslKodas;
    lastMonth_ = h_.Data;
    RecalcTotals();
    modified_ = false;
    return true;
}

// Counts billable days on a 30-day month, whatever the calendar length. Dates outside the given
// month, or ones that cannot be parsed, do not shorten it. A contract that began earlier and ends
// on the 20th gets 30 - (30 - 20) = 20 days; an end on the 30th or 31st leaves 30.
int RentDistribution::ContractDays(const QString &monthText, const QString &from, const QString &to) {
    const int year = monthText.left(4).toInt(), month = monthText.mid(5, 2).toInt();
    int days = 30;
    const QDate start = QDate::fromString(from, QStringLiteral("yyyy.MM.dd"));
    const QDate end = QDate::fromString(to, QStringLiteral("yyyy.MM.dd"));
    if (start.isValid() && start.year() == year && start.month() == month && start.day() > 1) days = 30 - start.day();
    if (end.isValid() && end.year() == year && end.month() == month && end.day() < 30) {
        // February has no 30th, so an end on its last days must count as a full month. Without
        // this branch a contract running to 28 February would get only 28 days.
        if (month == 2 && end.day() >= 28)
            days = 30;
        else
            days -= 30 - end.day();
    }
    return days;
}

// A line is identified by tenant, service, contract and month. Distribute asks this before each
// AddLine, so repeated contract rows do not charge a tenant twice.
bool RentDistribution::hasLine(int client, int goods, int contract) const {
    for (const DistributionLine &l : lines_)
        if (l.Tpkodas == client && l.Prkodas == goods && l.Sutartis == contract && l.Data == h_.Data) return true;
    return false;
}

// The order also decides who receives a small remainder, because Isskirstyti adds it to the last
// line.
void RentDistribution::sortLines() {
    // The key order: tenant, service, contract.
    std::stable_sort(lines_.begin(), lines_.end(), [](const DistributionLine &a, const DistributionLine &b) {
        if (a.Tpkodas != b.Tpkodas) return a.Tpkodas < b.Tpkodas;
        if (a.Prkodas != b.Prkodas) return a.Prkodas < b.Prkodas;
        return a.Sutartis < b.Sutartis;
    });
}

// Completes a line whose tenant, service, contract and days are already set, and appends it.
// Method 1 takes the figures from the purchases, and methods 2 and 3 treat the tariff as a share
// of the header total: 0.25 of 1000 gives 250. The header total must therefore be set before the
// first call. For any other method only the tariff is filled in.
void RentDistribution::AddLine(const DistributionLine &base, double area, double tariff,
                               const QList<PurchaseRow> &purchases) {
    DistributionLine l = base;
    l.Data = h_.Data;
    l.NuomPlotas = area;
    if (method_ == 1) {
        if (kind_ != 2) {
            // The month's purchase lines of the same service.
            double quantity = 0, amount = 0, price = 0;
            int count = 0;
            for (const PurchaseRow &p : purchases) {
                if (p.code != l.Prkodas || p.month != h_.Data) continue;
                quantity += p.quantity;
                amount += p.amount;
                price = p.price;
                ++count;
            }
            // One purchase keeps its own price, while several get the weighted average: 10 units
            // for 20 and 30 units for 90 give 110 / 40 = 2.75. With a zero total quantity the last
            // price read stays, which avoids dividing by zero.
            if (count > 1 && quantity != 0) price = core::RoundToDecimals(priceDecimals(), amount / quantity);
            l.Kiekis = core::RoundToDecimals(quantityDecimals(), quantity);
            l.Tarifas = core::RoundToDecimals(priceDecimals(), price);
            // The amount comes from the purchases and not from quantity times price, so rounding
            // the price cannot move it away from what was bought.
            l.Suma = r2(amount);
        }
        // An additional item of method 1 has no purchase totals: 0, 0, 0.
    } else {
        l.Tarifas = tariff;
    }
    if (method_ == 2 || method_ == 3) {
        l.Kiekis = h_.Suma;
        double amount = l.Tarifas * h_.Suma;
        // Thirty days at 3.33 per cent make only 99.9 per cent, so a full month would lose 1 in
        // 1000. For 15 days, a tariff of 0.1 and a total of 1000, the amount is 0.1 * 1000 *
        // 0.4995 = 49.95 and the quantity 499.5.
        if (l.Dienos < 30) {
            // 3.33 per cent a day: a whole month never goes through it.
            amount = l.Tarifas * h_.Suma * 3.33 * 0.01 * l.Dienos;
            l.Kiekis = core::RoundToDecimals(quantityDecimals(), h_.Suma * 3.33 * 0.01 * l.Dienos);
        }
        l.Suma = r2(amount);
    }
    lines_ << l;
}

// Rebuilds the lines for the header's department, item and month. It does nothing if the header
// has not changed or still equals the last distributed one, and it discards existing lines, so
// those checks also protect manual edits. The purchases are read first because they give the
// header total that AddLine uses.
void RentDistribution::Distribute() {
    if (locked_ || !headerChanged_) return;
    if (h_.Padalinys == lastDepartment_ && h_.IslKodas == lastItem_ && h_.Data == lastMonth_) return;
    if (h_.Data.isEmpty() || h_.Padalinys < 0 || h_.IslKodas < 0) return;
    readHeaderLookups();
    lines_.clear();
    // What the header held before: kept when there is nothing to distribute over.
    const double typedTotal = h_.Suma;

    // The department's purchase lines of the item's services, every month.
    QList<PurchaseRow> purchases;
    {
        const db::SqlTable p2(folder_, dn(ddf::pirkim2::table_), QStringLiteral("l"));
        const db::SqlTable p1(folder_, dn(ddf::pirkim1::table_), QStringLiteral("h"));
        const db::SqlTable g(folder_, dn(ddf::prekes::table_), QStringLiteral("g"));
        db::Query q(folder_);
        // The sort order has an effect: AddLine keeps the price of the last matching row, and for
        // additional expenses the services are taken in the order they first appear.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 JOIN %7 ON %8 JOIN %9 ON %10 "
                                 "WHERE %11 AND %12 AND %13 = 'T' ORDER BY %14, %15, %16")
                      .arg(p2.field(dn(ddf::pirkim2::PrKodas)), p2.field(dn(ddf::pirkim2::PrKiekis)),
                           p2.field(dn(ddf::pirkim2::PrSuma)), p2.field(dn(ddf::pirkim2::PrKaina)),
                           p2.field(dn(ddf::pirkim2::GaliojaIki)), g.from(), p2.from(),
                           p2.where(dn(ddf::pirkim2::PrKodas), QStringLiteral("="), g.field(dn(ddf::prekes::PrKodas))),
                           p1.from())
                      .arg(p1.where(dn(ddf::pirkim1::FaktNr), QStringLiteral("="), p2.field(dn(ddf::pirkim2::FaktNr))),
                           g.where(dn(ddf::prekes::NuomosIslKodas), QStringLiteral("="), QStringLiteral(":i")),
                           p2.field(dn(ddf::pirkim2::Pkodas)) + QStringLiteral(" = :d"),
                           p1.field(dn(ddf::pirkim1::TPoz)), p2.field(dn(ddf::pirkim2::PrKodas)),
                           p2.field(dn(ddf::pirkim2::FaktNr)), p2.field(dn(ddf::pirkim2::EilNr))));
        q.bind(QStringLiteral("i"), h_.IslKodas);
        q.bind(QStringLiteral("d"), h_.Padalinys);
        for (q.exec(); !q.eof(); q.next()) {
            PurchaseRow r;
            r.code = int(q.value(0).toLongLong());
            r.quantity = q.value(1).toDouble();
            r.amount = q.value(2).toDouble();
            r.price = q.value(3).toDouble();
            // Cut to yyyy.MM so that a full date can be matched with the header's month.
            r.month = q.value(4).toString().left(7);
            purchases << r;
        }
    }
    double month = 0;
    for (const PurchaseRow &p : purchases)
        if (p.month == h_.Data) month = r2(month + p.amount);
    // The total typed by the user is replaced by the month's purchases, even when these come to 0.
    // It is restored below only if no line results.
    h_.Suma = month;

    // The newest version of each sales contract of the department; its span
    // from the first version's start to the newest one's end.
    struct Contract {
        int client = 0, number = 0;
        double area = 0;
        QString from, to, name;
    };
    const db::SqlTable s(folder_, dn(ddf::sutart1::table_), QStringLiteral("s"));
    const db::SqlTable f(folder_, dn(ddf::sutart1::table_), QStringLiteral("f"));
    const db::SqlTable c(folder_, dn(ddf::Pirktiek::table_), QStringLiteral("c"));
    // A correlated subquery, run for each contract row: the lowest Pakeitimas of the same contract
    // supplies the start date. Using the newest version's own start would drop months that an
    // earlier version covered.
    const QString firstStart =
        QStringLiteral("(SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5 LIMIT 1)")
            .arg(f.field(dn(ddf::sutart1::NuoData)), f.from(),
                 f.where(dn(ddf::sutart1::PirkPard), QStringLiteral("="), s.field(dn(ddf::sutart1::PirkPard))),
                 f.where(dn(ddf::sutart1::Numeris), QStringLiteral("="), s.field(dn(ddf::sutart1::Numeris))),
                 f.field(dn(ddf::sutart1::Pakeitimas)));
    const QString newestOfDepartment =
        QStringLiteral("%1 AND %2 AND %3 = 1")
            .arg(s.where(dn(ddf::sutart1::Padalinys), QStringLiteral("="), QStringLiteral(":d")),
                 s.where(dn(ddf::sutart1::PirkPard), QStringLiteral("="), QStringLiteral("0")),
                 s.field(dn(ddf::sutart1::Paskutinis)));
    // Compares whole months as text, so a contract starting on 2024.03.15 already covers 2024.03.
    // An empty end date sorts before every month and therefore covers none.
    auto covers = [this](const QString &from, const QString &to) {
        return from.left(7) <= h_.Data && to.left(7) >= h_.Data;
    };

    // An additional expense does not depend on services listed in the contracts: each service
    // found in the purchases is paired with each contract covering the month. The lines get tariff
    // 0 and so start with amount 0; Isskirstyti can then share the total by rented area.
    if (kind_ == 2) {
        QList<Contract> contracts;
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 LEFT JOIN %8 ON %9 WHERE %10 ORDER BY %1, %2")
                      .arg(s.field(dn(ddf::sutart1::Klientas)), s.field(dn(ddf::sutart1::Numeris)),
                           s.field(dn(ddf::sutart1::NuomPlotas)), firstStart, s.field(dn(ddf::sutart1::IkiData)),
                           c.field(dn(ddf::Pirktiek::TPav)), s.from(), c.from(),
                           c.where(dn(ddf::Pirktiek::Tpkodas), QStringLiteral("="), s.field(dn(ddf::sutart1::Klientas))))
                      .arg(newestOfDepartment));
        q.bind(QStringLiteral("d"), h_.Padalinys);
        for (q.exec(); !q.eof(); q.next()) {
            Contract k;
            k.client = int(q.value(0).toLongLong());
            k.number = int(q.value(1).toLongLong());
            k.area = q.value(2).toDouble();
            k.from = q.value(3).toString();
            k.to = q.value(4).toString();
            k.name = q.value(5).toString();
            contracts << k;
        }
        QList<int> goods;
        // With no purchases a single placeholder service 0 is used, so each contract still gets a
        // line on which an amount can be entered.
        if (purchases.isEmpty()) goods << 0;
        // Purchases of every month count here, so a service bought only in another month also gets
        // its lines.
        for (const PurchaseRow &p : purchases)
            if (!goods.contains(p.code)) goods << p.code;
        for (int code : goods)
            for (const Contract &k : contracts) {
                if (!covers(k.from, k.to) || hasLine(k.client, code, k.number)) continue;
                DistributionLine l;
                l.Tpkodas = k.client;
                l.Prkodas = code;
                l.Sutartis = k.number;
                l.KlientPava = k.name;
                l.Dienos = 30;
                AddLine(l, k.area, 0, purchases);
            }
    } else {
        const db::SqlTable l3(folder_, dn(ddf::sutart3::table_), QStringLiteral("l"));
        const db::SqlTable g(folder_, dn(ddf::prekes::table_), QStringLiteral("g"));
        db::Query q(folder_);
        // Contract lines are matched on Pakeitimas as well as the number, so only those of the
        // newest version are used and tariffs from older versions stay out. The inner join to the
        // goods table limits them to services of the chosen item.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 JOIN %10 ON %11 AND %12 AND %13 "
                                 "JOIN %14 ON %15 LEFT JOIN %16 ON %17 WHERE %18 AND %19 ORDER BY %1, %3, %20")
                      .arg(s.field(dn(ddf::sutart1::Klientas)), l3.field(dn(ddf::sutart3::PrKodas)),
                           s.field(dn(ddf::sutart1::Numeris)), l3.field(dn(ddf::sutart3::Kaina)),
                           s.field(dn(ddf::sutart1::NuomPlotas)), firstStart, s.field(dn(ddf::sutart1::IkiData)),
                           c.field(dn(ddf::Pirktiek::TPav)), s.from())
                      .arg(l3.from(),
                           l3.where(dn(ddf::sutart3::PirkPard), QStringLiteral("="), s.field(dn(ddf::sutart1::PirkPard))),
                           l3.where(dn(ddf::sutart3::Numeris), QStringLiteral("="), s.field(dn(ddf::sutart1::Numeris))),
                           l3.where(dn(ddf::sutart3::Pakeitimas), QStringLiteral("="), s.field(dn(ddf::sutart1::Pakeitimas))),
                           g.from(), g.where(dn(ddf::prekes::PrKodas), QStringLiteral("="), l3.field(dn(ddf::sutart3::PrKodas))),
                           c.from(),
                           c.where(dn(ddf::Pirktiek::Tpkodas), QStringLiteral("="), s.field(dn(ddf::sutart1::Klientas))),
                           newestOfDepartment)
                      .arg(g.field(dn(ddf::prekes::NuomosIslKodas)) + QStringLiteral(" = :i"),
                           l3.field(dn(ddf::sutart3::EilNr))));
        q.bind(QStringLiteral("d"), h_.Padalinys);
        q.bind(QStringLiteral("i"), h_.IslKodas);
        for (q.exec(); !q.eof(); q.next()) {
            const QString from = q.value(5).toString(), to = q.value(6).toString();
            if (!covers(from, to)) continue;
            DistributionLine l;
            l.Tpkodas = int(q.value(0).toLongLong());
            l.Prkodas = int(q.value(1).toLongLong());
            l.Sutartis = int(q.value(2).toLongLong());
            l.KlientPava = q.value(7).toString();
            // If a contract lists a service twice, the row with the lower EilNr wins, because the
            // query sorts by it within each contract.
            if (hasLine(l.Tpkodas, l.Prkodas, l.Sutartis)) continue;
            l.Dienos = ContractDays(h_.Data, from, to);
            AddLine(l, q.value(4).toDouble(), q.value(3).toDouble(), purchases);
        }
    }
    sortLines();
    // With no lines the header stays editable and marked as changed, so the user can correct it
    // and try again.
    if (lines_.isEmpty()) {
        h_.Suma = typedTotal;
        answers.show(core::Ask::refusal(0, noContractsText()));
    } else {
        headerChanged_ = false;
        headerEditable_ = false;
    }
    // Stored even after an empty result, so repeating the call with the same header does not show
    // the message again.
    lastDepartment_ = h_.Padalinys;
    lastItem_ = h_.IslKodas;
    lastMonth_ = h_.Data;
    modified_ = true;
    RecalcTotals();
}

// Must follow every change to the lines or the header total, since other methods read the cached
// sums. The difference is the total minus the lines: positive when part of the cost is still
// undistributed, negative when too much was given out.
void RentDistribution::RecalcTotals() {
    amount_ = quantity_ = area_ = 0;
    for (const DistributionLine &l : lines_) {
        amount_ = r2(amount_ + l.Suma);
        quantity_ += l.Kiekis;
        area_ = r2(area_ + l.NuomPlotas);
    }
    difference_ = r2(h_.Suma - amount_);
}

void RentDistribution::setLineAmount(DistributionLine &l) { l.Suma = r2(l.Kiekis * l.Tarifas); }

void RentDistribution::setLineKiekis(int row, double v) {
    if (locked_ || row < 0 || row >= lines_.size()) return;
    lines_[row].Kiekis = v;
    setLineAmount(lines_[row]);
    modified_ = true;
    RecalcTotals();
}

void RentDistribution::setLineTarifas(int row, double v) {
    if (locked_ || row < 0 || row >= lines_.size()) return;
    lines_[row].Tarifas = v;
    setLineAmount(lines_[row]);
    modified_ = true;
    RecalcTotals();
}

// Sets the amount on its own, leaving quantity and tariff as they are. A later edit of either
// recalculates the amount and overwrites this value.
void RentDistribution::setLineSuma(int row, double v) {
    if (locked_ || row < 0 || row >= lines_.size()) return;
    lines_[row].Suma = r2(v);
    modified_ = true;
    RecalcTotals();
}

void RentDistribution::setLineArea(int row, double v) {
    // Only an additional expense lets the area be typed.
    if (locked_ || kind_ != 2 || row < 0 || row >= lines_.size()) return;
    lines_[row].NuomPlotas = r2(v);
    modified_ = true;
    RecalcTotals();
}

// For items of kind 1 with method 2 or 3 the lines follow the new total: at tariff 0.25, a change
// from 1000 to 1200 moves the amount from 250 to 300. In other cases the lines stay and only the
// difference changes.
void RentDistribution::setSuma(double v) {
    if (locked_) return;
    h_.Suma = r2(v);
    modified_ = true;
    if (kind_ == 1 && (method_ == 2 || method_ == 3) && !lines_.isEmpty())
        for (DistributionLine &l : lines_) {
            // The part-month factor is not applied again.
            l.Kiekis = h_.Suma;
            setLineAmount(l);
        }
    RecalcTotals();
}

// Only sets the flag, which can still be turned off. The lock takes effect when SaveDocument
// succeeds.
void RentDistribution::setConfirmed(bool on) {
    if (locked_) return;
    h_.Paskirstyta = on;
    modified_ = true;
}

// Gives all lines one tariff, the total divided by the summed quantity: 500 over 200 units gives
// 2.5. Rounding can leave a remainder: with two price decimals, 100 over three lines of 1 unit
// gives 33.33 each and a difference of 0.01. With zero quantity the tariffs stay unchanged.
void RentDistribution::PerskaiciuotiTarifa() {
    if (locked_) return;
    if (quantity_ != 0) {
        const double tariff = core::RoundToDecimals(priceDecimals(), h_.Suma / quantity_);
        for (DistributionLine &l : lines_) {
            l.Tarifas = tariff;
            setLineAmount(l);
        }
        modified_ = true;
    }
    RecalcTotals();
}

void RentDistribution::PakeistiTarifa(const QString &text) {
    if (locked_) return;
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok) {
        const double tariff = core::RoundToDecimals(priceDecimals(), v);
        for (DistributionLine &l : lines_) {
            l.Tarifas = tariff;
            setLineAmount(l);
        }
        modified_ = true;
    }
    RecalcTotals();
}

void RentDistribution::Isskirstyti() {
    if (locked_ || lines_.isEmpty()) return;
    const double diff = difference_;
    if (std::fabs(diff) < 0.01) return;
    // Up to five cents is treated as rounding and goes to the last line whole, since splitting it
    // would mostly round to nothing. The 1e-9 lets a difference of exactly 0.05 pass despite its
    // binary form.
    if (std::fabs(diff) <= 0.05 + 1e-9) {
        lines_.last().Suma = r2(lines_.last().Suma + diff);
    } else {
        const double amount = amount_;
        // Lines with a positive amount share in proportion to it: 60 and 40 with 10 left over
        // become 66 and 44. Lines without one use their area: 50 out of a department's 200 takes a
        // quarter. Each share is rounded separately, so a few cents may remain, which a further
        // call can put on the last line.
        for (DistributionLine &l : lines_) {
            double share = 0;
            if (l.Suma > 0 && amount != 0)
                share = l.Suma / amount;
            else if (departmentArea_ != 0)
                share = l.NuomPlotas / departmentArea_;
            // With no rented area of the department such a line gets nothing.
            l.Suma = r2(l.Suma + r2(share * diff));
        }
    }
    modified_ = true;
    RecalcTotals();
}

bool RentDistribution::SaveDocument() {
    if (locked_) return false;
    // A new document with no tenant's line distributes nothing and is not
    // stored, nor is any confirmed as a distribution of nothing: the user is
    // told why and keeps what was typed. A stored one without lines may
    // still be saved unconfirmed.
    if (lines_.isEmpty() && (isNew_ || h_.Paskirstyta)) {
        answers.show(core::Ask::refusal(0, noContractsText()));
        return false;
    }
    // The difference is stored with the header, so it has to be current before writing starts.
    RecalcTotals();
    QList<DistributionLine> kept;
    for (const DistributionLine &l : lines_)
        if (kind_ != 2 || std::fabs(l.Suma) >= 0.01) kept << l;
    try {
        db::Transaction tx;
        db::Table h(folder_, dn(ddf::nuoma1::table_));
        h.open();
        {
            using namespace ddf::nuoma1;
            // Editing an existing header or inserting a new one lets the same method serve first
            // and repeated saves.
            if (h.findKey({h_.Nr}))
                h.edit();
            else
                h.insert();
            h.field(dn(nr)).setValue(h_.Nr);
            h.field(dn(data)).setValue(h_.Data);
            h.field(dn(IslKodas)).setValue(h_.IslKodas);
            h.field(dn(padalinys)).setValue(h_.Padalinys);
            h.field(dn(Suma)).setValue(h_.Suma);
            h.field(dn(Skirtumas)).setValue(difference_);
            h.field(dn(paskirstyta)).setValue(h_.Paskirstyta);
            h.post();
        }
        {
            using namespace ddf::nuoma2;
            db::Table l(folder_, dn(table_));
            l.open();
            l.setRange({h_.Nr}, {h_.Nr});
            // The old lines are deleted and written anew, so removed ones need no tracking. The
            // loop has no next() because it relies on remove() moving to the following row.
            for (l.first(); !l.eof();) l.remove();
            l.cancelRange();
            for (const DistributionLine &d : kept) {
                l.insert();
                l.field(dn(nr)).setValue(h_.Nr);
                l.field(dn(Tpkodas)).setValue(d.Tpkodas);
                l.field(dn(PrKodas)).setValue(d.Prkodas);
                l.field(dn(sutartis)).setValue(d.Sutartis);
                l.field(dn(data)).setValue(d.Data);
                l.field(dn(kiekis)).setValue(d.Kiekis);
                l.field(dn(tarifas)).setValue(d.Tarifas);
                l.field(dn(suma)).setValue(d.Suma);
                l.field(dn(Dienos)).setValue(d.Dienos);
                l.field(dn(NuomPlotas)).setValue(d.NuomPlotas);
                l.post();
            }
        }
        // Placed inside the try block, so a DbError thrown by the hook follows the same path as a
        // failed write.
        if (beforeCommit) beforeCommit();
        tx.commit();
    } catch (const db::DbError &e) {
        // Header and lines rolled back together; the document stays changed.
        answers.show(core::Ask::refusal(0, e.message()));
        return false;
    }
    // Members are updated only after the commit, so after a failed save the document in memory
    // still has all its lines and can be saved again.
    lines_ = kept;
    h_.Skirtumas = difference_;
    core::noteTableWritten(dn(ddf::nuoma1::table_));
    core::noteTableWritten(dn(ddf::nuoma2::table_));
    isNew_ = false;
    modified_ = false;
    if (h_.Paskirstyta) locked_ = true;
    headerEditable_ = lines_.isEmpty() && !locked_;
    return true;
}

// Deletes the document after the user agrees. A confirmed flag blocks this even before it has been
// saved. Lines and header go in one transaction, so a failure cannot leave lines without their
// header.
bool RentDistribution::Pasalinti() {
    if (locked_ || h_.Paskirstyta) return false;
    if (answers.answer(core::Ask::question(3)) != core::Answer::Yes) return false;
    try {
        db::Transaction tx;
        db::Table l(folder_, dn(ddf::nuoma2::table_));
        l.open();
        l.setRange({h_.Nr}, {h_.Nr});
        for (l.first(); !l.eof();) l.remove();
        db::Table h(folder_, dn(ddf::nuoma1::table_));
        h.open();
        if (h.findKey({h_.Nr})) h.remove();
        if (beforeCommit) beforeCommit();
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(core::Ask::refusal(0, e.message()));
        return false;
    }
    core::noteTableWritten(dn(ddf::nuoma1::table_));
    core::noteTableWritten(dn(ddf::nuoma2::table_));
    lines_.clear();
    // Clearing the flag keeps NewDocument from saving the deleted document again as a pending
    // change.
    modified_ = false;
    return true;
}

}  // namespace rent

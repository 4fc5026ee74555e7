/*
 * Shared rules and reads for asset cards: date shifts and end-of-use dates, card checks, the next
 * inventory number, report periods, balances, archive rows and code names. Dates and periods
 * travel as "yyyy.mm.dd" and "yyyy.mm" texts and become QDate only for arithmetic, which goes
 * through ShiftDate. Nothing is cached between calls; each read opens its own query or table on
 * the given folder. The reads for many cards share one pair of helpers that split the numbers into
 * chunks and bind them, so the parameter names of the two must agree.
 */
#include "fixedassets/routines.h"

#include "core/prompts.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ledger/reports/report_common.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QDateTime>

#include <cmath>

namespace fixedassets {

namespace {

// The month must be 1 to 12; for another the date is invalid and the length 0.
int daysIn(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

// The first ten characters hold "yyyy.mm.dd", so a time after the date is dropped.
QDate dateOfText(const QString &text) { return db::textToDate(text.trimmed().left(10)); }

double numberOf(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

// A typed amount of a setting: ',' or '.' as the decimal point.
std::optional<double> settingNumber(const QString &text) {
    // "1,5" reads as 1.5. "1.234,5" becomes "1.234.5", which is no number, and gives none, as does
    // an empty text.
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

}  // namespace

// Shifts years and months first, then days, and carries a day the new month lacks into the next
// one instead of clamping it: 2024.01.31 plus a month is 2024.03.02. The callers here check the
// date before the call, since the zero parts of an invalid one would be carried into some real
// date.
QDate ShiftDate(int days, int months, int years, const QDate &date) {
    int year = date.year(), month = date.month(), day = date.day();
    // Remainder and quotient both truncate toward zero, so they share the sign of months and one
    // correction by 12 is enough. For -14 months from 2024.01 the month becomes -1 and the year
    // 2023, corrected to 2022.11.
    month += months % 12;
    year += years + months / 12;
    if (month <= 0) {
        month += 12;
        --year;
    } else if (month > 12) {
        month -= 12;
        ++year;
    }
    day += days;
    // Day 0 is the last day of the month before: 2024.03.01 less one day gives 0, then February's
    // 29. The month is stepped back before its length is taken.
    while (day <= 0) {
        if (--month == 0) {
            month = 12;
            --year;
        }
        day = daysIn(year, month) + day;
    }
    while (day > daysIn(year, month)) {
        day -= daysIn(year, month);
        if (++month == 13) {
            month = 1;
            ++year;
        }
    }
    return QDate(year, month, day);
}

double roundAmount(double value) { return core::RoundReal(2, value); }

// nearbyint follows the current rounding mode, by default to nearest with halves to the even
// number: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double value) { return std::nearbyint(value); }

QString CalcLastUseDate(int kind, const QString &dateText, double norm, int maxLength, const QDate &today) {
    // Today stays the answer when the norm is not positive or the start date cannot be read.
    QDate result = today;
    if (norm > 0) {
        const double n = core::RoundToDecimals(2, norm);
        int years = 0;
        // Kind 0 takes norm as years and drops the fraction, 4.8 giving 4. Kind 1 takes it as a
        // yearly percentage: 16.67 gives 5.999, so 6 years, and 40 gives 2.5, so 2. Other kinds
        // round the years half to even.
        if (kind == 0)
            years = int(std::trunc(n));
        else if (kind == 1)
            years = int(RoundHalfEven(100.0 / n));
        else
            years = int(RoundHalfEven(n));
        const QDate from = dateOfText(dateText);
        if (from.isValid()) result = ShiftDate(0, 0, years, from);
    }
    return db::dateToText(result).left(maxLength);
}

QString CalcEndOfUseDate(const QString &dateText, double norm, int maxLength) {
    QDate d = dateOfText(dateText);
    // An unreadable date gives an empty text here, whereas CalcLastUseDate falls back to today.
    if (!d.isValid()) return QString();
    // The digit after the point is taken as a number of months, not tenths of a year: 4.6 adds 4
    // years and 6 months. Formatting to one decimal rounds first, so 4.96 becomes "5.0" and adds 5
    // years.
    const QString formatted = QString::number(norm, 'f', 1);
    const qsizetype point = formatted.indexOf(u'.');
    if (point >= 0) {
        d = ShiftDate(0, 0, formatted.left(point).toInt(), d);
        d = ShiftDate(0, formatted.mid(point + 1, 1).toInt(), 0, d);
    }
    return db::dateToText(d).left(maxLength);
}

bool yearOfManufactureIsNumber(const QString &text) {
    // A blank year passes as not filled in. Only the form of the text is tested; the range 1800 to
    // 2999 belongs to CheckITCard.
    if (text.trimmed().isEmpty()) return true;
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

QString CheckITCard(const core::RowValues &card) {
    using namespace ddf::AMORT;
    // The checks run in the order year, method, state, and the first failure's message is
    // returned; an empty text means that the card passed.
    const QString year = card.value(QLatin1String(GamIslMetai)).toString().trimmed();
    if (!year.isEmpty()) {
        bool ok = false;
        const int y = year.toInt(&ok);
        if (!ok || y < 1800 || y > 2999) return QStringLiteral("Bloga data!");
    }
    const QVariant method = card.value(QLatin1String(SkaicMetodas));
    if (method.isNull() || method.toString().trimmed().isEmpty() || method.toInt() < 1 || method.toInt() > 2)
        return QStringLiteral("Blogas skaičiavimo būdas!");
    const QVariant state = card.value(QLatin1String(Stovis));
    // Blank is tested apart, since toInt would turn it into 0, the same as a typed zero.
    if (state.isNull() || state.toString().trimmed().isEmpty()) return QStringLiteral("Blogas stovis!");
    switch (state.toInt()) {
    case StateInUse: case StateConserved: case StateWrittenOff: case StateSold: case StateFutureExpense:
        return QString();
    default:
        return QStringLiteral("Blogas stovis!");
    }
}

void RoundCardAmounts(core::RowValues &card) {
    using namespace ddf::AMORT;
    for (const char *f : {PradVerte, PradNusdv, LikvVerte, ApdrVerte}) {
        const QString name = QLatin1String(f);
        // A missing or null amount is written back as 0, so afterwards the card holds a number
        // under each of the four names.
        card[name] = core::RoundToDecimals(2, numberOf(card.value(name)));
    }
}

namespace {

QString nextNumber(const QString &folder, const QString &classCode, bool inClass) {
    using namespace ddf::AMORT;
    const QString table = QLatin1String(table_);
    db::Query q(folder);
    const QString inv = ledger::indexedColumn(folder, table, QLatin1String(InvNr));
    const QString where = inClass ? QStringLiteral(" WHERE %1 = :k").arg(ledger::indexedColumn(folder, table,
                                                                                              QLatin1String(Klase)))
                                  : QString();
    // The greatest number in text order, and whether every number is whole.
    q.prepare(QStringLiteral("SELECT MAX(%1), SUM(%1 = '' OR %1 GLOB '*[^0-9]*'), MAX(CAST(%1 AS INTEGER)), "
                             "COUNT(*) FROM %2%3")
                  .arg(inv, ledger::sqlTable(folder, table), where));
    if (inClass) q.bind(QStringLiteral("k"), classCode);
    q.exec();
    // An aggregate without GROUP BY returns one row even for an empty table, so the values are
    // read without an eof test and the count tells whether there were any cards.
    const QString greatest = q.value(0).toString().trimmed();
    const qint64 notWhole = q.value(1).toLongLong();
    const qint64 count = q.value(3).toLongLong();
    // With no number to continue from, the whole register starts at "1", while a class gives an
    // empty text.
    if (count == 0 || greatest.isEmpty()) return inClass ? QString() : QStringLiteral("1");
    // When all numbers are digits the greatest is taken by value: of "9" and "10" the text order
    // would pick "9", the cast picks 10 and the result is "11". A single blank or lettered number
    // turns this off.
    if (notWhole == 0) return QString::number(q.value(2).toLongLong() + 1);
    bool ok = false;
    const qint64 n = greatest.toLongLong(&ok);
    if (ok) return QString::number(n + 1);
    QString next = greatest;
    // A greatest number that is not whole gets its last character replaced by the next one in code
    // order: "A12" gives "A13".
    next[next.size() - 1] = QChar(next.at(next.size() - 1).unicode() + 1);
    return next;
}

}  // namespace

QString NextInventoryNumber(const QString &folder) { return nextNumber(folder, QString(), false); }

QString NextInventoryNumberInClass(const QString &folder, const QString &classCode) {
    return nextNumber(folder, classCode, true);
}

ReportPeriod DecodeReportPeriod(const QString &period, const QDate &today) {
    ReportPeriod r;
    r.caption = QStringLiteral("( už ") + period + QStringLiteral(" mėnesį )");
    // The text is taken as a single month unless a code below matches; recognised stays false for
    // a plain month.
    r.firstMonth = r.lastMonth = period;
    const QString year = period.left(4);
    const QString code = period.mid(5, 2);
    static const struct {
        const char *code, *suffix, *first, *last;
    } codes[] = {{"K1", "m.  I ketvirtį )", ".01", ".03"},   {"K2", "m.  II ketvirtį )", ".04", ".06"},
                 {"K3", "m.  III ketvirtį )", ".07", ".09"}, {"K4", "m.  IV ketvirtį )", ".10", ".12"},
                 {"P1", "m.  I pusmetį )", ".01", ".06"},    {"P2", "m.  II pusmetį )", ".07", ".12"},
                 {"VM", "m. )", ".01", ".12"}};
    // The code stands where the month would: "2024.K2" gives "2024.04" to "2024.06" and the
    // caption "( už 2024m.  II ketvirtį )".
    for (const auto &c : codes) {
        if (code != QLatin1String(c.code)) continue;
        r.recognised = true;
        r.caption = QStringLiteral("( už ") + year + QString::fromUtf8(c.suffix);
        r.firstMonth = year + QLatin1String(c.first);
        r.lastMonth = year + QLatin1String(c.last);
        return r;
    }
    if (code == QLatin1String("EP")) {
        r.recognised = true;
        r.caption = QStringLiteral("( nuo ekspl. pradžios )");
        r.firstMonth = QStringLiteral("1901.01");
        r.lastMonth = today.toString(QStringLiteral("yyyy.MM"));
    }
    return r;
}

std::optional<double> DefaultLiquidationValue(const QString &setting, double initialValue, const QString &baseSign) {
    const qsizetype percent = setting.indexOf(u'%');
    // A percent sign decides before any currency sign, and what follows it is ignored: "5%" of
    // 2000 gives 100.
    if (percent >= 0) {
        const std::optional<double> p = settingNumber(setting.left(percent));
        if (!p) return std::nullopt;
        return *p * initialValue * 0.01;
    }
    // The first sign found settles the result: the text before it must be a number, or none is
    // returned without trying the other sign. A setting with no sign at all also gives none.
    for (const QString &sign : {QStringLiteral("Lt"), baseSign.trimmed()}) {
        const qsizetype at = sign.isEmpty() ? -1 : setting.indexOf(sign);
        if (at >= 0) return settingNumber(setting.left(at));
    }
    return std::nullopt;
}

CardBalance ReadCardBalance(const QString &folder, const QString &invNr, double pradVerte, double pradNusdv) {
    CardBalance b;
    b.value = pradVerte;
    b.accumulated = pradNusdv;
    db::Query q(folder);
    const QString changes = QLatin1String(ddf::ITverte::table_);
    q.prepare(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = :k")
                  .arg(QLatin1String(ddf::ITverte::Suma), ledger::sqlTable(folder, changes),
                       ledger::indexedColumn(folder, changes, QLatin1String(ddf::ITverte::InvNr))));
    q.bind(QStringLiteral("k"), invNr);
    q.exec();
    // SUM over no rows is null, which reads as 0 and leaves the initial value. No date limits the
    // sum, so every change of the card counts.
    b.value += q.value(0).toDouble();
    const QString element = QLatin1String(ddf::ELEMENT::table_);
    const QString key = ledger::indexedColumn(folder, element, QLatin1String(ddf::ELEMENT::InvNr));
    const QString period = ledger::indexedColumn(folder, element, QLatin1String(ddf::ELEMENT::SkaicData));
    // The number is the same in all rows that pass the filter, so the period alone picks the row:
    // the latest one. Its AmIsViso replaces the initial pradNusdv, which remains only for a card
    // without rows.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k ORDER BY %3 DESC, %4 DESC LIMIT 1")
                  .arg(QLatin1String(ddf::ELEMENT::AmIsViso), ledger::sqlTable(folder, element), key, period));
    q.bind(QStringLiteral("k"), invNr);
    q.exec();
    if (!q.eof()) b.accumulated = q.value(0).toDouble();
    return b;
}

QString periodAfter(const QString &period) { return ledger::nextMonth(period); }
QString periodBefore(const QString &period) { return ledger::previousMonth(period); }

QString lastDayOfPeriod(const QString &period) {
    const int year = period.left(4).toInt();
    const int month = period.mid(5, 2).toInt();
    // A text without a month number, such as "2024.K1", still gets a day appended: "2024.K1.31".
    if (month < 1 || month > 12) return period + QStringLiteral(".31");
    return period.left(7) + QStringLiteral(".%1").arg(daysIn(year, month), 2, 10, QLatin1Char('0'));
}

void ArchiveCardVersion(const QString &folder, const core::RowValues &version, const QString &forma,
                        const QDateTime &when) {
    // Opens the table for a single version; a caller storing several can open it once and use the
    // overload below.
    db::Table t(folder, QLatin1String(ddf::AMORTARX::table_));
    t.open();
    ArchiveCardVersion(t, version, forma, when);
}

void ArchiveCardVersion(db::Table &t, const core::RowValues &version, const QString &forma, const QDateTime &when) {
    using namespace ddf::AMORTARX;
    // Values are placed by field position. A field that the version does not name keeps an empty
    // variant.
    QVariantList row(t.fieldCount());
    const db::TableDef &def = t.def();
    for (int i = 0; i < def.fields.size(); ++i) {
        const QString name = def.fields.at(i).name;
        if (version.contains(name)) row[i] = version.value(name);
    }
    // Set after the copying loop so that the card's identifier, the archive time and the form name
    // win over values of the same name in the version.
    row[t.fieldPos(QLatin1String(IturtID))] = version.value(QLatin1String(ddf::AMORT::ITurtID));
    row[t.fieldPos(QLatin1String(DataARX))] = when.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
    row[t.fieldPos(QLatin1String(Forma))] = forma.left(20);
    t.appendRecord(row);
}

CodeName LookupCodeName(const QString &folder, const char *table, const QVariant &key, int kind, bool quiet,
                        int maxLength) {
    CodeName r;
    db::Table t(folder, QLatin1String(table));
    t.open(db::OpenMode::ReadOnly);
    // A blank key counts as not found without a search. A found key sets found even when the kind
    // has no name field, so an empty name alone does not mean an unknown code.
    if (!key.isNull() && !key.toString().trimmed().isEmpty() && t.findKey({key})) {
        r.found = true;
        const char *field = nullptr;
        switch (kind) {
        case CodeClients: field = "TPav"; break;
        case CodePersons:
        case CodeDepartments: field = "Pava"; break;
        case CodeNamed: field = "Pavadinimas"; break;
        case CodeAccounts: field = "Sapav"; break;
        case CodeClasses: field = "Pavadinima"; break;
        default: break;
        }
        if (field && t.hasField(QLatin1String(field))) r.name = t.field(QLatin1String(field)).asString().left(maxLength);
    }
    if (!r.found && !quiet) core::ShowMessageBox(2, NoSuchCodeText());
    return r;
}

QString NoSuchCodeText() { return QStringLiteral("Tokio kodo nėra !!!"); }

void AddValueChangesToSelection(const QString &folder, QList<SelectedCard> &rows) {
    // The sums are added to the rows in place, so a second call on the same list would add them
    // again.
    if (rows.isEmpty()) return;
    using namespace ddf::ITverte;
    db::Query q(folder);
    const db::SqlTable v(folder, QLatin1String(table_), QStringLiteral("v"));
    // The cards with value changes are few: one grouped walk of the changes' key.
    q.exec(QStringLiteral("SELECT %1, SUM(%2) FROM %3 GROUP BY %4")
               .arg(v.field(QLatin1String(InvNr)), v.field(QLatin1String(Suma)), v.from(), v.key(QLatin1String(InvNr))));
    QHash<QString, double> sums;
    for (; !q.eof(); q.next()) sums.insert(q.value(0).toString(), q.value(1).toDouble());
    for (SelectedCard &row : rows) {
        const auto it = sums.constFind(row.invNr);
        // Rows without value changes keep their amount exactly as it came, unrounded.
        if (it != sums.constEnd()) row.pradVerte = core::RoundReal(2, row.pradVerte + *it);
    }
}

namespace {

// The numbers in chunks of bound parameters: ":n0, :n1, ...".
template <class Fn>
void cardNumbersInChunks(const QStringList &numbers, Fn &&fn) {
    // Bounds the number of parameters in one statement: 1000 different numbers run as 400, 400 and
    // 200. An empty list never calls fn, so the readers below return an empty hash.
    constexpr int kChunk = 400;
    QStringList unique = numbers;
    unique.removeDuplicates();
    for (qsizetype from = 0; from < unique.size(); from += kChunk) {
        const QStringList part = unique.mid(from, kChunk);
        QStringList names;
        // The numbering restarts at n0 in each chunk, matching bindCardNumbers, which fills the
        // same names from the same part.
        for (qsizetype i = 0; i < part.size(); ++i) names << QStringLiteral(":n%1").arg(i);
        fn(part, names.join(QStringLiteral(", ")));
    }
}

void bindCardNumbers(db::Query &q, const QStringList &part) {
    for (qsizetype i = 0; i < part.size(); ++i) q.bind(QStringLiteral("n%1").arg(i), part.at(i));
}

}  // namespace

QHash<QString, core::RowValues> ReadCardsByNumber(const QString &folder, const QStringList &numbers,
                                                  const QStringList &fields) {
    QHash<QString, core::RowValues> out;
    using namespace ddf::AMORT;
    db::Query q(folder);
    const db::SqlTable a(folder, QLatin1String(table_), QStringLiteral("a"));
    QStringList cols{a.field(QLatin1String(InvNr))};
    for (const QString &f : fields) cols << a.field(f);
    cardNumbersInChunks(numbers, [&](const QStringList &part, const QString &list) {
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(cols.join(QStringLiteral(", ")), a.from(), a.in(QLatin1String(InvNr), list)));
        bindCardNumbers(q, part);
        q.exec();
        for (; !q.eof(); q.next()) {
            core::RowValues row;
            // Column 0 is the inventory number, so the requested fields start at 1. The number is
            // stored in the row as well, even when it was not asked for; a card not found has no
            // entry in the result.
            for (qsizetype i = 0; i < fields.size(); ++i) row.insert(fields.at(i), q.value(int(i) + 1));
            row.insert(QLatin1String(InvNr), q.value(0));
            out.insert(q.value(0).toString(), row);
        }
    });
    return out;
}

QHash<QString, double> ReadValueChangeTotals(const QString &folder, const QStringList &numbers) {
    QHash<QString, double> out;
    using namespace ddf::ITverte;
    db::Query q(folder);
    const db::SqlTable v(folder, QLatin1String(table_), QStringLiteral("v"));
    cardNumbersInChunks(numbers, [&](const QStringList &part, const QString &list) {
        q.prepare(QStringLiteral("SELECT %1, SUM(%2) FROM %3 WHERE %4 GROUP BY %1")
                      .arg(v.field(QLatin1String(InvNr)), v.field(QLatin1String(Suma)), v.from(),
                           v.in(QLatin1String(InvNr), list)));
        bindCardNumbers(q, part);
        q.exec();
        // Cards without value changes have no entry, so a caller must treat a missing key as 0.
        for (; !q.eof(); q.next()) out.insert(q.value(0).toString(), q.value(1).toDouble());
    });
    return out;
}

QHash<QString, double> ReadLatestAccumulated(const QString &folder, const QStringList &numbers) {
    QHash<QString, double> out;
    using namespace ddf::ELEMENT;
    db::Query q(folder);
    const db::SqlTable e(folder, QLatin1String(table_), QStringLiteral("e"));
    const db::SqlTable l(folder, QLatin1String(table_), QStringLiteral("l"));
    cardNumbersInChunks(numbers, [&](const QStringList &part, const QString &list) {
        // The inner query finds each card's latest period and the join fetches the AmIsViso of
        // that row: with 100 for 2024.01 and 120 for 2024.02 the result is 120. Cards without rows
        // are absent, which leaves the choice of a fallback to the caller.
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 JOIN (SELECT %4 AS n, MAX(%5) AS p FROM %6 WHERE %7 GROUP BY %4) m "
                                 "ON %8 AND %9")
                      .arg(l.field(QLatin1String(InvNr)), l.field(QLatin1String(AmIsViso)), l.from(),
                           e.field(QLatin1String(InvNr)), e.field(QLatin1String(SkaicData)), e.from(),
                           e.in(QLatin1String(InvNr), list),
                           l.where(QLatin1String(InvNr), QStringLiteral("="), QStringLiteral("m.n")),
                           l.where(QLatin1String(SkaicData), QStringLiteral("="), QStringLiteral("m.p"))));
        bindCardNumbers(q, part);
        q.exec();
        for (; !q.eof(); q.next()) out.insert(q.value(0).toString(), q.value(1).toDouble());
    });
    return out;
}

}  // namespace fixedassets

/*
 * Formats and rounds production values, picks message texts and resolves goods codes against the
 * goods and group tables. Rounding goes through text: formattedValue writes the number in a mask,
 * and RoundToFormat, RoundFieldToFormat and SetQuantityFieldFromText differ only in where the
 * value comes from and where the result goes. Both public goods look-ups run lookupStockGoods and
 * then takeStockGoods, so they agree on what counts as found. Nothing is cached here: the
 * company's decimals and the session's folders are read again at every call.
 */
#include "production/production_helpers.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QLocale>
#include <QObject>

#include <cmath>
#include <limits>

namespace production {

namespace {

// The position is the message's number less one, and callers pass bare numbers, so a text may be
// reworded in place but not moved. A new text goes at the end together with a higher
// kProductionMessageCount; a count raised alone would leave null pointers at the end.
const char *const kProductionMessages[kProductionMessageCount] = {
    "Ar tikrai norite išmesti receptą?",
    "Norite išsaugoti pakeitimus?",
    "Tokio kodo nėra !!!",
    "Šitas langas jau atidarytas!Uždarykite langą!",
    "Šiai prekei likučiai neskaičiuojami!",
    "Nėra receptūros!",
    "Tokio padalinio nėra!",
    "Neteisingas asmuo!",
    "Ar tikrai norite išmesti dokumentą?",
    "Dokumentas patvirtintas!",
    "Likučio nėra! Prekės kodas",
    "Receptas jau yra !",
    "Prekės likutis =",
    "Nurašomas kiekis =",
    "Prekės kodas",
    "Dokumentas tuščias.Negalima tvirtinti!",
    "Duomenų bazė jau sukurta!.Ar kursite iš naujo?",
    "Bloga data!",
    "Toks numeris jau yra!",
    "Toks kodas jau yra!",
    "Dokumentas patvirtintas.Pašalinti negalima!",
    "Blogas kiekis!",
    "Ar tikrai norite išmesti kortelę?",
};

const char *const kMonthCodes[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Counts the leading "0." too, so at most 8 decimals fit.
constexpr int kFormatCapacity = 10;

// The lower bound matters because QString::left returns the whole text for a negative length; here
// a negative capacity gives an empty text.
QString cutTo(const QString &text, int capacity) { return text.left(qMax(capacity, 0)); }

// The value's shortest decimal form in the mask's decimals.
QString formattedValue(double value, const QString &mask) {
    // The shortest form keeps binary noise away from the mask: 0.1 arrives as "0.1", not as a long
    // tail of digits.
    return core::FormatNumberText(QString::number(value, 'g', QLocale::FloatingPointShortest), mask);
}

}  // namespace

QString ProductionMessage(int n) {
    if (n < 1 || n > kProductionMessageCount) return QString();
    return QString::fromUtf8(kProductionMessages[n - 1]);
}

// The side is named only for a person with code 0. A department with code 0 still gives message 7,
// because the department test comes first.
QString HeaderCodeRefusal(bool department, bool issuing, int code) {
    if (department || code != 0) return ProductionMessage(department ? 7 : 8);
    return QStringLiteral("Nenurodytas materialiai atsakingas asmuo: ") +
           (issuing ? QStringLiteral("Pagamino") : QStringLiteral("Priėmė"));
}

QString TrimBlanks(const QString &text) {
    qsizetype first = 0;
    // One past the last character kept. A text of blanks alone ends with first equal to last,
    // which gives an empty text.
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= ' ') ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ') --last;
    return text.mid(first, last - first);
}

QString MakeDecimalFormat(int decimals) {
    return QStringLiteral("0.") + QString(qMax(decimals, 0), QLatin1Char('0'));
}

QString productionQuantityFormat() {
    return MakeDecimalFormat(core::companySettings().company.Pr_Kiek).left(kFormatCapacity);
}

double RoundToFormat(double value, const QString &format) {
    return formattedValue(value, format).toDouble();
}

void RoundFieldToFormat(db::Field field, const QString &format) {
    field.setAsString(formattedValue(field.asFloat(), format));
}

void SetQuantityFieldFromText(const QString &text, db::Field field) {
    // NaN for a text that is no number, so every typed number passes.
    const double value = core::StrToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
    // Infinity is refused along with NaN. The throw comes before the field is touched.
    if (!std::isfinite(value))
        throw core::ConvertError(
            QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
    field.setAsString(formattedValue(value, productionQuantityFormat()));
}

void MonthCode(int month, QString &result) {
    if (month >= 1 && month <= 12) result = QString::fromLatin1(kMonthCodes[month - 1]);
}

void SetDataFolder(db::Table &table) { table.setFolder(core::session().dataFolder); }

void SetWorkFolder(db::Table &table) { table.setFolder(core::session().workFolder); }

// Number 7 with the Pava "Duona" gives "7   Duona"; without a record it gives just "7".
QString AppendCodeName(db::Table &table, int number) {
    QString text = QString::number(number);
    if (table.findKey({number})) text += QStringLiteral("   ") + table.field(QStringLiteral("Pava")).asString();
    return text;
}

// Each failed step returns the untouched defaults, with found false and an empty name; message 3
// is put in by takeStockGoods.
GoodsLookup lookupStockGoods(db::Table &goods, db::Table &groups, int code,
                             const GoodsTextCapacities &capacities) {
    GoodsLookup r;
    if (!goods.findKey({code})) return r;
    const qint64 group = goods.field(ddf::prekes::LNr).asInteger();
    if (!groups.findKey({group})) return r;
    // An exact comparison, with no trimming or change of letter case.
    if (groups.field(ddf::Lentyna::Poz).asString() != QLatin1String("S")) return r;
    r.found = true;
    // With a capacity of 5, "  Duona" is first cut to "  Duo" and then trimmed to "Duo": leading
    // blanks use up capacity.
    r.name = cutTo(TrimBlanks(cutTo(goods.field(ddf::prekes::PrPav).asString(), capacities.name)),
                 capacities.name);
    r.unit = cutTo(goods.field(ddf::prekes::Vienet).asString(), capacities.unit);
    r.purchaseAccount = cutTo(groups.field(ddf::Lentyna::PirkSa).asString(), capacities.purchaseAccount);
    r.Artikulas = cutTo(goods.field(ddf::prekes::Artikulas).asString(), capacities.Artikulas);
    r.Paieska = cutTo(goods.field(ddf::prekes::Paieska).asString(), capacities.Paieska);
    r.groupNumber = int(group);
    r.plannedCost = goods.field(ddf::prekes::PlanSavik).asFloat();
    return r;
}

namespace {

// The outputs both look-ups share; on "not found" only the name changes.
bool takeStockGoods(const GoodsLookup &r, QString &name, QString &unit, QString &purchaseAccount, bool &found,
                    int &groupNumber, const GoodsTextCapacities &capacities) {
    // Set before the branch, so a flag left true by an earlier look-up is cleared on failure.
    found = r.found;
    if (!r.found) {
        name = cutTo(ProductionMessage(3), capacities.name);
        return false;
    }
    name = r.name;
    unit = r.unit;
    purchaseAccount = r.purchaseAccount;
    groupNumber = r.groupNumber;
    return true;
}

}  // namespace

void LookupStockGoods(db::Table &goods, db::Table &groups, int code, QString &name, QString &unit,
                      QString &purchaseAccount, bool &found, int &groupNumber,
                      const GoodsTextCapacities &capacities) {
    takeStockGoods(lookupStockGoods(goods, groups, code, capacities), name, unit, purchaseAccount, found,
                   groupNumber, capacities);
}

void LookupProductionGoods(db::Table &goods, db::Table &groups, int code, QString &name,
                           QString &unit, QString &purchaseAccount, QString &Artikulas,
                           QString &Paieska, bool &found, int &groupNumber, double &plannedCost,
                           const GoodsTextCapacities &capacities) {
    const GoodsLookup r = lookupStockGoods(goods, groups, code, capacities);
    // Returning here keeps the caller's Artikulas, Paieska and planned cost when the code is not
    // found.
    if (!takeStockGoods(r, name, unit, purchaseAccount, found, groupNumber, capacities))
        return;
    Artikulas = r.Artikulas;
    Paieska = r.Paieska;
    plannedCost = r.plannedCost;
}

bool isFormName(const QObject *control) {
    return control && control->objectName().contains(QLatin1String("FORM"), Qt::CaseInsensitive);
}

}  // namespace production

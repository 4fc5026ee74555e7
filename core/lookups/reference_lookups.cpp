/*
 * Finds dictionary records by key and copies them into value records, and also writes goods texts
 * and the rows that tie purchases to assets. The look-ups draw their tables from tables_, while
 * the text and purchase methods open tables of their own for one call. Storing, reading and
 * deleting goods texts share a remembered filter. For low-value purchases the order matters:
 * formedLowValueCardsInTheWay compares the lines first, relinkLowValuePurchase then sets the link
 * number, and addLowValuePurchaseLine stores each line under that number. keptLink_ carries from
 * the relink to the line calls the fact that an old link was left in place.
 */
#include "core/lookups/reference_lookups.h"

#include "core/company_settings.h"
#include "core/field_list.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/lookups/payment_term_types.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

#include <QLocale>

#include <algorithm>

#include <cmath>
#include <limits>

namespace core {

namespace {

// These three read a field of the row the cursor stands on, so a caller must have found its row
// first.
QString text(db::Table &t, const char *name) { return t.field(QString::fromLatin1(name)).asString(); }
int integer(db::Table &t, const char *name) { return int(t.field(QString::fromLatin1(name)).asInteger()); }
double number(db::Table &t, const char *name) { return t.field(QString::fromLatin1(name)).asFloat(); }

// Rounds halves away from zero after pushing the scaled value outwards by a few units of double
// precision. 1.005 to 2 decimals scales to 100.49999999999999, which would round to 100; the nudge
// takes it just over 100.5, so the result is 1.01. The nudge grows with the value, because the
// spacing of doubles does too.
double roundTo(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double x = v * scale;
    const double nudge = std::fabs(x) * 8 * std::numeric_limits<double>::epsilon();
    return std::round(x >= 0 ? x + nudge : x - nudge) / scale;
}

// The wording depends on which of the two parts is filled: date and number, date alone, number
// alone, or an empty text for neither. The parts are tested as given, so findClient trims them
// first; a field of blanks would otherwise count as filled.
QString contractText(const QString &number, const QString &date) {
    if (!number.isEmpty() && !date.isEmpty())
        return QStringLiteral("Pagal ") + date + QStringLiteral(" sutartį Nr.") + number;
    if (!date.isEmpty())
        return QStringLiteral("Pagal ") + date + QStringLiteral(" sutartį.");
    if (!number.isEmpty())
        return QStringLiteral("Pagal sutartį Nr.") + number;
    return QString();
}

}  // namespace

ReferenceLookups::ReferenceLookups(const QString &dataFolder) : tables_(dataFolder) {}

// One instance for the whole program, built on the first call. The remembered text filter, the
// kept link and the open tables therefore last from one caller to the next.
ReferenceLookups &referenceLookups() {
    static ReferenceLookups service;
    return service;
}

QString ReferenceLookups::clientField(int code, const QString &fieldName) {
    db::Table &t = tables_.table(CachedClients);
    // Closes the table on every way out of the method, the early returns included. The result is a
    // value, so it outlives the open table.
    CloseAfterUse closer(t);
    // The field name comes from the caller, so it is checked before the search and before field()
    // is asked for it.
    if (!t.hasField(fieldName) || !t.findKey({code}))
        return QString();
    return t.field(fieldName).asString();
}

std::optional<CurrentClientRecord> ReferenceLookups::findClient(int code, int keepPriceList) {
    db::Table &t = tables_.table(CachedClients);
    CloseAfterUse closer(t);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentClientRecord c;
    // Taken by position, the second column, unlike the fields below: a change in the table's
    // column order would change what is read here.
    c.TPav = t.fieldByPos(1).asString();
    c.Poztp = integer(t, ddf::Pirktiek::Poztp);
    c.Kontakt = text(t, ddf::Pirktiek::Kontakt);
    c.Pnuol = number(t, ddf::Pirktiek::Pnuol);
    c.Ksask1 = text(t, ddf::Pirktiek::Ksask1);
    c.Ksask2 = text(t, ddf::Pirktiek::Ksask2);
    c.Ksask3 = text(t, ddf::Pirktiek::Ksask3);
    c.Ksask4 = text(t, ddf::Pirktiek::Ksask4);
    c.Sutart = text(t, ddf::Pirktiek::Sutart);
    c.Sutad = text(t, ddf::Pirktiek::Sutad);
    c.Epastas = text(t, ddf::Pirktiek::Epastas);
    c.Sasknr1 = text(t, ddf::Pirktiek::Sasknr1);
    c.Boadr = text(t, ddf::Pirktiek::Boadr);
    c.Banki = text(t, ddf::Pirktiek::Banki);
    c.Adres = text(t, ddf::Pirktiek::Adres);
    c.Telef = text(t, ddf::Pirktiek::Telef);
    c.Vkodas = integer(t, ddf::Pirktiek::Vkodas);
    c.Ikodas = text(t, ddf::Pirktiek::Ikodas);
    c.Fax = text(t, ddf::Pirktiek::Fax);
    c.Gatve = text(t, ddf::Pirktiek::Gatve);
    c.Salis = text(t, ddf::Pirktiek::Salis);
    c.Mterm = text(t, ddf::Pirktiek::Mterm);
    c.PozPVM = text(t, ddf::Pirktiek::PozPVM);
    c.PVMMokKodas = text(t, ddf::Pirktiek::PVMMokKodas);
    c.Agentas = text(t, ddf::Pirktiek::Agentas);
    c.ContractText = contractText(c.Sutart.trimmed(), c.Sutad.trimmed());

    const db::Field own = t.field(ddf::Pirktiek::Kainorastis);
    const QString category = text(t, ddf::Pirktiek::PTKat);
    c.PriceList = keepPriceList;
    // The test is for null and not for zero: a client whose own price list is stored as 0 gets 0,
    // and its category is not asked.
    if (!own.isNull()) {
        c.PriceList = int(own.asInteger());
    } else if (!category.isEmpty()) {
        db::Table &k = tables_.table(CachedClientCategories);
        // With keepPriceList 3 and a category that is not in the table, 3 stays. A client with no
        // category at all gets 0 below, whatever keepPriceList was.
        if (k.findKey({category}))
            c.PriceList = integer(k, ddf::pirktiekkat::Kainorastis);
    } else {
        c.PriceList = 0;
    }
    return c;
}

std::optional<CurrentEmployeeRecord> ReferenceLookups::findEmployee(int code) {
    db::Table &t = tables_.table(CachedEmployees);
    CloseAfterUse closer(t);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentEmployeeRecord e;
    // Element i takes column i + 1, so the key column 0 is left out. Where the table has fewer
    // columns than the record has elements, the rest become empty texts instead of reads past the
    // last column.
    for (int i = 0; i < int(e.size()); ++i)
        e[i] = i + 1 < t.fieldCount() ? t.fieldByPos(i + 1).asString() : QString();
    return e;
}

std::optional<QString> ReferenceLookups::findPriceListName(int number) {
    db::Table &t = tables_.table(CachedPriceLists);
    CloseAfterUse closer(t);
    if (!t.findKey({number}))
        return std::nullopt;
    return t.fieldByPos(1).asString();
}

std::optional<CurrentPaymentMethodRecord> ReferenceLookups::findPaymentMethod(int code) {
    db::Table &t = tables_.table(CachedPaymentMethods);
    CloseAfterUse closer(t);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentPaymentMethodRecord m;
    m.Bsask = text(t, ddf::mokejim::bsask);
    m.Asask = text(t, ddf::mokejim::asask);
    m.LastNum = integer(t, ddf::mokejim::LastNum);
    m.Vkodas = integer(t, ddf::mokejim::Vkodas);
    m.Isuma = number(t, ddf::mokejim::Isuma);
    m.BankoKodas = text(t, ddf::mokejim::BankoKodas);
    m.Serija = text(t, ddf::mokejim::Serija);
    m.IplNumeris = text(t, ddf::mokejim::IplNumeris);
    m.Ilgis = integer(t, ddf::mokejim::Ilgis);
    return m;
}

std::optional<CurrentPaymentTermRecord> ReferenceLookups::findPaymentTerm(const QString &code) {
    db::Table &t = tables_.table(CachedPaymentTerms);
    CloseAfterUse closer(t);
    // Found and typed as every reader of the terms takes them.
    if (!FindPaymentTerm(t, code)) return std::nullopt;
    CurrentPaymentTermRecord p;
    // The code goes out as stored, not as the caller wrote it: a search for "g" that lands on "G"
    // returns "G". A blank code was already turned away by FindPaymentTerm.
    p.Kodas = t.fieldByPos(0).asString();
    p.Dienos = int(t.fieldByPos(2).asInteger());
    // The type is put into its compared form, so a stored "g" reaches the caller as "G" and can be
    // compared directly with the upper-case letters.
    p.Tipas = PaymentTermTypes::key(t.fieldByPos(3).asString());
    p.Bsask = text(t, ddf::Mter::Bsask);
    return p;
}

std::optional<CurrentDepartmentRecord> ReferenceLookups::findDepartment(int code) {
    db::Table &t = tables_.table(CachedDepartments);
    CloseAfterUse closer(t);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentDepartmentRecord d;
    d.Pava = text(t, ddf::Padal::Pava);
    d.Subsask = text(t, ddf::Padal::Subsask);
    d.Bsask = text(t, ddf::Padal::Bsask);
    d.Kainorastis = integer(t, ddf::Padal::Kainorastis);
    d.MatAts = text(t, ddf::Padal::MatAts);
    d.MatAts2 = text(t, ddf::Padal::MatAts2);
    d.MatAts3 = text(t, ddf::Padal::MatAts3);
    d.PagrPadalinys = text(t, ddf::Padal::PagrPadalinys);
    // The blank is put in whether or not both parts are filled, so a department with neither gives
    // a single blank and not an empty text.
    d.Adresas = text(t, ddf::Padal::Gatve) + QLatin1Char(' ') + text(t, ddf::Padal::Miestas);
    return d;
}

namespace {

// The fields of the goods row the cursor stands on, prices rounded to the
// company's decimals; the group's are filled apart.
CurrentGoodsRecord goodsFields(db::Table &t) {
    CurrentGoodsRecord g;
    g.PrPav = text(t, ddf::prekes::PrPav);
    g.Vienet = text(t, ddf::prekes::Vienet);
    g.RKaina = number(t, ddf::prekes::RKaina);
    g.KainaSuPVM = number(t, ddf::prekes::KainaSuPVM);
    g.Kaina = number(t, ddf::prekes::Kaina);
    g.PVMKodas = integer(t, ddf::prekes::PVMKodas);
    g.LNr = integer(t, ddf::prekes::LNr);
    g.PrKodas = integer(t, ddf::prekes::PrKodas);
    g.Artikulas = text(t, ddf::prekes::Artikulas);
    g.Paieska = text(t, ddf::prekes::Paieska);
    g.Gdata = text(t, ddf::prekes::Gdata);
    g.Svoris = number(t, ddf::prekes::Svoris);
    g.SvorisBrutto = number(t, ddf::prekes::SvorisBrutto);
    g.AntNuol = number(t, ddf::prekes::AntNuol);
    g.Muitas = number(t, ddf::prekes::Muitas);
    g.NuomosIslKodas = integer(t, ddf::prekes::NuomosIslKodas);
    g.Pkodas = text(t, ddf::prekes::Pkodas);
    // The two prices have separate decimals: Kaina takes Pirk_Kain and RKaina takes Pard_Kain.
    // KainaSuPVM stays as stored. The settings are read for each item, so a change in them shows
    // at the next look-up.
    const CompanyRecord &company = companySettings().company;
    g.Kaina = roundTo(g.Kaina, company.Pirk_Kain);
    g.RKaina = roundTo(g.RKaina, company.Pard_Kain);
    return g;
}

// The group's fields of an item of group `grp.findKey` found.
void groupFields(db::Table &grp, CurrentGoodsRecord &g) {
    g.LPav = text(grp, ddf::Lentyna::LPav);
    g.PardSa = text(grp, ddf::Lentyna::PardSa);
    g.PardSvk = text(grp, ddf::Lentyna::PardSvk);
    g.PirkSa = text(grp, ddf::Lentyna::PirkSa);
    g.NurasMetodas = integer(grp, ddf::Lentyna::NurasMetodas);
    g.Poz = text(grp, ddf::Lentyna::Poz);
    g.Tara = grp.field(ddf::Lentyna::Tara).asBoolean();
    g.Istraipsnis = text(grp, ddf::Lentyna::Istraipsnis);
    g.Istraipsnis2 = text(grp, ddf::Lentyna::Istraipsnis2);
    // An empty second account falls back to the first, so a reader of Istraipsnis2 finds it empty
    // only when both are.
    if (g.Istraipsnis2.isEmpty())
        g.Istraipsnis2 = g.Istraipsnis;
    g.Fondas = text(grp, ddf::Lentyna::Fondas);
    // NurasMetodas ends in step with Stocked: a group of "S" with method 0 gets 1 and one with 2
    // keeps 2, while a group of any other kind gets 0 even if a method is stored. Stocked is set
    // only here and otherwise keeps the record's default.
    if (g.Poz == QLatin1String("S")) {
        g.Stocked = true;
        if (g.NurasMetodas == 0)
            g.NurasMetodas = 1;
    } else {
        g.NurasMetodas = 0;
    }
}

// The group's fields copied from another item of the same group.
void sameGroup(const CurrentGoodsRecord &from, CurrentGoodsRecord &g) {
    // This list must match what groupFields sets. A field added there and not here would be filled
    // by findGoodsItem but left at its default by findGoodsItems.
    g.LPav = from.LPav;
    g.PardSa = from.PardSa;
    g.PardSvk = from.PardSvk;
    g.PirkSa = from.PirkSa;
    g.NurasMetodas = from.NurasMetodas;
    g.Poz = from.Poz;
    g.Tara = from.Tara;
    g.Istraipsnis = from.Istraipsnis;
    g.Istraipsnis2 = from.Istraipsnis2;
    g.Fondas = from.Fondas;
    g.Stocked = from.Stocked;
}

}  // namespace

// A missing group does not make the item missing: with group number 0, or a number not in the
// group table, the item is returned with its group fields at their defaults. Only an unknown goods
// code gives nothing.
std::optional<CurrentGoodsRecord> ReferenceLookups::findGoodsItem(int code) {
    db::Table &t = tables_.table(CachedGoods);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentGoodsRecord g = goodsFields(t);
    if (g.LNr == 0)
        return g;
    db::Table &grp = tables_.table(CachedGoodsGroups);
    if (!grp.findKey({g.LNr}))
        return g;
    groupFields(grp, g);
    return g;
}

QHash<int, std::optional<CurrentGoodsRecord>> ReferenceLookups::findGoodsItems(QList<int> codes) {
    QHash<int, std::optional<CurrentGoodsRecord>> out;
    // The list is the method's own copy, so sorting it leaves the caller's order alone. The walk
    // below needs rising codes, and dropping duplicates means each code is handled once.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    db::Table &t = tables_.table(CachedGoods);
    // The group of each group number met: found (with its fields) or not.
    QHash<int, std::optional<CurrentGoodsRecord>> groups;
    // Where the cursor stands: on the row of `at` (a code above 0).
    bool standing = false;
    int at = 0;
    for (const int code : std::as_const(codes)) {
        bool found = false;
        // With rows 5, 7 and 9 and codes 5, 6, 7 and 9: 5 is searched for. For 6 the step lands on
        // 7, so 6 is missing and the cursor waits there. For 7 the cursor already stands on the
        // row, so no step is made, and 9 is one more step.
        if (standing && at < code) {
            // The next row: the code's, or one past it (the code is not
            // there); a row before it leaves the search below.
            t.next();
            standing = !t.eof();
            if (standing)
                at = integer(t, ddf::prekes::PrKodas);
        }
        if (standing && at == code) {
            found = true;
        } else if (!standing || at < code) {
            // Reached when the cursor has no known place or its one step fell short of the code,
            // as from row 5 to row 6 when 9 is wanted. After a failed search the position is not
            // relied on, so the next code is searched for too.
            found = t.findKey({code});
            standing = found && code > 0;
            at = code;
        }
        if (!found) {
            // A code without a row still gets an entry, holding nothing, so the caller finds every
            // code it asked for in the result.
            out.insert(code, std::nullopt);
            continue;
        }
        CurrentGoodsRecord g = goodsFields(t);
        if (g.LNr != 0) {
            auto group = groups.constFind(g.LNr);
            // The answer is kept even when the group is not found, so several items with the same
            // unknown group number cost one search. The group has a table of its own, and reading
            // it leaves the goods cursor where the walk needs it.
            if (group == groups.constEnd()) {
                db::Table &grp = tables_.table(CachedGoodsGroups);
                std::optional<CurrentGoodsRecord> read;
                if (grp.findKey({g.LNr})) {
                    read.emplace();
                    groupFields(grp, *read);
                }
                group = groups.insert(g.LNr, read);
            }
            if (*group)
                sameGroup(**group, g);
        }
        out.insert(code, std::move(g));
    }
    return out;
}

bool ReferenceLookups::projectExists(int code) {
    // The key is passed as text, because the code is a number here but the table is searched by
    // its text form. Code 0 is answered before any table is asked for.
    return code == 0 || tables_.table(CachedProjects).findKey({QString::number(code)});
}

bool ReferenceLookups::objectExists(int code) {
    return code == 0 || tables_.table(CachedObjects).findKey({QString::number(code)});
}

// ---------------------------------------------------------------- goods texts

namespace {

// prekinfo.db on (goods, text number) under the filter the texts keep
// between calls. Closed when the call ends, so that nothing is left open
// that CloseLookupTables would not close.
class GoodsTexts {
public:
    GoodsTexts(const QString &folder, bool filtered, int goodsCode)
        : t_(folder, ddf::prekinfo::table_) {
        t_.open();
        // Both columns are needed in this order: find passes the pair as its key, and lastNumber
        // ranges over the first column and takes the highest value of the second.
        t_.setIndexFields(fieldList({ddf::prekinfo::PrKodas, ddf::prekinfo::TekstoNr}));
        if (filtered)
            t_.setFilter(db::Condition::eq(ddf::prekinfo::PrKodas, goodsCode));
    }
    db::Table &table() { return t_; }
    bool find(int goodsCode, int textNumber) { return t_.findKey({goodsCode, textNumber}); }
    // The goods item's last text number; 0 when it has none.
    int lastNumber(int goodsCode) {
        t_.setRange({goodsCode}, {goodsCode});
        t_.last();
        const int n = t_.isEmpty() ? 0 : int(t_.field(ddf::prekinfo::TekstoNr).asInteger());
        // The range must go before the caller carries on with the same table, since storeGoodsText
        // inserts through it right after this call.
        t_.cancelRange();
        return n;
    }

private:
    db::Table t_;
};

}  // namespace

// An item with texts 1 and 2: storing changed words under 1 adds text 3 and returns 3, while
// storing the same words under 1 returns 1. Number 0, or a number the item does not have, adds a
// text even if its words equal an existing one. The kind is written only for an added text.
int ReferenceLookups::storeGoodsText(int goodsCode, int textNumber, int kind, const QString &text) {
    goodsTextFiltered_ = true;
    goodsTextFilterCode_ = goodsCode;
    GoodsTexts texts(folder(), true, goodsCode);
    db::Table &t = texts.table();
    const QString trimmed = text.trimmed();
    int number = textNumber;
    bool append = true;
    // The new text is trimmed before the comparison, so blanks around it alone do not make a new
    // number.
    if (textNumber != 0 && texts.find(goodsCode, textNumber))
        append = t.field(ddf::prekinfo::Tekstas).asString() != trimmed;
    if (append) {
        // A changed text gets a new number: documents that show the old one keep it.
        number = texts.lastNumber(goodsCode) + 1;
        t.insert();
        t.field(ddf::prekinfo::TekstoNr).setValue(number);
        t.field(ddf::prekinfo::PrKodas).setValue(goodsCode);
        t.field(ddf::prekinfo::PirkPard).setValue(kind);
    } else {
        // The cursor still stands on the row that find reached, as lastNumber, which moves it,
        // runs only in the other branch.
        t.edit();
    }
    t.field(ddf::prekinfo::Tekstas).setValue(trimmed);
    t.post();
    return number;
}

QString ReferenceLookups::goodsText(int goodsCode, int textNumber) {
    // Only the flag is cleared. The remembered code stays, but it has no effect until the next
    // store sets both again.
    goodsTextFiltered_ = false;
    GoodsTexts texts(folder(), false, goodsCode);
    return texts.find(goodsCode, textNumber) ? texts.table().field(ddf::prekinfo::Tekstas).asString()
                                             : QString();
}

void ReferenceLookups::deleteGoodsText(int goodsCode, int textNumber) {
    // The filter comes from the last store and not from goodsCode. A text that is not found is
    // passed over without a sign to the caller.
    GoodsTexts texts(folder(), goodsTextFiltered_, goodsTextFilterCode_);
    if (texts.find(goodsCode, textNumber))
        texts.table().remove();
}

// ---------------------------------------------------------------- purchase links

namespace {

// The value first becomes the shortest text that reads back as the same double, so 0.1 reaches the
// mask as "0.1" without a tail of binary digits.
QString numberText(double value, const QString &mask) {
    return FormatNumberText(QString::number(value, 'g', QLocale::FloatingPointShortest), mask);
}

// Whether any line of the link has a card formed from it.
bool linkHasFormedLines(const QString &f, int link) {
    db::Table lines(f, ddf::ttpirk2::table_);
    lines.open(db::OpenMode::ReadOnly);
    lines.setIndexFields(ddf::ttpirk2::DokNr);
    // findNearest may stop on another link's line when this one has none, so keyMatches is tested
    // before the first line is read as well as after each step.
    for (lines.findNearest({link}); !lines.eof() && lines.keyMatches({link}); lines.next())
        if (lines.field(ddf::ttpirk2::TPoz).asBoolean()) return true;
    return false;
}

}  // namespace

QStringList ReferenceLookups::formedLowValueCardsInTheWay(int invoiceNumber, const QList<LowValueLine> &lines) {
    const QString f = folder();
    if (!db::Folder::tableExists(f, ddf::ttpirk1::table_))
        return {};
    db::Table links(f, ddf::ttpirk1::table_);
    links.open(db::OpenMode::ReadOnly);
    links.setIndexFields(ddf::ttpirk1::FaktNr);
    if (!links.findKey({invoiceNumber}))
        return {};
    const int link = int(links.field(ddf::ttpirk1::DokNr).asInteger());
    links.close();
    db::Table t(f, ddf::ttpirk2::table_);
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(ddf::ttpirk2::DokNr);
    // The lines and the card numbers are gathered in one pass, because the comparison needs all
    // the stored lines, not only those with cards.
    QStringList formed;
    QList<LowValueLine> stored;
    for (t.findNearest({link}); !t.eof() && t.keyMatches({link}); t.next()) {
        stored.append({int(t.field(ddf::ttpirk2::Prkodas).asInteger()), int(t.field(ddf::ttpirk2::Pkodas).asInteger()),
                       t.field(ddf::ttpirk2::Kiekis).asFloat(), t.field(ddf::ttpirk2::Suma).asFloat()});
        if (t.field(ddf::ttpirk2::TPoz).asBoolean())
            formed << t.field(ddf::ttpirk2::KortNr).asString().trimmed();
    }
    if (formed.isEmpty())
        return {};
    // Lines are compared by position, so swapping two different lines counts as a change, while a
    // new price or name alone does not. The stored sum was written with two decimals, so the
    // invoice's is rounded likewise: 12.344 matches a stored 12.34. The small tolerances absorb
    // the inexactness of doubles.
    bool same = stored.size() == lines.size();
    for (int i = 0; same && i < lines.size(); ++i)
        same = stored[i].goods == lines[i].goods && stored[i].department == lines[i].department &&
               std::abs(stored[i].quantity - lines[i].quantity) < 0.0000005 &&
               std::abs(stored[i].sum - RoundToDecimals(2, lines[i].sum)) < 0.005;
    return same ? QStringList() : formed;
}

// Replaces the invoice's link: the old one goes with its lines, and a new one is added only if the
// invoice still has low-value lines. linkNumber is an output that the line calls need afterwards;
// it stays untouched when the link table does not exist.
void ReferenceLookups::relinkLowValuePurchase(int invoiceNumber, int supplierCode,
                                              const QString &supplierInvoiceNumber,
                                              const QString &invoiceDate, double sum,
                                              bool lowValueLinesInInvoice, int &linkNumber) {
    const QString f = folder();
    if (!db::Folder::tableExists(f, ddf::ttpirk1::table_))
        return;
    db::Table links(f, ddf::ttpirk1::table_);
    links.open();
    links.setIndexFields(ddf::ttpirk1::FaktNr);
    if (links.findKey({invoiceNumber})) {
        linkNumber = int(links.field(ddf::ttpirk1::DokNr).asInteger());
        if (keepFormedLink_ && linkHasFormedLines(f, linkNumber)) {
            // Cards were formed from it: the link stays, its lines too.
            keptLink_ = linkNumber;
            return;
        }
        links.remove();
        db::Table lines(f, ddf::ttpirk2::table_);
        lines.open();
        lines.setIndexFields(ddf::ttpirk2::DokNr);
        // The loop has no next(): it relies on remove() leaving the cursor on the following row,
        // and a step of its own would skip every second line. The lines must go with the link,
        // since its number can be given out again below and leftovers would then belong to the new
        // link.
        if (lines.findKey({linkNumber}))
            while (!lines.eof() && lines.keyMatches({linkNumber}))
                lines.remove();
    }
    if (!lowValueLinesInInvoice)
        return;
    // The index is changed from the invoice number to the link number so that last() lands on the
    // highest link. With links 1 to 5, replacing link 5 gives 5 again, and replacing link 3 gives
    // 6.
    links.setIndexFields(ddf::ttpirk1::DokNr);
    links.last();
    linkNumber = links.isEmpty() ? 1 : int(links.field(ddf::ttpirk1::DokNr).asInteger()) + 1;
    links.insert();
    links.field(ddf::ttpirk1::DokNr).setValue(linkNumber);
    links.field(ddf::ttpirk1::FaktNr).setValue(invoiceNumber);
    links.field(ddf::ttpirk1::TFaktNr).setValue(supplierInvoiceNumber);
    links.field(ddf::ttpirk1::FaktD).setAsString(invoiceDate);
    links.field(ddf::ttpirk1::TPkodas).setValue(supplierCode);
    links.field(ddf::ttpirk1::Suma).setAsString(numberText(sum, QStringLiteral("0.00")));
    links.post();
}

void ReferenceLookups::addLowValuePurchaseLine(int invoiceNumber, int supplierCode, int goodsCode,
                                               int departmentCode,
                                               const QString &supplierInvoiceNumber,
                                               const QString &invoiceDate, const QString &name,
                                               const QString &unit, double price, double quantity,
                                               double sum, int &linkNumber) {
    const QString f = folder();
    if (!db::Folder::tableExists(f, ddf::ttpirk1::table_))
        return;
    // The test for 0 comes first because 0 means that no link was kept; without it a linkNumber of
    // 0 would match.
    if (keptLink_ != 0 && linkNumber == keptLink_)
        return;
    const CompanySettings &c = companySettings();
    db::Table lines(f, ddf::ttpirk2::table_);
    lines.open();
    lines.insert();
    lines.field(ddf::ttpirk2::DokNr).setValue(linkNumber);
    lines.field(ddf::ttpirk2::FaktNr).setValue(invoiceNumber);
    lines.field(ddf::ttpirk2::TFaktNr).setValue(supplierInvoiceNumber);
    lines.field(ddf::ttpirk2::FaktD).setAsString(invoiceDate);
    lines.field(ddf::ttpirk2::Prkodas).setValue(goodsCode);
    lines.field(ddf::ttpirk2::Pkodas).setValue(departmentCode);
    // Price and quantity are written in the company's formats and the sum with two decimals, which
    // is why the check of formed cards rounds the sum it compares.
    lines.field(ddf::ttpirk2::Kaina).setAsString(numberText(price, c.purchasePriceFormat));
    lines.field(ddf::ttpirk2::Kiekis).setAsString(numberText(quantity, c.quantityFormat));
    lines.field(ddf::ttpirk2::Suma).setAsString(numberText(sum, QStringLiteral("0.00")));
    lines.field(ddf::ttpirk2::Pavad).setValue(name);
    lines.field(ddf::ttpirk2::Matvnt).setValue(unit);
    lines.field(ddf::ttpirk2::Tpkodas).setValue(supplierCode);
    // A new line starts with no card formed from it. This is the flag that linkHasFormedLines and
    // formedLowValueCardsInTheWay read.
    lines.field(ddf::ttpirk2::TPoz).setValue(false);
    lines.post();
}

// Does one of two jobs by mode: "1" deletes the invoice's rows, and any other value adds one row.
// A delete uses only the invoice number, and tableName matters only when adding.
void ReferenceLookups::updateFixedAssetPurchase(int invoiceNumber, int assetCode, int quantity,
                                                const QString &price, const QString &date,
                                                const QString &supplierInvoiceNumber,
                                                const QString &mode, const QString &supplierCode,
                                                const QString &assetAccount,
                                                const QString &tableName) {
    const QString f = folder();
    if (mode == QLatin1String("1")) {
        db::Table t(f, ddf::ITurtas::table_);
        t.open();
        t.setIndexFields(ddf::ITurtas::FaktNr);
        if (t.findKey({invoiceNumber}))
            while (!t.eof() && t.keyMatches({invoiceNumber}))
                t.remove();
        return;
    }
    db::Table t(f, tableName);
    t.open();
    // An empty index name means the table's own key order, so last() reaches the highest number in
    // the first column and the new row takes the one after it, or 1 in an empty table.
    t.setIndex(QString());
    t.last();
    const qint64 id = t.isEmpty() ? 1 : t.fieldByPos(0).asInteger() + 1;
    t.insert();
    t.fieldByPos(0).setValue(id);
    t.field(ddf::ITurtas::FaktNr).setValue(invoiceNumber);
    t.field(ddf::ITurtas::Data).setAsString(date);
    t.field(ddf::ITurtas::TieKodas).setAsString(supplierCode);
    t.field(ddf::ITurtas::Kodas).setValue(assetCode);
    t.field(ddf::ITurtas::Kaina).setAsString(price);
    t.field(ddf::ITurtas::Kiekis).setValue(quantity);
    t.field(ddf::ITurtas::TFaktNr).setValue(supplierInvoiceNumber);
    t.field(ddf::ITurtas::TurtoSaskNr).setValue(assetAccount);
    t.post();
}

}  // namespace core

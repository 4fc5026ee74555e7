/*
 * Holds the steps that the different document fills have in common: number and currency texts,
 * header slots, lookups by code, VAT per row and VAT per group. A fill creates one Fill object,
 * gives it the client and the VAT rates, then starts rows and calls lineVat on each. Only after
 * the last row can writeCommonRate decide on a single rate for the header. Header values go into
 * numbered container slots and line values into numbered pairs of a row. Lookups that find nothing
 * mostly leave their slots unset instead of stopping the print.
 */
#include "sales/container/fill_common.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"

#include <cmath>

namespace sales::fill {

double round2(double v) { return core::RoundToDecimals(2, v); }

QString money(double v) { return documents::amountText(v); }

// Drops the minus sign from a number that rounds to zero: with a two-decimal mask -0.004 becomes
// "0.00" instead of "-0.00", while -1.5 keeps its sign.
QString fmt(double v, const QString &mask) {
    const QString s = core::FormatNumberText(QString::number(v, 'f', 10), mask);
    // The sign may go only if it is a plain prefix, that is if the positive number formats to the
    // very same remaining text.
    if (s.startsWith(u'-') && core::FormatNumberText(QString::number(-v, 'f', 10), mask) == s.mid(1)) {
        bool zero = true;
        for (QChar ch : s.mid(1))
            if (ch.isDigit() && ch != u'0')
                zero = false;
        if (zero)
            return s.mid(1);
    }
    return s;
}

// Converts to the other currency of the "EUR (LTL)" variables, in a direction set by the base
// currency. At a rate of 4, a base other than EUR turns 100 into 25, and a EUR base turns 100 into
// 400. A rate of 0 gives 0 either way, without a division.
double euro(double v) {
    const core::CompanySettings &s = core::companySettings();
    if (s.currencySign != QLatin1String("EUR"))
        return s.euroRate != 0 ? v / s.euroRate : 0;
    return v * s.euroRate;
}

QString euroMoney(double v) { return money(euro(v)); }

// The whole trimmed text must be a number: " 12 " gives 12, but "12a" gives 0, as does an empty
// text. Callers cannot tell such a text from a real 0.
int intOf(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString Words::lt(double amount) const { return core::AmountInWords(sign, cents, amount); }
QString Words::en(double amount) const { return core::AmountInWordsEnglish(sign, cents, amount); }

Words baseWords() { return Words{core::companySettings().currencySign, QStringLiteral("ct")}; }

namespace {

// The field name goes into the SQL text, so it must be a column constant of the table; only the
// value is bound. The first matching row is used, and without one the amount is worded in the base
// currency.
Words wordsWhere(const QString &folder, const char *field, const QVariant &value) {
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                  .arg(QLatin1String(ddf::valiuta::Zenklas), QLatin1String(ddf::valiuta::Centai),
                       db::Folder::sqlName(folder, ddf::valiuta::table_), keyColumn(folder, ddf::valiuta::table_, field)));
    q.bind(1, value);
    q.exec();
    if (q.eof())
        return baseWords();
    return Words{q.value(0).toString(), q.value(1).toString()};
}

}  // namespace

// Code 0 stands for the base currency and needs no query.
Words wordsByCode(const QString &folder, int code) {
    if (code == 0)
        return baseWords();
    return wordsWhere(folder, ddf::valiuta::Kodas, code);
}

Words wordsBySign(const QString &folder, const QString &sign) {
    if (sign.trimmed().isEmpty())
        return baseWords();
    return wordsWhere(folder, ddf::valiuta::Zenklas, sign.trimmed());
}

// The text goes into slot 83 even when it is not a valid date; slot 1 needs a real date and
// otherwise stays untouched.
void setDateSlots(printforms::Container &c, const QString &date) {
    c.setSlot(83, date);
    const QDate d = db::textToDate(date);
    if (d.isValid())
        c.setSlot(1, core::DateToLithuanianText(d));
}

// Adds the two further date forms to those of setDateSlots. An invalid date stops before them, so
// 114 and 115 are not set from text that cannot be converted.
void setDates(printforms::Container &c, const QString &date) {
    setDateSlots(c, date);
    if (!db::textToDate(date).isValid())
        return;
    c.setSlot(114, core::DateTextToLocal(date));
    c.setSlot(115, core::DateToEnglishText(date));
}

// Six texts of the same type follow each other, so the compiler will not notice two swapped
// arguments; check the order at each call.
void setHeaderTexts(printforms::Container &c, const QString &number, const QString &departmentCode,
                    const QString &departmentName, const QString &contact, const QString &ourPerson,
                    const QString &comment) {
    c.setSlot(117, number);
    c.setSlot(36, departmentCode);
    c.setSlot(37, departmentName);
    c.setSlot(100, contact);
    c.setSlot(101, ourPerson);
    c.setSlot(67, comment);
}

// How many characters at the end of a document number form its numeric part, for
// setDocumentNumber. A missing row or empty text gives 0, meaning no split; text that is not a
// number gives 1.
int documentNumberLength(const QString &folder) {
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 106")
                  .arg(QLatin1String(ddf::param::Pav2), db::Folder::sqlName(folder, ddf::param::table_),
                       keyColumn(folder, ddf::param::table_, ddf::param::Kodas)));
    q.exec();
    if (q.eof())
        return 0;
    const QString text = q.value(0).toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 1;
}

// Slot 136 gets the number whole. With length 5, "ABC00123" is split into series "ABC" and number
// "00123"; a length of 0 or less leaves 185 and 186 unset.
void setDocumentNumber(printforms::Container &c, const QString &number, int length) {
    c.setSlot(136, number);
    if (length <= 0)
        return;
    const int k = int(number.size());
    // QString::left returns the whole string for a negative count, so without qMax a number
    // shorter than length would show up in the series as well.
    c.setSlot(185, number.left(qMax(0, k - length)));
    c.setSlot(186, number.right(length));
}

void setRegisterSlots(printforms::Container &c, const documents::DocumentHeader &h, int numberLength) {
    setDocumentNumber(c, h.documentNumber, numberLength);
    c.setSlot(138, h.cashRegister);
    c.setSlot(139, h.cashRegisterId);
    c.setSlot(140, h.receipt);
    c.setSlot(225, h.receiptDate);
    c.setSlot(184, h.term.code);
}

QString keyColumn(const QString &folder, const char *table, const char *field) {
    return documents::keyColumn(folder, table, field);
}

// Fetches all codes with one query instead of one per line. Each list holds the texts in the order
// of fields; codes that are not in the table have no entry, so callers must test for them.
QHash<int, QStringList> rowsByCodes(const QString &folder, const char *table, const char *keyField,
                                    const QList<const char *> &fields, const QSet<int> &codes) {
    QHash<int, QStringList> out;
    // An empty set would leave IN without values, and a folder may lack the table; both give an
    // empty result.
    if (codes.isEmpty() || !db::Folder::tableExists(folder, QLatin1String(table)))
        return out;
    QStringList names, marks;
    for (const char *f : fields)
        names << QLatin1String(f);
    // One mark per code; the bind loop below must supply exactly as many values.
    for (qsizetype i = 0; i < codes.size(); ++i)
        marks << QStringLiteral("?");
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %5 IN (%4)")
                  .arg(QLatin1String(keyField), names.join(u','), db::Folder::sqlName(folder, QLatin1String(table)),
                       marks.join(u','), keyColumn(folder, table, keyField)));
    int i = 1;
    for (int code : codes)
        q.bind(i++, code);
    q.exec();
    for (; !q.eof(); q.next()) {
        QStringList values;
        // Column 0 is the key, so the requested fields start at 1.
        for (int f = 1; f <= int(fields.size()); ++f)
            values << q.value(f).toString();
        // If a code occurs in several rows, the one read last replaces the others.
        out.insert(q.value(0).toInt(), values);
    }
    return out;
}

QHash<int, PrintVatRate> vatRates(const QString &folder, const QSet<int> &codes) {
    QHash<int, PrintVatRate> out;
    const auto rows = rowsByCodes(folder, ddf::pvm::table_, ddf::pvm::PVMKod,
                                  {ddf::pvm::PVMPr1, ddf::pvm::PVMPr2, ddf::pvm::Koment}, codes);
    // Positions 0, 1 and 2 follow the field list passed above: first rate, second rate, comment.
    // Text that is not a number counts as a rate of 0.
    for (auto it = rows.begin(); it != rows.end(); ++it)
        out.insert(it.key(), PrintVatRate{it->at(0).toDouble(), it->at(1).toDouble(), it->at(2)});
    return out;
}

CurrentLine currentLine(double net, double quantity, double price) {
    CurrentLine cur;
    cur.net = net;
    cur.quantity = quantity;
    cur.price = price;
    return cur;
}

QString LineNames::of(const QHash<int, QStringList> &h, int code) {
    const auto it = h.constFind(code);
    return it == h.constEnd() ? QString() : it->value(0);
}

// Meant to be called once per document with the codes of all its lines, so three queries at most
// serve the whole print.
LineNames lineNames(const QString &folder, const QSet<int> &projects, const QSet<int> &objects,
                    const QSet<int> &departments) {
    LineNames n;
    n.projects = rowsByCodes(folder, ddf::projekt::table_, ddf::projekt::Kodas, {ddf::projekt::Pavadinimas}, projects);
    n.objects = rowsByCodes(folder, ddf::objekt::table_, ddf::objekt::Kodas, {ddf::objekt::Pavadinimas}, objects);
    n.departments = rowsByCodes(folder, ddf::Padal::table_, ddf::Padal::Kodas, {ddf::Padal::Pava}, departments);
    return n;
}

// The codes are added even when they are 0 or unknown; a name pair is added only when the code was
// found.
void addProjectObject(printforms::TEilute &row, const LineNames &names, int project, int object) {
    row.AddValue(144, QString::number(project));
    if (names.projects.contains(project))
        row.AddValue(145, LineNames::of(names.projects, project));
    row.AddValue(146, QString::number(object));
    if (names.objects.contains(object))
        row.AddValue(147, LineNames::of(names.objects, object));
}

// The first weight of each pair goes to the unit-weight variables 95 and 97, the second to the
// line weights 96 and 98. Four doubles in a row make a swap easy to miss.
void addWeightsAndNotes(printforms::TEilute &row, double netto1, double netto2, double brutto1, double brutto2,
                        const QString &validUntil, const QString &note) {
    const QString &mask = core::companySettings().weightFormat;
    row.AddValue(95, fmt(netto1, mask));
    row.AddValue(96, fmt(netto2, mask));
    row.AddValue(97, fmt(brutto1, mask));
    row.AddValue(98, fmt(brutto2, mask));
    row.AddValue(118, validUntil);
    row.AddValue(119, note);
}

// Finds or creates the group of a code, but opens no sixth one: with five groups present a new
// code gives null, which callers must test, while a code already there is still found. A code
// missing from rates gets a group with both rates 0.
documents::VatGroup *vatGroupOf(documents::VatTotals &groups, int vatCode, const QHash<int, PrintVatRate> &rates) {
    if (groups.find(vatCode) == nullptr && groups.size() >= 5)
        return nullptr;
    const PrintVatRate r = rates.value(vatCode);
    const documents::VatRate rate{vatCode, r.Koment, r.Pvmpr1, r.Pvmpr2};
    return &groups.group(vatCode, &rate);
}

// Writes the first five groups to their slots: group 2 goes to 154, 159, 164 and 179. On request
// groups 1 to 3 are repeated as 6 to 8, group 2 then also to 207, 210, 213 and 216. A sign of -1
// turns a taxable 100 into -100 in the first set only.
void writeVatGroups(printforms::Container &c, const QList<documents::VatGroup> &groups, bool repeatAsSixToEight,
                    double sign) {
    for (int n = 1; n <= 5 && n <= groups.size(); ++n) {
        const documents::VatGroup &g = groups.at(n - 1);
        // A group with no taxable sum is skipped but keeps its place, so group 3 is still written
        // to 155 when group 2 is empty.
        if (std::fabs(g.taxable) <= 0.009)
            continue;
        c.setSlot(152 + n, money(sign * g.taxable));
        c.setSlot(157 + n, money(g.rate));
        c.setSlot(162 + n, money(sign * g.vat));
        c.setSlot(177 + n, g.name);
        if (repeatAsSixToEight && n <= 3) {
            c.setSlot(205 + n, money(g.taxable));
            c.setSlot(208 + n, money(g.rate));
            c.setSlot(211 + n, money(g.vat));
            c.setSlot(214 + n, g.name);
        }
    }
}

// An empty code, a missing table or an unknown driver all return a Driver whose found was never
// set here.
Driver findDriver(const QString &folder, const QString &codeText) {
    Driver d;
    const QString code = codeText.trimmed();
    if (code.isEmpty() || !db::Folder::tableExists(folder, QLatin1String(ddf::Vairuotojai::table_)))
        return d;
    // The vehicle and the personal code are read when the table has them.
    const char *optional[] = {"Transportas", "Numeris", "AsmensKodas"};
    QStringList fields{QLatin1String(ddf::Vairuotojai::Pavarde)};
    bool has[3] = {false, false, false};
    const db::TableDef def = db::Folder::tableDef(folder, QLatin1String(ddf::Vairuotojai::table_));
    for (int i = 0; i < 3; ++i) {
        for (const db::FieldDef &f : def.fields)
            if (f.name.compare(QLatin1String(optional[i]), Qt::CaseInsensitive) == 0)
                has[i] = true;
        // A missing column is replaced by an empty text, so the positions read below stay the same
        // whichever columns the table has.
        fields << (has[i] ? QLatin1String(optional[i]) : QStringLiteral("''"));
    }
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                  .arg(fields.join(u','), db::Folder::sqlName(folder, ddf::Vairuotojai::table_),
                       keyColumn(folder, ddf::Vairuotojai::table_, ddf::Vairuotojai::Kodas)));
    q.bind(1, code);
    q.exec();
    if (q.eof())
        return d;
    d.found = true;
    d.surname = q.value(0).toString();
    // With at least one of the two columns present, both values are joined by four spaces, even if
    // one is empty; with neither, vehicle is left alone.
    if (has[0] || has[1])
        d.vehicle = q.value(1).toString() + QStringLiteral("    ") + q.value(2).toString();
    d.personalCode = q.value(3).toString();
    return d;
}

// Opens the client, goods and department variables tables for as long as the object lives;
// startRow needs them.
Fill::Fill(printforms::Container &container, const QString &dataFolder)
    : c(container), folder(dataFolder), fillers(dataFolder) {
    fillers.OpenClientVariablesTable();
    fillers.OpenGoodsVariablesTables();
    fillers.OpenDepartmentVariablesTables();
}

// Closing here covers each way out of a fill, early returns included.
Fill::~Fill() {
    fillers.CloseClientVariablesTable();
    fillers.CloseGoodsVariablesTables();
    fillers.CloseDepartmentVariablesTables();
}

// Looked up at the first call and then kept, so clientCode must be set before the first lineVat; a
// later change of it has no effect.
int Fill::clientType() {
    if (!typeLoaded_) {
        // Set before the lookup, so an unknown client brings up the message once and not again for
        // each row. Code -1 brings up none.
        typeLoaded_ = true;
        core::ReferenceLookups lookups(folder);
        if (auto client = lookups.findClient(clientCode))
            clientType_ = client->Poztp;
        else if (clientCode != -1)
            core::ShowErrorByCode(7, QString::number(clientCode));
    }
    return clientType_;
}

// Also marks the type as loaded, which keeps clientType from looking up clientCode and replacing
// it.
void Fill::setClientType(int type) {
    typeLoaded_ = true;
    clientType_ = type;
}

// Needs rates filled beforehand. A code without an entry passes null on, which gives a VAT of 0
// and adds no rate to the row.
double Fill::lineVat(CurrentLine &line, printforms::TEilute &row, int vatCode, double amount) {
    const auto it = rates.constFind(vatCode);
    const double vat = AddLineVat(line, row, clientType(), it == rates.constEnd() ? nullptr : &*it, amount);
    // Only then has AddLineVat put pair 91 into the row; its text is collected for
    // writeCommonRate.
    if (it != rates.constEnd())
        printedRates_ << row.GetValue(91);
    return vat;
}

printforms::TEilute &Fill::startRow(int goodsCode) {
    printforms::TEilute &row = c.rows().AddRow();
    fillers.AddGoodsValues(row, goodsCode);
    return row;
}

double Fill::unitWeight(const printforms::TEilute &row) {
    return core::StrToFloatDef(row.GetValue(46), 0);
}

// Call it after the last row. Exactly one collected rate is printed; none, or two such as "21.00"
// and "9.00", write an empty text to slot 33.
void Fill::writeCommonRate() {
    c.setSlot(33, printedRates_.size() == 1 ? *printedRates_.begin() : QString());
}

// Slot 107 shows the text as given, number or not. Only a number is looked up, together with the
// client, and if nothing is found 108 to 111 stay unset.
void Fill::clientDepartment(int client, const QString &departmentText) {
    c.setSlot(107, departmentText);
    bool ok = false;
    const int department = departmentText.trimmed().toInt(&ok);
    if (!ok)
        return;
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND %7 = ?")
                  .arg(QLatin1String(ddf::tiekpadal::Pavadinimas), QLatin1String(ddf::tiekpadal::Adresas1),
                       QLatin1String(ddf::tiekpadal::Adresas2), QLatin1String(ddf::tiekpadal::ImKodas),
                       db::Folder::sqlName(folder, ddf::tiekpadal::table_),
                       keyColumn(folder, ddf::tiekpadal::table_, ddf::tiekpadal::TpKodas),
                       keyColumn(folder, ddf::tiekpadal::table_, ddf::tiekpadal::PadalKodas)));
    q.bind(1, client);
    q.bind(2, department);
    q.exec();
    if (q.eof())
        return;
    // The four columns land in 108 to 111 in SELECT order: name, two address lines, company code.
    for (int i = 0; i < 4; ++i)
        c.setSlot(108 + i, q.value(i).toString());
}

}  // namespace sales::fill

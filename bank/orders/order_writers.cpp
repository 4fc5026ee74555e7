/*
 * Turns payment rows into the bytes of a bank import file, with one public function per layout.
 * Each first copies the rows and company values through fileText, so that cutting by character
 * position agrees with the bytes written, then walks the rows, skips those not marked, and adds
 * one block or record per payment. The tagged layouts gather a block as a string list and encode
 * it with lines(); the others feed a delimited writer set up by commaWriter, tabWriter or
 * fixedWriter and return its bytes. A bank absent from the directory never stops a file: the
 * layout leaves its parts out, empty, or filled from the row.
 */
#include "bank/orders/order_writers.h"

#include "core/text_helpers.h"
#include "platform/text/cp1257.h"
#include "platform/text/delimited.h"

#include <QStringList>

namespace bank {

// Blanks around the code are ignored, and a blank code finds nothing even if the directory held an
// empty key. The record is returned as a copy, so fileBank can rewrite its texts without touching
// the directory.
std::optional<BankRecord> findBank(const BankDirectory &banks, const QString &code) {
    const QString key = code.trimmed();
    if (key.isEmpty()) return std::nullopt;
    const auto it = banks.constFind(key);
    if (it == banks.constEnd()) return std::nullopt;
    return *it;
}

namespace {

// Ends the lines of the tagged layouts only; the other layouts end theirs through the delimited
// writer.
const QByteArray kLineEnd("\r\n");

// A text as every layout may write it: line ends, tabs and other control
// characters (which would split a record or add a field) become blanks, and
// a character Windows-1257 lacks becomes the '?' it is written as, so that
// each character is one byte of the file and the layouts' character
// positions count what is written.
QString fileText(const QString &text) { return text::fromCp1257(text::toCp1257(delimited::LineText(text))); }

// The comma-separated layouts: texts in quotes (a quote doubled), ','
// between fields.
delimited::Writer commaWriter() {
    // No separator after the last field, so an empty last column still needs its own field() call
    // to be counted.
    delimited::Layout l;
    l.separator = QStringLiteral(",");
    l.closingSeparator = false;
    l.quote = QLatin1Char('"');
    return delimited::Writer(l);
}

// LITAS-ESIS: a tab after every field; the international layout quotes the
// texts it splits.
delimited::Writer tabWriter(QChar quote = QChar()) {
    delimited::Layout l;
    l.separator = QStringLiteral("\t");
    l.quote = quote;
    return delimited::Writer(l);
}

// Fixed-width lines: the pieces one after another.
delimited::Writer fixedWriter() {
    // With an empty separator nothing marks where a field ends: a reader finds it by position
    // alone, so every piece must come out at its full width.
    delimited::Layout l;
    l.separator.clear();
    l.closingSeparator = false;
    return delimited::Writer(l);
}

// A text whose Windows-1257 bytes are the old DOS table's letters (every
// byte decodes to the character it comes back as).
QString dosLetters(const QString &text) { return text::fromCp1257(core::toDosLt(text)); }

// Works on a copy, so the window's rows keep their original characters. The list names the text
// members the layouts write; a text member newly written by a layout has to be added here, or a
// tab or line end in it could break the record. Dates, the amount and the mark need no conversion.
QList<OrderRow> fileRows(const QList<OrderRow> &rows) {
    QList<OrderRow> out = rows;
    for (OrderRow &r : out)
        for (QString *t : {&r.ASask, &r.BankoKodas, &r.Bankas, &r.Paskirtis, &r.Tvirtinti, &r.MKodas, &r.Tipas, &r.PNum,
                           &r.Mokesciai, &r.Tpav, &r.Ikodas, &r.VZenklas, &r.Adresas})
            *t = fileText(*t);
    return out;
}

// The braces fill the result by position, so the order here must follow the declaration of
// OrderCompany.
OrderCompany fileCompany(const OrderCompany &c) {
    return {fileText(c.name), fileText(c.code), fileText(c.account), fileText(c.bankCode)};
}

ChargesValues fileCharges(const ChargesValues &c) { return {fileText(c.account), fileText(c.currency)}; }

// The bank of the directory, its texts as written.
std::optional<BankRecord> fileBank(const BankDirectory &banks, const QString &code) {
    // The code is searched as the caller passes it; only the texts of the record found are
    // converted. An unknown bank stays nullopt, which callers test before using a member.
    std::optional<BankRecord> b = findBank(banks, code);
    if (b) *b = {fileText(b->swift), fileText(b->address), fileText(b->city), fileText(b->country)};
    return b;
}

// A line after a tag line that is no tag of its own: a text starting with
// ':' would open a tag, and "-" alone ends the payment's block.
QString continuation(const QString &text) {
    // The first character is replaced, not pushed along, so a piece of 35 characters stays 35
    // long: ":ABC" becomes " ABC". An empty text is returned as it is and still makes a line of
    // its own.
    if (text.startsWith(QLatin1Char(':')) || text.startsWith(QLatin1Char('-'))) return QLatin1Char(' ') + text.mid(1);
    return text;
}

// Encodes the finished line. Its row and company texts have already been through fileText, so no
// character changes its length here.
QByteArray bytes(const QString &text) { return text::toCp1257(text); }

// Characters from..from+count-1 (1-based), as the layouts number them.
QString chars(const QString &text, int from, int count) { return text.mid(from - 1, count); }

bool blank(const QString &text) { return text.trimmed().isEmpty(); }

// An invalid date gives an empty text in all three forms, so the payment is still written, with
// its date field empty or padded.
QString yymmdd(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyMMdd")) : QString(); }
QString yyyymmdd(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }
QString dotted(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }

// Rounds to two decimals and always uses '.' without digit grouping, whatever the system locale;
// TaggedAmount and AmountToCents rely on that point being there.
QString amount2(double amount) { return QString::number(amount, 'f', 2); }

QString upperTrimmed(const QString &text) { return text.trimmed().toUpper(); }

bool beneficiaryPays(const QString &charges) { return charges.toUpper() == QStringLiteral("GAVĖJO"); }

// The bank's address, city and country joined by single blanks; empty when
// the bank is missing.
QString bankPlace(const std::optional<BankRecord> &bank) {
    // An empty part keeps its separator: with no city, two blanks stand between address and
    // country, and they count in the 33-character pieces cut from the result.
    if (!bank) return QString();
    return QStringList{bank->address, bank->city, bank->country}.join(QLatin1Char(' '));
}

// A text written as count fields of 33 characters each, quoted within 35.
void splitFields(delimited::Writer &w, const QString &text, int count) {
    // With count 2 the pieces are characters 1-33 and 34-66, and anything after them is dropped. A
    // piece past the end of the text is empty but still written, so the number of fields is fixed
    // and the later columns stay in place.
    for (int i = 0; i < count; ++i) w.quoted(chars(text, 1 + 33 * i, 33), 35, false);
}

void blanks(delimited::Writer &w, int count) {
    for (int i = 0; i < count; ++i) w.field(QString());
}

// Three-step urgency of the international SEB and LITAS-ESIS layouts. Case and outer blanks are
// ignored; an empty or unknown type counts as ordinary, "1".
QString urgency3(const QString &tipas) {
    const QString t = upperTrimmed(tipas);
    if (t == QStringLiteral("LABAI SKUBUS")) return QStringLiteral("3");
    if (t == QStringLiteral("SKUBUS")) return QStringLiteral("2");
    return QStringLiteral("1");
}

// Two-step form for layouts that know only ordinary and urgent: both urgent types fall together
// here, where urgency3 keeps them apart.
bool urgent(const QString &tipas) {
    const QString t = upperTrimmed(tipas);
    return t == QStringLiteral("SKUBUS") || t == QStringLiteral("LABAI SKUBUS");
}

QByteArray lines(const QStringList &list) {
    QByteArray out;
    for (const QString &l : list) out += bytes(l) + kLineEnd;
    return out;
}

// Pieces of 35 characters, the first always, the others when not blank.
void pieces35(QStringList &block, const QString &head, const QString &text, int count, bool firstAlways) {
    // With count 4 the pieces start at characters 1, 36, 71 and 106, so text after 140 is dropped.
    // The head comes on top of the 35 characters of the first piece, which needs no continuation()
    // because the tag already opens its line. A blank piece in the middle is skipped without
    // stopping those after it.
    for (int i = 0; i < count; ++i) {
        const QString piece = chars(text, 1 + 35 * i, 35);
        const QString line = i == 0 && !head.isEmpty() ? head + piece : continuation(piece);
        if (i == 0 && firstAlways) block << line;
        else if (!blank(piece)) block << line;
    }
}

}  // namespace

QString TaggedAmount(double amount) {
    const QString text = amount2(amount);
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    const QString whole = text.left(dot);
    const QString decimals = text.mid(dot + 1);
    // The comma stays even when the decimals go; only "00" is dropped, so 1250.5 gives "1250,50"
    // and 0.05 gives "0,05".
    return whole + QLatin1Char(',') + (decimals == QStringLiteral("00") ? QString() : decimals);
}

QString AmountToCents(double amount) {
    QString text = amount2(amount);
    // Removing the mark from a text that always has two decimals multiplies by 100 without
    // floating-point arithmetic. Leading zeros remain, so 0.5 gives "050".
    const int at = std::max(text.lastIndexOf(QLatin1Char('.')), text.lastIndexOf(QLatin1Char(',')));
    if (at >= 0) text.remove(at, 1);
    return text;
}

// ---------------------------------------------------------------- tagged

QByteArray WriteTaggedDomestic(const QList<OrderRow> &input, const OrderCompany &companyIn) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    QByteArray out;
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        // The lines of one payment, in the order the layout expects. Lines without a tag belong to
        // the tag above them, so moving one changes its meaning; an empty company or beneficiary
        // code still takes up its line.
        QStringList b;
        b << QStringLiteral(":20:") + r.PNum;
        b << QStringLiteral(":32A:") + yymmdd(r.MData) + r.VZenklas + TaggedAmount(r.Suma);
        b << QStringLiteral(":50:") + chars(company.name, 1, 35);
        b << continuation(company.code);
        b << QStringLiteral(":52D:/") + company.account;
        b << continuation(company.bankCode);
        b << QStringLiteral(":57D:") + r.BankoKodas;
        b << QStringLiteral(":59:/") + r.ASask;
        b << continuation(chars(r.Tpav, 1, 35));
        b << continuation(r.Ikodas);
        // The rest of a beneficiary name longer than 35 characters, up to character 60, follows
        // the code: a name of 50 characters gives lines of 35 and 15. In the international block
        // it comes directly after the first part.
        if (!blank(chars(r.Tpav, 36, 25))) b << continuation(chars(r.Tpav, 36, 25));
        pieces35(b, QStringLiteral(":70:"), r.Paskirtis, 4, true);
        if (!r.MKodas.isEmpty()) b << QStringLiteral(":72:/PCD/") + r.MKodas;
        b << QStringLiteral("-");
        out += lines(b);
    }
    return out;
}

QByteArray WriteTaggedInternational(const QList<OrderRow> &input, const OrderCompany &companyIn,
                                    const BankDirectory &banks, const QString &chargesAccountIn) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    const QString chargesAccount = fileText(chargesAccountIn);
    QByteArray out;
    // The payer's own bank is the same for every payment, so it is looked up once, by the code as
    // entered rather than by its converted copy.
    const std::optional<BankRecord> own = fileBank(banks, companyIn.bankCode);
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        const std::optional<BankRecord> bank = fileBank(banks, r.BankoKodas);
        QStringList b;
        b << QStringLiteral(":20:") + r.PNum;
        b << QStringLiteral(":32A:") + yymmdd(r.MData) + r.VZenklas + TaggedAmount(r.Suma);
        b << QStringLiteral(":50:") + chars(company.name, 1, 35);
        b << QStringLiteral(":52A:/") + company.account;
        // Without a directory entry an empty line is written, so the line after the account keeps
        // its place.
        b << continuation(own ? own->swift : QString());
        b << QStringLiteral(":57D:/no");
        if (bank && !bank->swift.isEmpty()) b << continuation(bank->swift);
        QString bankText = r.Bankas;
        if (bank) bankText += QLatin1Char(' ') + bank->address + QLatin1Char(' ') + bank->city;
        // Bank name, address and city run together and are cut into at most three lines, 105
        // characters in all. There is no head and no forced first line, so a blank text adds
        // nothing to the block.
        pieces35(b, QString(), bankText, 3, false);
        b << QStringLiteral(":59:/") + r.ASask;
        b << continuation(chars(r.Tpav, 1, 35));
        if (!blank(chars(r.Tpav, 36, 25))) b << continuation(chars(r.Tpav, 36, 25));
        b << continuation(chars(r.Adresas, 1, 35));
        b << continuation(r.Ikodas);
        pieces35(b, QStringLiteral(":70:"), r.Paskirtis, 4, true);
        b << QStringLiteral(":71A:") + (beneficiaryPays(r.Mokesciai) ? QStringLiteral("BEN") : QStringLiteral("OUR"));
        // One charges account serves the whole file and is repeated in each block; when it is
        // empty the tag is left out.
        if (!chargesAccount.isEmpty()) b << QStringLiteral(":72:/ACC/") + chargesAccount;
        b << QStringLiteral("-");
        out += lines(b);
    }
    return out;
}

// ---------------------------------------------------------------- comma-separated

QByteArray WriteSebDomestic(const QList<OrderRow> &input, const OrderCompany &companyIn, bool kbl) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    delimited::Writer w = commaWriter();
    // Applied only to the two free texts, beneficiary name and purpose; codes, accounts and
    // amounts are written the same with or without kbl.
    const auto converted = [kbl](const QString &text) { return kbl ? dosLetters(text) : text; };
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        w.field(r.PNum, 9).field(dotted(r.MData)).field(QString()).field(QString());
        w.field(company.bankCode, 9).field(company.account, 20).field(amount2(r.Suma)).field(r.VZenklas, 3);
        w.field(r.Ikodas, 15).quoted(converted(r.Tpav), 60, false);
        w.field(r.BankoKodas, 9).field(r.ASask, 25).field(QString()).field(r.MKodas, 4);
        w.quoted(converted(r.Paskirtis), 152, false);
        w.endLine();
    }
    return w.bytes();
}

QByteArray WriteOtherBanks(const QList<OrderRow> &input, const OrderCompany &companyIn) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    delimited::Writer w = commaWriter();
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        // Same count of 15 columns as WriteSebDomestic but not the same places: the payer's name
        // fills the fourth column, and the payment code comes before the empty column instead of
        // after it.
        w.field(r.PNum, 9).field(dotted(r.MData)).field(QString()).quoted(company.name, 60, false);
        w.field(company.bankCode, 9).field(company.account, 20).field(amount2(r.Suma)).field(r.VZenklas, 3);
        w.field(r.Ikodas, 15).quoted(r.Tpav, 60, false).field(r.BankoKodas, 9).field(r.ASask, 25);
        w.field(r.MKodas, 4).field(QString()).quoted(r.Paskirtis, 152, false);
        w.endLine();
    }
    return w.bytes();
}

QByteArray WriteSebInternational(const QList<OrderRow> &input, const OrderCompany &companyIn,
                                 const BankDirectory &banks, const ChargesValues &chargesIn) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    const ChargesValues charges = fileCharges(chargesIn);
    delimited::Writer w = commaWriter();
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        const std::optional<BankRecord> bank = fileBank(banks, r.BankoKodas);
        w.field(r.PNum, 10).field(dotted(r.MData)).field(urgency3(r.Tipas)).field(r.VZenklas, 3);
        w.field(amount2(r.Suma)).field(company.account, 20).field(company.bankCode, 9);
        // Empty columns hold places in the layout. Each record has 34 fields, whether or not the
        // bank was found, so a column added or removed here shifts all that follow.
        blanks(w, 6);
        w.field(bank ? bank->swift : QString(), 11).field(r.BankoKodas, 15);
        splitFields(w, r.Bankas, 2);
        splitFields(w, bankPlace(bank), 2);
        w.field(r.ASask, 40);
        splitFields(w, r.Tpav, 2);
        splitFields(w, r.Adresas, 2);
        splitFields(w, r.Paskirtis, 4);
        w.field(r.Mokesciai == QStringLiteral("gavėjo") ? QStringLiteral("1") : QString());
        blanks(w, 3);
        w.field(charges.account, 20).field(charges.currency, 3);
        w.endLine();
    }
    return w.bytes();
}

// ---------------------------------------------------------------- fixed width

QByteArray WriteSwedbankDomestic(const QList<OrderRow> &input, const OrderCompany &companyIn, bool asask20) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    delimited::Writer w = fixedWriter();
    // The width applies to both the payer's and the beneficiary's account, so asask20 lengthens
    // the line by 2 × 19 = 38 characters, from 383 to 421.
    const int accountWidth = asask20 ? 35 : 16;
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        w.field(QStringLiteral("MKU ")).field(QStringLiteral("1  "));
        w.padded(company.bankCode, 9).padded(company.account, accountWidth);
        w.padded(r.BankoKodas, 9).padded(r.ASask, accountWidth).padded(r.Ikodas, 11).padded(r.Tpav, 60);
        w.padded(AmountToCents(r.Suma), 12).padded(QString(), 6).padded(r.PNum, 10).padded(yymmdd(r.MData), 6);
        w.padded(r.Paskirtis, 140).padded(r.VZenklas, 3).padded(QString(), 50).padded(r.MKodas, 28);
        w.endLine();
    }
    return w.bytes();
}

QByteArray WriteSwedbankInternational(const QList<OrderRow> &input, const OrderCompany &companyIn,
                                      const BankDirectory &banks) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    delimited::Writer w = fixedWriter();
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        const std::optional<BankRecord> bank = fileBank(banks, r.BankoKodas);
        // The row's bank code stands in when the directory has no such bank or no SWIFT code for
        // it, so the 11-character field is blank only if both are missing.
        const QString swift = bank && !bank->swift.isEmpty() ? bank->swift : r.BankoKodas;
        w.field(QStringLiteral("MKU ")).field(urgent(r.Tipas) ? QStringLiteral("2  ") : QStringLiteral("1  "));
        w.padded(company.bankCode, 9).padded(company.account, 35).padded(r.Bankas, 140).padded(r.ASask, 35);
        w.padded(r.Adresas, 105).padded(r.Tpav, 35).padded(swift, 11).padded(AmountToCents(r.Suma), 12);
        w.padded(r.VZenklas, 3).padded(r.VZenklas, 3).padded(QString(), 6).padded(r.PNum, 8);
        w.padded(yymmdd(r.MData), 6).padded(r.Paskirtis, 140);
        // The closing blanks bring the line to 840 characters; a changed width above must be
        // balanced here.
        w.field(beneficiaryPays(r.Mokesciai) ? QStringLiteral("BEN") : QStringLiteral("OUR")).padded(QString(), 282);
        w.endLine();
    }
    return w.bytes();
}

// ---------------------------------------------------------------- LITAS-ESIS

QByteArray WriteLitasEsis(const QList<OrderRow> &input, const OrderCompany &companyIn, bool withoutClosingField) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    delimited::Writer w = tabWriter();
    // The layout doubles a quote in a name it never encloses in quotes.
    const auto doubled = [](QString text) { return text.replace(QLatin1Char('"'), QStringLiteral("\"\"")); };
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        // The layout has two date columns, and both take the payment date.
        w.field(r.PNum).field(yyyymmdd(r.MData)).field(yyyymmdd(r.MData));
        w.field(urgent(r.Tipas) ? QStringLiteral("2") : QStringLiteral("1"));
        w.field(company.account).field(doubled(company.name)).field(company.code);
        blanks(w, 5);
        w.field(r.ASask).field(doubled(r.Tpav)).field(r.Ikodas);
        blanks(w, 5);
        w.field(AmountToCents(r.Suma)).field(r.VZenklas).field(r.MKodas).field(r.Paskirtis);
        // Each field brings its own tab, so this empty one makes the record end with two tabs
        // after the purpose, 25 fields instead of 24.
        if (!withoutClosingField) w.field(QString());
        w.endRecord();
    }
    return w.bytes();
}

QByteArray WriteLitasEsisInternational(const QList<OrderRow> &input, const OrderCompany &companyIn,
                                       const BankDirectory &banks, const ChargesValues &chargesIn) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    const ChargesValues charges = fileCharges(chargesIn);
    delimited::Writer w = tabWriter(QLatin1Char('"'));
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        const std::optional<BankRecord> bank = fileBank(banks, r.BankoKodas);
        w.field(r.PNum).field(yyyymmdd(r.MData)).field(yyyymmdd(r.MData)).field(urgency3(r.Tipas));
        w.field(r.VZenklas).field(QString()).field(AmountToCents(r.Suma)).field(company.account);
        // Each record comes to 40 fields; the runs of empty ones keep the later columns in place,
        // and an unknown bank leaves its columns empty without removing them.
        blanks(w, 7);
        w.field(bank ? bank->swift : QString(), 35).field(r.BankoKodas);
        splitFields(w, r.Bankas, 2);
        splitFields(w, bankPlace(bank), 2);
        w.field(r.ASask);
        splitFields(w, r.Tpav, 2);
        splitFields(w, r.Adresas, 2);
        splitFields(w, r.Paskirtis, 4);
        w.field(r.Mokesciai == QStringLiteral("gavėjo") ? QStringLiteral("1") : QString());
        blanks(w, 3);
        w.field(charges.account).field(charges.currency);
        blanks(w, 4);
        w.endRecord();
    }
    return w.bytes();
}

}  // namespace bank

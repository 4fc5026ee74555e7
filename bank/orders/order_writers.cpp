#include "bank/orders/order_writers.h"

#include "core/text_helpers.h"
#include "platform/text/cp1257.h"

#include <QStringList>

namespace bank {

std::optional<BankRecord> findBank(const BankDirectory &banks, const QString &code) {
    const QString key = code.trimmed();
    if (key.isEmpty()) return std::nullopt;
    const auto it = banks.constFind(key);
    if (it == banks.constEnd()) return std::nullopt;
    return *it;
}

namespace {

const QByteArray kLineEnd("\r\n");

// A text as every layout may write it: line ends, tabs and other control
// characters (which would split a record or add a field) become blanks, and
// a character Windows-1257 lacks becomes the '?' it is written as, so that
// each character is one byte of the file and widths count what is written.
QString fileText(const QString &text) {
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return text::fromCp1257(text::toCp1257(out));
}

QList<OrderRow> fileRows(const QList<OrderRow> &rows) {
    QList<OrderRow> out = rows;
    for (OrderRow &r : out)
        for (QString *t : {&r.ASask, &r.BankoKodas, &r.Bankas, &r.Paskirtis, &r.Tvirtinti, &r.MKodas, &r.Tipas, &r.PNum,
                           &r.Mokesciai, &r.Tpav, &r.Ikodas, &r.VZenklas, &r.Adresas})
            *t = fileText(*t);
    return out;
}

OrderCompany fileCompany(const OrderCompany &c) {
    return {fileText(c.name), fileText(c.code), fileText(c.account), fileText(c.bankCode)};
}

ChargesValues fileCharges(const ChargesValues &c) { return {fileText(c.account), fileText(c.currency)}; }

// The bank of the directory, its texts as written.
std::optional<BankRecord> fileBank(const BankDirectory &banks, const QString &code) {
    std::optional<BankRecord> b = findBank(banks, code);
    if (b) *b = {fileText(b->swift), fileText(b->address), fileText(b->city), fileText(b->country)};
    return b;
}

// A line after a tag line that is no tag of its own: a text starting with
// ':' would open a tag, and "-" alone ends the payment's block.
QString continuation(const QString &text) {
    if (text.startsWith(QLatin1Char(':')) || text.startsWith(QLatin1Char('-'))) return QLatin1Char(' ') + text.mid(1);
    return text;
}

QByteArray bytes(const QString &text) { return text::toCp1257(text); }

// Characters from..from+count-1 (1-based), as the layouts number them.
QString chars(const QString &text, int from, int count) { return text.mid(from - 1, count); }

bool blank(const QString &text) { return text.trimmed().isEmpty(); }

QString cut(const QString &text, int width) { return text.left(width); }

QString padToWidth(const QString &text, int width) { return text.left(width).leftJustified(width, QLatin1Char(' ')); }

QString yymmdd(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyMMdd")) : QString(); }
QString yyyymmdd(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }
QString dotted(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }

QString amount2(double amount) { return QString::number(amount, 'f', 2); }

QString upperTrimmed(const QString &text) { return text.trimmed().toUpper(); }

bool beneficiaryPays(const QString &charges) { return charges.toUpper() == QStringLiteral("GAVĖJO"); }

// The bank's address, city and country joined by single blanks; empty when
// the bank is missing.
QString bankPlace(const std::optional<BankRecord> &bank) {
    if (!bank) return QString();
    return QStringList{bank->address, bank->city, bank->country}.join(QLatin1Char(' '));
}

// A field the comma-separated layouts write unquoted: quoted as the layout
// quotes its texts only when it holds a separator or a quote, so that it
// stays one field.
QString csvField(const QString &text, int width) {
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))) return CsvQuote(text, width);
    return text.left(width);
}

// A text written as count fields of 33 characters each, quoted within 35.
void splitFields(QStringList &fields, const QString &text, int count) {
    for (int i = 0; i < count; ++i) fields << CsvQuote(chars(text, 1 + 33 * i, 33), 35);
}

QString urgency3(const QString &tipas) {
    const QString t = upperTrimmed(tipas);
    if (t == QStringLiteral("LABAI SKUBUS")) return QStringLiteral("3");
    if (t == QStringLiteral("SKUBUS")) return QStringLiteral("2");
    return QStringLiteral("1");
}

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
    for (int i = 0; i < count; ++i) {
        const QString piece = chars(text, 1 + 35 * i, 35);
        const QString line = i == 0 && !head.isEmpty() ? head + piece : continuation(piece);
        if (i == 0 && firstAlways) block << line;
        else if (!blank(piece)) block << line;
    }
}

QByteArray tabbed(const QStringList &fields) {
    QByteArray out;
    for (const QString &f : fields) out += bytes(f) + '\t';
    return out + kLineEnd;
}

}  // namespace

QString TaggedAmount(double amount) {
    const QString text = amount2(amount);
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    const QString whole = text.left(dot);
    const QString decimals = text.mid(dot + 1);
    return whole + QLatin1Char(',') + (decimals == QStringLiteral("00") ? QString() : decimals);
}

QString AmountToCents(double amount) {
    QString text = amount2(amount);
    const int at = std::max(text.lastIndexOf(QLatin1Char('.')), text.lastIndexOf(QLatin1Char(',')));
    if (at >= 0) text.remove(at, 1);
    return text;
}

QString CsvQuote(const QString &text, int width) {
    if (text.isEmpty()) return QString();
    QString inner;
    int length = 2;
    for (const QChar c : text) {
        const int add = c == QLatin1Char('"') ? 2 : 1;
        if (width >= 0 && length + add > width) break;
        inner += c;
        if (add == 2) inner += c;
        length += add;
    }
    if (width >= 0 && width < 2) return QString();
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// ---------------------------------------------------------------- tagged

QByteArray WriteTaggedDomestic(const QList<OrderRow> &input, const OrderCompany &companyIn) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    QByteArray out;
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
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
    const std::optional<BankRecord> own = fileBank(banks, companyIn.bankCode);
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        const std::optional<BankRecord> bank = fileBank(banks, r.BankoKodas);
        QStringList b;
        b << QStringLiteral(":20:") + r.PNum;
        b << QStringLiteral(":32A:") + yymmdd(r.MData) + r.VZenklas + TaggedAmount(r.Suma);
        b << QStringLiteral(":50:") + chars(company.name, 1, 35);
        b << QStringLiteral(":52A:/") + company.account;
        b << continuation(own ? own->swift : QString());
        b << QStringLiteral(":57D:/no");
        if (bank && !bank->swift.isEmpty()) b << continuation(bank->swift);
        QString bankText = r.Bankas;
        if (bank) bankText += QLatin1Char(' ') + bank->address + QLatin1Char(' ') + bank->city;
        pieces35(b, QString(), bankText, 3, false);
        b << QStringLiteral(":59:/") + r.ASask;
        b << continuation(chars(r.Tpav, 1, 35));
        if (!blank(chars(r.Tpav, 36, 25))) b << continuation(chars(r.Tpav, 36, 25));
        b << continuation(chars(r.Adresas, 1, 35));
        b << continuation(r.Ikodas);
        pieces35(b, QStringLiteral(":70:"), r.Paskirtis, 4, true);
        b << QStringLiteral(":71A:") + (beneficiaryPays(r.Mokesciai) ? QStringLiteral("BEN") : QStringLiteral("OUR"));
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
    QByteArray out;
    const auto converted = [kbl](const QString &text) {
        const QByteArray b = bytes(text);
        return kbl ? core::Win1257ToDos(b) : b;
    };
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        QByteArray line;
        const QStringList head{csvField(r.PNum, 9),           dotted(r.MData),
                               QString(),                     QString(),
                               csvField(company.bankCode, 9), csvField(company.account, 20),
                               amount2(r.Suma),               csvField(r.VZenklas, 3),
                               csvField(r.Ikodas, 15)};
        line += bytes(head.join(QLatin1Char(','))) + ',';
        line += converted(CsvQuote(r.Tpav, 60)) + ',';
        line += bytes(QStringList{csvField(r.BankoKodas, 9), csvField(r.ASask, 25), QString(), csvField(r.MKodas, 4)}.join(
                    QLatin1Char(','))) +
                ',';
        line += converted(CsvQuote(r.Paskirtis, 152));
        out += line + kLineEnd;
    }
    return out;
}

QByteArray WriteOtherBanks(const QList<OrderRow> &input, const OrderCompany &companyIn) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    QByteArray out;
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        const QStringList f{csvField(r.PNum, 9),
                            dotted(r.MData),
                            QString(),
                            CsvQuote(company.name, 60),
                            csvField(company.bankCode, 9),
                            csvField(company.account, 20),
                            amount2(r.Suma),
                            csvField(r.VZenklas, 3),
                            csvField(r.Ikodas, 15),
                            CsvQuote(r.Tpav, 60),
                            csvField(r.BankoKodas, 9),
                            csvField(r.ASask, 25),
                            csvField(r.MKodas, 4),
                            QString(),
                            CsvQuote(r.Paskirtis, 152)};
        out += bytes(f.join(QLatin1Char(','))) + kLineEnd;
    }
    return out;
}

QByteArray WriteSebInternational(const QList<OrderRow> &input, const OrderCompany &companyIn,
                                 const BankDirectory &banks, const ChargesValues &chargesIn) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    const ChargesValues charges = fileCharges(chargesIn);
    QByteArray out;
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        const std::optional<BankRecord> bank = fileBank(banks, r.BankoKodas);
        QStringList f{csvField(r.PNum, 10), dotted(r.MData),      urgency3(r.Tipas),
                      csvField(r.VZenklas, 3), amount2(r.Suma),   csvField(company.account, 20),
                      csvField(company.bankCode, 9)};
        for (int i = 0; i < 6; ++i) f << QString();
        f << csvField(bank ? bank->swift : QString(), 11) << csvField(r.BankoKodas, 15);
        splitFields(f, r.Bankas, 2);
        splitFields(f, bankPlace(bank), 2);
        f << csvField(r.ASask, 40);
        splitFields(f, r.Tpav, 2);
        splitFields(f, r.Adresas, 2);
        splitFields(f, r.Paskirtis, 4);
        f << (r.Mokesciai == QStringLiteral("gavėjo") ? QStringLiteral("1") : QString());
        for (int i = 0; i < 3; ++i) f << QString();
        f << csvField(charges.account, 20) << csvField(charges.currency, 3);
        out += bytes(f.join(QLatin1Char(','))) + kLineEnd;
    }
    return out;
}

// ---------------------------------------------------------------- fixed width

QByteArray WriteSwedbankDomestic(const QList<OrderRow> &input, const OrderCompany &companyIn, bool asask20) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    QByteArray out;
    const int accountWidth = asask20 ? 35 : 16;
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        QString l;
        l += QStringLiteral("MKU ");
        l += QStringLiteral("1  ");
        l += padToWidth(company.bankCode, 9);
        l += padToWidth(company.account, accountWidth);
        l += padToWidth(r.BankoKodas, 9);
        l += padToWidth(r.ASask, accountWidth);
        l += padToWidth(r.Ikodas, 11);
        l += padToWidth(r.Tpav, 60);
        l += padToWidth(AmountToCents(r.Suma), 12);
        l += padToWidth(QString(), 6);
        l += padToWidth(r.PNum, 10);
        l += padToWidth(yymmdd(r.MData), 6);
        l += padToWidth(r.Paskirtis, 140);
        l += padToWidth(r.VZenklas, 3);
        l += padToWidth(QString(), 50);
        l += padToWidth(r.MKodas, 28);
        out += bytes(l) + kLineEnd;
    }
    return out;
}

QByteArray WriteSwedbankInternational(const QList<OrderRow> &input, const OrderCompany &companyIn,
                                      const BankDirectory &banks) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    QByteArray out;
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        const std::optional<BankRecord> bank = fileBank(banks, r.BankoKodas);
        const QString swift = bank && !bank->swift.isEmpty() ? bank->swift : r.BankoKodas;
        QString l;
        l += QStringLiteral("MKU ");
        l += urgent(r.Tipas) ? QStringLiteral("2  ") : QStringLiteral("1  ");
        l += padToWidth(company.bankCode, 9);
        l += padToWidth(company.account, 35);
        l += padToWidth(r.Bankas, 140);
        l += padToWidth(r.ASask, 35);
        l += padToWidth(r.Adresas, 105);
        l += padToWidth(r.Tpav, 35);
        l += padToWidth(swift, 11);
        l += padToWidth(AmountToCents(r.Suma), 12);
        l += padToWidth(r.VZenklas, 3);
        l += padToWidth(r.VZenklas, 3);
        l += padToWidth(QString(), 6);
        l += padToWidth(r.PNum, 8);
        l += padToWidth(yymmdd(r.MData), 6);
        l += padToWidth(r.Paskirtis, 140);
        l += beneficiaryPays(r.Mokesciai) ? QStringLiteral("BEN") : QStringLiteral("OUR");
        l += padToWidth(QString(), 282);
        out += bytes(l) + kLineEnd;
    }
    return out;
}

// ---------------------------------------------------------------- LITAS-ESIS

QByteArray WriteLitasEsis(const QList<OrderRow> &input, const OrderCompany &companyIn, bool withoutClosingField) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    QByteArray out;
    const auto doubled = [](QString text) { return text.replace(QLatin1Char('"'), QStringLiteral("\"\"")); };
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        QStringList f{r.PNum,
                      yyyymmdd(r.MData),
                      yyyymmdd(r.MData),
                      urgent(r.Tipas) ? QStringLiteral("2") : QStringLiteral("1"),
                      company.account,
                      doubled(company.name),
                      company.code};
        for (int i = 0; i < 5; ++i) f << QString();
        f << r.ASask << doubled(r.Tpav) << r.Ikodas;
        for (int i = 0; i < 5; ++i) f << QString();
        f << AmountToCents(r.Suma) << r.VZenklas << r.MKodas << r.Paskirtis;
        if (!withoutClosingField) f << QString();
        out += tabbed(f);
    }
    return out;
}

QByteArray WriteLitasEsisInternational(const QList<OrderRow> &input, const OrderCompany &companyIn,
                                       const BankDirectory &banks, const ChargesValues &chargesIn) {
    const QList<OrderRow> rows = fileRows(input);
    const OrderCompany company = fileCompany(companyIn);
    const ChargesValues charges = fileCharges(chargesIn);
    QByteArray out;
    for (const OrderRow &r : rows) {
        if (!r.Formuoti) continue;
        const std::optional<BankRecord> bank = fileBank(banks, r.BankoKodas);
        QStringList f{r.PNum,           yyyymmdd(r.MData), yyyymmdd(r.MData),     urgency3(r.Tipas),
                      r.VZenklas,       QString(),         AmountToCents(r.Suma), company.account};
        for (int i = 0; i < 7; ++i) f << QString();
        f << cut(bank ? bank->swift : QString(), 35) << r.BankoKodas;
        splitFields(f, r.Bankas, 2);
        splitFields(f, bankPlace(bank), 2);
        f << r.ASask;
        splitFields(f, r.Tpav, 2);
        splitFields(f, r.Adresas, 2);
        splitFields(f, r.Paskirtis, 4);
        f << (r.Mokesciai == QStringLiteral("gavėjo") ? QStringLiteral("1") : QString());
        for (int i = 0; i < 3; ++i) f << QString();
        f << charges.account << charges.currency;
        for (int i = 0; i < 4; ++i) f << QString();
        out += tabbed(f);
    }
    return out;
}

}  // namespace bank

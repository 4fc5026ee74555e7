/*
 * Reads bank statement files of four layouts, two tab-separated, one with a chosen separator and
 * one of fixed columns, into one common record form. Each reader walks the lines in order, skips
 * those that are not payments, and turns dates into yyyy.MM.dd and amounts into numbers. The first
 * date or amount that cannot be read ends the reading with a refusal naming the line and place,
 * and the records read so far are not returned. The readers keep no state between calls.
 */
#include "bank/receipts/statement_layouts.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "platform/text/cp1257.h"

#include <QDate>
#include <QRegularExpression>

namespace bank {

namespace {

QList<QByteArray> fileLines(const QByteArray &bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &l : lines)
        if (l.endsWith('\r')) l.chop(1);
    // Drops just the empty piece after a final line break. Blank lines inside the file stay in the
    // list, so the readers' counters match the line numbers an editor shows. An empty file gives
    // no lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Field n (1-based) of a separated line: read only when a separator follows it.
template <typename Parts>
auto separatedField(const Parts &parts, int n) -> typename Parts::value_type {
    // The last piece of a line has no separator after it and so counts as absent: of "a", "b", "c"
    // split from one line, field 2 is "b" and field 3 comes back empty. Short lines give empty
    // fields too, not an out-of-range access.
    return n < parts.size() ? parts.at(n - 1) : typename Parts::value_type();
}

// The refusal of a file at its line: "Eilutė 12, laukas 5: „12a4“ – ne
// skaičius" (a number through the catalogue); a fixed-width layout names the
// characters instead of the field.
StatementFile refused(int line, const QString &where, const QString &text, const char *what) {
    // Starts from a new StatementFile, so a refused file carries an error and its line but no
    // records.
    StatementFile f;
    f.errorLine = line;
    const QString why = QString::fromUtf8(what);
    if (where.startsWith(QStringLiteral("laukas ")))
        f.error = why == QStringLiteral("ne skaičius") ? core::FileNumberRefusal(line, where.mid(7), text)
                                                      : core::FileFieldRefusal(line, where.mid(7), text, why);
    else
        f.error = QStringLiteral("Eilutė %1, %2: „%3“ – %4").arg(line).arg(where, text, why);
    return f;
}

// The wording is tied to refused(), which recognises the prefix "laukas " and cuts its seven
// characters off to get the number. Change both together.
QString field(int n) { return QStringLiteral("laukas %1").arg(n); }

// An amount in base units, and one written in cents: finite and within what
// an amount field keeps, or the file is refused at its line.
bool readAmount(const QString &text, double *amount) {
    return core::ReadFileField(text, core::FileNumberRule().keep(2), amount);
}

bool readCents(const QString &text, double *amount) {
    // The limit is a hundred times the usual one because the text still counts cents here. "12345"
    // becomes 123.45, and the rounding removes what multiplying by 0.01 leaves in the last binary
    // digits.
    if (!core::ReadFileField(text, core::FileNumberRule().upTo(core::kLargestFileNumber * 100), amount)) return false;
    *amount = core::RoundToDecimals(2, *amount * 0.01);
    return true;
}

}  // namespace

// Accepts yyyymmdd, yymmdd, and year, month, day parted by a dot, dash or slash; two-digit years
// are taken as 20yy. "24-3-5" gives 2024.03.05. Anything else gives the empty string, as does a
// day that does not exist such as 20240230, and callers use that as the sign of failure.
QString ReadFileDate(const QString &typed) {
    const QString t = typed.trimmed();
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    static const QRegularExpression separated(QStringLiteral("^(\\d{2,4})[.\\-/](\\d{1,2})[.\\-/](\\d{1,2})$"));
    QDate d;
    if (digits.match(t).hasMatch() && t.size() == 8) {
        d = QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    } else if (digits.match(t).hasMatch() && t.size() == 6) {
        d = QDate(2000 + t.left(2).toInt(), t.mid(2, 2).toInt(), t.mid(4, 2).toInt());
    } else if (const QRegularExpressionMatch m = separated.match(t); m.hasMatch()) {
        int year = m.captured(1).toInt();
        // The pattern also lets three-digit years through, so they are turned away here.
        if (m.captured(1).size() == 2) year += 2000;
        else if (m.captured(1).size() != 4) return QString();
        d = QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
    }
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

bool ReadCommaAmount(const QString &raw, double *value) {
    return core::ReadFileField(raw, core::FileNumberRule(core::FileNumberForm::Point).commaFallBack(2).zeroWhenEmpty(), value);
}

StatementFile ReadStatementLayoutA(const QByteArray &bytes, bool creditOnly) {
    StatementFile out;
    int number = 0;
    for (const QByteArray &raw : fileLines(bytes)) {
        ++number;
        // Payment lines begin with 010. Other lines are skipped, but they have been counted
        // already, so refusals still name the line's place in the file.
        if (!raw.startsWith("010")) continue;
        const QString line = text::fromCp1257(raw);
        const QStringList f = line.split(QLatin1Char('\t'));
        StatementRecord r;
        r.lineNumber = number;
        r.credit = separatedField(f, 7) == QLatin1String("C");
        // Leaves out the unwanted lines before their date and amount are read, so a bad value in
        // one of them cannot refuse the file.
        if (creditOnly && !r.credit) continue;
        const QString dateText = separatedField(f, 3);
        r.date = ReadFileDate(dateText);
        if (r.date.isEmpty()) return refused(number, field(3), dateText, "ne data");
        const QString amountText = separatedField(f, 5);
        if (!readCents(amountText, &r.amount)) return refused(number, field(5), amountText, "ne skaičius");
        r.documentNumber = separatedField(f, 10).trimmed();
        r.reference = separatedField(f, 12).trimmed();
        r.purpose = separatedField(f, 14).trimmed();
        r.payerAccount = separatedField(f, 17).trimmed();
        r.payerCode = separatedField(f, 19).trimmed();
        // The payer's code is looked for in three places: field 19, field 20, then the text
        // between the first two # signs anywhere in the line, so "#4711#" gives 4711. With one #
        // or none, second is not greater than first and the code stays empty.
        if (r.payerCode.isEmpty()) r.payerCode = separatedField(f, 20).trimmed();
        if (r.payerCode.isEmpty()) {
            const int first = int(line.indexOf(QLatin1Char('#')));
            const int second = first < 0 ? -1 : int(line.indexOf(QLatin1Char('#'), first + 1));
            if (second > first) r.payerCode = line.mid(first + 1, second - first - 1);
        }
        out.records << r;
    }
    return out;
}

StatementFile ReadStatementLayoutB(const QByteArray &bytes, const QString &codeSign) {
    StatementFile out;
    int number = 0;
    // Drops the first and last character whatever they are, so fields are expected to be wrapped
    // in quotes. A field shorter than two characters counts as empty.
    const auto unquoted = [](const QString &t) { return t.size() >= 2 ? t.mid(1, t.size() - 2) : QString(); };
    const auto fromDos = [](const QByteArray &b) { return text::fromCp1257(core::DosToWin1257(b)); };
    for (const QByteArray &raw : fileLines(bytes)) {
        ++number;
        if (raw == "GALAS") break;
        if (raw.contains("BALANSAS") || raw.trimmed().isEmpty()) continue;
        const QString line = text::fromCp1257(raw);
        // Split as bytes, not as decoded text, because fields 19 and 20 are in a DOS encoding and
        // must be converted from their original bytes; the other fields are decoded as cp1257.
        const QList<QByteArray> b = raw.split('\t');
        const auto f = [&](int n) { return text::fromCp1257(separatedField(b, n)); };
        StatementRecord r;
        r.lineNumber = number;
        // With a sign given, the code is what stands between its first two occurrences in the
        // whole line, or from the first to the line's end when there is no second, cut to 255
        // characters. A code found here takes precedence over field 20 and the purpose.
        if (!codeSign.trimmed().isEmpty()) {
            const int at = int(line.indexOf(codeSign));
            if (at >= 0) {
                const int from = at + int(codeSign.size());
                const int end = int(line.indexOf(codeSign, from));
                r.payerCode = (end < 0 ? line.mid(from) : line.mid(from, end - from)).left(255);
            }
        }
        r.date = unquoted(f(2));
        // Stricter than ReadFileDate alone: the text must contain a dot. "2024.3.5" passes and
        // becomes 2024.03.05, while "20240305" is refused.
        if (!ReadFileDate(r.date).isEmpty() && r.date.contains(QLatin1Char('.'))) r.date = ReadFileDate(r.date);
        else return refused(number, field(2), f(2), "ne data");
        const QString currency = unquoted(f(4));
        double code = 0;
        if (!core::ReadFileField(currency, core::FileNumberRule::whole().zeroWhenEmpty(), &code))
            return refused(number, field(4), f(4), "ne skaičius");
        r.currency = int(code);
        r.documentNumber = unquoted(f(6));
        r.bankCode = unquoted(f(7));
        r.payerAccount = unquoted(f(8));
        const QString amountText = f(11);
        if (!readAmount(amountText, &r.amount)) return refused(number, field(11), amountText, "ne skaičius");
        const QByteArray purpose = separatedField(b, 19);
        r.purpose = purpose.size() >= 2 ? fromDos(purpose.mid(1, purpose.size() - 2)) : QString();
        if (r.payerCode.isEmpty()) {
            const QByteArray code = separatedField(b, 20);
            r.payerCode = code.size() >= 2 ? fromDos(code.mid(1, code.size() - 2)) : QString();
        }
        // The last resort for the payer's code: the final twelve characters of the purpose,
        // trimmed. A purpose of "Nr. 000123456789" gives 000123456789.
        if (r.payerCode.isEmpty()) r.payerCode = r.purpose.right(12).trimmed();
        r.credit = true;
        out.records << r;
    }
    return out;
}

StatementFile ReadStatementLayoutC(const QByteArray &bytes, const QString &separator) {
    StatementFile out;
    int number = 0;
    const QString sep = separator.isEmpty() ? QStringLiteral("#") : separator;
    for (const QByteArray &raw : fileLines(bytes)) {
        ++number;
        if (raw == "GALAS") break;
        if (raw.contains("BALANSAS") || raw.trimmed().isEmpty()) continue;
        const QStringList f = text::fromCp1257(raw).split(sep);
        StatementRecord r;
        r.lineNumber = number;
        // The list index counts from 0, while refusals count fields from 1, so value(3) is field
        // 4. Missing fields read as empty, and unlike separatedField the last one needs no
        // separator after it.
        r.payerCode = f.value(3);
        // Lines without a payer code are passed over before their date and amount are checked, so
        // they cannot refuse the file.
        if (r.payerCode.trimmed().isEmpty()) continue;
        const QString date = f.value(1);
        // The length test narrows what ReadFileDate takes: "20240315" passes, the six-digit
        // "240315" is refused.
        r.date = date.size() == 8 ? ReadFileDate(date) : QString();
        if (r.date.isEmpty()) return refused(number, field(2), date, "ne data");
        r.paymentCode = f.value(4).left(12);
        if (!readAmount(f.value(5), &r.amount)) return refused(number, field(6), f.value(5), "ne skaičius");
        // The purpose is everything from field 7 on, joined again with the separator, so a purpose
        // that itself contains the separator is not cut short.
        r.purpose = f.size() > 6 ? f.mid(6).join(sep) : QString();
        r.credit = true;
        out.records << r;
    }
    return out;
}

StatementFile ReadFixedColumnFile(const QByteArray &bytes) {
    StatementFile out;
    int number = 0;
    QString date;
    int dateLine = 0;
    for (const QByteArray &raw : fileLines(bytes)) {
        ++number;
        if (raw.trimmed().isEmpty()) continue;
        const QString line = text::fromCp1257(raw);
        // A line with 000 in characters 5 to 7 is a header. It gives no record; its date applies
        // to the lines after it until the next header.
        if (line.mid(4, 3) == QLatin1String("000")) {
            const QString text = line.mid(32, 6).trimmed();
            date = ReadFileDate(text);
            if (date.isEmpty()) return refused(number, QStringLiteral("simboliai 33–38"), text, "ne data");
            dateLine = number;
            continue;
        }
        // Payment lines carry no date of their own here, so one standing before the first header
        // refuses the file. Line numbers start at 1, which lets 0 mean that no header has been
        // met.
        if (dateLine == 0) return refused(number, QStringLiteral("simboliai 33–38"), QString(), "nėra antraštės datos");
        StatementRecord r;
        r.lineNumber = number;
        r.date = date;
        QString account = line.mid(97, 35).trimmed();
        // An account written with a slash holds the bank code before it: "12345/6789" gives bank
        // code 12345 and account 6789. Without a slash the bank code stays empty and the whole
        // text is the account.
        const int slash = int(account.indexOf(QLatin1Char('/')));
        if (slash >= 0) {
            r.bankCode = account.left(slash);
            account = account.mid(slash + 1, 30).trimmed();
        }
        r.payerAccount = account;
        r.documentNumber = line.mid(143, 10).trimmed();
        r.purpose = line.mid(223, 70).trimmed();
        // Characters 366 to 377 hold the amount in cents: "000000012345" gives 123.45. On a line
        // too short to reach them the text is empty.
        const QString amountText = line.mid(365, 12).trimmed();
        if (!readCents(amountText, &r.amount))
            return refused(number, QStringLiteral("simboliai 366–377"), amountText, "ne skaičius");
        r.credit = true;
        out.records << r;
    }
    return out;
}

}  // namespace bank

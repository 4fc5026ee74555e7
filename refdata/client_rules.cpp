/*
 * Decides how stored client and payment texts become a mail link, a client code and a settings
 * row. The first functions compute from their arguments alone, while the last one opens the param
 * table and writes to it. That copy takes its row range and the choice of a new row from the two
 * small functions above it, so the ranges are defined in one place.
 */
#include "refdata/client_rules.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>


namespace refdata {

QString ClientMailtoUrl(const QString &addresses) {
    QString text = addresses;
    text.replace(u';', u',');
    QStringList encoded;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        // Splitting drops empty parts but not blank ones, so those are dropped after trimming: "a;
        // ;b" gives "mailto:a,b".
        if (address.isEmpty()) continue;
        // RFC 6068: '@' and the local part's own delimiters stay; '?', '&',
        // '#', '%', ',', controls and non-ASCII letters are encoded.
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(address, "@!$'()*+:"));
    }
    return QStringLiteral("mailto:") + encoded.join(u',');
}

qint64 ImportedClientCode(const QString &companyCode, qint64 highestClientCode) {
    // Through the file-number reader: a whole number within a client code.
    double value = 0;
    // "304" gives 304, while "0" is a readable number but falls below 1 and takes the code after
    // the highest.
    if (core::ReadFileField(companyCode, core::FileNumberRule::whole(), &value) && value >= 1) return qint64(value);
    // The result is not limited here: a highest code of 2147483647 gives 2147483648, so the caller
    // has to check the upper limit.
    return highestClientCode + 1;
}

ParamRowRange StandingPaymentParamRows(int kind) {
    return kind == 2 ? ParamRowRange{300, 489} : ParamRowRange{110, 299};
}

std::optional<int> NewStandingPaymentParamRow(int kind, std::optional<int> highestUsedRow) {
    const ParamRowRange range = StandingPaymentParamRows(kind);
    if (!highestUsedRow || *highestUsedRow < range.first) return range.first;
    // For kind 1 a highest row of 298 gives 299, and 299 gives none. Free rows below the highest
    // are not reused.
    if (*highestUsedRow >= range.last) return std::nullopt;
    return *highestUsedRow + 1;
}

bool CopyStandingPaymentToParam(const QString &folder, const StandingPaymentCopy &payment) {
    namespace P = ddf::param;
    const auto name = [](const char *n) { return QString::fromLatin1(n); };
    const ParamRowRange range = StandingPaymentParamRows(payment.kind);
    db::Table t(folder, name(P::table_));
    t.open();
    t.setIndex(QString());
    t.setRange({range.first}, {range.last});
    std::optional<int> highest;
    bool found = false;
    for (t.first(); !t.eof(); t.next()) {
        // Rows come in key order, so after a full pass this holds the highest row in use. When the
        // loop stops at a match the value is not needed.
        highest = int(t.field(name(P::Kodas)).asInteger());
        if (t.field(name(P::Pav2)).asString() == payment.code) {
            found = true;
            break;
        }
    }
    if (!found) {
        const std::optional<int> row = NewStandingPaymentParamRow(payment.kind, highest);
        if (!row) return false;
        t.cancelRange();
        t.insert();
        t.field(name(P::Kodas)).setAsInteger(*row);
        // Pav2 is what a later copy of the same payment is found by, so it is set on a new row and
        // left alone on an existing one.
        t.field(name(P::Pav2)).setValue(payment.code);
    } else {
        t.edit();
    }
    t.field(name(P::Pav1)).setValue(payment.text);
    t.field(name(P::Lauk1)).setValue(payment.account);
    t.field(name(P::Lauk2)).setValue(payment.paymentCode);
    t.post();
    return true;
}

}  // namespace refdata

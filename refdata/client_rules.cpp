#include "refdata/client_rules.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <limits>

namespace refdata {

QString ClientMailtoUrl(const QString &addresses) {
    QString text = addresses;
    text.replace(u';', u',');
    QStringList encoded;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        if (address.isEmpty()) continue;
        // RFC 6068: '@' and the local part's own delimiters stay; '?', '&',
        // '#', '%', ',', controls and non-ASCII letters are encoded.
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(address, "@!$'()*+:"));
    }
    return QStringLiteral("mailto:") + encoded.join(u',');
}

qint64 ImportedClientCode(const QString &companyCode, qint64 highestClientCode) {
    bool ok = false;
    const qlonglong value = companyCode.trimmed().toLongLong(&ok);
    if (ok && value >= 1 && value <= std::numeric_limits<qint32>::max()) return value;
    return highestClientCode + 1;
}

ParamRowRange StandingPaymentParamRows(int kind) {
    return kind == 2 ? ParamRowRange{300, 489} : ParamRowRange{110, 299};
}

std::optional<int> NewStandingPaymentParamRow(int kind, std::optional<int> highestUsedRow) {
    const ParamRowRange range = StandingPaymentParamRows(kind);
    if (!highestUsedRow || *highestUsedRow < range.first) return range.first;
    if (*highestUsedRow >= range.last) return std::nullopt;
    return *highestUsedRow + 1;
}

}  // namespace refdata

#include "exchange/exports/xml_lines.h"

namespace exchange {

QString XmlEscaped(const QString &text) {
    QString out = text.toHtmlEscaped();  // & < > "
    out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return out;
}

QString XmlNumber(double value, int decimals, QChar separator) {
    QString text = QString::number(value, 'f', decimals);
    if (separator != QLatin1Char('.')) text.replace(QLatin1Char('.'), separator);
    return text;
}

void XmlLines::open(const QString &name, const QString &attributes) {
    lines_ << (attributes.isEmpty() ? QStringLiteral("<%1>").arg(name) : QStringLiteral("<%1 %2>").arg(name, attributes));
}

void XmlLines::close(const QString &name) { lines_ << QStringLiteral("</%1>").arg(name); }

void XmlLines::element(const QString &name, const QString &value) {
    lines_ << QStringLiteral("<%1>%2</%1>").arg(name, XmlEscaped(value));
}

QString XmlLines::text(const QString &end) const {
    if (lines_.isEmpty()) return QString();
    return lines_.join(end) + end;
}

}  // namespace exchange

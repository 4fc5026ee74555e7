// The text routines every tax-form file shares: dates, upper case with the
// Lithuanian letters, the names' clean-up, whole amounts, XML field lines.
#pragma once

#include "platform/text/xml_text.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace tax {

// "YYYY-MM-DD"; empty for no date or one on or before 1901-01-01.
QString TaxFormDateText(const QDate &date);
// a-z and ą į ę č ė š ų ū ž as capitals; every other character kept.
QString UpperCaseLtText(const QString &text);
// "&" to " IR ", doubled quotes and apostrophes to one, an apostrophe and
// ",," or ", ," to a double quote, double blanks to one, and the characters
// ! ? # $ % ^ ~ ` < > [ ] : ; removed; each step repeated until its pattern
// no longer occurs.
QString CleanTaxFormText(const QString &text);
// The nearest whole number, halves away from zero; a fraction within 0.0005
// of a half is first moved 0.000001 away from zero, so a half stored a little
// below itself still goes up.
double RoundHalfUp(double x);
// A whole amount as the forms write it.
QString WholeAmountText(double x);

// An FFData file being written: one element per line through the XML text
// writer (values cleaned and escaped), UTF-8, the line end given (LF, or CR
// LF in terminal-server mode).
class FfDataWriter {
public:
    explicit FfDataWriter(const QByteArray &lineEnd = QByteArrayLiteral("\n"));
    void begin(const QString &formDefId, int pages);
    void beginPage(const QString &pageDefName, int number, int fields);
    void field(const QString &name, const QString &value);
    void endPage();
    void end();
    QByteArray bytes() const;

private:
    xmltext::Lines x_;
    QString lineEnd_;
};

}  // namespace tax

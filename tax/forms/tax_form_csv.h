// The CSV files of the tax-form selections: the date and the window's
// caption, the company title with the period and the filling date, the
// column titles, then one line per row; every value followed by ";",
// Windows-1257, CR LF.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tax {

struct TaxFormCsvHead {
    QString caption;
    QString companyTitle;
    QString periodText;
    QString filledText;
    QDate today;
};

QByteArray TaxFormCsv(const TaxFormCsvHead &head, const QStringList &titles, const QList<QStringList> &rows);

}  // namespace tax

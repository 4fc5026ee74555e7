// The FFData files of form FR0471 (purchases from suppliers by income code)
// in its first version and in version "FR0471v.05": a Lithuanian part (page
// FR0471 with the company fields, then FR0471P) and, when there are foreign
// rows, a foreign part (FR0471PU, then FR0471PUP), each part's last page
// filled up with empty rows.
#pragma once

#include "tax/forms/invoice_form_xml.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace tax {

// A row of the window's selection, in its index order (Lithuanian rows,
// with an empty state, first).
struct Form0471Row {
    int EilNr = 0;
    QString Valstybe;
    QString PajKodas;
    QString TpKodas;
    QString TPav;
    QString Adresas;
    double Suma = 0;
};

// The header record of FR0471: Pavadinimas the company name, PVMmokKodas the
// company code, Vadovas the company address, PildymoData the filling date.
struct Form0471Company {
    TaxFormHeader header;
    QString phone;
    QString periodStart;  // yyyy.mm.dd: its year is the form's
};

QByteArray Form0471Xml(const Form0471Company &company, const std::vector<Form0471Row> &rows, bool v05,
                       const QLocale &locale = QLocale(), const QByteArray &lineEnd = "\n");
TaxFormFiles WriteForm0471Xml(const QString &target, const Form0471Company &company,
                              const std::vector<Form0471Row> &rows, bool direct, const QLocale &locale = QLocale());
TaxFormFiles WriteForm0471XmlV05(const QString &target, const Form0471Company &company,
                                 const std::vector<Form0471Row> &rows, bool direct);

}  // namespace tax

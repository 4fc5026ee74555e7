// The FFData files of the VAT invoice registers FR0672 (issued) and FR0671
// (received), each in two layouts, and of FR0564 (supplies to other EU
// member states), with the text twin ".TXT" beside the target. The writer
// takes the header and the rows as the windows' work tables hold them; it
// changes none of them (filler rows are written, not stored).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace tax {

// The one header record.
struct TaxFormHeader {
    QString Pavadinimas;
    QString PVMmokKodas;
    QDate PildymoData;
    QString RegistracijosNr;
    QDate NuoDatos, IkiDatos;
    int Pozymis = 1;
    QString Vadovas;
};

// A row of the FR0672/FR0671 register.
struct RegisterRow {
    std::optional<int> EilNr;
    QDate FakturosData;
    QString SerijaNr;
    double Suma = 0;
    double PVMSuma = 0;
    QString Klientas;
    QString Pavadinimas;
    int PVMpoz = 0;  // issued invoices: 1 puts the VAT into P16
};

// A row of FR0564: one buyer's supplies.
struct Eu564Row {
    int EilNr = 0;
    QString Valstybe;
    QString Tpkodas;
    double Suma = 0;   // goods
    double Suma2 = 0;  // services
    bool TrikampP = false;
};

enum class InvoiceFormLayout { Layout1 = 1, Layout2 = 2, Fr0564 = 3 };

// Amount format of layout 2: 0 " Su tašku" ("."), 1 " Su kableliu" (",").
enum class AmountFormat { Point = 0, Comma = 1 };

QString invoiceFormDefId(bool issued, InvoiceFormLayout layout);

// The XML text of the form (LF line ends), after the header's and rows'
// normalisation. Empty when there is no row.
QByteArray InvoiceFormXml(const TaxFormHeader &header, const std::vector<RegisterRow> &rows, bool issued,
                          InvoiceFormLayout layout, AmountFormat format, const QByteArray &lineEnd = "\n");
QByteArray Eu564FormXml(const TaxFormHeader &header, const std::vector<Eu564Row> &rows,
                        const QByteArray &lineEnd = "\n");

// The header as the forms write it: the name upper-cased and cleaned, at
// most 45 characters; a VAT code without its "LT".
TaxFormHeader NormalisedHeader(TaxFormHeader header);

struct TaxFormFiles {
    enum class Status { Written, NoData, TargetBusy, Failed };
    Status status = Status::Failed;
    QString target;
    QString twin;     // empty in direct mode
    QString message;  // what the window shows
};

// The text twin of a target: its name with the extension ".TXT".
QString TaxFormTwinPath(const QString &target);

// Writes the form: in the normal way the twin with CR LF and the target with
// LF, in direct mode ("Terminal Serveris") the target alone with CR LF. Both
// are written under temporary names in the target's folder and renamed into
// place, so an earlier file stays when the write fails. No rows: no file.
TaxFormFiles WriteInvoiceFormXml(const QString &target, const TaxFormHeader &header,
                                 const std::vector<RegisterRow> &rows, bool issued, InvoiceFormLayout layout,
                                 bool direct, AmountFormat format);
TaxFormFiles WriteEu564FormXml(const QString &target, const TaxFormHeader &header, const std::vector<Eu564Row> &rows,
                               bool direct);
// The files of a form whose XML text (LF line ends) is made.
TaxFormFiles WriteTaxFormFiles(const QString &target, const QByteArray &xmlLf, bool direct);

// The form filler started on the target through the launcher, with the file
// as its one argument; false (and the message to show) when it cannot be.
inline constexpr char kFormFillerProgram[] = "FormFillerLight.exe";
bool StartFormFiller(const QString &program, const QString &target, QString *message);

}  // namespace tax

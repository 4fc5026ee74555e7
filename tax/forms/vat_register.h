// The selection of the VAT invoice registers FR0672 (issued invoices, from
// the sales journal pard1.db) and FR0671 (received invoices, from the
// purchase book pirknyg1.db) for a period: one row per invoice with its
// partner code, amounts and tick, held by the window's model (no table shared
// with other windows or workstations). The ticked rows become the register
// rows of the FFData file; all rows go to the CSV file.
#pragma once

#include "core/work_progress.h"
#include "tax/forms/invoice_form_xml.h"

#include <QDate>
#include <QString>

#include <vector>

namespace tax {

enum class RegisterKind { Issued, Received };  // FR0672, FR0671

// The "Faktūros" choice.
enum RegisterInvoices { ConfirmedOnly = 0, Unconfirmed = 1, AllInvoices = 2, ReturnsOnly = 3, PurchasesAndReturns = 4 };

struct RegisterParameters {
    RegisterKind kind = RegisterKind::Issued;
    QDate start, end;
    QString accounts;     // a list of accounts and ranges ("2410,2420-2430"); empty: all
    QString departments;  // a list of department codes and ranges
    int invoices = ConfirmedOnly;
    // The VAT account whose lines give an invoice's VAT when its own is 0:
    // sales position 102 (credit lines) or purchase position 102 (any side).
    QString vatAccount;
};

struct RegisterSelectionRow {
    QString Faktnr;
    QDate Faktd;
    QString TpKodas;
    QString TPav;
    double Suma = 0;
    double PVMSuma = 0;
    bool Tvirtinti = false;
    int PVMpoz = 0;
    int number = 0;  // the program's own number of the invoice (FaktNr)
    QString reason;  // why the selection left it out of the register; empty when taken
};

class RegisterSelection {
public:
    // "Atrinkti": the invoices of the period; a cancel keeps the rows so far.
    void select(const RegisterParameters &p, core::WorkProgress *progress = nullptr);

    const std::vector<RegisterSelectionRow> &rows() const { return rows_; }
    int selected() const { return int(rows_.size()); }
    int accepted() const { return accepted_; }
    int rejected() const { return selected() - accepted_; }
    bool cancelled() const { return cancelled_; }

    void setTicked(int row, bool on);
    void setVat(int row, double vat);

    // The ticked rows numbered 1, 2, ... as the register writer takes them.
    std::vector<RegisterRow> registerRows() const;

    // The CSV file (Windows-1257, CR LF, every value followed by ";"): the
    // date and caption, the company title, period and filling date, the
    // titles, then every row ticked or not.
    QByteArray csv(const QString &caption, const QString &companyTitle, const QString &periodText,
                   const QString &filledText, const QDate &today) const;

private:
    std::vector<RegisterSelectionRow> rows_;
    int accepted_ = 0;
    bool cancelled_ = false;
};

// The column titles of the grid, the workbook and the CSV file.
QStringList registerColumnTitles();

}  // namespace tax

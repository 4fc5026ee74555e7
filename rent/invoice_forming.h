// Sales invoices for one month's confirmed rent distribution of one
// department, one per tenant (TfNuomFaktForm): proposed in memory, looked at,
// unselected and renumbered, then written to pard1.db/pard2.db in one
// transaction with the sales counter raised to the last number written.
#pragma once

#include "core/asks.h"
#include "core/forward.h"

#include <QList>
#include <QString>

#include <functional>

namespace rent {

struct ProposedLine {
    int PrKodas = 0;
    QString Pava, Mvnt;
    double Kiekis = 0, Tarifas = 0;
    double Suma = 0;     // without VAT
    int Sutartis = 0;
    int PVMkodas = 0;
    double PVMsuma = 0;
    QString Data;        // the distribution line's month text
};

struct ProposedInvoice {
    qint64 Faktnr = 0;
    QString Faktd;       // the invoice-date text
    int TpKodas = 0;
    QString Tpav;
    double Suma = 0;     // the lines' amounts without VAT
    double PVMsuma = 0;  // the lines' VAT
    bool Tvirtinti = true;
    int Padalinys = 0;
    QList<ProposedLine> lines;
    double Bsuma() const { return Suma + PVMsuma; }
};

class RentInvoiceForming {
public:
    explicit RentInvoiceForming(const QString &dataFolder);

    core::Answers answers;
    // Runs inside the write's transaction before its commit (tests: a refused write).
    std::function<void()> beforeCommit;

    // The four edits; any change clears the filled flag.
    void setPeriodText(const QString &typed);       // the month entry's rules
    void setDepartmentText(const QString &text);
    void setInvoiceDateText(const QString &typed);  // completed as a date
    void setFirstNumberText(const QString &text);
    const QString &periodText() const { return period_; }
    const QString &departmentText() const { return department_; }
    const QString &invoiceDateText() const { return invoiceDate_; }
    const QString &firstNumberText() const { return firstNumber_; }
    bool filled() const { return filled_; }

    // pardsask's last number + 1; after the last invoice when that one is taken.
    qint64 nextFreeNumber() const;

    // Proposes the invoices anew; false when the department is no whole
    // number (message) or the fill was cancelled (what was formed stays).
    bool Fill(core::WorkProgress *progress = nullptr);
    void setSelected(int row, bool on);
    // "Pašalinti nepažymėtas ir pernumeruoti".
    void RemoveUnselectedAndRenumber();
    // "Gerai": question 0, then every selected invoice in one transaction (a
    // number written meanwhile elsewhere skips that invoice with message 4).
    // False when nothing was written: declined, cancelled or refused.
    bool WriteInvoices(core::WorkProgress *progress = nullptr);

    const QList<ProposedInvoice> &invoices() const { return invoices_; }
    int selectedCount() const { return selectedCount_; }
    double selectedSum() const { return selectedSum_; }
    double selectedVat() const { return selectedVat_; }
    // The numbers the last write stored.
    const QList<qint64> &written() const { return written_; }

private:
    void addToTotals(const ProposedInvoice &i, int sign);

    QString folder_;
    QString period_, department_, invoiceDate_, firstNumber_;
    bool filled_ = false;
    QList<ProposedInvoice> invoices_;
    int selectedCount_ = 0;
    double selectedSum_ = 0, selectedVat_ = 0;
    QList<qint64> written_;
};

// The sheet "NuomFakt": the title row, the headings in row 3, one row per
// proposed invoice from row 4, then the selected totals and count.
void fillInvoiceFormingSheet(excel::Sheet &sheet, const RentInvoiceForming &f, const QString &caption);

}  // namespace rent

// The selection of form FR0564, supplies to buyers registered for VAT in
// other EU member states: the sales invoices of a period summed per buyer
// (state and code from the buyer's VAT code), goods (items of a group kept
// in stock) apart from services. Rows held by the window's model.
#pragma once

#include "core/work_progress.h"
#include "tax/forms/invoice_form_xml.h"

#include <QDate>
#include <QString>

#include <vector>

namespace tax {

struct Eu564SelectionRow {
    QString Valstybe;
    QString TpKodas;
    QString TPav;
    double Suma = 0;   // goods
    double Suma2 = 0;  // services
    bool TrikampP = false;
    bool Tvirtinti = true;
};

class Eu564Selection {
public:
    // invoices: 0 confirmed only, 1 unconfirmed, 2 all (returns left out).
    void select(const QDate &start, const QDate &end, int invoices, core::WorkProgress *progress = nullptr);

    std::vector<Eu564SelectionRow> &rows() { return rows_; }
    const std::vector<Eu564SelectionRow> &rows() const { return rows_; }
    // Goods and services of every row (the recount).
    double total() const;
    bool cancelled() const { return cancelled_; }
    // The ticked rows numbered 1, 2, ... for the writer.
    std::vector<Eu564Row> formRows() const;
    // The CSV file of every row (Windows-1257, CR LF).
    QByteArray csv(const QString &caption, const QString &companyTitle, const QString &periodText,
                   const QString &filledText, const QDate &today) const;

private:
    std::vector<Eu564SelectionRow> rows_;
    bool cancelled_ = false;
};

}  // namespace tax

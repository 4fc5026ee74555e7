// The selection of form FR0471: purchases of a period from suppliers whose
// goods carry an income code (the goods item's search field), grouped by
// invoice and income code (groups of 200.00 or less dropped) and summed per
// supplier state, income code and supplier. Rows held by the window's model,
// in the form's order: Lithuanian rows (no state) first.
#pragma once

#include "core/work_progress.h"
#include "tax/forms/form0471_xml.h"

#include <QDate>
#include <QString>

#include <vector>

namespace tax {

struct Form0471SelectionRow {
    QString Valstybe;
    QString PajKodas;
    QString TpKodas;
    QString TPav;
    QString Adresas;
    double Suma = 0;
    bool Tvirtinti = true;
};

class Form0471Selection {
public:
    // invoices: 0 confirmed only, 1 unconfirmed, 2 all (returns left out).
    void select(const QDate &start, const QDate &end, int invoices, core::WorkProgress *progress = nullptr);

    std::vector<Form0471SelectionRow> &rows() { return rows_; }
    const std::vector<Form0471SelectionRow> &rows() const { return rows_; }
    double total() const;
    // The ticked rows numbered 1, 2, ... in the form's order.
    std::vector<Form0471Row> formRows() const;
    QByteArray csv(const QString &caption, const QString &companyTitle, const QString &periodText,
                   const QString &filledText, const QDate &today) const;

private:
    std::vector<Form0471SelectionRow> rows_;
};

}  // namespace tax

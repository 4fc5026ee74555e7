// The window TfForma0564: the supplies of a period to buyers of other EU
// member states per buyer, editable state, sums and triangular-trade mark,
// "Formuoti" writing form FR0564 into the chosen folder, "CSV" the list.
#pragma once

#include "tax/forms/eu_supplies.h"
#include "tax/ui/selection_form_window.h"

namespace tax {

class TfForma0564 : public SelectionFormWindow {
    Q_OBJECT
public:
    explicit TfForma0564(QWidget *parent = nullptr);
    const Eu564Selection &selection() const { return selection_; }

    void formReport() override;
    void writeCsv() override;
    void writeWorkbook() override;

protected:
    void selectRows(const QDate &start, const QDate &end, int invoices, core::WorkProgress *progress) override;
    void showRows() override;
    double total() const override { return selection_.total(); }
    void cellEdited(QTableWidgetItem *item) override;

private:
    Eu564Selection selection_;
};

}  // namespace tax

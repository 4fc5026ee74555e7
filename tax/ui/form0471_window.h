// The window TfForma0471: purchases from suppliers by income code for a
// period, editable and tickable, "Formuoti" writing form FR0471 in the
// version ticked into the chosen folder, "CSV" the list.
#pragma once

#include "tax/forms/form0471_selection.h"
#include "tax/ui/selection_form_window.h"

namespace tax {

class TfForma0471 : public SelectionFormWindow {
    Q_OBJECT
public:
    explicit TfForma0471(QWidget *parent = nullptr);
    const Form0471Selection &selection() const { return selection_; }
    QCheckBox *versionBox() const { return v05_; }

    void formReport() override;
    void writeCsv() override;
    void writeWorkbook() override;

protected:
    void selectRows(const QDate &start, const QDate &end, int invoices, core::WorkProgress *progress) override;
    void showRows() override;
    double total() const override { return selection_.total(); }
    void cellEdited(QTableWidgetItem *item) override;
    void saveSettings(ini::IniFile &pdb) override;

private:
    Form0471Selection selection_;
    QCheckBox *v05_;
};

}  // namespace tax

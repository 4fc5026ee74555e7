// The frame both return windows stand on (the sales TfPardGraz, the
// purchase TfPirkgraz), thin over a documents::OpenReturn: the places both
// have (number, date, invoice, department, "Patvirtinti", the line delete,
// "Išsaugoti", the totals, the goods and accounts tabs) built where the
// window asks for them, the showing of what both show and the record
// commands both run alike. The window adds its own places, the goods grid's
// columns and rows, and shows its own in showOwn.
#pragma once

#include "core/ui/document_form.h"
#include "core/ui/form_registry.h"
#include "documents/open_return.h"
#include "core/ui/widgets_forward.h"

#include <optional>

namespace documents {

class ReturnForm : public core::DocumentForm, public core::ReopenableWindow {
public:
    QLineEdit *EditNr, *EditData, *EditFakt, *EditPad, *EditKoment = nullptr;
    QLineEdit *EditViso, *EditPVM, *EditBendra, *EditTara;
    QCheckBox *Box1;
    QPushButton *DelBtn, *SBtn5;
    core::RowsGridView *Grid, *AccountsGrid;

    void showModel();
    void reopen(const core::OpenRequest &request) override;
    void recordOk() override;
    void recordNew() override;
    void recordDelete() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    // document: the window's own model (it may not be built yet).
    ReturnForm(OpenReturn &document, QWidget *parent);

    void addNumberAndDate();  // EditNr, EditData
    void addInvoiceAndDepartment(const QString &departmentCaption);  // EditFakt, EditPad
    // Two rows: Box1, DelBtn, SBtn5; EditViso, EditPVM, EditBendra, EditTara.
    void addConfirmAndTotals();
    // The tabs "Prekės" over lines and "Sąskaitos" over the account rows.
    void addTabs(core::RowsGridModel *lines, std::function<int()> accountRows,
                 std::function<QVariant(int row, const QString &field)> accountValue);

    void apply(const core::OpenRequest &request);
    bool leave(bool ok);
    // The row number of the goods grid's row; none past the rows shown.
    virtual std::optional<int> lineNrAt(int row) const = 0;
    // The window's own places shown and its rows taken from the model.
    virtual void showOwn(bool readOnly) = 0;
    void closeEvent(QCloseEvent *e) override;

private:
    OpenReturn &document_;
    core::RowsGridModel *linesModel_ = nullptr, *accountsModel_ = nullptr;
    bool discard_ = false;
};

}  // namespace documents

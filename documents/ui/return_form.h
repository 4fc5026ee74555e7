// The frame both return windows stand on (the sales TfPardGraz, the
// purchase TfPirkgraz), thin over a documents::OpenReturn: the places both
// have (number, date, invoice, department, "Patvirtinti", the line delete,
// "Išsaugoti", the totals, the goods and accounts tabs and their rows, the
// returned quantity and sum typed, '+' in the invoice field) built where the
// window asks for them, the showing of what both show and the record
// commands both run alike. The window adds its own places, the goods grid's
// columns and its own cells, and shows its own in showOwn.
#pragma once

#include "core/ui/document_form.h"
#include "core/ui/form_registry.h"
#include "documents/returns/open_return.h"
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

    // EditNr, EditData, the partner's edit (its code left through
    // `leavePartner`) and label, EditFakt, EditPad.
    void addHead(QLineEdit *&partnerEdit, QLabel *&partnerLabel, const char *editName, const char *labelName,
                 const QString &partnerCaption, std::function<bool(int code)> leavePartner, int partnerPick,
                 const QString &departmentCaption);
    // Two rows: Box1, DelBtn, SBtn5; EditViso, EditPVM, EditBendra, EditTara.
    void addConfirmAndTotals();
    // The tabs "Prekės" over the goods rows (these columns; setText takes
    // the window's own cells) and "Sąskaitos" over the account rows.
    void addTabs(const QList<core::RowsGridColumn> &columns,
                 std::function<bool(int row, const QString &field, const QString &text)> setText);
    // The rows shown again; their count.
    int reloadRows();
    // GrazKiekis or Suma typed into the row (the amount checked first);
    // nothing for another field.
    std::optional<bool> typeQuantityOrSum(int nr, const QString &field, const QString &text);
    void showTotals(double lineSums, double vat, double grand, double packaging);

    void apply(const core::OpenRequest &request);
    bool leave(bool ok);
    // The row number of the goods grid's row; none past the rows shown.
    std::optional<int> lineNrAt(int row) const;
    // The window's own places shown.
    virtual void showOwn(bool readOnly) = 0;
    // '+' in an editable invoice field: the picker of the partner's invoices.
    virtual void pickInvoice() = 0;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    core::RowsGridModel *linesModel_ = nullptr;

private:
    OpenReturn &document_;
    QLineEdit **partnerEdit_ = nullptr;
    core::RowsGridModel *accountsModel_ = nullptr;
    QList<QVariantList> shownLines_, shownAccounts_;
    bool discard_ = false;
};

}  // namespace documents

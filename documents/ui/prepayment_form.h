// The frame both prepayment invoice windows stand on (the sales TPardUzsa,
// the purchase TPirkUzsa), thin over a documents::PrepaymentDocument: the
// places both have (number, date, partner, term, comment, currency, rate,
// totals, "Patvirtinti", the lines grid) built in the order the window
// asks for them, the showing of what both show, the line edits and the
// record commands both run alike. The window adds its own places and shows
// them in showOwn.
#pragma once

#include "core/ui/document_form.h"
#include "core/ui/form_registry.h"
#include "documents/prepayment_document.h"
#include "core/ui/widgets_forward.h"

namespace documents {

class PrepaymentForm : public core::DocumentForm, public core::ReopenableWindow {
public:
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit13, *Edit12;
    QLineEdit *Edit8, *Edit11, *Edit14;
    QLabel *Label4;
    QCheckBox *Box1;
    QPushButton *FBtn, *DelBtn, *ExcelBtn;
    core::RowsGridView *Grid;
    QString lastWorkbook;  // written by the last "Faktūrą į EXCEL"

    void showModel();
    void recordOk() override;
    void recordNew() override;
    void recordDelete() override;
    void recordPrevious() override;
    void recordNext() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    // document: the window's own model (it may not be built yet).
    PrepaymentForm(PrepaymentDocument &document, QWidget *parent);

    // The places, each where the window calls for it.
    void addHead(const QString &partnerCaption, int partnerPick);  // Edit1, Edit2, Edit3, Label4
    // A text kept in field, cut to width.
    QLineEdit *addText(const char *name, const QString &caption, QString PrepaymentDocument::*field, int width,
                       int pick = 0);
    void addTermAndComment();  // Edit5, Edit6, Edit7
    QLineEdit *addDepartment(const char *name, const QString &caption);
    void addCurrency();  // Edit13, Edit12
    void addTotals();    // a new row: Edit8, Edit11, Edit14, Box1
    void addDeleteLine();  // DelBtn
    // FBtn (`handOver`'s document opened), DelBtn, ExcelBtn (the workbook
    // `excel` writes kept in lastWorkbook).
    void addHandOver(const QString &caption, std::function<std::optional<core::OpenRequest>()> handOver,
                     std::function<QString()> excel);
    // A new document (a copy of this one): false when the edits stay.
    bool startNew(bool asCopy);
    // The goods grid's columns: code, name, unit, quantity, price (with
    // these decimals), the discount per cent where there is one, sum, VAT.
    static QList<core::RowsGridColumn> goodsColumns(int priceDecimals, bool discount);
    void addLines(const QList<core::RowsGridColumn> &columns,
                  std::function<QVariant(const PrepaymentRow &, const QString &field)> value);

    void apply(const core::OpenRequest &request);
    bool leave(bool ok);
    // The window's own places shown; readOnly as the document is.
    virtual void showOwn(bool readOnly) = 0;
    void closeEvent(QCloseEvent *e) override;

private:
    bool setCell(int row, const QString &field, const QString &text);
    PrepaymentDocument &document_;
    QLineEdit *departmentEdit_ = nullptr;
    core::RowsGridModel *lines_ = nullptr;
    QList<PrepaymentRow> shown_;
    bool discard_ = false;
};

}  // namespace documents

// The window TfForma0564: the supplies of a period to buyers of other EU
// member states per buyer, editable state, sums and triangular-trade mark,
// "Formuoti" writing form FR0564 into the chosen folder, "CSV" the list.
#pragma once

#include "core/ui/record_toolbar.h"
#include "tax/forms/eu_supplies.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tax {

class SelectionGridSearch;

class TfForma0564 : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfForma0564(QWidget *parent = nullptr);
    const Eu564Selection &selection() const { return selection_; }
    QLineEdit *edit(const char *name) const;
    QTableWidget *grid() const { return grid_; }
    SelectionGridSearch *gridSearch() const { return search_; }
    QPushButton *button(const char *name) const;
    QString totalText() const;

    void selectInvoices();
    void recount();
    void formReport();
    void writeCsv();
    // "Ataskaitą į EXCEL": the ticked rows.
    void writeWorkbook();

    std::array<bool, core::RecordActionCount> offeredActions() const override { return {}; }
    core::ToolbarState toolbarState() const override { return {0, 0, 0, 0, 0, 0, 0, 0}; }
    QString recordFormName() const override { return QStringLiteral("TfForma0564"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showRows();
    QString outputFolder() const;

    Eu564Selection selection_;
    QString periodStart_, periodEnd_;
    QLineEdit *period_, *filled_, *folder_, *total_;
    QButtonGroup *invoices_;
    QCheckBox *terminal_;
    QTableWidget *grid_;
    SelectionGridSearch *search_;
    bool filling_ = false;
};

}  // namespace tax

// The window TfForma0471: purchases from suppliers by income code for a
// period, editable and tickable, "Formuoti" writing form FR0471 in the
// version ticked into the chosen folder, "CSV" the list.
#pragma once

#include "core/ui/record_toolbar.h"
#include "tax/forms/form0471_selection.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tax {

class SelectionGridSearch;

class TfForma0471 : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfForma0471(QWidget *parent = nullptr);
    const Form0471Selection &selection() const { return selection_; }
    QLineEdit *edit(const char *name) const;
    QTableWidget *grid() const { return grid_; }
    SelectionGridSearch *gridSearch() const { return search_; }
    QPushButton *button(const char *name) const;
    QCheckBox *versionBox() const { return v05_; }
    QString totalText() const;

    void selectInvoices();
    void recount();
    void formReport();
    void writeCsv();
    // "Ataskaitą į EXCEL": the ticked rows.
    void writeWorkbook();

    std::array<bool, core::RecordActionCount> offeredActions() const override { return {}; }
    core::ToolbarState toolbarState() const override { return {0, 0, 0, 0, 0, 0, 0, 0}; }
    QString recordFormName() const override { return QStringLiteral("TfForma0471"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showRows();
    QString outputFolder() const;

    Form0471Selection selection_;
    QString periodStart_, periodEnd_;
    QLineEdit *period_, *filled_, *folder_, *total_;
    QButtonGroup *invoices_;
    QCheckBox *terminal_, *v05_;
    QTableWidget *grid_;
    SelectionGridSearch *search_;
    bool filling_ = false;
};

}  // namespace tax

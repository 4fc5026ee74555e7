// The VAT invoice register windows TfForma0672 (issued invoices) and
// TfForma0671 (received invoices): a period and filters, "Atrinkti" lists the
// invoices with their ticks, "Formuoti" writes the register's FFData file
// into the chosen folder, "CSV" the list. A thin window over
// RegisterSelection; its settings live in the database's .pdb file.
#pragma once

#include "core/ui/record_toolbar.h"
#include "tax/forms/vat_register.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

namespace tax {

class VatRegisterWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit VatRegisterWindow(RegisterKind kind, QWidget *parent = nullptr);
    ~VatRegisterWindow() override;

    RegisterKind kind() const { return kind_; }
    const RegisterSelection &selection() const { return selection_; }
    QLineEdit *edit(const char *name) const;
    QTableWidget *grid() const { return grid_; }
    QPushButton *selectButton() const { return select_; }
    QPushButton *formButton() const { return form_; }
    QPushButton *csvButton() const { return csv_; }
    QCheckBox *layout2Box() const { return layout2_; }
    QCheckBox *terminalBox() const { return terminal_; }
    QButtonGroup *invoicesGroup() const { return invoices_; }
    QButtonGroup *amountFormatGroup() const { return amountFormat_; }
    // The three counters as shown.
    QStringList counters() const;
    // The invoices left out and why, under the counters.
    QLabel *rejectedReasons() const { return rejectedReasons_; }

    // "Atrinkti", "Formuoti" and "CSV".
    void selectInvoices();
    void formRegister();
    void writeCsv();
    // "Ataskaitą į EXCEL": the ticked rows.
    void writeWorkbook();

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return objectName(); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString section() const;
    QString caption() const;
    QString periodText() const;
    void showRows();
    void showCounters();
    void showRejected();
    void writeSettings();
    // The output folder with a separator at its end; empty (after message 42) when it does not exist.
    QString outputFolder() const;

    RegisterKind kind_;
    RegisterSelection selection_;
    QString periodStart_, periodEnd_;
    QLineEdit *period_, *filled_, *accounts_, *departments_, *folder_;
    QButtonGroup *invoices_, *declarationKind_, *amountFormat_;
    QCheckBox *layout2_, *terminal_;
    QPushButton *select_, *form_, *csv_;
    QTableWidget *grid_;
    QLineEdit *counters_[3];
    QLabel *rejectedReasons_ = nullptr;
    bool filling_ = false;
};

}  // namespace tax

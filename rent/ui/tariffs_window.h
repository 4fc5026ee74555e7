// TfNuomIslTarifai: the tenants' areas and shares of one department over
// rent::RentTariffs.
#pragma once

#include "core/page_description.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace rent {

// Declared only, which keeps the tariff code out of this header; members that need the full types
// are defined in the source file.
class RentTariffs;
class TariffRowsModel;

// QWidget has to stay the first base, as Qt's moc requires for a class with Q_OBJECT.
class TfNuomIslTarifai : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfNuomIslTarifai(const QString &dataFolder, QWidget *parent = nullptr);
    ~TfNuomIslTarifai() override;

    // Valid as long as the window lives. Changes made through it do not refresh the grid or the
    // totals.
    RentTariffs &model() { return *model_; }
    QLineEdit *departmentEdit() const { return editPadalinys_; }
    QTableView *grid() const { return grid_; }
    QPushButton *recalcButton() const { return btnKeistTarifa_; }
    QPushButton *excelButton() const { return sbXLS_; }

    // The printout to the PDF path given (written, not opened).
    core::PageDescription PrintTariffs(const QString &pdfPath = QString());
    // The workbook written.
    QString sbXLSClick();
    QString totalAreaText() const;
    QString specialAreaText() const;
    QString departmentNameText() const;

    void recordOk() override;
    void recordCancel() override;
    void recordPrint() override { PrintTariffs(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfNuomIslTarifai"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void departmentExit();
    void showTotals();
    // Includes showTotals(), so callers need not call both.
    void refreshRows();

    // Owned here; rows_ works on this same object by reference.
    std::unique_ptr<RentTariffs> model_;
    // A child object of the window, deleted by Qt.
    TariffRowsModel *rows_ = nullptr;
    QLineEdit *editPadalinys_ = nullptr;
    QLabel *labelPadalinys_ = nullptr;
    QLineEdit *editPlotas_ = nullptr;
    QLineEdit *editIskPlotas_ = nullptr;
    QPushButton *btnKeistTarifa_ = nullptr;
    QPushButton *sbXLS_ = nullptr;
    QTableView *grid_ = nullptr;
    // Set by recordCancel() and not cleared again.
    bool closing_ = false;
};

// Registers under the same name that recordFormName() returns.
void registerTariffsWindow(core::FormRegistry &registry);

}  // namespace rent

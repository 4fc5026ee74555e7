// The supplier payment windows of the purchases menu: "Tiekėjų skolų
// paskaičiavimas" (TfTiekSkolos), "Mokėjimo pavedimų formavimas"
// (TfEkstraMokejim) with its grid of debts, and "Ekstra mokėjimo pavedimų
// parametrai" (TfEkstraParam).
#pragma once

#include "bank/orders/supplier_debts.h"
#include "bank/orders/supplier_payments.h"
#include "core/ui/record_toolbar.h"
#include "core/work_progress.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

class TfTiekSkolos : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfTiekSkolos(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfTiekSkolos() override;

    QLineEdit *dateEdit() const { return date_; }
    QLineEdit *suppliersEdit() const { return suppliers_; }
    QLineEdit *accountEdit() const { return account_; }
    QCheckBox *excelBox() const { return excel_; }
    QCheckBox *templateBox() const { return template_; }
    QLineEdit *templateEdit() const { return templatePath_; }
    QLineEdit *cornerEdit() const { return corner_; }
    QLineEdit *sumEdit() const { return sum_; }

    // "Gerai": the debts stored, the list and the template made; the window
    // closes when the calculation finished. False when it was cancelled.
    bool CalculateDebts();

    void recordOk() override { CalculateDebts(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfTiekSkolos"); }

    // The template chosen with the file button (a file dialog by default).
    std::function<QString(const QString &start)> chooseFile;
    // The workbook list saved and opened (core::FinishExcel by default).
    std::function<QString(const QList<SupplierDebt> &rows)> writeList;
    // The progress window of the run (none in tests).
    std::function<std::unique_ptr<core::WorkProgress>()> progress;
    QString lastTemplateCopy() const { return lastCopy_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showTemplateControls(bool on);

    QString dataFolder_;
    QString pdbPath_;
    QString lastCopy_;
    QLineEdit *date_ = nullptr;
    QLineEdit *suppliers_ = nullptr;
    QLineEdit *account_ = nullptr;
    QCheckBox *excel_ = nullptr;
    QCheckBox *template_ = nullptr;
    QLineEdit *templatePath_ = nullptr;
    QLineEdit *corner_ = nullptr;
    QLineEdit *sum_ = nullptr;
    QCheckBox *remember_ = nullptr;
    QList<QWidget *> templateControls_;
    core::TUzklParametrai *params_ = nullptr;
};

// The debt rows of TfEkstraMokejim: amounts to pay and the confirm tick are
// edited in place and stored at once.
class DebtRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColCode, ColName, ColDebt, ColPay, ColAccount, ColConfirm, ColumnCount };
    DebtRowsModel(const QString &dataFolder, QObject *parent = nullptr);

    void reload(const QString &account);
    const QList<SupplierDebt> &rows() const { return rows_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QString dataFolder_;
    QList<SupplierDebt> rows_;
};

class TfEkstraMokejim : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfEkstraMokejim(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);

    QLineEdit *dateEdit() const { return date_; }
    QLineEdit *methodEdit() const { return method_; }
    QLabel *methodLabel() const { return methodName_; }
    QLineEdit *accountEdit() const { return account_; }
    QLineEdit *debtTotalEdit() const { return debtTotal_; }
    QLineEdit *payTotalEdit() const { return payTotal_; }
    QTableView *grid() const { return grid_; }
    DebtRowsModel *model() const { return model_; }
    QToolButton *formButton() const { return form_; }

    // "Suformuoti mokėjimus".
    SupplierPaymentOutcome MokFormavButtonClick();
    // The pay total; with copy, every amount to pay first set to its debt.
    void RecalcPayTotal(bool copy);
    // "Importuoti iš EXCEL bylos".
    void sbExcelClick();

    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfEkstraMokejim"); }

    std::function<QString(const QString &start)> chooseFile;
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void refreshMethodName();
    void applyAccountFilter();
    void showTotals();

    QString dataFolder_;
    QString filter_;
    QLineEdit *date_ = nullptr;
    QLineEdit *method_ = nullptr;
    QLabel *methodName_ = nullptr;
    QLineEdit *account_ = nullptr;
    QLineEdit *debtTotal_ = nullptr;
    QLineEdit *payTotal_ = nullptr;
    QTableView *grid_ = nullptr;
    DebtRowsModel *model_ = nullptr;
    QToolButton *form_ = nullptr;
};

class TfEkstraParam : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfEkstraParam(const QString &pdbPath, QWidget *parent = nullptr);

    QLineEdit *dateEdit() const { return date_; }
    QLineEdit *methodEdit() const { return method_; }
    QLineEdit *commentEdit() const { return comment_; }

    // "Gerai": the section written; the window closes.
    void SaveSettings();
    void recordOk() override { SaveSettings(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfEkstraParam"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString pdbPath_;
    QLineEdit *date_ = nullptr;
    QLineEdit *method_ = nullptr;
    QLineEdit *comment_ = nullptr;
    QCheckBox *invoiceNumbers_ = nullptr;
    QCheckBox *excelExport_ = nullptr;
    QCheckBox *debtAccountName_ = nullptr;
};

void registerSupplierPaymentWindows(core::FormRegistry &registry);

}  // namespace bank

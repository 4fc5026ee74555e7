// The payment window TMokejimas ("Mokejimas", an MDI child): the header
// edits, the pages "Dokumentai" and "Sąskaitos", and the record commands of
// the main window's toolbar, over PaymentModel. Its print hands the model's
// payment-order data to the payment order window or the cash expense order.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "payments/document_chooser.h"
#include "payments/payment_model.h"

#include <QSet>
#include <memory>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace core {
class TFilterButton;
}
namespace db {
class Table;
}

namespace payments {

class AccountRowsGrid;
class PaidRowsGrid;

inline constexpr char kPaymentWindowClass[] = "TMokejimas";
inline constexpr char kPaymentFormName[] = "Mokejimas";

class TMokejimas : public QWidget,
                   public core::RecordWindow,
                   public core::ReopenableWindow,
                   public DocumentChooserHost {
public:
    explicit TMokejimas(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TMokejimas() override;

    PaymentModel &model() { return model_; }
    PaidRowsGrid *documentsGrid() const { return documents_; }
    // The data the last print handed over.
    const PaymentOrderData &lastOrderData() const { return lastOrder_; }

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit15 = nullptr;
    QLabel *Label20 = nullptr;  // "Likutis: "
    QLineEdit *Edit5 = nullptr, *Edit6 = nullptr, *Edit13 = nullptr, *EditAsmuo = nullptr;
    QLabel *Label11 = nullptr, *LabelAsmuo = nullptr, *Label19 = nullptr;
    QLineEdit *EditSutartis = nullptr, *EditSkolosSask = nullptr, *SkolPadalEdit = nullptr, *EditTekstas = nullptr;
    QLineEdit *Edit7 = nullptr, *Edit8 = nullptr, *Edit31 = nullptr;
    QLineEdit *Edit10 = nullptr, *Edit11 = nullptr, *Edit12 = nullptr, *Edit14 = nullptr;
    QSpinBox *Edit9 = nullptr;
    QCheckBox *Box1 = nullptr, *Box2 = nullptr, *Box3 = nullptr, *GrazinimasBox = nullptr;
    QPushButton *SBtn1 = nullptr, *SpeedButton1 = nullptr, *SBtn3 = nullptr, *SBtn4 = nullptr, *SBtn5 = nullptr;
    QPushButton *SBLygu = nullptr, *sbXLS = nullptr;
    core::TFilterButton *FilterButton1 = nullptr;
    QTabWidget *TabbedNotebook1 = nullptr;
    QTableView *Grid = nullptr;
    QTableView *Grids = nullptr;

    void Uzrasyti();
    void Nforma(bool copy);
    void Nutr();
    void Pasalinti();
    void Spausdinti();
    void sbXLSClick();
    void showModel();
    // The workbook the last "Faktūrą į EXCEL" wrote.
    QString lastWorkbook;

    void recordOk() override { Uzrasyti(); }
    void recordNew() override { Nforma(false); }
    void recordCopy() override { Nforma(true); }
    void recordDelete() override { Pasalinti(); }
    void recordPrint() override { Spausdinti(); }
    void recordPrevious() override { move(-1); }
    void recordNext() override { move(1); }
    void recordCancel() override { Nutr(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QString::fromLatin1(kPaymentFormName); }
    void reopen(const core::OpenRequest &request) override;

    DocumentChooserTarget &documentChooserTarget() override { return model_.chooserTarget(); }
    void documentChosen() override { showModel(); }

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void applyRequest(const core::OpenRequest &request);
    void pullHeader();
    void headerLeft(QLineEdit *edit);
    bool FormKeyDown(QObject *o, QKeyEvent *k);
    bool gridKey(QKeyEvent *k);
    void applyEditLock();
    // The rows the documents filter leaves shown; all without a filter.
    void applyDocumentsFilter();
    void move(int step);

    PaymentModel model_;
    PaidRowsGrid *documents_ = nullptr;
    AccountRowsGrid *accounts_ = nullptr;
    QList<QWidget *> order_;
    QSet<QLineEdit *> changed_;
    PaymentOrderData lastOrder_;
    bool showing_ = false;
    bool discardOnClose_ = false;
    // The filter's copy of the documents buffer, and the copy taken anew.
    std::unique_ptr<db::Table> filterView_;
    QString filterTable_;
    void syncFilterView();
};

void registerPaymentWindow(core::FormRegistry &registry);

}  // namespace payments

// The settlement tools' windows: "TfAvansPadeng" (advance covering),
// "TfPermokPadeng" (overpaid documents) and "TfIplaukosBeDokument" (receipts
// without an invoice number). Each is a whole-row grid of its model's
// proposals with "Užrašyti" and "Pašalinti eilutę"; the side comes with the
// request's kind (1 sales, 2 purchases), one window per side.
#pragma once

#include "payments/settlement/advance_corrections.h"
#include "payments/settlement/advance_covering.h"
#include "payments/settlement/overpaid_covering.h"
#include "payments/settlement/receipts_without_invoice.h"

#include "core/page_description.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

class QShowEvent;

namespace payments {

class TfAvansPadeng : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfAvansPadeng(const QString &dataFolder, SettlementSide side, QWidget *parent = nullptr);

    AdvanceCovering &model() { return model_; }
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *UzrasytiBtn = nullptr;
    QPushButton *DelBtn = nullptr;
    QCheckBox *CheckBox1 = nullptr;  // "Rašyti į didžiąją knygą"

    void UzrasytiBtnClick();
    void DelBtnClick();
    // "Spausdinti": the proposals on the printer, or without one on a PDF
    // (pdfPath when given); nothing without proposals.
    void PrintProposals(const QString &pdfPath = QString());
    // What the last print drew.
    core::PageDescription lastPrint;

    // The main window's "Spausdinti", the only command it offers.
    void recordPrint() override { PrintProposals(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfAvansPadeng"); }

private:
    void showProposals();
    AdvanceCovering model_;
};

class TfPermokPadeng : public QWidget {
    Q_OBJECT
public:
    TfPermokPadeng(const QString &dataFolder, SettlementSide side, QWidget *parent = nullptr);

    OverpaidCovering &model() { return model_; }
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;  // "Atrinkti permokėtus dokumentus"
    QPushButton *UzrasytiBtn = nullptr;
    QPushButton *DelBtn = nullptr;
    QPushButton *SpeedButton1 = nullptr;  // receipts without an invoice number (company type 1)
    QLineEdit *DateEdit = nullptr;
    QLineEdit *CountEdit = nullptr;

    void SpeedButton2Click();
    void UzrasytiBtnClick();
    void DelBtnClick();
    void SpeedButton1Click();

private:
    void showProposals();
    OverpaidCovering model_;
};

class TfIplaukosBeDokument : public QWidget {
    Q_OBJECT
public:
    explicit TfIplaukosBeDokument(const QString &dataFolder, QWidget *parent = nullptr);

    ReceiptsWithoutInvoice &model() { return model_; }
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *UzrasytiBtn = nullptr;
    QPushButton *DelBtn = nullptr;

    void UzrasytiBtnClick();
    void DelBtnClick();

private:
    void showRows();
    ReceiptsWithoutInvoice model_;
};

class TfMokAvansKoreg : public QWidget {
    Q_OBJECT
public:
    TfMokAvansKoreg(const QString &dataFolder, int supplier, int bookNumber, const QString &invoiceDate,
                    QWidget *parent = nullptr);

    AdvanceCorrections &model() { return model_; }
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *UzrasytiBtn = nullptr;
    QPushButton *DelBtn = nullptr;

    void UzrasytiBtnClick();
    void DelBtnClick();

private:
    void showProposals();
    AdvanceCorrections model_;
};

void registerSettlementWindows(core::FormRegistry &registry);

}  // namespace payments

// The cash expense order window TKioForm ("Kasos išlaidų orderis", active
// form "KioForm") over CashOrderModel: the order's edits, the date stepped
// or typed, the confirmation box, the record toolbar, and the order drawn on
// the printer. And the texts card TNtekstas ("Tekstas - Naujas") that the
// pick list of texts opens to add a text to ordteks.db.
#pragma once

#include "core/page_description.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "payments/cash/cash_order.h"
#include "core/ui/widgets_forward.h"

#include <QSet>
#include <QWidget>

namespace payments {

inline constexpr char kCashOrderWindowClass[] = "TKioForm";
inline constexpr char kCashOrderFormName[] = "KioForm";

class TKioForm : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
public:
    explicit TKioForm(const core::OpenRequest &request, QWidget *parent = nullptr);

    CashOrderModel &model() { return model_; }

    QLabel *Label1 = nullptr;   // the company heading
    QLineEdit *Edit1 = nullptr;
    QLabel *Label3 = nullptr;   // the date in words
    QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
    QLineEdit *Edit10 = nullptr;  // the typed date
    QLineEdit *Edit2 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr,
              *Edit8 = nullptr, *Edit9 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

    // A PDF path the print writes to instead of the printer (tests), and
    // the pages the last print drew.
    QString printPdfPath;
    core::PageDescription lastPrint;

    void Uzrasyti();
    void Nforma(bool copy);
    void Nutr();
    void Pasalinti();
    void Spausdinti();
    void showModel();

    void recordOk() override { Uzrasyti(); }
    void recordNew() override { Nforma(false); }
    void recordCopy() override { Nforma(true); }
    void recordDelete() override { Pasalinti(); }
    void recordPrint() override { Spausdinti(); }
    void recordPrevious() override { move(-1); }
    void recordNext() override { move(1); }
    void recordCancel() override { Nutr(); }
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QString::fromLatin1(kCashOrderFormName); }
    void reopen(const core::OpenRequest &request) override;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void applyRequest(const core::OpenRequest &request);
    void pullEdits();
    bool editLeft(QLineEdit *edit);
    void typedDateLeft();
    void move(int step);
    void applyEditable();

    CashOrderModel model_;
    QList<QWidget *> order_;
    QSet<QLineEdit *> changed_;
    bool showing_ = false;
    bool discardOnClose_ = false;
};

// The texts card: a new text of ordteks.db under the next code.
class TNtekstas : public QWidget {
public:
    explicit TNtekstas(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;  // "&Kodas"
    QLineEdit *Edit2 = nullptr;  // "&Tekstas"
    bool modified = false;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Edit1Exit();
    OrderTexts texts_;
};

void registerCashOrderWindows(core::FormRegistry &registry);

}  // namespace payments

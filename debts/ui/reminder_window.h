// The debt-reminder mailing TSkolosPastas1 over debts/journals/debt_reminders:
// the mail texts, "&Siųsti" and the lists of the clients without an address
// and of those handed to the mail sender.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QDialog>

namespace debts {

struct PaymentForecastResult;

class TSkolosPastas1 : public QDialog {
    Q_OBJECT
public:
    TSkolosPastas1(const PaymentForecastResult &forecast, QWidget *parent = nullptr);
    ~TSkolosPastas1() override;

    // Shows it modally over the forecast; without the settings file says
    // "Nėra ..." and shows nothing. False when not shown.
    static bool Open(const PaymentForecastResult &forecast, QWidget *parent);

    // "&Siųsti": the letters written and handed to the mail sender; false
    // when nothing was handed over.
    bool SiustiClick();

    QLineEdit *EditSMTP, *EditFrom, *EditSubject;
    QLineEdit *Edit0, *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton *ButtonSiusti;
    QListWidget *ListBeAdreso, *ListIssiusta;

private:
    const PaymentForecastResult &forecast_;
};

}  // namespace debts

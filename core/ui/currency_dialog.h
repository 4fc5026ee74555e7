// The window that asks for a missing currency rate and keeps it.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QDialog>
#include <QString>

#include <functional>

namespace core {

class TValiutDlg : public QDialog {
public:
    explicit TValiutDlg(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *Edit2;  // the rate typed: currency units for one euro
    QLineEdit *Edit1;  // read-only: the resulting rate
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    int AskedCurrency = 0;
    QString AskedDate;

    // Symbol, names and the rate of the date (yyyy.mm.dd); with wantRate
    // false or code 0 only the names. A missing rate is asked for.
    void GetRate(int code, const QString &date, bool wantRate);
    // Symbol and names only; the rates stay.
    void LoadCurrency(int code);

    void FormCreate();
    void Edit2Change();
    void OKBtnClick();
    void CancelBtnClick();
    void StoreEnteredRate();
    void RejectRate();

    // Runs the window modally; tests replace it to type and press buttons.
    std::function<void(TValiutDlg &)> runModal;

private:
    QString dataFolder() const;
    bool accepted_ = false;
};

}  // namespace core

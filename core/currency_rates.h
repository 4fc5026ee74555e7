// Currency symbol, names and rate on a date from valiuta.db and vkursas.db;
// a missing rate is asked for and stored. Results go to one shared state the
// caller reads right after the call. Rates dated after 2014.12.31 are kept as
// currency units for one euro, earlier ones as the old base currency amount
// for the currency's quoted number of units.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace core {

struct CurrencyState {
    double CurrencyRate = 1;  // base amount = currency amount x CurrencyRate / RateUnits
    double StoredRate = 1;    // the rate as kept in vkursas.db
    int RateUnits = 1;
    QString CurrencySymbol;   // "Klaida" for an unknown code
    QString CurrencyName;
    QString CentsName;
    bool RateKnown = false;
};

CurrencyState &currencyState();
void resetCurrencyState();  // tests

// The last date of the old rate rule.
inline const QString kLastOldRateDate = QStringLiteral("2014.12.31");

// Numbers as the user types and sees them: a decimal comma (a point is taken too).
bool parseRateText(const QString &text, double *value);
QString formatRate(double value, int decimals);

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
    bool loadNames(int code);  // false when the code is unknown
    bool accepted_ = false;
};

}  // namespace core

/*
 * Asks for a currency rate when the lookup finds none for the date, and stores what is typed.
 * GetRate looks first and opens the window on a miss; typing in Edit2 puts the reciprocal in
 * Edit1, and "Gerai" saves the typed figure. GetRate returns nothing: its outcome is left in the
 * shared currencyState(), where RateKnown and CurrencyRate tell how it ended.
 */
#include "core/ui/currency_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/currency_rates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"

namespace core {

TValiutDlg::TValiutDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ValiutDlg"));
    setWindowTitle(QStringLiteral("Valiutos kursas"));
    setModal(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Valiutos kiekis už vieną Eurą:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    OKBtn = new QPushButton(QStringLiteral("Gerai"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Nutraukti"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Edit1, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    FormCreate();
}

void TValiutDlg::FormCreate() {
    // The constructor runs this, so making a window resets the shared rate to 1.
    currencyState().RateUnits = 1;
    currencyState().CurrencyRate = 1;
}

QString TValiutDlg::dataFolder() const { return session().dataFolder; }

void TValiutDlg::GetRate(int code, const QString &date, bool wantRate) {
    if (FindCurrencyRate(dataFolder(), code, date, wantRate))
        return;
    CurrencyState &s = currencyState();
    // If this changes the text, textChanged runs Edit2Change, which fills Edit1 and replaces
    // StoredRate with the reciprocal.
    Edit2->setText(formatRate(s.StoredRate, 5));
    Label1->setText(s.CurrencyName + QStringLiteral(" - kursas - ") + date);
    AskedCurrency = code;
    AskedDate = date;
    accepted_ = false;
    if (runModal)
        runModal(*this);
    else
        exec();
    // Esc and the title bar bypass CancelBtnClick, so RateKnown is cleared here for them too.
    if (!accepted_) {
        // Closed without "Gerai": no rate was given.
        s.RateKnown = false;
        s.CurrencyRate = 1;
    }
}

void TValiutDlg::LoadCurrency(int code) {
    CurrencyState &s = currencyState();
    // Cleared first, so that nothing of the previous currency stays where the lookup fills nothing
    // in.
    s.CurrencySymbol.clear();
    s.CurrencyName.clear();
    LoadCurrencyNames(dataFolder(), code);
}

void TValiutDlg::Edit2Change() {
    CurrencyState &s = currencyState();
    double v = 0;
    if (!parseRateText(Edit2->text(), &v)) {
        // A text being typed is checked by "Gerai".
        Edit1->clear();
        return;
    }
    // Typing 4 gives 0.25; a zero is kept as it is, to avoid the division.
    s.StoredRate = v == 0 ? v : 1 / v;
    Edit1->setText(formatRate(s.StoredRate, 12));
}

void TValiutDlg::OKBtnClick() { StoreEnteredRate(); }

void TValiutDlg::CancelBtnClick() {
    currencyState().RateKnown = false;
    reject();
}

void TValiutDlg::RejectRate() {
    ShowErrorByCode(5, Edit1->text());
    Edit1->clear();
    Edit1->setFocus();
}

void TValiutDlg::StoreEnteredRate() {
    CurrencyState &s = currencyState();
    double rateValue = 0;
    // This checks the derived rate, which Edit2Change empties when the typed text does not parse.
    if (!parseRateText(Edit1->text(), &rateValue)) {
        RejectRate();
        return;
    }
    double typed = 1;
    if (!parseRateText(Edit2->text(), &typed))
        typed = 1;
    try {
        StoreCurrencyRate(dataFolder(), AskedCurrency, AskedDate, typed);
    } catch (const std::exception &e) {
        // Nothing stored: the window stays for another try or "Nutraukti".
        HandleApplicationError(e);
        return;
    }
    // The shared state changes after the store has succeeded: a typed 4 leaves CurrencyRate at
    // 0.25 and StoredRate at 4.
    s.CurrencyRate = rateValue;
    s.StoredRate = typed;
    s.RateKnown = true;
    accepted_ = true;
    accept();
}

}  // namespace core

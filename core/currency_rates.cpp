#include "core/currency_rates.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "platform/db/db.h"

namespace core {

namespace {

const QString kValiuta = QStringLiteral("valiuta.db");
const QString kVkursas = QStringLiteral("vkursas.db");

bool newRateRule(const QString &date) { return date.isEmpty() || date > kLastOldRateDate; }

}  // namespace

CurrencyState &currencyState() {
    static CurrencyState s;
    return s;
}

void resetCurrencyState() { currencyState() = CurrencyState(); }

bool parseRateText(const QString &text, double *value) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QString formatRate(double value, int decimals) {
    return QString::number(RoundToDecimals(decimals, value), 'f', decimals).replace(u'.', u',');
}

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
    currencyState().RateUnits = 1;
    currencyState().CurrencyRate = 1;
}

QString TValiutDlg::dataFolder() const { return session().dataFolder; }

bool TValiutDlg::loadNames(int code) {
    CurrencyState &s = currencyState();
    db::Table t(dataFolder(), kValiuta);
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("Kodas"));
    if (!t.findKey({code})) {
        s.CurrencySymbol = QStringLiteral("Klaida");
        return false;
    }
    s.CurrencySymbol = t.field(QStringLiteral("Zenklas")).asString();
    s.CentsName = t.field(QStringLiteral("Centai")).asString();
    s.CurrencyName = t.field(QStringLiteral("Pavadinimas")).asString();
    return true;
}

void TValiutDlg::GetRate(int code, const QString &date, bool wantRate) {
    CurrencyState &s = currencyState();
    s.CurrencyRate = 1;
    s.CurrencySymbol.clear();
    s.CurrencyName.clear();
    s.CentsName.clear();
    s.RateUnits = 1;
    s.StoredRate = 1;

    {
        db::Table t(dataFolder(), kValiuta);
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(QStringLiteral("Kodas"));
        if (t.findKey({code})) {
            s.CurrencySymbol = t.field(QStringLiteral("Zenklas")).asString();
            s.CentsName = t.field(QStringLiteral("Centai")).asString();
            s.CurrencyName = t.field(QStringLiteral("Pavadinimas")).asString();
            if (!newRateRule(date))
                s.RateUnits = static_cast<int>(std::trunc(t.field(QStringLiteral("Kursas")).asFloat()));
        } else {
            s.CurrencySymbol = QStringLiteral("Klaida");
        }
    }
    if (s.RateUnits < 1)
        s.RateUnits = 1;
    if (code == 0 || !wantRate)
        return;

    {
        db::Table k(dataFolder(), kVkursas);
        k.open(db::OpenMode::ReadOnly);
        k.setIndexFields(QStringLiteral("Kodas;Data"));
        if (k.findKey({code, date})) {
            s.StoredRate = k.field(QStringLiteral("Kursas")).asFloat();
            if (k.field(QStringLiteral("Data")).asString() > kLastOldRateDate) {
                s.CurrencyRate = s.StoredRate == 0 ? 0 : 1 / s.StoredRate;
            } else {
                s.CurrencyRate = s.StoredRate;
                s.StoredRate = s.CurrencyRate == 0 ? 0 : 1 / s.CurrencyRate;
            }
            s.RateKnown = true;
            return;
        }
        // Propose the nearest later rate of the currency, else its latest one.
        k.findNearest({code, date});
        if (k.eof())
            k.last();
        if (!k.isEmpty() && k.field(QStringLiteral("Kodas")).asInteger() != code)
            k.prior();
        if (!k.isEmpty() && !k.bof() && k.field(QStringLiteral("Kodas")).asInteger() == code)
            s.StoredRate = k.field(QStringLiteral("Kursas")).asFloat();
    }

    Edit2->setText(formatRate(s.StoredRate, 5));
    Label1->setText(s.CurrencyName + QStringLiteral(" - kursas - ") + date);
    s.CurrencyRate = 1;
    AskedCurrency = code;
    AskedDate = date;
    accepted_ = false;
    if (runModal)
        runModal(*this);
    else
        exec();
    if (!accepted_) {
        // Closed without "Gerai": no rate was given.
        s.RateKnown = false;
        s.CurrencyRate = 1;
    }
}

void TValiutDlg::LoadCurrency(int code) {
    CurrencyState &s = currencyState();
    s.CurrencySymbol.clear();
    s.CurrencyName.clear();
    loadNames(code);
}

void TValiutDlg::Edit2Change() {
    CurrencyState &s = currencyState();
    double v = 0;
    if (!parseRateText(Edit2->text(), &v)) {
        // A text being typed is checked by "Gerai".
        Edit1->clear();
        return;
    }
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
    if (!parseRateText(Edit1->text(), &rateValue)) {
        RejectRate();
        return;
    }
    double typed = 1;
    if (!parseRateText(Edit2->text(), &typed))
        typed = 1;
    try {
        db::Table k(dataFolder(), kVkursas);
        k.open();
        k.append();
        k.field(QStringLiteral("Kodas")).setAsInteger(AskedCurrency);
        k.field(QStringLiteral("Data")).setAsString(AskedDate);
        k.field(QStringLiteral("Kursas")).setAsFloat(RoundToDecimals(5, typed));
        k.post();
    } catch (const std::exception &e) {
        // Nothing stored: the window stays for another try or "Nutraukti".
        HandleApplicationError(e);
        return;
    }
    s.CurrencyRate = rateValue;
    s.StoredRate = typed;
    s.RateKnown = true;
    accepted_ = true;
    accept();
}

}  // namespace core

/*
 * Builds the company settings window and keeps its edits and the CompanyData model in step. The
 * model is loaded first, each edit is filled from one of its strings, and from then on typing
 * writes straight back into that string and marks the window modified. Leaving a bank code looks
 * up the bank's name, and the keypad plus opens the bank pick list. Saving reads the edits once
 * more before the model stores them.
 */
#include "refdata/ui/company_data.h"

#include "core/messages.h"
#include "core/widgets/pick_list.h"
#include "refdata/ui/settings_registration.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace refdata {
namespace {

// Indexed by CompanyData::Text, so the order here has to follow that enum. An ampersand marks the
// letter that jumps to the field.
const char *const kTextLabels[CompanyData::TextCount] = {
    "&Pavadinimas: ", "A&dresas : ", "&Vadovo pareigos :", "&Finansininko pareigos :", "Kasininkas",
    "Įmonės &kodas :", "PVM &mokėtojo kodas ", "Soc.&draudėjo kodas :", "Rejestras", "&Telefonas",
    "Fa&ksas :",
};
constexpr int kBankPickList = 19;

}  // namespace

TImForm::TImForm(const QString &dataFolder, QWidget *parent) : SettingsWindow(parent), model_(dataFolder) {
    setObjectName(QStringLiteral("ImForm"));
    setWindowTitle(QStringLiteral("Informacija apie įmonę "));
    // Has to run before the edits are made: addEdit copies each value into its edit once, and a
    // later load would not show.
    model_.load();

    auto *form = new QFormLayout;
    for (int i = 0; i < CompanyData::TextCount; ++i) {
        const auto t = CompanyData::Text(i);
        texts_[i] = addEdit(QString::fromLatin1(CompanyData::fieldOf(t)), CompanyData::lengthOf(t), &model_.texts[i]);
        form->addRow(QString::fromUtf8(kTextLabels[i]), texts_[i]);
    }

    tabs_ = new QTabWidget(this);
    for (int b = 0; b < CompanyData::kBanks; ++b) {
        auto *page = new QWidget;
        auto *pageForm = new QFormLayout(page);
        // Arrays count from 0 but object names and tab titles from 1, so b = 0 makes BKOD1, BPAV1
        // and ASASK1 on the tab titled 1.
        bankCodes_[b] = addEdit(QStringLiteral("BKOD%1").arg(b + 1), CompanyData::kBankCodeLength, &model_.bankCodes[b]);
        bankNames_[b] = addEdit(QStringLiteral("BPAV%1").arg(b + 1), CompanyData::kBankNameLength, &model_.bankNames[b]);
        accounts_[b] = addEdit(QStringLiteral("ASASK%1").arg(b + 1), CompanyData::kAccountLength, &model_.accounts[b]);
        pageForm->addRow(QStringLiteral("&Banko kodas"), bankCodes_[b]);
        pageForm->addRow(QStringLiteral("P&avadinimas"), bankNames_[b]);
        pageForm->addRow(QStringLiteral("&Sąskaita"), accounts_[b]);
        tabs_->addTab(page, QString::number(b + 1));
    }
    auto *sixth = new QWidget;
    auto *sixthForm = new QFormLayout(sixth);
    // Five characters are just enough for the validator's upper bound, 32767.
    paymentOrders_ = addEdit(QStringLiteral("mpavsk"), 5, &model_.paymentOrders);
    paymentOrders_->setValidator(new QIntValidator(0, 32767, paymentOrders_));
    sixthForm->addRow(QStringLiteral("Mokėjimo pavedimų skaičius"), paymentOrders_);
    tabs_->addTab(sixth, QStringLiteral("6"));

    auto *typeBox = new QGroupBox(QStringLiteral(" Įmonės tipas "), this);
    auto *typeLayout = new QVBoxLayout(typeBox);
    auto *group = new QButtonGroup(this);
    const char *const typeNames[] = {"Akcinė bendrovė", "Personalinė įmonė", "Biudžetinė įmonė"};
    // The button's id is its CompanyData::Type value, so typeNames must keep the order of that
    // enum. The click handler casts the id straight back.
    for (int t = 0; t < 3; ++t) {
        types_[t] = new QRadioButton(QString::fromUtf8(typeNames[t]), typeBox);
        group->addButton(types_[t], t);
        typeLayout->addWidget(types_[t]);
        types_[t]->installEventFilter(this);
    }
    // Checking a button from code emits no idClicked, so showing the stored type does not mark the
    // window modified.
    types_[model_.type()]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        model_.setType(CompanyData::Type(id));
        modified_ = true;
    });

    auto *right = new QVBoxLayout;
    right->addWidget(tabs_);
    right->addWidget(typeBox);
    right->addStretch();
    auto *top = new QHBoxLayout(this);
    top->addLayout(form);
    top->addLayout(right);
}

TImForm::~TImForm() = default;

// The handler keeps the value pointer for as long as the edit lives, so it must point to a string
// that stays in place, as those inside model_ do.
QLineEdit *TImForm::addEdit(const QString &name, int maxLength, QString *value) {
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setText(*value);
    e->installEventFilter(this);
    connect(e, &QLineEdit::textEdited, this, [this, value](const QString &text) {
        *value = text;
        modified_ = true;
    });
    return e;
}

// Copies the name only when the lookup succeeds and the name differs, so leaving an unchanged code
// does not mark the window modified. setText emits no textEdited, which is why modified_ is set by
// hand here.
void TImForm::BankCodeExit(int tab) {
    if (!model_.lookUpBank(tab)) return;
    if (bankNames_[tab]->text() != model_.bankNames[tab]) {
        bankNames_[tab]->setText(model_.bankNames[tab]);
        modified_ = true;
    }
}

bool TImForm::save() {
    // The model follows every edit; a text set without typing is taken too.
    for (int i = 0; i < CompanyData::TextCount; ++i) model_.texts[i] = texts_[i]->text();
    for (int b = 0; b < CompanyData::kBanks; ++b) {
        model_.bankCodes[b] = bankCodes_[b]->text();
        model_.bankNames[b] = bankNames_[b]->text();
        model_.accounts[b] = accounts_[b]->text();
    }
    model_.paymentOrders = paymentOrders_->text();
    // A refused save leaves modified_ as it was, so the changes still count as unsaved.
    if (!model_.save()) return false;
    modified_ = false;
    return true;
}

void TImForm::NutrauktiClick() {
    // Set before close(), so that a bank code losing the focus while the window closes starts no
    // lookup.
    closing_ = true;
    close();
}

bool TImForm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        for (int b = 0; b < CompanyData::kBanks; ++b)
            if (watched == bankCodes_[b] && !closing_) BankCodeExit(b);
    } else if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        for (int b = 0; b < CompanyData::kBanks; ++b) {
            // Only the plus of the keypad opens the list; the one on the main keys is typed as
            // text. Returning true keeps the character out of the edit, and the test comes before
            // moveFocusOnKey so that the pick list has first claim on the key.
            if (watched == bankCodes_[b] && k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
                core::ShowPickList(kBankPickList, bankCodes_[b]);
                return true;
            }
        }
        if (moveFocusOnKey(this, k)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace refdata

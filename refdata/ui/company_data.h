// TImForm ("Informacija apie įmonę "): a thin window over refdata::CompanyData.
#pragma once

#include "refdata/company_data.h"
#include "refdata/ui/settings_window.h"
#include "core/ui/widgets_forward.h"

#include <array>

namespace refdata {

// Window for the company's own details, with one edit for each model string. The edit accessors
// return widgets owned by the window, and their tab arguments count from 0.
class TImForm : public SettingsWindow {
    Q_OBJECT
public:
    explicit TImForm(const QString &dataFolder, QWidget *parent = nullptr);
    ~TImForm() override;

    CompanyData &model() { return model_; }
    QLineEdit *textEdit(CompanyData::Text t) const { return texts_[t]; }
    QLineEdit *bankCodeEdit(int tab) const { return bankCodes_[tab]; }
    QLineEdit *bankNameEdit(int tab) const { return bankNames_[tab]; }
    QLineEdit *accountEdit(int tab) const { return accounts_[tab]; }
    QLineEdit *paymentOrdersEdit() const { return paymentOrders_; }
    QRadioButton *typeButton(CompanyData::Type t) const { return types_[t]; }
    QTabWidget *banks() const { return tabs_; }

    void NutrauktiClick();
    // Run when the edit of a bank code loses the focus; tab must be below CompanyData::kBanks, as
    // it is used as an index unchecked.
    void BankCodeExit(int tab);

    void recordCancel() override { NutrauktiClick(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool save() override;
    // Makes an edit showing *value and tied to it: typed text is stored there at once.
    QLineEdit *addEdit(const QString &name, int maxLength, QString *value);

    // Held by value because the edits' handlers keep pointers to its strings.
    CompanyData model_;
    std::array<QLineEdit *, CompanyData::TextCount> texts_{};
    std::array<QLineEdit *, CompanyData::kBanks> bankCodes_{};
    std::array<QLineEdit *, CompanyData::kBanks> bankNames_{};
    std::array<QLineEdit *, CompanyData::kBanks> accounts_{};
    QLineEdit *paymentOrders_ = nullptr;
    std::array<QRadioButton *, 3> types_{};
    QTabWidget *tabs_ = nullptr;
};

}  // namespace refdata

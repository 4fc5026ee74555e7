// Tpirkforma ("Pirkimų sąskaitos") and Tpardforma ("Pardavimų sąskaitos"):
// thin windows over refdata::DefaultAccounts.
#pragma once

#include "refdata/default_accounts.h"
#include "refdata/ui/settings_window.h"

#include <vector>

class QLineEdit;

namespace refdata {

// One class serves both windows; the side is fixed at construction and decides which edits exist.
class TDefaultAccounts : public SettingsWindow {
    Q_OBJECT
public:
    TDefaultAccounts(DefaultAccounts::Side side, const QString &dataFolder, QWidget *parent = nullptr);
    ~TDefaultAccounts() override;

    DefaultAccounts &model() { return model_; }
    // The index counts from 0 and must be below the model's accountCount().
    QLineEdit *accountEdit(int index) const { return accountEdits_[size_t(index)]; }
    // Null in the sales window.
    QLineEdit *vatEdit() const { return vatEdit_; }
    // Null when the number does not belong to this window's side.
    QLineEdit *numberEdit(DefaultAccounts::Number n) const { return numberEdits_[n]; }

    // "Nutraukti": closes (asking about unsaved changes).
    void NutrauktiClick();
    void AccountExit(int index);

    void recordCancel() override { NutrauktiClick(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool save() override;
    QLineEdit *addEdit(const QString &name);

    DefaultAccounts model_;
    // Filled once by the constructor, in the order of the model's accounts.
    std::vector<QLineEdit *> accountEdits_;
    QLineEdit *vatEdit_ = nullptr;
    QLineEdit *numberEdits_[DefaultAccounts::NumberCount] = {};
};

}  // namespace refdata

// Tpirkforma ("Pirkimų sąskaitos") and Tpardforma ("Pardavimų sąskaitos"):
// thin windows over refdata::DefaultAccounts.
#pragma once

#include "core/ui/record_toolbar.h"
#include "refdata/default_accounts.h"

#include <QWidget>

#include <vector>

class QLineEdit;

namespace refdata {

class TDefaultAccounts : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TDefaultAccounts(DefaultAccounts::Side side, const QString &dataFolder, QWidget *parent = nullptr);
    ~TDefaultAccounts() override;

    DefaultAccounts &model() { return model_; }
    QLineEdit *accountEdit(int index) const { return accountEdits_[size_t(index)]; }
    QLineEdit *vatEdit() const { return vatEdit_; }
    QLineEdit *numberEdit(DefaultAccounts::Number n) const { return numberEdits_[n]; }
    bool modified() const { return modified_; }

    // "Gerai": saves and closes; a refused save keeps the window and its edits.
    void GeraiClick();
    // "Nutraukti": closes (asking about unsaved changes).
    void NutrauktiClick();
    void AccountExit(int index);

    void recordOk() override { GeraiClick(); }
    void recordCancel() override { NutrauktiClick(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool save();
    QLineEdit *addEdit(const QString &name);

    DefaultAccounts model_;
    std::vector<QLineEdit *> accountEdits_;
    QLineEdit *vatEdit_ = nullptr;
    QLineEdit *numberEdits_[DefaultAccounts::NumberCount] = {};
    bool modified_ = false;
    bool closing_ = false;  // closed after a save or a "Ne": no question
};

}  // namespace refdata

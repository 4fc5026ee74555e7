// The dialogs the fixed-asset report menu shows before a report window:
// TITDialogas (period, code list, form) for the grouped listings, TdlgPeriodas
// (year and period, one reason or kind, content) with its pick list
// TfrmITAtskQr for the status reports. "&Taip" leaves the values in
// reportParameters() and confirms the menu's dialog; the report window copies
// them once, at creation.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QDialog>
#include <QVariant>

namespace fixedassets {

class TITDialogas : public QDialog {
    Q_OBJECT
public:
    explicit TITDialogas(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;  // the code list
    QLineEdit *Edit2 = nullptr;  // the period
    QLabel *lblParam = nullptr;
    QRadioButton *rbDetali = nullptr, *rbTrumpa = nullptr;
    QCheckBox *cbAteinancio = nullptr;
    QCheckBox *CheckBox1 = nullptr;  // "Įsiminti parametrus"
    QPushButton *btnTaip = nullptr, *btnNe = nullptr;

    void TaipClick();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString windowName() const;
    core::TUzklParametrai *params_ = nullptr;
};

class TdlgPeriodas : public QDialog {
    Q_OBJECT
public:
    explicit TdlgPeriodas(QWidget *parent = nullptr);

    QSpinBox *seMetai = nullptr;
    QComboBox *cbMenuo = nullptr;
    QWidget *pnlKodas = nullptr;
    QLabel *lblParam = nullptr, *lblPlus = nullptr;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *cbPagalRusi = nullptr;  // "Pagal turto rūšį"
    QGroupBox *gbForma = nullptr, *gbTipas = nullptr;
    QRadioButton *rbDetali = nullptr, *rbTrumpa = nullptr;
    QButtonGroup *tipas = nullptr;     // "Ataskaitos tipas"
    QCheckBox *CheckBox1 = nullptr;    // "Įsiminti parametrus"
    QPushButton *btnTaip = nullptr, *btnNe = nullptr;

    void TaipClick();
    // The pick list of the codes the cards use (keypad '+', the " + " label).
    void PickCode();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString windowName() const;
    void kindToggled(bool byKind);
    core::TUzklParametrai *params_ = nullptr;
    QVariant code_;
    QString codeName_;
};

// "Pasirinkite parametrą": the codes a report's cards use; the row under the
// cursor when it closes, in any way, is the choice (none: empty).
class TfrmITAtskQr : public QDialog {
    Q_OBJECT
public:
    TfrmITAtskQr(const QString &folder, const QString &windowName, bool byKind, QWidget *parent = nullptr);

    QTableWidget *dbgS = nullptr;
    QVariant code() const { return code_; }
    QString name() const { return name_; }
    void done(int r) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QVariant code_;
    QString name_;
};

void registerReportDialogs(core::FormRegistry &registry);

}  // namespace fixedassets

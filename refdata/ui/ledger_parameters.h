// TKodat ("Operacijų kontrolė"): a thin window over refdata::LedgerParameters.
#pragma once

#include "core/ui/record_toolbar.h"
#include "refdata/ledger_parameters.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

#include <array>

namespace refdata {

class TKodat : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TKodat(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TKodat() override;

    LedgerParameters &model() { return model_; }
    QLineEdit *edit(int i) const { return edits_[i]; }
    QCheckBox *CheckBox1 = nullptr;  // OperPadalinys
    QCheckBox *CheckBox2 = nullptr;  // PardavimoPP
    QCheckBox *CheckBox3 = nullptr;  // DKPProjektus

    bool changed() const { return changed_; }

    // "Gerai": saves and closes; a refused save keeps the window and its edits.
    void GeraiClick();
    // Leaving an edit: a date edit's text made a full date.
    void EditExit(int edit);

    void recordOk() override { GeraiClick(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("Kodat"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool save();

    LedgerParameters model_;
    std::array<QLineEdit *, LedgerParameters::EditCount> edits_{};
    bool changed_ = false;
    bool saved_ = false;
};

}  // namespace refdata

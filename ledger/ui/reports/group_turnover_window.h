// The account turnover by groups: the query window "Saskaitų apyvarta" and
// the report window it creates, which builds the report behind the progress
// window, shows it in a grid, prints it and writes it to a workbook.
#pragma once

#include "core/ui/record_toolbar.h"
#include "ledger/reports/group_turnover.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableView;

namespace core {
class FormRegistry;
class TUzklParametrai;
}  // namespace core

namespace ledger {

class TfSaskApyvGrupUzkl : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfSaskApyvGrupUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfSaskApyvGrupUzkl() override;

    QLineEdit *EditLaikotarpis, *EditSask, *EditPadalinys, *EditProjektas, *EditObjektas;
    QComboBox *ComboBoxGrupavimas;
    QCheckBox *CheckBox4, *CheckBox1, *CheckBoxIsiminti;
    QPushButton *ButtonIsvalyti;

    // The parameters of the controls, the period normalised first.
    GroupTurnoverParams parameters();
    // "Gerai": the report window for the parameters.
    void recordOk() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    // Where the report window goes; the area by default (tests replace it).
    std::function<void(QWidget *)> reportShown;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QMdiArea *area_;
    core::TUzklParametrai *params_;
};

class TfSaskApyvGrup : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    // Builds the report at once, behind the progress window.
    explicit TfSaskApyvGrup(const GroupTurnoverParams &params, QWidget *parent = nullptr);

    const GroupTurnoverResult &result() const { return model_->result(); }
    GroupTurnoverModel *model() const { return model_; }
    QTableView *grid() const { return grid_; }
    QPushButton *sbXLS;
    QLabel *LabelLaikotarpis, *LabelPadalinys, *LabelSask, *LabelProjektas, *LabelObjektas;

    void recordPrint() override;
    // "Ataskaitą į EXCEL"; the file written (empty when none).
    QString sbXLSClick();
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    GroupTurnoverModel *model_;
    QTableView *grid_;
};

void registerGroupTurnoverWindows(core::FormRegistry &registry);

}  // namespace ledger

// The PSDF report's definition window TfPSDFapyskaitosAp over
// budget::PsdfDefinitionEditor: the expense items' grid, the payment methods'
// grid ('+' in a code opens the payment-method pick list) and the "Kita" page
// with the item's place in a debt account. "Gerai" saves; closing asks about
// changes.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace budget {

class PsdfDefinitionEditor;

class TfPSDFapyskaitosAp : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    // Reads the stored definition; throws the engine's error when it cannot.
    TfPSDFapyskaitosAp(const QString &dataFolder, const QString &workFolder, QWidget *parent = nullptr);
    ~TfPSDFapyskaitosAp() override;

    PsdfDefinitionEditor &model() { return *model_; }

    QTabWidget *PageControl1;
    core::GridEditView *DBGridIslaidos;
    core::GridEditView *DBGrid1;
    QToolButton *DelBtn;
    QToolButton *SpeedButton1;
    QSpinBox *Edit9;
    QSpinBox *Edit10;

    void recordOk() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    bool leaveFocusedControl() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void DelBtnClick();
    void SpeedButton1Click();

    std::unique_ptr<PsdfDefinitionEditor> model_;
    bool closing_ = false;
};

void registerPsdfDefinitionWindow(core::FormRegistry &registry);

}  // namespace budget

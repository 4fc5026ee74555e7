// TGamparF "Parametrai": the production parameters over their model.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "production/production_parameters.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace production {

class TGamparF : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    explicit TGamparF(const QString &dataFolder, QWidget *parent = nullptr);

    QLineEdit *edit(const char *name) const;  // Edit1, DBEdit2 ... DBEdit6
    QCheckBox *writeOffBox() const { return check_; }
    ProductionParameters &model() { return model_; }

    // "Gerai" and "Nutraukti".
    bool SaveParameters();
    void CancelParameters();

    void recordOk() override { SaveParameters(); }
    void recordCancel() override { CancelParameters(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("GamparF"); }
    // A picker's choice handed back: the edit that asked gets it.
    void reopen(const core::OpenRequest &request) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *addEdit(const char *name);
    void showValues();
    void takeEdits();
    // The exit check of an account or client edit: false when unknown.
    bool checkEdit(QLineEdit *e);
    // '+' or '*' in an account or client edit: TGamSas1, this window
    // disabled until it hands back.
    void openPicker(QLineEdit *e);

    ProductionParameters model_;
    QList<QLineEdit *> edits_;
    QCheckBox *check_ = nullptr;
    bool showing_ = false;
    QLineEdit *asking_ = nullptr;  // the edit a pending pick is for
};

void registerParametersWindow(core::FormRegistry &registry);

}  // namespace production

// TGamparF "Parametrai": the production parameters over their model.
#pragma once

#include "core/ui/record_toolbar.h"
#include "production/production_parameters.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace core {
class FormRegistry;
}

namespace production {

class TGamparF : public QWidget, public core::RecordWindow {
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

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *addEdit(const char *name);
    void showValues();
    void takeEdits();
    // The exit check of an account or client edit: false when unknown.
    bool checkEdit(QLineEdit *e);

    ProductionParameters model_;
    QList<QLineEdit *> edits_;
    QCheckBox *check_ = nullptr;
    bool showing_ = false;
};

void registerParametersWindow(core::FormRegistry &registry);

}  // namespace production

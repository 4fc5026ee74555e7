// The selection of the recipe-list printout (TGamRSpF): the range of
// product codes whose recipes the printout shows.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/forward.h"

#include <QWidget>

class QLineEdit;

namespace production {

class TGamRSpF : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TGamRSpF(const QString &dataFolder, QWidget *parent = nullptr);
    QLineEdit *edit(int n) const { return n == 1 ? from_ : to_; }  // "Nuo", "Iki"
    // The preview of the recipes from "Nuo" (0 when empty) to "Iki" (every
    // code when empty).
    void Print();

    void recordOk() override { Print(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("GamRSpF"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString folder_;
    QLineEdit *from_ = nullptr;
    QLineEdit *to_ = nullptr;
};

void registerRecipePrintWindow(core::FormRegistry &registry);

}  // namespace production

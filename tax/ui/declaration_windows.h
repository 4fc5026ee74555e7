// The VAT declaration's windows: the definition list TfPVMdeklaAp and its
// line card TfPVMdeklaEil (the shared dictionary windows over pvmdekla.db),
// the period window TfPVMdeklaUzkl and the declaration TfPVMdekla, a grid
// over the computation's result whose amounts may be corrected by hand.
#pragma once

#include "core/ui/record_toolbar.h"
#include "tax/vat/declaration.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace tax {

void registerDeclarationWindows(core::FormRegistry &registry);

class TfPVMdeklaUzkl : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfPVMdeklaUzkl(QWidget *parent = nullptr);
    QLineEdit *periodEdit() const { return edit_; }
    // The period normalised, and a new declaration window opened for it.
    void recordOk() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfPVMdeklaUzkl"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *edit_;
};

class TfPVMdekla : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfPVMdekla(const DeclarationPeriod &period, QWidget *parent = nullptr);
    // Computes and shows; message 7 for a VAT code missing from pvm.db.
    void compute(core::WorkProgress *progress = nullptr);
    const DeclarationResult &result() const { return result_; }
    QTableWidget *grid() const { return grid_; }
    QLabel *periodLabel() const { return label_; }
    // "Spausdinti": the printed forms of document type 1 over this declaration.
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfPVMdekla"); }

private:
    void show(const DeclarationResult &r);
    void cellEdited(int row, int column);

    DeclarationPeriod period_;
    DeclarationResult result_;
    QLabel *label_;
    QTableWidget *grid_;
    bool filling_ = false;
};

}  // namespace tax

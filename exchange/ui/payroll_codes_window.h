// "Importo perkodavimo lentelės" (TfImpKodai): the seven recoding tables of
// the payroll folder, one editable grid a tab (a row written when the grid
// leaves it), and on "Kita" the receipt payment code and whether payments in
// a currency form receipts.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QList>

namespace exchange {

class TfImpKodai : public ImportWindow {
    Q_OBJECT
public:
    TfImpKodai(const QString &dataFolder, const QString &pdbPath, const QString &payrollFolder, QWidget *parent = nullptr);
    ~TfImpKodai() override;

    QTabWidget *pages() const { return PageControl1; }
    core::GridEditView *grid(int table) const { return grids_.value(table); }
    QToolButton *deleteButton(int table) const { return deletes_.value(table); }
    QLineEdit *receiptCodeEdit() const { return Edit1; }
    QCheckBox *receiptsBox() const { return CheckBox1; }

    // The delete button of a table's tab: asks 7 and deletes the current row.
    void DelBtnClick(int table);

    QString recordFormName() const override { return QStringLiteral("TfImpKodai"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QString folder_;
    QTabWidget *PageControl1 = nullptr;
    QList<core::GridEditModel *> models_;
    QList<core::GridEditView *> grids_;
    QList<QToolButton *> deletes_;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};

void registerPayrollCodesWindow(core::FormRegistry &registry);

}  // namespace exchange

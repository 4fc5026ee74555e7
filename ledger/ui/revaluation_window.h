// The revaluation window "TfKLientSkolVal": number, date and "Pa&tvirtinti"
// over the rows of RevaluationModel, the totals, the row deletion and Excel
// buttons, and the record commands "Gerai" (confirm), "Naujas", "Pašalinti"
// (only while the grid was empty on activation), "Spausdinti", "Nutraukti".
// Opened by the revaluation document list with the side, number and caption.
#pragma once

#include "core/open_request.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

#include <memory>

namespace ledger {

class RevaluationModel;

class TfKLientSkolVal : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
    Q_OBJECT
public:
    TfKLientSkolVal(const core::OpenRequest &request, const QString &dataFolder, const QString &workFolder,
                    QWidget *parent = nullptr);
    ~TfKLientSkolVal() override;

    RevaluationModel *model() const { return model_.get(); }
    QLineEdit *numberEdit() const { return editNumeris_; }
    QLineEdit *dateEdit() const { return editData_; }
    QCheckBox *confirmBox() const { return cbPatvirtinti_; }
    QTableWidget *grid() const { return grid_; }
    QLabel *totalsLabel() const { return labelTotals_; }
    QPushButton *deleteRowButton() const { return btnDeleteRow_; }

    // Starts a new document or shows the one asked for.
    void reopen(const core::OpenRequest &request) override;

    void recordOk() override;
    void recordNew() override;
    void recordDelete() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfKLientSkolVal"); }

    // Leaving the date of a new document: a changed date computes the rows.
    void EditDataExit();
    void ButtonPasalintiClick();
    void ButtonExcelClick();
    QSize sizeHint() const override { return QSize(980, 480); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void compute();
    void showDocument();
    void updateToolbar();

    std::unique_ptr<RevaluationModel> model_;
    QString caption_;
    bool dateChanged_ = false;
    QLineEdit *editNumeris_;
    QLineEdit *editData_;
    QCheckBox *cbPatvirtinti_;
    QTableWidget *grid_;
    QLabel *labelTotals_;
    QPushButton *btnDeleteRow_;
    QPushButton *btnExcel_;
};

void registerRevaluationWindow(core::FormRegistry &registry);

}  // namespace ledger

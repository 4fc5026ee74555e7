// The consignment waybill windows: the list TfVaztarSar ("Krovinio
// važtaraščiai", menu 93) and the card TfVaztarastis over WaybillModel, one
// window re-targeted to each source it is opened for (after question 2 when
// it holds changes).
#pragma once

#include "core/ui/document_form.h"
#include "core/ui/form_registry.h"
#include "core/ui/widgets_forward.h"

#include <memory>

namespace sales {

class WaybillModel;

class TfVaztarastis : public core::DocumentForm, public core::ReopenableWindow {
public:
    explicit TfVaztarastis(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TfVaztarastis() override;

    WaybillModel &model() const { return *model_; }
    core::RowsGridView *linesGrid() const { return DBGridPrekes; }
    void showModel();
    void reopen(const core::OpenRequest &request) override;
    // "Faktūrą į EXCEL": the file written.
    QString sbXLSClick();

    void recordOk() override;
    void recordDelete() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

    QLineEdit *EditNr = nullptr, *EditVaztarNr = nullptr, *EditData = nullptr, *EditDokNr = nullptr;
    QLineEdit *EditAuto = nullptr, *EditVairuotojas = nullptr, *EditVezejoKodas = nullptr, *EditKlientas = nullptr;
    QLineEdit *EditTekstas = nullptr, *EditPakrauta = nullptr, *EditIskrauta = nullptr;
    QLabel *LabelPagal = nullptr, *LabelVairuotojas = nullptr, *LabelVezejas = nullptr, *LabelKlientas = nullptr;
    QLabel *LabelSumos = nullptr;
    QComboBox *ComboVezejas = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *SaveBtn = nullptr, *sbXLS = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void apply(const core::OpenRequest &request);
    bool offerSave();
    void moveTo(int move);

    std::unique_ptr<WaybillModel> model_;
    QString caption_;
    core::RowsGridModel *linesModel_ = nullptr;
    core::RowsGridView *DBGridPrekes = nullptr;
    bool discard_ = false;
};

// The card ("F") and the list.
void registerWaybillWindows(core::FormRegistry &registry);

}  // namespace sales

// The sales price change windows: the list TfKainKeitimSar ("Pardavimo kainų
// keitimai", menu 94) and the card TfKainKeitimas over PriceChangeModel (the
// number, date and confirm box, page "Prekės" with the lines, page
// "Sąskaitos" with the postings, the total and the line delete button), and
// its plain-text printout.
#pragma once

#include "core/page_description.h"
#include "core/ui/document_form.h"
#include "core/ui/form_registry.h"
#include "core/ui/widgets_forward.h"

#include <memory>

namespace sales {

class PriceChangeModel;

class TfKainKeitimas : public core::DocumentForm {
public:
    explicit TfKainKeitimas(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TfKainKeitimas() override;

    PriceChangeModel &model() const { return *model_; }
    core::RowsGridView *linesGrid() const { return Grid1; }
    core::RowsGridView *accountsGrid() const { return Grid2; }
    QTabWidget *pages() const { return pages_; }

    void showModel();

    void recordOk() override;
    void recordNew() override;
    void recordDelete() override;
    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

    QLineEdit *DBEditNr = nullptr, *DBEditData = nullptr, *EditSuma = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *PrekesDelBtn = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool dateLeft();
    void PrekesDelBtnClick();
    bool canClose();

    std::unique_ptr<PriceChangeModel> model_;
    QString caption_;
    core::RowsGridModel *linesModel_ = nullptr, *accountsModel_ = nullptr;
    core::RowsGridView *Grid1 = nullptr, *Grid2 = nullptr;
    QTabWidget *pages_ = nullptr;
    bool discard_ = false;
};

// The printout of an operation (a PDF at pdfPath when given).
core::PageDescription PrintPriceChange(const PriceChangeModel &model, const QString &pdfPath = QString());

// The card ("F") and the list.
void registerPriceChangeWindows(core::FormRegistry &registry);

}  // namespace sales

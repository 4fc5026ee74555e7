// The production costs report's query window (TfGamybosIslUzkl) and the
// report window (TfGamybosIslAtask): its labels, the grid of its own rows,
// the text printout and the Excel sheet.
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <memory>

class QStandardItemModel;

namespace production {

struct ProductionCostsQuery;
struct ProductionCostsResult;
struct ProductionCostsLabels;

class TfGamybosIslUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfGamybosIslUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfGamybosIslUzkl() override;
    void recordOk() override;

    QLineEdit *EditLaikotarpis = nullptr, *EditPadal = nullptr, *EditPadalinys = nullptr, *EditPreke = nullptr,
              *EditGrupe = nullptr, *EditAsmuo = nullptr;
    QButtonGroup *RadioGroupForma = nullptr;
    QComboBox *ComboBoxGrupavimas = nullptr;
    QCheckBox *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton1 = nullptr;
};

class TfGamybosIslAtask : public core::ReportResultWindow {
    Q_OBJECT
public:
    TfGamybosIslAtask(const ProductionCostsQuery &query, const QString &periodText, QWidget *parent = nullptr);
    ~TfGamybosIslAtask() override;

    void recordPrint() override;
    // The printout; a PDF path given is written and not opened.
    core::PageDescription Spausdinti(const QString &pdfPath = QString());
    // The workbook "GAMYBISL"; empty when none was written.
    QString sbXLSClick();
    const ProductionCostsResult &result() const { return *result_; }
    QTableView *grid() const { return Grid; }

    QLabel *Label1 = nullptr, *Label2 = nullptr, *LabelPadalinys = nullptr, *LabelPreke = nullptr,
           *LabelGrupe = nullptr, *LabelAsmuo = nullptr;
    QPushButton *sbXLS = nullptr;

private:
    QTableView *Grid = nullptr;
    QStandardItemModel *model_ = nullptr;
    std::unique_ptr<ProductionCostsLabels> labels_;
    std::unique_ptr<ProductionCostsResult> result_;
};

void registerCostsWindows(core::FormRegistry &registry);

}  // namespace production

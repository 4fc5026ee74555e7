// The print choice of the production document (TGamDoSp): which printout
// of the document the editor holds to preview.
#pragma once

#include "core/ui/record_toolbar.h"
#include "production/document_printouts.h"
#include "core/ui/widgets_forward.h"

#include <QPointer>
#include <QWidget>

namespace production {

// What the editor holds when the choice opens.
struct ProductionPrintData {
    ProductionPrintValues values;
    std::vector<ProductionLine> lines;
    std::vector<PlanTake> takes;
    std::vector<PlanAccountLine> accounts;
    std::vector<PlanRecipeLine> documentRecipe;  // Gamvre25
    std::vector<PlanRecipeLine> baseRecipe;      // Gamvre80
};

class TGamDoSp : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TGamDoSp(const QString &dataFolder, ProductionPrintData data, QWidget *editor, QWidget *parent = nullptr);
    // The chosen printout as it will be previewed.
    printforms::BandedReport chosenReport() const;
    void Print();
    // The "Produkcija" sheet of the product lines, written and opened; the file.
    QString ExportToExcel();

    void recordOk() override { Print(); }
    void recordPrint() override { Print(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("GamDoSp"); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void choiceChanged();

    QString folder_;
    ProductionPrintData data_;
    QPointer<QWidget> editor_;
    QRadioButton *choice_[4] = {};
    QRadioButton *byProduct_ = nullptr;
    QRadioButton *baseRecipe_ = nullptr;
    QGroupBox *sortGroup_ = nullptr;    // RadioGroup2
    QGroupBox *recipeGroup_ = nullptr;  // RadioGroup3
    QToolButton *excel_ = nullptr;      // SpeedButton1
};

// ShowProductionPrintChoice: the choice in the editor's work area.
TGamDoSp *ShowProductionPrintChoice(const QString &dataFolder, ProductionPrintData data, QWidget *editor);

}  // namespace production

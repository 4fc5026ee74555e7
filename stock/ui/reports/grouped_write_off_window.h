// The grouped write-off report window "TfrmAtsNurasVart" (a new one on every
// press): nine filter edits, the report form, the act's form and options, the
// sort and grouping panel with its four list files, and the run that hands
// the work table to the detailed, short or act printout, the act going on to
// the printed forms of type 82 or to workbook "AA".
#pragma once

#include "stock/ui/reports/report_window_parts.h"
#include "stock/reports/grouped_write_off.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "printforms/forward.h"

#include <functional>
#include <memory>

namespace stock {

class RadioChoice;
class WriteOffActTable;

class TfrmAtsNurasVart : public StockQueryWindow {
    Q_OBJECT
public:
    explicit TfrmAtsNurasVart(QMdiArea *area, QWidget *parent = nullptr);
    ~TfrmAtsNurasVart() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
    QRadioButton *rbt, *rbd, *rbA;                          // " Ataskaitos forma "
    QRadioButton *RadioButton1, *RadioButton3, *RadioButton2;  // "Akto forma ": document, preview, Excel
    QGroupBox *GroupBoxAktas;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBoxIsiminti;
    QPushButton *SpeedButton2;  // "Išvalyti"
    core::SortGroupPanelBox *panel;

    void recordOk() override { ProduceReport(); }
    void recordPrint() override { ProduceReport(); }
    void recordCancel() override;

    // Gerai and Spausdinti. False when nothing was produced.
    bool ProduceReport();
    GroupedWriteOffParams parameters();
    void PrintActDocument();
    QString ExportActToExcel();
    const WriteOffActTable &actTable() const { return *act_; }

    // Shows a printout and returns once it is closed (the preview titled
    // "Ataskaita" by default; tests take it).
    std::function<void(const printforms::BandedReport &)> preview;
    // The act's outputs after preparation (type 82's form list and the
    // workbook by default; tests take them).
    std::function<void()> actDocument, actWorkbook;

    // The list files in the data folder.
    static QStringList listFiles();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void formChanged();
    std::unique_ptr<WriteOffActTable> act_;
};

void registerGroupedWriteOffWindow(core::FormRegistry &registry);

}  // namespace stock

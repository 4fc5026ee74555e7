// The produced goods list's query window (TGamAt1): the period, the
// filters and their sides, the form and the sort; "Gerai" builds the list
// and previews its printout.
#pragma once

#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "printforms/forward.h"

#include <functional>

namespace production {

struct WrittenOffQuery;
struct WrittenOffResult;

class TGamAt1 : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TGamAt1(QMdiArea *area, QWidget *parent = nullptr) : TGamAt1(area, false, parent) {}
    ~TGamAt1() override;

    void recordOk() override;
    // False when nothing was shown (cancelled).
    bool MakeReport();

    // Shows the printout (its preview by default; tests take it).
    std::function<void(printforms::BandedReport &)> printout;

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    QRadioButton *Dep0 = nullptr, *Dep1 = nullptr, *Per0 = nullptr, *Per1 = nullptr;
    QRadioButton *TrumpBtn = nullptr, *DetalBtn = nullptr, *PrekBtn = nullptr, *FaktBtn = nullptr, *DataBtn = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBoxIsiminti = nullptr;

protected:
    // receipts: the list of the documents without write-off (single codes,
    // no weight option, nothing remembered).
    TGamAt1(QMdiArea *area, bool receipts, QWidget *parent);
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void updateVisibility();
    bool receipts_ = false;
};

// The produced goods list of the documents without write-off.
class TGamAt4F : public TGamAt1 {
    Q_OBJECT
public:
    explicit TGamAt4F(QMdiArea *area, QWidget *parent = nullptr) : TGamAt1(area, true, parent) {}
};

// The written-off materials list's query window (TGamAt2): the period, five
// filters, the form and the sort; "Gerai" previews the printout, "Ataskaitą
// į EXCEL" writes the sheet "GamNuras".
class TGamAt2 : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TGamAt2(QMdiArea *area, QWidget *parent = nullptr);
    ~TGamAt2() override;

    void recordOk() override;
    // False when nothing was shown (cancelled).
    bool MakeReport();
    // The workbook written; empty when none was.
    QString sbXLSClick();

    std::function<void(printforms::BandedReport &)> printout;

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr;
    QRadioButton *TrumpBtn = nullptr, *DetalBtn = nullptr;
    QRadioButton *SortMaterial = nullptr, *SortNumber = nullptr, *SortDate = nullptr, *SortProduct = nullptr;
    QCheckBox *CheckBoxIsiminti = nullptr;
    QPushButton *sbXLS = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The list of the controls' query, behind the progress window.
    WrittenOffResult build(WrittenOffQuery &q, bool detailed);
};

// The material consumption by applied recipes (TGamAt5F): the period, one
// material, one producing department, the form and the sort; "Gerai"
// previews TGamsp61F.
class TGamAt5F : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TGamAt5F(QMdiArea *area, QWidget *parent = nullptr);
    ~TGamAt5F() override;

    void recordOk() override;
    // False when nothing was shown (a bad period).
    bool Gerai();

    std::function<void(printforms::BandedReport &)> printout;

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QRadioButton *TrumpBtn = nullptr, *DetalBtn = nullptr;
    QRadioButton *PrekBtn = nullptr, *faktBtn = nullptr, *DataBtn = nullptr, *Pagbtn = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

void registerProducedGoodsWindows(core::FormRegistry &registry);

}  // namespace production

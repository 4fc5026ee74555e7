// The windows of the invoice journals: the query windows, each with its own
// mode (1 sales, 2 purchases) given by the menu's open request, that fill the
// journal's parameters on "Gerai" and open a new report window through a
// typed open request; the report windows, each holding the journal it built
// (its grid, printout, workbook and printed form of type 54).
#pragma once

#include "core/open_request.h"
#include "reports/trade/group_journal.h"
#include "reports/trade/invoice_journal.h"
#include "reports/trade/prepayment_journal.h"
#include "reports/ui/trade_report_frame.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace trade {

// What a query window hands its report window.
struct InvoiceJournalRequest : core::OpenPayload {
    InvoiceJournalParams params;
};
struct PrepaymentJournalRequest : core::OpenPayload {
    PrepaymentJournalParams params;
};
struct GroupJournalRequest : core::OpenPayload {
    GroupJournalParams params;
};

inline constexpr char kInvoiceJournalQueryClass[] = "TfFaktZurnalUzkl";
inline constexpr char kInvoiceJournalReportClass[] = "TfFaktZurnalAtask";
inline constexpr char kPrepaymentJournalQueryClass[] = "TfSaskIsZurnalUzkl";
inline constexpr char kPrepaymentJournalReportClass[] = "TfSaskIsZurnal";
inline constexpr char kGroupJournalQueryClass[] = "TfFakturZurnalGrup";
inline constexpr char kGroupJournalReportClass[] = "TfFakturZurnalGrupAtask";

// A radio group: a box of named buttons ("<name>_<index>"), one checked.
class JournalRadioGroup;

// ---------------------------------------------------------------- query windows

class TfFaktZurnalUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    TfFaktZurnalUzkl(int mode, QMdiArea *area, QWidget *parent = nullptr);
    ~TfFaktZurnalUzkl() override;

    int mode() const { return mode_; }
    QLineEdit *EditLaikotarpis, *KlientasEdit, *KategorEdit, *KlientoPadalEdit, *PadalinysEdit, *AgentasEdit,
        *VairuotEdit, *SkolosSaskEdit, *EditRusis, *EditSutartis, *EditRusisU, *EditKasosNr, *EditSerija, *Edit1,
        *EditCekioData, *EditValiuta;
    QLabel *Label4, *Label6, *Label7, *Label15;
    QComboBox *ComboBoxGrupavimas, *ComboBoxRusiavimas;
    JournalRadioGroup *RadioGroupForma, *RadioGroup1, *RadioGroup2;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    // "Gerai": the periods normalised, the parameters, a new report window;
    // a value list with an item that is no number shows message 3 instead.
    void recordOk() override;
    InvoiceJournalParams parameters();
    // Where the parameters go; a new TfFaktZurnalAtask by default.
    std::function<void(const InvoiceJournalParams &)> reportOpener;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int mode_;
};

class TfSaskIsZurnalUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    TfSaskIsZurnalUzkl(int mode, QMdiArea *area, QWidget *parent = nullptr);
    ~TfSaskIsZurnalUzkl() override;

    int mode() const { return mode_; }
    QLineEdit *EditLaikotarpis, *KlientasEdit, *KategorEdit, *PadalinysEdit;
    QComboBox *ComboBoxGrupavimas, *ComboBoxRusiavimas;
    JournalRadioGroup *RadioGroupForma, *RadioGroup1;
    QCheckBox *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    void recordOk() override;
    PrepaymentJournalParams parameters();
    std::function<void(const PrepaymentJournalParams &)> reportOpener;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int mode_;
};

class TfFakturZurnalGrup : public core::ReportQueryWindow {
    Q_OBJECT
public:
    TfFakturZurnalGrup(int mode, QMdiArea *area, QWidget *parent = nullptr);
    ~TfFakturZurnalGrup() override;

    int mode() const { return mode_; }
    QLineEdit *EditLaikotarpis, *KlientasEdit, *KategorEdit, *KlientoPadalEdit, *SkolosSaskEdit, *PadalinysEdit,
        *EditValiuta, *Edit1, *ProjektasEdit, *ObjektasEdit, *AgentasEdit, *VairuotEdit, *EditRusis, *EditRusisU,
        *EditSerija, *EditKasosNr;
    QCheckBox *CheckBox1, *CheckBox4, *CheckBoxIsiminti;
    QListWidget *lbLaukai, *lbGrupav;
    QPushButton *sbGOI, *sbGOcut, *sbGOup, *sbGOdown, *SpeedButton2, *SpeedButton1;

    void recordOk() override;
    GroupJournalParams parameters();
    std::function<void(const GroupJournalParams &)> reportOpener;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    int mode_;
};

// ---------------------------------------------------------------- report windows

// What the three report windows share: the labels, the grid over the
// journal, the count, the workbook and the printout.
class JournalReportWindow : public TradeResultWindow {
    Q_OBJECT
public:
    ~JournalReportWindow() override;

    const JournalResult &result() const { return result_; }
    QLabel *LabelLaikotarpis, *LabelKlientas, *LabelPadalinys, *LabelAgentas = nullptr, *LabelVairuot = nullptr,
                                                               *LabelRusis = nullptr, *Label1 = nullptr, *LabelVisoSk;
    QPushButton *sbXLS, *SpeedButton1 = nullptr;
    QTableView *AtaskGrid;

    // "Spausdinti": the text printout (a PDF there when the path is given).
    void recordPrint() override;
    core::PageDescription PrintJournal(const QString &pdfPath = QString());
    // The workbook; the file written, empty when none.
    QString ExportToExcel();
    // The printed forms of type 54 over this window's journal.
    void PrintForms();

protected:
    JournalReportWindow(const char *objectName, JournalKind kind, QWidget *parent);
    void build(const std::function<JournalResult(core::WorkProgress &)> &make);

private:
    JournalResult result_;
    JournalModel *model_;
};

class TfFaktZurnalAtask : public JournalReportWindow {
    Q_OBJECT
public:
    explicit TfFaktZurnalAtask(const InvoiceJournalParams &params, QWidget *parent = nullptr);
};

class TfSaskIsZurnal : public JournalReportWindow {
    Q_OBJECT
public:
    explicit TfSaskIsZurnal(const PrepaymentJournalParams &params, QWidget *parent = nullptr);
};

class TfFakturZurnalGrupAtask : public JournalReportWindow {
    Q_OBJECT
public:
    explicit TfFakturZurnalGrupAtask(const GroupJournalParams &params, QWidget *parent = nullptr);
};

// Registers the six windows (the query windows' mode from the request's
// RequestedWindowKind, 1 when none) and the printed form of type 54.
void registerJournalWindows(core::FormRegistry &registry);

}  // namespace trade

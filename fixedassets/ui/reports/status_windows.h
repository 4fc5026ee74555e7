// The fully depreciated assets: the date dialog TFrmITDlg1 and the report
// window TfrmNusdTurt over the window-free report, printing through type 45;
// the conserved assets TfrmNeksTurt (type 39) and the newly acquired
// TfrmNaujTurt (38), the written-off TfrmAtaskNU (37) and sold TfrmAtaskPA
// (36), the value changes and repairs TfrmAtaskVKR (53) in the same frame.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/reports/listing_print.h"
#include "fixedassets/reports/report_parameters.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QDialog>
#include <QWidget>

namespace fixedassets {

// "Pilnai nusidėvėjęs ilgalaikis turtas": the date, "Tipas", the accounts or
// departments and the form.
class TFrmITDlg1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmITDlg1(QWidget *parent = nullptr);

    QLineEdit *Edit2 = nullptr;  // the date
    QButtonGroup *RadioGroup1 = nullptr;
    QLabel *lblParam = nullptr;
    QLineEdit *Edit1 = nullptr;
    QGroupBox *rgForma = nullptr;
    QRadioButton *rbDetali = nullptr, *rbTrumpa = nullptr;
    QCheckBox *CheckBoxIsiminti = nullptr;
    QPushButton *btnBaigti = nullptr, *CancelBtn = nullptr;

    void btnBaigtiClick();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void RadioGroup1Click(int type, bool clear);
    core::TUzklParametrai *params_ = nullptr;
};

// The frame the four status reports share: title, caption, the grid, the
// workbook button and printing through the window's own form type.
class StatusReportWindow : public QWidget, public core::RecordWindow, public ListingPrintSource {
    Q_OBJECT
public:
    QTableWidget *sgA = nullptr;
    QLabel *Panel4 = nullptr, *Panel5 = nullptr;
    QToolButton *SpeedButton1 = nullptr;

    // The workbook of the grid; the file's name, or empty when not written.
    QString SpeedButton1Click();
    // The sheet the workbook gets (tests).
    virtual void writeSheet(excel::Sheet &sheet) const = 0;

    void recordOk() override;
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

    QList<QStringList> printedGrid() const override;
    QString printedTitle() const override;
    QString printedPeriod() const override;
    bool printedShortForm() const override { return false; }
    QString printedFolder() const override { return folder_; }

protected:
    StatusReportWindow(int printType, const QString &workbook, const QString &folder, QWidget *parent);
    // The sheet's name where it differs from the file's code.
    void setSheetName(const QString &name) { sheet_ = name; }
    void adoptFrame(QLabel *title, QLabel *caption, QToolButton *excel, QTableWidget *grid);

    QString folder_;

private:
    int printType_;
    QString workbook_, sheet_;
};

class TfrmNusdTurt : public StatusReportWindow {
    Q_OBJECT
public:
    TfrmNusdTurt(const FixedAssetReportParameters &params, const QString &folder, QWidget *parent = nullptr);

    void writeSheet(excel::Sheet &sheet) const override;

    QString recordFormName() const override { return QStringLiteral("frmNusdTurt"); }

    bool printedShortForm() const override { return params_.shortForm; }

private:
    FixedAssetReportParameters params_;
};

// "Konservuotas ilgalaikis turtas" today, printing through type 39.
class TfrmNeksTurt : public StatusReportWindow {
    Q_OBJECT
public:
    explicit TfrmNeksTurt(const QString &folder, QWidget *parent = nullptr);

    void writeSheet(excel::Sheet &sheet) const override;

    QString recordFormName() const override { return QStringLiteral("frmNeksTurt"); }
};

// "Naujai įsigytas ilgalaikis turtas" of the period dialog's period and
// purchase reason, printing through type 38.
class TfrmNaujTurt : public StatusReportWindow {
    Q_OBJECT
public:
    TfrmNaujTurt(const FixedAssetReportParameters &params, const QString &folder, QWidget *parent = nullptr);

    void writeSheet(excel::Sheet &sheet) const override;

    QString recordFormName() const override { return QStringLiteral("frmNaujTurt"); }

private:
    FixedAssetReportParameters params_;
};

// "Nurašytas IT" (state 3, type 37) and "Parduotas IT" (state 4, type 36)
// of the period dialog's period and reason or asset kind.
class DisposedAssetsWindow : public StatusReportWindow {
    Q_OBJECT
public:
    DisposedAssetsWindow(bool sold, const FixedAssetReportParameters &params, const QString &folder,
                         QWidget *parent = nullptr);

    void writeSheet(excel::Sheet &sheet) const override;

    QString recordFormName() const override { return sold_ ? QStringLiteral("frmAtaskPA") : QStringLiteral("frmAtaskNU"); }

private:
    bool sold_;
    FixedAssetReportParameters params_;
};

class TfrmAtaskNU : public DisposedAssetsWindow {
    Q_OBJECT
public:
    TfrmAtaskNU(const FixedAssetReportParameters &params, const QString &folder, QWidget *parent = nullptr)
        : DisposedAssetsWindow(false, params, folder, parent) {}
};

class TfrmAtaskPA : public DisposedAssetsWindow {
    Q_OBJECT
public:
    TfrmAtaskPA(const FixedAssetReportParameters &params, const QString &folder, QWidget *parent = nullptr)
        : DisposedAssetsWindow(true, params, folder, parent) {}
};

// "Vertės keitimai, remonto išlaidos" of the period dialog's period, form
// and content, printing through type 53.
class TfrmAtaskVKR : public StatusReportWindow {
    Q_OBJECT
public:
    TfrmAtaskVKR(const FixedAssetReportParameters &params, const QString &folder, QWidget *parent = nullptr);

    void writeSheet(excel::Sheet &sheet) const override;

    QString recordFormName() const override { return QStringLiteral("frmAtaskVKR"); }
    bool printedShortForm() const override { return params_.shortForm; }

private:
    FixedAssetReportParameters params_;
};

void registerStatusWindows(core::FormRegistry &registry);

}  // namespace fixedassets

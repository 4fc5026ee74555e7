// The sales-invoice imports from workbooks: the workbook, the department
// ('+' opens the departments) and the service codes ('+' opens the goods),
// "Atrinkti" into the page "Pardavimai" (the staged headers) and "Klaidos",
// then "Suformuoti dokumentus", confirmed when the box is ticked. Enter in a
// box moves on to the next. TfImportPardKordiva: five service columns.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <array>
#include <functional>
#include <memory>

namespace exchange {

class ExcelSalesImport;
class ImportReport;
namespace excelsales {
struct SalesForming;
}

class SalesWorkbookWindow : public ImportWindow {
    Q_OBJECT
public:
    ~SalesWorkbookWindow() override;

    QLineEdit *fileEdit() const { return EditFailas; }
    QLineEdit *numberEdit() const { return EditNumeris; }
    QLineEdit *departmentEdit() const { return EditPadal; }
    QLabel *departmentName() const { return Label4; }
    QPushButton *selectButton() const { return AtrinktiButton; }
    QPushButton *formButton() const { return DokumentuFormavBtn; }
    QCheckBox *confirmBox() const { return CheckBox1; }
    QTabWidget *pages() const { return PageControl1; }
    QTableView *grid() const { return DBGrid1; }
    QPlainTextEdit *protocol() const { return Memo1; }

    void SpeedButton1Click();
    void EditPadalExit();
    virtual void AtrinktiButtonClick() = 0;
    virtual void DokumentuFormavBtnClick() = 0;

    // The file dialog (tests answer it); empty: cancelled.
    std::function<QString(const QString &start)> chooseFile;
    // A test hook run before each invoice's commit (its number).
    std::function<void(int)> beforeCommit;

protected:
    SalesWorkbookWindow(const QString &dataFolder, const QString &pdbPath, const QString &section, QWidget *parent);
    bool eventFilter(QObject *o, QEvent *e) override;

    // A service box under "Prekės (paslaugos) kod..." ('+' opens the goods).
    QLineEdit *serviceBox(const char *name);
    // The staged headers shown from the work folder's table; released
    // while a run rewrites it.
    void showStaged(const QString &workFolder, const QString &table);
    void releaseStaged();
    // The staged headers' date, name, document number and comment typed over
    // in the grid before the forming (the number, client and sum stay).
    void allowStagedEdits(const QString &workFolder, const QString &table);
    // The grid's edits written; false when refused.
    bool commitStagedEdits();
    // The selection's end: its stopping messages, or the protocol and the closing message.
    void selectionDone(int fileErrorCode, const QStringList &stops, const ImportReport &report);
    void formingDone(const excelsales::SalesForming &f);
    void writeCommonSettings(ini::IniFile::Changes &c);

    QString section_;
    QGridLayout *boxes_ = nullptr;  // the window's own boxes, below the department
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *AtrinktiButton = nullptr;
    QLineEdit *EditNumeris = nullptr;
    QLineEdit *EditPadal = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *DokumentuFormavBtn = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QWidget *errorsPage_ = nullptr;
    core::GridModel *model_ = nullptr;
    core::GridEditView *editGrid_ = nullptr;
    std::unique_ptr<db::Table> staged_;
    QList<QLineEdit *> moveOnEnter_;
    QList<QLineEdit *> goodsBoxes_;
};

class TfImportPardKordiva : public SalesWorkbookWindow {
    Q_OBJECT
public:
    TfImportPardKordiva(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportPardKordiva() override;

    QLineEdit *serviceEdit(int i) const { return EditPreke.at(size_t(i)); }
    ExcelSalesImport &model() const { return *import_; }

    void AtrinktiButtonClick() override;
    void DokumentuFormavBtnClick() override;

    QString recordFormName() const override { return QStringLiteral("TfImportPardKordiva"); }

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    std::array<QLineEdit *, 5> EditPreke{};
    std::unique_ptr<ExcelSalesImport> import_;
};

void registerExcelSalesWindow(core::FormRegistry &registry);

}  // namespace exchange

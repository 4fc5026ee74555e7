// The windows of the sales text imports: TfImportMinkTaka, TfImportAlnaVV,
// TfImportFidel and TfImportMiskoSkaita. Each has its file and settings on
// top and the pages "Pardavimai" (the staged invoices) and "Klaidos" (the
// refusals and the button that saves the last run's report).
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QList>

#include <functional>
#include <memory>

namespace core {
struct GridColumn;
}  // namespace core

namespace exchange {

class ImportReport;
class MinkTakaImport;
class AlnaImport;
class FidelImport;
class MiskoSkaitaImport;

// The frame the four share.
class SalesFileWindow : public ImportWindow {
    Q_OBJECT
public:
    ~SalesFileWindow() override;

    QLineEdit *fileEdit() const { return EditFailas; }
    QTabWidget *pages() const { return PageControl1; }
    QTableView *salesGrid() const { return PardGrid; }
    QPlainTextEdit *protocol() const { return Memo1; }

    void SpeedButton1Click();
    // The file dialog (tests answer it); empty: cancelled.
    std::function<QString(const QString &start)> chooseFile;

protected:
    SalesFileWindow(const QString &dataFolder, const QString &pdbPath, const char *objectName, const QString &caption,
                    const QString &fileFilter, QWidget *parent);
    // The file row (label, edit, browse button, the run's button) at row 0 of top().
    QPushButton *fileRow(const char *label, QPushButton *run);
    QPushButton *namedButton(const char *name, const char *text);
    QGridLayout *top() const { return top_; }
    // The grid shows the staged table of the work folder.
    void showStaged(const QString &folder, const QString &table, const QList<core::GridColumn> &columns);
    // Space or a double click on a staged row turns its "Formuoti" over (the
    // two-step imports: a row cleared is not formed).
    void allowFormToggle();
    void toggleCurrentRow();
    // The two-step imports: the staged rows are edited in place between the
    // selection and the forming (a value the column cannot take is refused,
    // the old one kept); each row is written to the staged table when the
    // grid leaves it. Replaces the read-only grid; showStaged then re-reads.
    void allowStagedEdits(const QString &folder, const QString &table, const QList<core::GridEditColumn> &columns);
    // Writes the cell and row in edit; false when the write was refused.
    bool commitStagedEdits();
    // The refusals into "Klaidos" (in front when there are any, else "Pardavimai"), kept for saving.
    void showReport(const ImportReport &report);
    void chooseInto(QLineEdit *edit);
    bool eventFilter(QObject *o, QEvent *e) override;

    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableView *PardGrid = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

private:
    QString filter_;
    bool toggle_ = false;
    QGridLayout *top_ = nullptr;
    core::GridModel *gridModel_ = nullptr;
    std::unique_ptr<db::Table> gridTable_;
    core::GridEditModel *editModel_ = nullptr;
    QString editFolder_;
};

class TfImportMinkTaka : public SalesFileWindow {
    Q_OBJECT
public:
    TfImportMinkTaka(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportMinkTaka() override;

    QLineEdit *goodsEdit() const { return EditPreke; }
    QPushButton *selectButton() const { return AtrinktiButton; }
    QPushButton *formButton() const { return IplaukuFormavBtn; }
    QRadioButton *layoutButton(int i) const { return layouts_.at(i); }
    MinkTakaImport &model() const { return *model_; }

    void AtrinktiButtonClick();
    void IplaukuFormavBtnClick();

    QString recordFormName() const override { return QStringLiteral("TfImportMinkTaka"); }
    // A test hook run before each invoice's commit.
    std::function<void(int)> beforeCommit;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void refresh();

    QPushButton *AtrinktiButton = nullptr;
    QLineEdit *EditPreke = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;
    QList<QRadioButton *> layouts_;
    QPushButton *IplaukuFormavBtn = nullptr;
    std::unique_ptr<MinkTakaImport> model_;
};

class TfImportAlnaVV : public SalesFileWindow {
    Q_OBJECT
public:
    TfImportAlnaVV(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportAlnaVV() override;

    QLineEdit *goodsEdit() const { return EditPreke; }
    QLineEdit *accountEdit() const { return EditBsask; }
    QPushButton *importButton() const { return ImportuotiButton; }
    QRadioButton *kindButton(int i) const { return kinds_.at(i); }

    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfImportAlnaVV"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void refresh();

    QPushButton *ImportuotiButton = nullptr;
    QLineEdit *EditPreke = nullptr;
    QLineEdit *EditBsask = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;
    QList<QRadioButton *> kinds_;
    std::unique_ptr<AlnaImport> model_;
};

class TfImportFidel : public SalesFileWindow {
    Q_OBJECT
public:
    TfImportFidel(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportFidel() override;

    QLineEdit *clientsFileEdit() const { return EditKlientai; }
    // Edit1, Edit2, Edit3, Edit6: the clients of cash, card, both, euros.
    QLineEdit *fixedClientEdit(int i) const { return fixed_.at(i); }
    QLineEdit *currencyEdit() const { return Edit4; }
    QLineEdit *rateEdit() const { return Edit5; }
    QPushButton *importButton() const { return ImportuotiButton; }

    void SpeedButton2Click();
    void Edit5Exit();
    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfImportFidel"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void refresh();

    QPushButton *ImportuotiButton = nullptr;
    QLineEdit *EditKlientai = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit6 = nullptr;
    QList<QLineEdit *> fixed_;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    std::unique_ptr<FidelImport> model_;
};

class TfImportMiskoSkaita : public SalesFileWindow {
    Q_OBJECT
public:
    TfImportMiskoSkaita(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportMiskoSkaita() override;

    QPushButton *selectButton() const { return AtrinktiButton; }
    QPushButton *formButton() const { return IplaukuFormavBtn; }

    void AtrinktiButtonClick();
    void IplaukuFormavBtnClick();

    QString recordFormName() const override { return QStringLiteral("TfImportMiskoSkaita"); }

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void refresh();

    QPushButton *AtrinktiButton = nullptr;
    QPushButton *IplaukuFormavBtn = nullptr;
    std::unique_ptr<MiskoSkaitaImport> model_;
};

void registerSalesFileWindows(core::FormRegistry &registry);

}  // namespace exchange

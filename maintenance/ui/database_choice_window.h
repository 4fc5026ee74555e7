// The windows of the database choice: the chooser of a .pdb file and TDbaz,
// the waiting window that runs the choice and serves the maintenance work with
// its label, gauge and "Nutraukti".
#pragma once

#include "maintenance/database_choice.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>
#include <QString>
#include <QStringList>

namespace maintenance {

// The chooser of a .pdb file among those of one folder.
class TSelectDirDlg : public QDialog {
    Q_OBJECT
public:
    TSelectDirDlg(const QString &caption, const QString &folder, QWidget *parent = nullptr);
    QString result() const { return result_; }

private:
    void choose();
    void newDatabase();

    QString folder_;
    QString result_;
    QListWidget *files_ = nullptr;
};

// Shows TSelectDirDlg. On entry *path is the folder; on true it holds the
// chosen path cut to maxLength, on false it is empty.
bool SelectPdbFile(const QString &caption, QString *path, int maxLength);

// "Prašom palaukti": the waiting window of the choice and of the maintenance work.
class TDbaz : public QDialog,
              public RebuildProgress,
              public CreationProgress,
              public DatabaseChoiceUi {
    Q_OBJECT
public:
    explicit TDbaz(QWidget *parent = nullptr);

    // Runs the choice with the real dialogs; an empty createDatabase action
    // creates the database with this window showing the progress.
    ChoiceResult runChoice(const QStringList &arguments, DatabaseChoiceActions actions);

    // RebuildProgress and CreationProgress
    void step(const QString &text) override;
    void gauge(int position, int maximum) override;
    void gauge(int percent) override;
    void showCancel(bool visible) override;
    void processEvents() override;
    bool cancelRequested() override { return cancelRequested_; }
    void finished() override;
    void failed() override;

    // DatabaseChoiceUi
    bool openPdbFileDialog(const QString &initialFolder, QString *path) override;
    bool selectPdbFile(const QString &caption, QString *path, int maxLength) override;

    void setStopped(bool stopped) { stopped_ = stopped; }
    void ButtonNutrauktiClick();

    // Escape and the title bar's close button: "Nutraukti" where the work
    // shows it, otherwise nothing. The window shows only while work runs and
    // keeps the program's commands waiting until that work hides it.
    void reject() override;

private:
    QLabel *label_ = nullptr;
    QProgressBar *gauge_ = nullptr;
    QPushButton *cancel_ = nullptr;
    bool cancelRequested_ = false;
    bool stopped_ = false;
};

}  // namespace maintenance

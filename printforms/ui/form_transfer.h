// The import window (forms of another database chosen into a list, then
// copied) and the export window (both form tables into a folder).
#pragma once

#include "printforms/form_lists.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>

namespace printforms {

class TPoFDokImport : public QDialog {
public:
    TPoFDokImport(const QString &sourceFolder, const QString &dataFolder, int moduleIndex,
                  QWidget *parent = nullptr);

    void chooseModule(int index);
    void chooseType(int listIndex);
    // "Įterpti >>": the selected source forms into the import list.
    void insertSelected();
    // "Išvalyti".
    void clearList();
    // "Importuoti".
    void importListed();

    QComboBox *modules() const { return modules_; }
    QComboBox *types() const { return types_; }
    QTreeWidget *sourceGrid() const { return source_; }
    QTreeWidget *listGrid() const { return listed_; }
    QPushButton *importButton() const { return import_; }
    ImportList &importList() { return list_; }
    // Shows the list again after a change made from outside (tests).
    void showList();

private:
    QString sourceFolder_;
    QString dataFolder_;
    QList<int> typeNumbers_;
    ImportList list_;
    QComboBox *modules_;
    QComboBox *types_;
    QTreeWidget *source_;
    QTreeWidget *listed_;
    QPushButton *import_;
};

class TPoFDokEksport : public QDialog {
public:
    explicit TPoFDokEksport(const QString &dataFolder, QWidget *parent = nullptr);
    // Shows the window modally unless the data folder has no forms to export.
    static void run(const QString &dataFolder, QWidget *parent = nullptr);

    QLineEdit *folderEdit() const { return folder_; }
    // "Eksportuoti": closes when the forms were written.
    void exportToChosen();

private:
    QString dataFolder_;
    QLineEdit *folder_;
};

}  // namespace printforms

// Backup templates (the work of TfrmSablonai): named sets of tables of the
// data folder kept in "S:" sections of the .pdb file, each archived on its
// own into the backup folder as one single-table catalog per table.
#pragma once

#include "platform/forward.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace maintenance {

// DUBL/TV_SABL_<position>_<yyyymmdd>.bck of the data folder.
QString TemplateArchivePath(const QString &dataFolder, int position, const QDate &date);
// "<name> -> yyyy.mm.dd"
QString TemplateArchiveTitle(const QString &name, const QDate &date);
// The key of the n-th table of a template: F01 ... F09, F10, F11 ...
QString TemplateFileKey(int n);

// Archives the tables (missing ones passed over), each as a single-table
// catalog named as the table, all copied in one read transaction; compression
// clMax with the file-ID list. Archive errors are shown; false when not completed.
bool WriteTemplateArchive(const QString &dataFolder, const QStringList &tables, const QString &archivePath,
                          const QString &title);

class Templates {
public:
    // FormCreate: the .pdb file kept open, the data folder read from it.
    explicit Templates(const QString &pdbPath);
    ~Templates();

    QString dataFolder() const { return dataFolder_; }

    void Button1Click();                  // "Nuskaityti šablonus"
    void cbSablonaiChange(int index);     // a template chosen
    void Button2Click();                  // "Nuskaityti failus"
    void btnSClick(int filesRow);         // ">>"
    void btnFClick(int templateRow);      // "<<"
    void Button3Click();                  // "Sukurti naują šabloną" from ebNaujas
    void Button4Click();                  // "Pašalinti šabloną"
    void Button6Click(int templateRow);   // "Pašalinti elementą"
    void Button7Click();                  // "Išsaugoti šabloną"
    bool Button5Click();                  // "Sukurti archyvą"

    QStringList cbSablonai;
    int current = -1;  // the template shown
    QStringList lbSablonas;
    QStringList lbFiles;
    QString ebNaujas;
    bool ebNaujasFocus = false;  // set when the window should focus ebNaujas
    // How long a write of the .pdb waits while another workstation writes it.
    int pdbWaitMs = 3000;
    int pbP = 0;
    QString lastArchive;

private:
    std::unique_ptr<ini::IniFile> pdb_;
    QString dataFolder_;
};

}  // namespace maintenance

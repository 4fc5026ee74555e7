// "NH" (TfImportNewHotel): the day and "Importuoti" above the pages
// "Pardavimai", "Pajamos" and "Įplaukos" (what the last run staged),
// "Klaidos" (its protocol) and "Parametrai" (the settings edits, '+' opening
// their pick lists).
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace exchange {

// Forward declarations suffice in this header: the model is held by pointer and the settings
// appear only as a return type. Code that calls settings() needs the full type.
class NewHotelImport;
struct NewHotelSettings;

class TfImportNewHotel : public ImportWindow {
    Q_OBJECT
public:
    TfImportNewHotel(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    // Defined in the source file, where NewHotelImport is complete, as destroying the unique_ptr
    // to it requires.
    ~TfImportNewHotel() override;

    QLineEdit *dateEdit() const { return Edit1; }
    QPushButton *importButton() const { return SpeedButton3; }
    QTabWidget *pages() const { return PageControl1; }
    QPlainTextEdit *protocol() const { return Memo1; }
    QTableView *invoicesGrid() const { return PardGrid; }
    QTableView *incomeGrid() const { return PajamGrid; }
    QTableView *receiptsGrid() const { return IplGrid; }
    // Finds an edit by its object name, such as "EditPadal"; null if there is none.
    QLineEdit *settingEdit(const char *name) const;
    NewHotelSettings settings() const;

    // False only for a non-empty text that is not accepted as a date; callers then stop.
    bool Edit1Exit();
    void SpeedButton2Click();
    void SpeedButton3Click();

    QString recordFormName() const override { return QStringLiteral("TfImportNewHotel"); }

    // The file dialog of the folder (tests answer it); empty: cancelled.
    std::function<QString(const QString &start)> chooseFile;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void showStaged();

    // The widgets and grid models belong to their Qt parents, so these pointers must not be
    // deleted here.
    QLineEdit *Edit1 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableView *PardGrid = nullptr;
    QTableView *PajamGrid = nullptr;
    QTableView *IplGrid = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QLineEdit *EditImportDir = nullptr, *EditPajamD = nullptr, *EditPKlientas = nullptr, *EditIKlientas = nullptr,
              *EditIplKodas = nullptr, *EditPardDeb1 = nullptr, *EditPardDeb2 = nullptr, *EditMbudas = nullptr,
              *EditPadal = nullptr;
    core::GridModel *pardModel_ = nullptr, *pajamModel_ = nullptr, *iplModel_ = nullptr;
    std::unique_ptr<NewHotelImport> model_;
    // Borrowed by the grid models above; replace or destroy a table only after setTable(nullptr)
    // on its model.
    std::unique_ptr<db::Table> pardTable_, pajamTable_, iplTable_;
};

void registerNewHotelImportWindow(core::FormRegistry &registry);

}  // namespace exchange

// "Pardavimų eksportas į Rivilės programa" (TfEksportPardRivile, export item
// 14): the file, the period ('+' the period picker), a client ('+' or '*' the
// buyers), "Atrinkti" lists the invoices ticked in the window's work table;
// the order, the ticks, the filter and search over the list; four buttons
// write the Rivilė, Rukmena, Zelvora and DovaltPlius files of the ticked ones.
#pragma once

#include "exchange/exports/rivile_export.h"
#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace exchange {

class TfEksportPardRivile : public ImportWindow {
    Q_OBJECT
public:
    TfEksportPardRivile(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfEksportPardRivile() override;

    QLineEdit *fileEdit() const { return EditFailas; }
    QLineEdit *periodEdit() const { return EditLaikotarpis; }
    QLineEdit *clientEdit() const { return EditKlientas; }
    QTableView *grid() const { return SMDBGrid1; }
    QPushButton *selectButton() const { return SpeedButton2; }
    QPushButton *exportButton() const { return EksportuotiButton; }
    QPushButton *rukmenaButton() const { return SpeedButton3; }
    QPushButton *zelvoraButton() const { return SpeedButton4; }
    QPushButton *dovaltButton() const { return SpeedButton5; }
    QPushButton *tickAllButton() const { return SpeedButton10; }
    QPushButton *untickAllButton() const { return SpeedButton11; }
    QRadioButton *byNumberButton() const { return RadioNumber; }
    QRadioButton *byNameButton() const { return RadioName; }
    core::TFilterButton *filterButton() const { return FilterButton1; }
    core::TFindButton *findButton() const { return FindButton1; }
    RivileSalesExport &model() { return *export_; }
    QList<RivileListRow> shownRows() const;

    void SpeedButton2Click();
    void RadioGroup1Click();
    void SpeedButton10Click(const QString &buttonName);
    void exportClick(RivileFormatKind kind);

    QString recordFormName() const override { return QStringLiteral("TfEksportPardRivile"); }

    // The file chooser (tests replace it); empty cancels.
    std::function<QString(const QString &start)> chooseFile;
    // The company, settings and number forms of the files (tests fix "now").
    RivileFormat fileFormat() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    int order() const;
    void refreshRows();
    void showFound();

    QString from_, to_;
    QString vatClassCode_, baseCurrencyCode_, debtAccount_;
    // The list outlives the cursor the filter and search stand on.
    std::unique_ptr<RivileSalesExport> export_;
    std::unique_ptr<db::Table> view_;
    QList<RivileListRow> listed_;  // the list as last read, in the order
    core::TickedListModel *rows_ = nullptr;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *EditLaikotarpis = nullptr;
    QLineEdit *EditKlientas = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QRadioButton *RadioNumber = nullptr;
    QRadioButton *RadioName = nullptr;
    QTableView *SMDBGrid1 = nullptr;
    QPushButton *SpeedButton10 = nullptr;
    QPushButton *SpeedButton11 = nullptr;
    core::TFilterButton *FilterButton1 = nullptr;
    core::TFindButton *FindButton1 = nullptr;
    QPushButton *EksportuotiButton = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *SpeedButton4 = nullptr;
    QPushButton *SpeedButton5 = nullptr;
};

void registerRivileExportWindow(core::FormRegistry &registry);

}  // namespace exchange

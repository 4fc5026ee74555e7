// "IT inventorizacijos aprašas": the title and final sheet's texts, the
// forming of one group's description as at the first day of a month, its
// four data tabs with their grids and totals, order and search.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace fixedassets {

class InventoryDescription;
class InventoryRowsModel;

class TfrmITApyras : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmITApyras(const QString &folder, QWidget *parent = nullptr);
    ~TfrmITApyras() override;

    InventoryDescription &description() { return *description_; }
    const InventoryDescription &description() const { return *description_; }

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *ebNr = nullptr, *ebITGrupe = nullptr, *ebPadalinys = nullptr, *ebBuvvieta = nullptr,
              *ebKlase = nullptr, *ebKP = nullptr, *ebN[4] = {}, *ebIsak = nullptr, *ebData = nullptr,
              *ebMAA = nullptr, *ebNR1 = nullptr, *ebNR2 = nullptr, *ebStart = nullptr, *ebEnd = nullptr,
              *ebBuh = nullptr;
    QSpinBox *seMetai = nullptr;
    QComboBox *cbMenuo = nullptr;
    QLabel *lblITGrupe = nullptr, *lblPadalinys = nullptr, *Label50 = nullptr, *lblKP = nullptr, *lblN[4] = {},
           *lblMAA = nullptr, *lblV = nullptr, *lblBuh = nullptr;
    QRadioButton *rbInvNr = nullptr, *rbPav = nullptr, *rbBuvvieta = nullptr;
    QCheckBox *cbFB = nullptr, *CheckBox1 = nullptr, *CheckBox3 = nullptr;

    // One data tab: its grid, the four total labels, its search.
    struct DataTab {
        QWidget *page = nullptr;
        QTableView *grid = nullptr;
        InventoryRowsModel *rows = nullptr;
        QLabel *totals[4] = {};  // book count, book value, fact count, fact value
        QLineEdit *find = nullptr;
        QPushButton *next = nullptr;
        QPushButton *order[3] = {};
        QPushButton *print = nullptr, *statement = nullptr;  // the description, the comparison statement
        QPushButton *excel = nullptr, *excelWide = nullptr;
    };
    DataTab tangible, intangible, financial, lowValue;

    // "Gerai": the forming; false when a code was no number or it was cancelled.
    bool form();
    void recordOk() override { form(); }
    void recordCancel() override;
    // "Spausdinti": the chooser of the type's forms, filled from this window.
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITApyras"); }

    // The printout of a tab in the preview (the texts of this window).
    void printTab(int printout);
    // Sheet "inventIT" of the tangible or low-value rows; the file written, if any.
    QString exportSheet(bool wide, bool shortTerm);
    // The place text under the title sheet.
    QString placeText() const;
    QString locationCaption() const { return locationCaption_; }

    // How long a write of the settings file waits for another workstation's.
    int pdbWaitMs = 3000;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    DataTab makeTab(const QString &caption, int kind);
    void showTotals();
    void orderRows(DataTab &tab, int order);
    void search(DataTab &tab);
    void searchNext(DataTab &tab);
    void codeChanged(QLineEdit *edit);
    void loadSettings();
    void saveSettings();

    QString folder_;
    std::unique_ptr<InventoryDescription> description_;
    QString locationCaption_;
    bool working_ = false;
    bool formedOnce_ = false;  // a forming ran: there are rows to print
};

void registerInventoryWindow(core::FormRegistry &registry);

}  // namespace fixedassets

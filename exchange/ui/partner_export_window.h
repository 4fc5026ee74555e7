// What the TELEMA/Norfa and Sanitex export windows share: the period ('+'
// the period picker), the sender code and the folder of the files, the grid
// over the window's own work table (only the tick editable, the count of the
// ticked ones beside "Iš viso faktūrų sk. :"), "Atrinkti" and "Formuoti";
// Enter and the down arrow go to the next control, Escape and the up arrow
// back.
#pragma once

#include "exchange/exports/partner_invoices.h"
#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace exchange {

class PartnerExportWindow : public ImportWindow {
    Q_OBJECT
public:
    ~PartnerExportWindow() override;

    QLineEdit *periodEdit() const { return EditLaikotarpis; }
    QLineEdit *senderEdit() const { return EditSiuntejas; }
    QLineEdit *folderEdit() const { return EditFailas; }
    QLineEdit *countEdit() const { return Edit1; }
    QTableView *grid() const { return SMDBGrid1; }
    QPushButton *selectButton() const { return Button1; }
    QPushButton *formButton() const { return Button2; }
    PartnerInvoiceList &list() { return *list_; }
    // The rows the grid shows (a filter applied), in its order.
    QList<PartnerInvoiceRow> shownRows() const;

    void Button1Click();
    virtual void Button2Click() = 0;

    // The folder chooser (tests replace it); empty cancels.
    std::function<QString(const QString &start)> chooseFolder;

protected:
    PartnerExportWindow(const QString &dataFolder, const QString &pdbPath, const QString &workPrefix, QWidget *parent);
    // The controls of the top; the derived window adds its own rows between.
    QLineEdit *addEdit(const char *label, const char *name);
    void addFolderRow();
    // The buttons, the grid and the count, after the derived window's rows.
    void finishLayout();
    bool eventFilter(QObject *o, QEvent *e) override;
    // The derived window's selection conditions.
    virtual PartnerSelection selection() const = 0;
    // The cursor the grid shows (the filter's), reopened over a new selection.
    db::Table *view() const { return view_.get(); }
    void reloadGrid();
    void showCount();

    QGridLayout *layout_ = nullptr;
    int row_ = 0;
    QString from_, to_;
    QLineEdit *EditLaikotarpis = nullptr;
    QLineEdit *EditSiuntejas = nullptr;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QTableView *SMDBGrid1 = nullptr;
    QLineEdit *Edit1 = nullptr;

private:
    std::unique_ptr<PartnerInvoiceList> list_;
    std::unique_ptr<db::Table> view_;
    core::TickedListModel *model_ = nullptr;
};

}  // namespace exchange

// The frame of the FR0564 and FR0471 windows: the selection panel with its
// four buttons, the editable grid with its search and total, the period
// keys and the folder and "Terminal Serveris" settings of the form's section.
#pragma once

#include "core/ui/record_toolbar.h"
#include "platform/db/db_types.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QDate;

namespace tax {

class SelectionGridSearch;

class SelectionFormWindow : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    QLineEdit *edit(const char *name) const;
    QTableWidget *grid() const { return grid_; }
    SelectionGridSearch *gridSearch() const { return search_; }
    QPushButton *button(const char *name) const;
    QString totalText() const;

    void selectInvoices();
    void recount();
    virtual void formReport() = 0;
    virtual void writeCsv() = 0;
    // "Ataskaitą į EXCEL": the ticked rows.
    virtual void writeWorkbook() = 0;

    std::array<bool, core::RecordActionCount> offeredActions() const override { return {}; }
    core::ToolbarState toolbarState() const override { return {0, 0, 0, 0, 0, 0, 0, 0}; }
    QString recordFormName() const override { return objectName(); }

protected:
    struct Frame {
        QString name, title, section;
        QString searchTable;  // the search's work table
        QList<db::FieldDef> searchColumns;
        QStringList titles;
        int stretchColumn = 0;
    };
    SelectionFormWindow(const Frame &frame, QWidget *parent);

    virtual void selectRows(const QDate &start, const QDate &end, int invoices, core::WorkProgress *progress) = 0;
    virtual void showRows() = 0;
    virtual double total() const = 0;
    // A cell the user changed (not while the rows are shown).
    virtual void cellEdited(QTableWidgetItem *item) = 0;
    // The window's own settings beside the folder and "Terminal".
    virtual void saveSettings(ini::IniFile &) {}

    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    QString outputFolder() const;
    // The amount typed into a cell kept when it is a number, shown again.
    void setAmountCell(QTableWidgetItem *item, double &amount);

    const QString section_;
    QString periodStart_, periodEnd_;
    QLineEdit *period_, *filled_, *folder_, *total_;
    QButtonGroup *invoices_;
    QCheckBox *terminal_;
    QFormLayout *form_;
    QTableWidget *grid_;
    SelectionGridSearch *search_;
    bool filling_ = false;
};

}  // namespace tax

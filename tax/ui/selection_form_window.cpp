/*
 * Runs the shared life of a selection window: the constructor builds the controls and loads the
 * remembered settings, selectInvoices() has the derived class fetch and show its rows, and
 * closeEvent() stores the settings again. The derived class holds the amounts, while the grid, the
 * search copy and the total are brought into step with them here. A user's edit goes from
 * itemChanged through cellEdited() and then into the search copy. Code that fills cells itself has
 * to raise filling_ first, or its writes are taken for user edits.
 */
#include "tax/ui/selection_form_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/work_progress_window.h"
#include "platform/db/date_text.h"
#include "platform/ini/ini_file.h"
#include "tax/amount_texts.h"
#include "tax/ui/selection_grid_search.h"
#include "tax/ui/tax_form_window_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tax {

SelectionFormWindow::SelectionFormWindow(const Frame &frame, QWidget *parent) : QWidget(parent), section_(frame.section) {
    setObjectName(frame.name);
    setWindowTitle(frame.title);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *top = new QVBoxLayout(this);
    const SelectionPanel panel = BuildSelectionPanel(this, top);
    period_ = panel.period;
    filled_ = panel.filled;
    folder_ = panel.folder;
    terminal_ = panel.terminal;
    invoices_ = panel.invoices;
    form_ = panel.form;
    const std::pair<const char *, std::pair<QString, void (SelectionFormWindow::*)()>> buttons[] = {
        {"Button1", {QStringLiteral("Atrinkti"), &SelectionFormWindow::selectInvoices}},
        {"Button2", {QStringLiteral("Formuoti"), &SelectionFormWindow::formReport}},
        {"SpeedButton3", {QStringLiteral("CSV"), &SelectionFormWindow::writeCsv}},
        {"sbXLS", {QStringLiteral("EXCEL"), &SelectionFormWindow::writeWorkbook}}};
    for (const auto &[name, action] : buttons) {
        // Copied out of the array, which ends with the constructor while the lambda lives on with
        // the button. The call through the member pointer is virtual, so a click reaches the
        // derived class.
        const auto call = action.second;
        connect(AddPanelButton(this, panel.buttons, name, action.first), &QPushButton::clicked, this,
                [this, call] { (this->*call)(); });
    }
    // Made before the grid because its button row joins the layout here and so stands above it;
    // setGrid() then ties the two together.
    search_ = new SelectionGridSearch(this, top, frame.searchTable, frame.searchColumns);
    grid_ = BuildSelectionGrid(this, top, frame.titles, frame.stretchColumn);
    search_->setGrid(grid_);
    QPushButton *recountButton = nullptr;
    total_ = BuildSelectionTotal(this, top, &recountButton);
    connect(recountButton, &QPushButton::clicked, this, &SelectionFormWindow::recount);
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (filling_) return;
        // cellEdited() comes first: it may rewrite the cell, as setAmountCell() does, and the
        // search copy must take the final text.
        cellEdited(item);
        search_->rowEdited(item->row());
    });
    const ini::IniFile pdb(core::session().pdbPath);
    folder_->setText(pdb.readString(section_, QStringLiteral("Adresas"), core::AddTrailingBackslash(core::session().workFolder)));
    terminal_->setChecked(pdb.readBool(section_, QStringLiteral("Terminal"), false));
    filled_->setText(core::systemDateText(core::today()));
}

QLineEdit *SelectionFormWindow::edit(const char *name) const { return findChild<QLineEdit *>(QLatin1String(name)); }

QPushButton *SelectionFormWindow::button(const char *name) const { return findChild<QPushButton *>(QLatin1String(name)); }

QString SelectionFormWindow::totalText() const { return total_->text(); }

bool SelectionFormWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == period_ && PeriodEditEvent(period_, e, &periodStart_, &periodEnd_)) return true;
    if (o == filled_) FilledDateEvent(filled_, e);
    return QWidget::eventFilter(o, e);
}

void SelectionFormWindow::selectInvoices() {
    QString text = period_->text();
    // Repeated here because PeriodEditEvent skips a cleared field, which leaves the bounds of the
    // earlier text in place.
    core::NormalizePeriodEdit(&text, &periodStart_, &periodEnd_);
    period_->setText(text);
    core::ProgressWindowProgress progress;
    selectRows(db::textToDate(periodStart_), db::textToDate(periodEnd_), invoices_->checkedId(), &progress);
    showRows();
    // load() reads the grid's cells, so it has to follow showRows().
    search_->load();
    recount();
    grid_->setFocus();
}

void SelectionFormWindow::recount() { total_->setText(QString::number(total(), 'f', 2).rightJustified(15)); }

QString SelectionFormWindow::outputFolder() const { return TaxFormOutputFolder(folder_->text()); }

// Text that is no number brings the old amount back: with 12.5 held, a rejected entry shows
// "12.50" again, while "7" is kept and shown as "7.00". filling_ stops setText() from coming back
// as another edit. It ends lowered whatever it was before, so a fill that relies on it cannot call
// this midway.
void SelectionFormWindow::setAmountCell(QTableWidgetItem *item, double &amount) {
    bool ok = false;
    const double v = numberOfText(item->text(), &ok);
    if (ok) amount = v;
    filling_ = true;
    item->setText(QString::number(amount, 'f', 2));
    filling_ = false;
}

void SelectionFormWindow::closeEvent(QCloseEvent *e) {
    ini::IniFile pdb(core::session().pdbPath);
    pdb.writeString(section_, QStringLiteral("Adresas"), folder_->text());
    pdb.writeBool(section_, QStringLiteral("Terminal"), terminal_->isChecked());
    saveSettings(pdb);
    QWidget::closeEvent(e);
}

}  // namespace tax

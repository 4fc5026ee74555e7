/*
 * Shared base for windows that pick partner invoices, let the user tick them and export the ticked
 * ones. The constructor opens the work table and adds the period row; a derived window then adds
 * its own rows and calls finishLayout, which creates the grid, the model and the count that the
 * other methods rely on. Button1Click takes the invoices chosen by the derived selection() into
 * list_, and the grid is rebuilt from there. list_ holds the invoices and their ticks, view_ is a
 * second cursor on the same table that carries the filter, and model_ only shows them.
 */
#include "exchange/ui/partner_export_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/ticked_list_model.h"
#include "core/ui/work_progress_window.h"
#include "platform/db/table.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QHash>
#include <QTableView>
#include <QToolButton>

namespace exchange {

namespace {

// Five read-only columns and the tick, each tick written to the work table at once.
core::TickedListModel::Row pwRow(const PartnerInvoiceRow &r) {
    // Nr becomes the row key that setTicked and shownRows use to find the invoice again. The five
    // texts must stay in the order of the headers in finishLayout. The sum turns into locale text
    // here, so 12.5 shows as "12,50" where the comma is the decimal sign.
    return {r.Nr, {r.Faktd, r.Faktnr, r.TpKodas, r.TPav, QLocale().toString(r.Suma, 'f', 2)}, r.Formuoti};
}

}  // namespace

PartnerExportWindow::PartnerExportWindow(const QString &dataFolder, const QString &pdbPath, const QString &workPrefix,
                                         QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    // The list comes first because the cursor is opened on the folder and table name it reports.
    list_ = std::make_unique<PartnerInvoiceList>(core::session().workFolder, workPrefix);
    view_ = std::make_unique<db::Table>(list_->folder(), list_->table());
    view_->open(db::OpenMode::ReadOnly);
    layout_ = new QGridLayout(this);
    EditLaikotarpis = addEdit("Laikotarpis", "EditLaikotarpis");
    const QString today = core::systemDateText(core::today());
    from_ = to_ = today;
    EditLaikotarpis->setText(today + QLatin1Char('-') + today);
    connect(EditLaikotarpis, &QLineEdit::editingFinished, this,
            [this] { normalizePeriodEdit(EditLaikotarpis, &from_, &to_); });
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Failų katalogas"), start);
    };
}

// model_ and the grid are child objects, deleted by the base class only after list_ and view_ are
// gone, so the grid is detached while both still exist. view_ is declared after list_ and is
// therefore destroyed before it.
PartnerExportWindow::~PartnerExportWindow() {
    // The grid and the filter go before the cursor and the work table.
    if (SMDBGrid1) SMDBGrid1->setModel(nullptr);
}

QLineEdit *PartnerExportWindow::addEdit(const char *label, const char *name) {
    layout_->addWidget(namedLabel("", label), row_, 0);
    QLineEdit *e = filteredEdit(name);
    layout_->addWidget(e, row_++, 1);
    return e;
}

void PartnerExportWindow::addFolderRow() {
    EditFailas = addEdit("Failų katalogas", "EditFailas");
    SpeedButton1 = browseButton("SpeedButton1");
    // addEdit has already moved row_ on, so the button belonging to the same row goes to row_ - 1.
    layout_->addWidget(SpeedButton1, row_ - 1, 2);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QString chosen = chooseFolder ? chooseFolder(EditFailas->text()) : QString();
        if (!chosen.isEmpty()) EditFailas->setText(chosen);
    });
}

// To be called once, at the end of the derived constructor: reloadGrid, showCount and Button1Click
// use model_ and Edit1 without checking that they exist.
void PartnerExportWindow::finishLayout() {
    Button1 = namedButton("Button1", "Atrinkti");
    Button2 = namedButton("Button2", "Formuoti");
    layout_->addWidget(Button1, row_, 0);
    layout_->addWidget(Button2, row_++, 1, Qt::AlignLeft);
    SMDBGrid1 = new QTableView(this);
    SMDBGrid1->setObjectName(QStringLiteral("SMDBGrid1"));
    // A tick goes straight to list_->setTicked, whose result is handed back to the model.
    model_ = new core::TickedListModel(
        {{QStringLiteral("Faktd")}, {QStringLiteral("Serija ir Nr.")}, {QStringLiteral("Klientas"), true},
         {QStringLiteral("Tpav")}, {QStringLiteral("Suma"), true}},
        QStringLiteral("Formuoti"), {[this](int nr, bool on) { return list_->setTicked(nr, on); }, {}}, this);
    SMDBGrid1->setModel(model_);
    SMDBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    SMDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SMDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SMDBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    SMDBGrid1->verticalHeader()->hide();
    SMDBGrid1->verticalHeader()->setDefaultSectionSize(20);
    SMDBGrid1->installEventFilter(this);
    layout_->addWidget(SMDBGrid1, row_++, 0, 1, 3);
    layout_->addWidget(namedLabel("Label8", "Iš viso faktūrų sk. :"), row_, 0);
    Edit1 = namedEdit("Edit1");
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setAlignment(Qt::AlignRight);
    layout_->addWidget(Edit1, row_, 1, Qt::AlignLeft);
    layout_->setColumnStretch(1, 1);
    // row_ was not advanced after the count, so row_ - 1 is the grid. With only the folder row
    // added, the period is row 0, the folder 1, the buttons 2, the grid 3 and the count 4, and row
    // 3 takes the spare height.
    layout_->setRowStretch(row_ - 1, 1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { showCount(); });
    resize(660, 540);
    showCount();
}

// Grid rows carry only display text, so each shown key is looked up among the full invoices. Order
// and filtering come from the model; a key without an invoice is skipped.
QList<PartnerInvoiceRow> PartnerExportWindow::shownRows() const {
    QHash<int, const PartnerInvoiceRow *> byNr;
    for (const PartnerInvoiceRow &r : list_->rows()) byNr.insert(r.Nr, &r);
    QList<PartnerInvoiceRow> out;
    for (const core::TickedListModel::Row &r : model_->rows())
        if (const PartnerInvoiceRow *row = byNr.value(r.key)) out << *row;
    return out;
}

void PartnerExportWindow::reloadGrid() {
    QList<core::TickedListModel::Row> rows;
    for (const PartnerInvoiceRow &r : list_->rows()) rows << pwRow(r);
    // The model gets all the rows together with the keys that pass the filter of view_, so view_
    // must be open with its filter set before this runs.
    model_->setRows(rows, core::TickedListModel::filteredKeys(view_.get()));
}

// The count is asked of the list, not of the rows the grid shows. It is padded to eight
// characters: 12 becomes six spaces and "12".
void PartnerExportWindow::showCount() { Edit1->setText(QString::number(list_->tickedCount()).rightJustified(8)); }

void PartnerExportWindow::Button1Click() {
    // selection() may depend on from_ and to_, so they are brought in line with the typed text
    // first.
    normalizePeriodEdit(EditLaikotarpis, &from_, &to_);
    QList<PartnerInvoiceRow> rows;
    {
        // The inner block ends the progress display before the grid is rebuilt. The invoices are
        // also gathered before the cursor is closed, so the old list stays in place during the
        // search.
        core::ProgressWindowProgress progress;
        rows = SelectPartnerInvoices(dataFolder_, selection(), &progress);
    }
    // The list replaced under no open cursor; a filter set stays.
    const db::Condition filter = view_->filter();
    view_->close();
    try {
        list_->replace(rows);
    } catch (const db::DbError &e) {
        // After a failed replace the method goes on: the cursor has to be reopened, and the grid
        // and the count then show what list_ holds.
        core::HandleApplicationError(e);
    }
    view_->open(db::OpenMode::ReadOnly);
    if (!filter.isEmpty()) view_->setFilter(filter);
    reloadGrid();
    showCount();
    SMDBGrid1->setFocus();
    // The first row's tick cell becomes current; an empty selection has no cell to choose.
    if (model_->rowCount() > 0) SMDBGrid1->setCurrentIndex(model_->index(0, model_->tickColumn()));
}

bool PartnerExportWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == EditLaikotarpis && periodEditKey(EditLaikotarpis, e)) return true;
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // In the grid the arrows walk the rows; elsewhere Enter and the down
        // arrow go to the next control, Escape and the up arrow back.
        const bool arrows = o != SMDBGrid1;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || (arrows && k->key() == Qt::Key_Down)) {
            // The period is normalized before the focus moves on, so the next control already
            // works with the new from_ and to_.
            if (o == EditLaikotarpis) normalizePeriodEdit(EditLaikotarpis, &from_, &to_);
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape || (arrows && k->key() == Qt::Key_Up)) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace exchange

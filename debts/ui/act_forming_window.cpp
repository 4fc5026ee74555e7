/*
 * Turns the clients of a debt summary into printed or previewed acts. The constructor fills a
 * client grid with tick boxes, copies the same rows into a work table for the search and filter
 * buttons, and lists the stored print forms. Row r of the grid, element r of list_ and record r +
 * 1 of the work table stand for one client, and a changed tick is carried through the three in
 * that order. Printing walks the ticked rows that are still visible, while the preview takes the
 * current row. Both build their print source from list_ and the two date fields.
 */
#include "debts/ui/act_forming_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "debts/acts/act_container.h"
#include "core/widgets/find_window.h"
#include "core/widgets/mirrored_rows_filter.h"
#include "debts/summary/debt_summary.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "printforms/form_lists.h"
#include "printforms/printing.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace debts {

namespace {

// The flags leave out Qt::ItemIsEditable, so the text can be selected but not typed over. The
// table that receives the item by setItem owns it.
QTableWidgetItem *cellOf(const QString &text) {
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

// Keeps a reference to the summary, not a copy, so the summary has to outlive this window. The
// client list is taken from it once, here, and is not refreshed afterwards.
TfSuderAktFormav::TfSuderAktFormav(const DebtSummary &summary, QWidget *parent)
    : QWidget(parent), summary_(summary), list_(FormingClients(summary)) {
    setObjectName(QStringLiteral("TfSuderAktFormav"));
    setWindowTitle(QStringLiteral("Suderinimo aktų formavimas"));
    // The window deletes itself when closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    auto *head = new QFormLayout;
    Edit1 = new QLineEdit(core::systemDateText(core::today()), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(summary.params().periodTo, this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    head->addRow(QStringLiteral("Data"), Edit1);
    head->addRow(QStringLiteral("Skolų data"), Edit2);
    v->addLayout(head);
    clients = new QTableWidget(int(list_.size()), 5, this);
    clients->setObjectName(QStringLiteral("DBGrid1"));
    clients->setHorizontalHeaderLabels({QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"),
                                        QStringLiteral("Debetas"), QStringLiteral("Kreditas"),
                                        QStringLiteral("Formuoti")});
    clients->verticalHeader()->hide();
    clients->setSelectionBehavior(QAbstractItemView::SelectRows);
    // This stops text editing but not the tick boxes: a click on a checkable item toggles it
    // without opening an editor.
    clients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < int(list_.size()); ++r) {
        const FormingClient &c = list_[size_t(r)];
        clients->setItem(r, 0, cellOf(QString::number(c.TpKodas)));
        clients->setItem(r, 1, cellOf(c.TPav));
        clients->setItem(r, 2, cellOf(QString::number(c.Debetas, 'f', 2)));
        clients->setItem(r, 3, cellOf(QString::number(c.Kreditas, 'f', 2)));
        // The tick needs Qt::ItemIsUserCheckable, which cellOf does not give, so this item is
        // built by hand. Its column, 4, is the one tickChanged and PrintActs look at.
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(c.Formuoti ? Qt::Checked : Qt::Unchecked);
        clients->setItem(r, 4, tick);
    }
    // Preview needs a current row. With an empty list the current row stays -1 and Preview returns
    // without doing anything.
    if (!list_.empty()) clients->setCurrentCell(0, 0);
    // The list as the work table the search and the filter read.
    {
        using T = db::FieldType;
        db::TableDef def;
        def.fields = {documents::WorkField("Nr", T::AutoInc), documents::WorkField("TpKodas", T::Integer),
                      documents::WorkField("TPav", T::Alpha, 60), documents::WorkField("Debetas", T::Number),
                      documents::WorkField("Kreditas", T::Number), documents::WorkField("Formuoti", T::Logical)};
        def.indexes = {documents::WorkKey()};
        table_ = std::make_unique<documents::WorkTable>(core::session().workFolder, QStringLiteral("PardFakturos"),
                                                        def);
        QList<QVariantList> rows;
        // The null in first place stands for Nr, an auto-increment field. Rows go in list order,
        // and tickChanged counts on that order when it addresses the client at index 2 as record
        // 3.
        for (const FormingClient &c : list_)
            rows << QVariantList{QVariant(), c.TpKodas, c.TPav, c.Debetas, c.Kreditas, c.Formuoti};
        table_->replace(rows);
        QList<core::FilterField> fields;
        for (const auto &[name, title] : {std::pair{"TpKodas", "Klientas"}, {"TPav", "Pavadinimas"},
                                          {"Debetas", "Debetas"}, {"Kreditas", "Kreditas"}, {"Formuoti", "Formuoti"}}) {
            core::FilterField f;
            f.name = QString::fromLatin1(name);
            f.label = QString::fromLatin1(title);
            fields << f;
        }
        // The filter works on the work table by folder and name, so the table has to be filled
        // first. Both buttons placed below come from this object.
        filter_ = new core::MirroredRowsFilter(table_->folder(), table_->name(), 1, fields, this);
        FilterButton1 = filter_->filterButton();
        FindButton1 = filter_->findButton();
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(FindButton1);
        buttons->addWidget(FilterButton1);
        buttons->addStretch(1);
        v->addLayout(buttons);
        filter_->attachView(clients);
        // Connected after the grid is filled, because setItem also raises itemChanged and
        // tickChanged uses table_ and filter_, which do not exist while the rows are being set.
        connect(clients, &QTableWidget::itemChanged, this, &TfSuderAktFormav::tickChanged);
    }
    v->addWidget(clients, 1);
    auto *pages = new QTabWidget(this);
    auto *formsPage = new QWidget(pages);
    auto *fl = new QVBoxLayout(formsPage);
    const QList<printforms::FormHeader> stored =
        printforms::FormsOfType(core::session().dataFolder, kSettlementActDocumentType);
    forms = new QTableWidget(int(stored.size()), 2, formsPage);
    forms->setObjectName(QStringLiteral("DBGrid2"));
    forms->setHorizontalHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")});
    forms->verticalHeader()->hide();
    forms->setSelectionBehavior(QAbstractItemView::SelectRows);
    forms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < int(stored.size()); ++r) {
        forms->setItem(r, 0, cellOf(QString::number(stored[r].number)));
        forms->setItem(r, 1, cellOf(stored[r].name));
    }
    if (!stored.isEmpty()) forms->setCurrentCell(0, 0);
    fl->addWidget(forms);
    auto *copiesRow = new QFormLayout;
    copies = new QSpinBox(formsPage);
    copies->setObjectName(QStringLiteral("SpinEdit1"));
    // The spin box starts at 0 by default, so this range also lifts its value to 1; PrintActs then
    // makes at least one copy.
    copies->setRange(1, 9);
    copiesRow->addRow(QStringLiteral("Egzemp. sk."), copies);
    fl->addLayout(copiesRow);
    pages->addTab(formsPage, QStringLiteral("Dokumentų formos"));
    v->addWidget(pages);
    PreviewBtn = new QPushButton(QStringLiteral("Peržiūra"), this);
    PreviewBtn->setObjectName(QStringLiteral("PreviewBtn"));
    v->addWidget(PreviewBtn);
    connect(PreviewBtn, &QPushButton::clicked, this, [this] { Preview(); });
    // The date is rewritten when the field is left or Enter is pressed, not while it is being
    // typed.
    connect(Edit1, &QLineEdit::editingFinished, this,
            [this] { Edit1->setText(core::NormalizeDateText(Edit1->text())); });
    installEventFilter(this);
    // Runs after the widgets are built, since findChildren sees just those existing now. With the
    // filter on them, Escape reaches eventFilter whichever of them has the focus.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    // Default actions, set as replaceable functions. They pass on the address of a source that
    // PrintActs and Preview keep only for the length of the call, so a replacement must not hold
    // on to it.
    printAct = [](int formNo, const SummaryActPrintSource &source) {
        return printforms::PrintDocument(kSettlementActDocumentType, formNo, 1, 1, &source);
    };
    previewAct = [](int formNo, const SummaryActPrintSource &source) {
        printforms::ShowPrintPreview(kSettlementActDocumentType, formNo, 1, &source);
    };
}

TfSuderAktFormav::~TfSuderAktFormav() {
    // The filter's cursor goes before the list's table is dropped.
    delete filter_;
}

void TfSuderAktFormav::tickChanged(QTableWidgetItem *item) {
    // itemChanged comes for the text columns too; the tick column is the one that carries a
    // choice.
    if (item->column() != 4) return;
    const int r = item->row();
    if (r < 0 || r >= int(list_.size())) return;
    FormingClient &c = list_[size_t(r)];
    c.Formuoti = item->checkState() == Qt::Checked;
    // The whole record is written, with the number r + 1 both as its position and as its Nr value.
    // The reread follows the write, so that the filter works from the new tick.
    table_->update(r + 1, {r + 1, c.TpKodas, c.TPav, c.Debetas, c.Kreditas, c.Formuoti});
    filter_->reread();
}

// Moves one cell to the right and, past the last column, to the first cell of the next visible
// row. From row 2, column 4, with row 3 filtered out, the column becomes 5, wraps to 0, and the
// row goes 3, then 4. After the last visible row the current cell stays where it is.
void TfSuderAktFormav::stepOn() {
    int row = clients->currentRow(), column = clients->currentColumn() + 1;
    if (column >= clients->columnCount()) {
        column = 0;
        do
            ++row;
        while (row < clients->rowCount() && clients->isRowHidden(row));
    }
    if (row < clients->rowCount()) clients->setCurrentCell(row, column);
}

// Gathers one client's act data. The dates are read from the fields at the time of the call, so a
// date changed between two prints shows in the second. A row outside list_ throws from at().
SummaryActPrintSource TfSuderAktFormav::sourceOf(int row) const {
    const FormingClient &c = list_.at(size_t(row));
    SummaryActPrintSource s(summary_, c.TpKodas);
    s.clientName = c.TPav;
    s.debit = c.Debetas;
    s.credit = c.Kreditas;
    s.actDate = Edit1->text().trimmed();
    s.debtDate = Edit2->text().trimmed();
    return s;
}

// Returns the number of copies printAct reported as done, or 0 when there is no client, no form or
// no chosen form. With three ticked clients, one hidden by the filter, and two copies, printAct
// runs four times.
int TfSuderAktFormav::PrintActs() {
    if (clients->rowCount() == 0 || forms->rowCount() == 0 || forms->currentRow() < 0) return 0;
    // The form number is read back from the first column of the forms grid, so that column has to
    // keep the plain number.
    const int formNo = forms->item(forms->currentRow(), 0)->text().toInt();
    int printed = 0;
    for (int r = 0; r < clients->rowCount(); ++r) {
        if (clients->isRowHidden(r) || clients->item(r, 4)->checkState() != Qt::Checked) continue;
        const SummaryActPrintSource source = sourceOf(r);
        // A copy that fails is not counted, and the loop goes on with the next copy and the next
        // client.
        for (int n = 0; n < copies->value(); ++n)
            if (printAct(formNo, source)) ++printed;
    }
    return printed;
}

// Shows the act of the current client whether or not it is ticked. Does nothing when a client or a
// form is not chosen.
void TfSuderAktFormav::Preview() {
    if (clients->rowCount() == 0 || forms->rowCount() == 0 || clients->currentRow() < 0 || forms->currentRow() < 0)
        return;
    previewAct(forms->item(forms->currentRow(), 0)->text().toInt(), sourceOf(clients->currentRow()));
}

// The toolbar's print command; the number of printed acts is dropped here.
void TfSuderAktFormav::recordPrint() { PrintActs(); }

std::array<bool, core::RecordActionCount> TfSuderAktFormav::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfSuderAktFormav::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionSpausdinti] = 1;
    return s;
}

// Escape opens the preview instead of reaching the focused widget, and Enter in the client grid
// moves on through stepOn. Returning true ends the handling of the key. The cast to QKeyEvent is
// valid because the event type is tested first.
bool TfSuderAktFormav::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        Preview();
        return true;
    }
    if (o == clients && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            stepOn();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace debts

/*
 * Provides the price list dictionary and the editor that shows one list at a time, its rows in a
 * grid with whole-list operations beside it. showList is the centre: it sets list_, fills the
 * header fields and the row model, and resets the search table, a separate read-only table that
 * serves the filter and search windows. The whole-list operations work by folder and list code,
 * not through the grid, and pass their result to afterBulk, which reloads the rows. Grid and
 * search table follow one another: a new current row moves the table, and a found record moves the
 * grid.
 */
#include "refdata/ui/price_list_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "refdata/goods_prices.h"
#include "refdata/price_list_rows.h"
#include "refdata/price_lists.h"
#include "refdata/ui/goods_picker_window.h"
#include "refdata/ui/window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace refdata {

namespace {

QString plw(const char *name) { return QString::fromLatin1(name); }

// Read anew on each call, so exports, printouts and recalculations use the current setting, while
// the row model gets the value in force when the editor opens.
int plwSaleDecimals() { return core::companySettings().company.Pard_Kain; }

// The row fields offered by the filter and search windows, titled as the grid.
QList<core::FilterField> plwSearchFields(const db::Table &table) {
    using namespace ddf::kainos;
    const std::pair<const char *, QString> titled[] = {{Preke, QStringLiteral("Kodas")},
                                                       {Antkainis, QStringLiteral("Antkainis")},
                                                       {Kaina, QStringLiteral("Kaina")},
                                                       {KainaSuPVM, QStringLiteral("Kaina su PVM")},
                                                       {Pazymeta, QStringLiteral("Pažym.")}};
    QList<core::FilterField> fields;
    for (const auto &[name, title] : titled) {
        core::FilterField f;
        f.name = plw(name);
        f.label = title;
        fields << f;
    }
    return core::CheckedFields(table, fields);
}

}  // namespace

// The cardClass is the name under which registerPriceListWindows registers PriceListEditorWindow,
// so a list opens in that editor and no card definition is needed here.
core::DictionaryListDef priceListListDef() {
    using namespace ddf::kainrst;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TPoFKainSr");
    s.caption = QStringLiteral("Kainoraščiai");
    s.cardClass = QStringLiteral("TPoFKainor");
    s.table = plw(table_);
    s.columns = {{plw(Kodas), QStringLiteral("Kodas")}, {plw(Pavadinimas), QStringLiteral("Pavadinimas")}};
    s.orders = {plw(Kodas), QString()};
    s.description = [] {
        core::DictionaryDescription d;
        d.table = plw(table_);
        d.keyField = plw(Kodas);
        return d;
    };
    // The list goes with every price of it, in one transaction.
    s.deleteRow = [](const QString &folder, const QVariant &key) {
        // An answer other than Yes returns false before DeletePriceList is reached, so nothing is
        // removed.
        if (core::AskByCode(0, QStringLiteral("Ar tikrai norite pašalinti kainoraštį?")) != core::Answer::Yes)
            return false;
        return DeletePriceList(folder, key.toInt());
    };
    return s;
}

// ---------------------------------------------------------------- grid

PriceListGrid::PriceListGrid(PriceListRows *rows, QWidget *parent) : QTableView(parent), rows_(rows) {
    core::setUpRowGrid(this, rows);
    // Down is handed over as the key that makes a first row: with no current cell, keyPressEvent
    // answers it by appending a blank one.
    core::beginFirstRowOnTypedKey(this, Qt::Key_Down);
    // Indexed by column number up to ColumnCount, so a column added to PriceListRows needs a width
    // here too, or the loop reads past the array.
    const int widths[] = {70, 220, 70, 80, 90, 55, 50, 40};
    for (int c = 0; c < PriceListRows::ColumnCount; ++c) setColumnWidth(c, widths[c]);
}

// The value goes into the code column of the current row, whichever column is current, and is
// dropped when there is no current cell. keyPressEvent therefore makes a row before it opens the
// picker.
void PriceListGrid::setPickedText(const QString &value) {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) return;
    rows_->setText(i.row(), PriceListRows::Goods, value);
    if (rowsChanged) rowsChanged();
}

// Without a current cell the column is -1, which is not the code column, so the name returned is
// empty.
QString PriceListGrid::selectedFieldName() const {
    return currentIndex().column() == PriceListRows::Goods ? plw(ddf::kainos::Preke) : QString();
}

// The tests run in order: moving on, picking goods, adding a row. A key that none of them takes
// goes to QTableView, which also handles ordinary typing and cursor movement.
void PriceListGrid::keyPressEvent(QKeyEvent *e) {
    const QModelIndex i = currentIndex();
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) {
        // From "Kaina su PVM" two columns on.
        if (i.isValid() && i.column() == PriceListRows::GrossPrice) {
            setCurrentIndex(rows_->index(i.row(), PriceListRows::Group));
            return;
        }
        core::GridGoToNextEditableCell(this);
        return;
    }
    if ((k == Qt::Key_Plus || k == Qt::Key_Asterisk || k == Qt::Key_Minus) &&
        (!i.isValid() || i.column() == PriceListRows::Goods)) {
        // The picker needs a row to write to, so an empty grid gets a blank one first. In the
        // other columns these signs are not caught here and can be typed as part of a value.
        if (!i.isValid()) setCurrentIndex(rows_->index(rows_->appendBlankRow(), PriceListRows::Goods));
        goodsPicker().showFor(this);
        return;
    }
    // Insert adds a row from anywhere, Down just from the last row or with no current cell: of
    // five rows, Down on index 3 moves on and on index 4 appends. While a cell is being edited
    // both keys are left to the base class.
    if ((k == Qt::Key_Down || k == Qt::Key_Insert) && state() != EditingState &&
        (k == Qt::Key_Insert || !i.isValid() || i.row() == rows_->rowCount() - 1)) {
        // If the last row is still blank the key is swallowed, so that empty rows do not pile up.
        if (rows_->rowCount() > 0 && rows_->isBlank(rows_->rowCount() - 1)) return;
        setCurrentIndex(rows_->index(rows_->appendBlankRow(), PriceListRows::Goods));
        return;
    }
    QTableView::keyPressEvent(e);
}

// ---------------------------------------------------------------- editor

PriceListEditorWindow::PriceListEditorWindow(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), folder_(core::session().dataFolder) {
    // Widgets and connections are set up first and the list is shown last, because showList writes
    // to the header fields, the row model, the filter button and the counter.
    setObjectName(QStringLiteral("TPoFKainor"));
    setWindowTitle(QStringLiteral("Kainoraščio peržiūra"));
    auto *outer = new QHBoxLayout(this);
    auto *main = new QVBoxLayout;
    outer->addLayout(main, 1);

    auto *head = new QHBoxLayout;
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("Kodas"));
    code_->setMaximumWidth(70);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Pavadinimas"));
    name_->setMaxLength(60);
    head->addWidget(new QLabel(QStringLiteral("Kodas"), this));
    head->addWidget(code_);
    head->addWidget(new QLabel(QStringLiteral("Pavadinimas"), this));
    head->addWidget(name_, 1);
    main->addLayout(head);
    // Qt clears the modified flag on setText, so a name that was shown but not typed over is not
    // written. The flag is cleared afterwards because editingFinished can come again when the
    // field loses focus after Enter.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        if (name_->isModified() && list_ != 0) RenamePriceList(folder_, list_, name_->text());
        name_->setModified(false);
    });
    connect(code_, &QLineEdit::editingFinished, this, [this] { codeEdited(); });

    auto *nav = new QHBoxLayout;
    core::addPlainButton(this, nav, QStringLiteral("Pirmas įrašas"), [this] { moveTo(int(PriceListMove::First)); });
    core::addPlainButton(this, nav, QStringLiteral("Ankstesnis įrašas"), [this] { moveTo(int(PriceListMove::Prior)); });
    core::addPlainButton(this, nav, QStringLiteral("Kitas įrašas"), [this] { moveTo(int(PriceListMove::Next)); });
    core::addPlainButton(this, nav, QStringLiteral("Paskutinis įrašas"), [this] { moveTo(int(PriceListMove::Last)); });
    core::addPlainButton(this, nav, QStringLiteral("Dokumentą į EXCEL"), [this] { exportList(); });
    // The standard filter and search windows, over the list's rows.
    searchTable_ = std::make_unique<db::Table>(folder_, plw(ddf::kainos::table_));
    searchTable_->open(db::OpenMode::ReadOnly);
    // List first, then goods code: followCurrentRow passes its key values to findKey in this
    // order.
    searchTable_->setIndexFields(plw(ddf::kainos::Kainorastis) + u';' + plw(ddf::kainos::Preke));
    const QList<core::FilterField> fields = plwSearchFields(*searchTable_);
    filter_ = new core::TFilterButton(this);
    filter_->setObjectName(QStringLiteral("FilterButton1"));
    filter_->setText(QStringLiteral("Filtras"));
    filter_->SetDBDataSet(searchTable_.get(), fields);
    nav->addWidget(filter_);
    find_ = new core::TFindButton(this);
    find_->setObjectName(QStringLiteral("FindButton1"));
    find_->setText(QStringLiteral("Paieška"));
    find_->SetDBDataSet(searchTable_.get(), fields);
    nav->addWidget(find_);
    main->addLayout(nav);

    rows_ = new PriceListRows(folder_, plwSaleDecimals(), this);
    grid_ = new PriceListGrid(rows_, this);
    grid_->setObjectName(QStringLiteral("KainosGrid"));
    // A picked code reports through rowsChanged and an edited cell through dataChanged. Both
    // recount, as either may turn a blank row into a counted one.
    grid_->rowsChanged = [this] { updateCount(); };
    connect(rows_, &QAbstractItemModel::dataChanged, this, [this] { updateCount(); });
    connect(filter_, &core::TFilterButton::filterChanged, this, [this] { filterChanged(); });
    connect(find_, &core::TFindButton::recordFound, this, [this] { showFound(); });
    // This link belongs to the selection model the grid has now. Giving the grid another model
    // would replace that object and the connection would have to be made again.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { followCurrentRow(); });
    main->addWidget(grid_, 1);

    auto *bottom = new QHBoxLayout;
    core::addPlainButton(this, bottom, QStringLiteral("Įtraukti grupę"), [this] {
        // The pick form calls back later, when this window may already be closed. The QPointer is
        // then null and the pick is dropped, as is a blank one.
        QPointer<PriceListEditorWindow> self(this);
        core::ShowPickFormWithCallback(11, [self](const QString &g) {
            if (self && !g.trimmed().isEmpty()) self->fillGroup(g.trimmed().toLongLong());
        });
    });
    core::addPlainButton(this, bottom, QStringLiteral("Įtraukti visas prekes"), [this] { fillAll(); });
    count_ = new QLabel(this);
    bottom->addWidget(count_);
    panelButton_ = core::addPlainButton(this, bottom, QStringLiteral("Skaičiavimai >>"), [this] { togglePanel(); });
    core::addPlainButton(this, bottom, QStringLiteral("Pašalinti pažymėtas"), [this] { removeSelected(); });
    main->addLayout(bottom);

    // ---- the calculation panel, hidden at first
    panel_ = new QGroupBox(this);
    auto *pl = new QVBoxLayout(panel_);
    core::addPlainButton(this, pl, QStringLiteral("Perskaičiuoti kainą su PVM"), [this] { recalculateGross(); });
    auto *marks = new QGroupBox(QStringLiteral(" Prekių žymėjimas "), panel_);
    auto *ml = new QVBoxLayout(marks);
    core::addPlainButton(this, ml, QStringLiteral("Nustatyti visoms"), [this] { markAll(); });
    core::addPlainButton(this, ml, QStringLiteral("Nustatyti grupei"), [this] {
        QPointer<PriceListEditorWindow> self(this);
        core::ShowPickFormWithCallback(11, [self](const QString &g) {
            if (self && !g.trimmed().isEmpty()) self->markGroup(g.trimmed().toLongLong());
        });
    });
    core::addPlainButton(this, ml, QStringLiteral("Invertuoti pažymėjimą"), [this] { invertMarks(); });
    selected_ = new QCheckBox(QStringLiteral("Pažymėta"), marks);
    selected_->setChecked(true);
    // The box serves two purposes: it sets the mark for rows newly added in the grid, and it is
    // the value that filling and marking write.
    connect(selected_, &QCheckBox::toggled, this, [this](bool on) { rows_->setNewRowsSelected(on); });
    ml->addWidget(selected_);
    pl->addWidget(marks);
    auto *calc = new QGroupBox(QStringLiteral(" Kainos skaičiavimas "), panel_);
    auto *cl = new QVBoxLayout(calc);
    // The items stand in the order of the method numbers 0 to 4, because showList uses the number
    // as the index. The box is disabled and just displays the list's method; recalculate does not
    // pass it on.
    method_ = new QComboBox(calc);
    method_->addItems({QStringLiteral("Maks. pirkimo kaina"), QStringLiteral("Min. pirkimo kaina"),
                       QStringLiteral("Vidut. pirkimo kaina"), QStringLiteral("Bazinė kaina"),
                       QStringLiteral("Planinė savikaina")});
    method_->setEnabled(false);
    cl->addWidget(method_);
    auto *rf = new QFormLayout;
    range_ = new QLineEdit(calc);
    range_->installEventFilter(this);
    rf->addRow(QStringLiteral("Padalinys"), range_);
    cl->addLayout(rf);
    inStock_ = new QRadioButton(QStringLiteral("Likučiuose"), calc);
    // Needs no member: radio buttons with the same parent exclude each other, so inStock_ being
    // off means that this one is chosen.
    auto *whole = new QRadioButton(QStringLiteral("Per visą laikotarpį"), calc);
    inStock_->setChecked(true);
    cl->addWidget(inStock_);
    cl->addWidget(whole);
    core::addPlainButton(this, cl, QStringLiteral("Perskaičiuoti"), [this] { recalculate(); });
    pl->addWidget(calc);
    auto *sur = new QGroupBox(QStringLiteral(" Ankainio nustatymas "), panel_);
    auto *sl = new QFormLayout(sur);
    surcharge_ = new QLineEdit(sur);
    sl->addRow(QStringLiteral("Antkainis"), surcharge_);
    auto *setButton = new QPushButton(QStringLiteral("Nustatyti"), sur);
    setButton->setAutoDefault(false);
    connect(setButton, &QPushButton::clicked, this, [this] { setSurcharge(); });
    sl->addRow(setButton);
    pl->addWidget(sur);
    warn_ = new QCheckBox(QStringLiteral("Įspėti apie neatstatomus veiksmus"), panel_);
    warn_->setChecked(true);
    pl->addWidget(warn_);
    pl->addStretch();
    outer->addWidget(panel_);
    // Narrow with the panel hidden; the panel widens the window again.
    designWidth_ = qMax(sizeHint().width(), 560 + panel_->sizeHint().width() + outer->spacing());
    // Tall enough for the panel, so showing it does not squeeze it.
    setMinimumHeight(qMax(sizeHint().height(), 480));
    panel_->hide();
    resize(560, minimumHeight());

    // A new list, a copy of the chosen one, or the chosen one.
    if (request.CopyRequested && request.RecordKey.isValid()) {
        // The source has to be shown first, because copyList copies list_. If the user declines,
        // the source simply stays open.
        showList(request.RecordKey.toInt());
        copyList();
    } else if (request.NewRecordRequested) {
        newList();
    } else if (request.RecordKey.isValid()) {
        showList(request.RecordKey.toInt());
    } else if (const std::optional<int> first = priceListAt(folder_, 0, PriceListMove::First)) {
        // When there is no list yet, list_ stays 0, the value that copyList, codeEdited,
        // exportList and recordPrint test before they do anything.
        showList(*first);
    }
}

PriceListEditorWindow::~PriceListEditorWindow() { ClosePurchasePriceTables(); }

void PriceListEditorWindow::showList(int list) {
    // Compared before list_ is replaced: showing the same new list again keeps its code editable,
    // while moving to another list ends that state.
    newList_ = newList_ && list == list_;
    list_ = list;
    code_->setText(list ? QString::number(list) : QString());
    name_->setText(priceListName(folder_, list));
    name_->setModified(false);
    const std::optional<int> m = priceListMethod(folder_, list);
    // A list with no method, or with a number outside the five items, shows an empty box.
    method_->setCurrentIndex(m && *m >= 0 && *m <= 4 ? *m : -1);
    // The model takes the new list before resetRowFilter, which ends by placing the search table
    // on the grid's current row.
    rows_->setList(list);
    resetRowFilter();
    updateCount();
}

void PriceListEditorWindow::resetRowFilter() {
    searchTable_->setFilter(db::Condition::eq(plw(ddf::kainos::Kainorastis), list_));
    searchTable_->first();
    // The list's own condition becomes the filter window's prior one.
    filter_->SetDBDataSet(searchTable_.get(), plwSearchFields(*searchTable_));
    filter_->SetFiltered(false);
    if (!rows_->rowFilter().isEmpty()) rows_->setRowFilter(db::Condition());
    followCurrentRow();
}

void PriceListEditorWindow::filterChanged() {
    // Cleared, the window drops the list's condition too: it comes back.
    if (!filter_->isFiltered())
        searchTable_->setFilter(db::Condition::eq(plw(ddf::kainos::Kainorastis), list_));
    // The goods code is remembered, not the row number, because a filter renumbers the rows: goods
    // in row 7 may come back in row 2. If they are filtered out, the first row becomes current.
    const qint64 goods = grid_->currentIndex().isValid() ? rows_->goodsCode(grid_->currentIndex().row()) : 0;
    // The filter window sets its condition on the search table, and this copies it to the grid's
    // model. An empty condition is enough to clear it, as the model has its list from setList.
    rows_->setRowFilter(filter_->isFiltered() ? searchTable_->filter() : db::Condition());
    const int row = goods ? rows_->rowOf(goods) : -1;
    if (row >= 0) grid_->setCurrentIndex(rows_->index(row, PriceListRows::Goods));
    else if (rows_->rowCount() > 0) grid_->setCurrentIndex(rows_->index(0, PriceListRows::Goods));
    updateCount();
    // If the filter leaves no rows, no row becomes current to trigger this, so the search table is
    // placed here as well.
    followCurrentRow();
}

void PriceListEditorWindow::followCurrentRow() {
    // A search "from here" starts at the grid's row.
    const QModelIndex i = grid_->currentIndex();
    const qint64 goods = i.isValid() ? rows_->goodsCode(i.row()) : 0;
    // Code 0 means there is no usable row. In that case, or when the key is not found, a search
    // starts from the first record.
    if (goods == 0 || !searchTable_->findKey({list_, goods})) searchTable_->first();
}

// Carries the match over to the grid by goods code. A record without a row in the grid leaves the
// current cell alone. Making the row current calls followCurrentRow, which looks up the same key,
// so the two stay together.
void PriceListEditorWindow::showFound() {
    const int row = rows_->rowOf(searchTable_->field(plw(ddf::kainos::Preke)).asInteger());
    if (row < 0) return;
    grid_->setCurrentIndex(rows_->index(row, PriceListRows::Goods));
    grid_->setFocus();
}

// Blank rows are left out: three goods and a trailing blank row give 3. As this also locks or
// unlocks the code field, it has to run after a change to the rows or to newList_.
void PriceListEditorWindow::updateCount() {
    int n = 0;
    for (int r = 0; r < rows_->rowCount(); ++r)
        if (!rows_->isBlank(r)) ++n;
    count_->setText(QStringLiteral("Iš viso: %1").arg(n));
    // Only a new list's code can change, and only while it has no rows.
    code_->setReadOnly(!newList_ || n > 0);
}

void PriceListEditorWindow::codeEdited() {
    if (!code_->isModified() || list_ == 0) return;
    // Cleared before the message below, which takes the focus away and can make editingFinished
    // come a second time.
    code_->setModified(false);
    bool ok = false;
    const int to = code_->text().trimmed().toInt(&ok);
    if (!ok) {
        core::ShowErrorByCode(3, code_->text());
        code_->setText(QString::number(list_));
        return;
    }
    if (to != list_ && RecodePriceList(folder_, list_, to)) {
        list_ = to;
        resetRowFilter();
    }
    // Written back from list_ whether or not the code was changed: after 007 is accepted the field
    // shows 7, and after a refusal the old code returns.
    code_->setText(QString::number(list_));
}

// At the end of the lists priceListAt may give no value, and the list on show then stays.
void PriceListEditorWindow::moveTo(int move) {
    if (const std::optional<int> l = priceListAt(folder_, list_, PriceListMove(move))) showList(*l);
}

// A code of 0 means that no list was made, and the present one stays. newList_ is raised after
// showList, which would clear it on the change of number, and updateCount then runs again to
// unlock the code field.
void PriceListEditorWindow::newList() {
    const int code = CreatePriceList(folder_);
    if (code == 0) return;
    newList_ = false;
    showList(code);
    newList_ = true;
    updateCount();
    code_->setFocus();
}

void PriceListEditorWindow::copyList() {
    if (list_ == 0) return;
    if (core::AskByCode(0, QStringLiteral("Daryti šio kainoračio kopiją?")) != core::Answer::Yes) return;
    // On 0 the source stays on show. For a copy, showList clears newList_ and the code is locked,
    // so the focus goes to the name.
    if (const int code = CopyPriceList(folder_, list_)) {
        showList(code);
        name_->setFocus();
    }
}

void PriceListEditorWindow::togglePanel() {
    // isHidden() tells the panel's own state, whereas isVisible() would also be false while the
    // whole window is not on screen.
    const bool show = panel_->isHidden();
    panel_->setVisible(show);
    panelButton_->setText(show ? QStringLiteral("Skaičiavimas <<") : QStringLiteral("Skaičiavimas >>"));
    const int width = show ? designWidth_ : 560;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QWidget *frame = sub ? static_cast<QWidget *>(sub) : this;
    // The frame's width less the window's is the border, which is kept: for a wanted 800, a frame
    // of 576 and a window of 560, the frame becomes 816. Outside an MDI area both are the same
    // widget and the difference is 0.
    frame->resize(width + frame->width() - this->width(), frame->height());
    // Centred across the main window.
    if (sub && sub->mdiArea()) sub->move(qMax(0, (sub->mdiArea()->viewport()->width() - sub->width()) / 2), sub->y());
}

// With the warning box cleared the operation goes ahead unasked. fillAll and copyList call
// AskByCode themselves, so their questions appear regardless of the box.
bool PriceListEditorWindow::proceed(const QString &question) const {
    if (!warn_->isChecked()) return true;
    return core::AskByCode(0, question) == core::Answer::Yes;
}

// A negative result leaves the grid as it is. Otherwise the rows are reloaded and the current cell
// is found again by goods code, as rows may have shifted: if filling puts two rows ahead of row 3,
// the cell moves to row 5 in the same column. If the goods are gone, the first cell becomes
// current.
void PriceListEditorWindow::afterBulk(int result) {
    if (result < 0) return;
    const QModelIndex i = grid_->currentIndex();
    const qint64 goods = i.isValid() ? rows_->goodsCode(i.row()) : 0;
    const int column = i.isValid() ? i.column() : 0;
    rows_->reload();
    const int row = goods ? rows_->rowOf(goods) : -1;
    if (row >= 0) grid_->setCurrentIndex(rows_->index(row, column));
    else if (rows_->rowCount() > 0) grid_->setCurrentIndex(rows_->index(0, 0));
    updateCount();
}

void PriceListEditorWindow::fillAll() {
    if (core::AskByCode(0, QStringLiteral("Ar tikrai įtraukti visas prekes?")) != core::Answer::Yes) return;
    // Passing no group is what sets this apart from fillGroup, which makes the same call with a
    // group and without a question.
    afterBulk(FillPriceList(folder_, list_, std::nullopt, selected_->isChecked()));
}

void PriceListEditorWindow::fillGroup(qint64 group) {
    afterBulk(FillPriceList(folder_, list_, group, selected_->isChecked()));
}

void PriceListEditorWindow::markAll() {
    afterBulk(MarkPriceListRows(folder_, list_, PriceListMarking::All, selected_->isChecked()));
}

void PriceListEditorWindow::markGroup(qint64 group) {
    afterBulk(MarkPriceListRows(folder_, list_, PriceListMarking::Group, selected_->isChecked(), group));
}

void PriceListEditorWindow::invertMarks() {
    afterBulk(MarkPriceListRows(folder_, list_, PriceListMarking::Invert, true));
}

// The surcharge goes over as typed, without being parsed here. A negative result leaves the grid
// unchanged.
void PriceListEditorWindow::setSurcharge() {
    if (!proceed(QStringLiteral("Pažymėtoms prekėms bus nustatomas naujas antkainis. Tęsti?"))) return;
    afterBulk(SetPriceListSurcharge(folder_, list_, surcharge_->text()));
}

void PriceListEditorWindow::recalculate() {
    if (!proceed(QStringLiteral("Pažymėtoms prekėms bus perskaičiuojama kaina. Tęsti?"))) return;
    afterBulk(RecalculatePriceList(folder_, list_, range_->text(), inStock_->isChecked(), plwSaleDecimals()));
}

void PriceListEditorWindow::recalculateGross() {
    afterBulk(RecalculatePriceListGross(folder_, list_, plwSaleDecimals()));
}

void PriceListEditorWindow::removeSelected() {
    if (!proceed(QStringLiteral("Pažymėtos prekės bus pašalintos. Tęsti?"))) return;
    afterBulk(RemoveSelectedPriceListRows(folder_, list_));
}

// Neither this nor recordPrint passes on the grid's filter: both hand over the folder and the list
// code, so a filtered grid does not narrow what is requested.
void PriceListEditorWindow::exportList() {
    if (list_ == 0) return;
    ExportPriceList(folder_, list_, core::companyHeadingLine(), plwSaleDecimals());
}

// The toolbar's delete removes the current row of the grid, not the price list, which is deleted
// from the list window. The checks come before the question, so an empty grid asks nothing.
void PriceListEditorWindow::recordDelete() {
    const QModelIndex i = grid_->currentIndex();
    if (rows_->rowCount() == 0 || !i.isValid()) return;
    if (!proceed(QStringLiteral("Ištrinti aktyvų įrašą?"))) return;
    rows_->removeRowAt(i.row());
    updateCount();
}

void PriceListEditorWindow::recordPrint() {
    if (list_ == 0) return;
    // The heading takes the name as it stands in the field, while the rows are fetched by list
    // code.
    core::PrintTextList(priceListPrintLayout(name_->text(), core::today()), priceListPrintRows(folder_, list_, plwSaleDecimals()));
}

void PriceListEditorWindow::recordCancel() {
    core::closeInFrame(this);
}

std::array<bool, core::RecordActionCount> PriceListEditorWindow::offeredActions() const {
    return core::offeredOnly({core::ActionNaujas, core::ActionKopija, core::ActionPasalinti, core::ActionSpausdinti,
                              core::ActionNutraukti});
}

// The same five actions as in offeredActions, whatever the window's state, so recordDelete,
// recordPrint and copyList test for a missing row or list themselves.
core::ToolbarState PriceListEditorWindow::toolbarState() const {
    return core::availableOnly({core::ActionNaujas, core::ActionKopija, core::ActionPasalinti, core::ActionSpausdinti,
                                core::ActionNutraukti});
}

// Returning true keeps a key that PickOnKey has used from also being typed into the range field.
// The event type is tested before the cast, which is valid just for key events.
bool PriceListEditorWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == range_ && e->type() == QEvent::KeyPress && core::PickOnKey(16, range_, static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(o, e);
}

// The name TPoFKainor must stay equal to the cardClass in priceListListDef, or the list would no
// longer open this editor.
void registerPriceListWindows(core::FormRegistry &registry) {
    core::registerDictionaryList(registry, priceListListDef());
    core::registerShownForm(registry, QStringLiteral("TPoFKainor"), core::FormKind::N,
                            [](const core::OpenRequest &r) { return new PriceListEditorWindow(r); });
}

}  // namespace refdata

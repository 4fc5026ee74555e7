/*
 * Lists the production documents and edits one of them. The list is a work table filled from the
 * data folder and read through a separate cursor; it opens editors by name through the form
 * registry and refills itself when pirkim1.db is written. The editor keeps the document in model_:
 * a typed cell goes to the model first, and the grids are then drawn again from it. What will be
 * written off is calculated when the materials page is opened, so later changes show a label
 * asking for a new calculation. Saving, deleting and printing all work from the model and from the
 * rows last shown.
 */
#include "production/ui/production_document_windows.h"

#include "core/dates.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/search_panel.h"
#include "core/widgets/sort_grid.h"
#include "documents/work_table.h"
#include "platform/db/table.h"
#include "production/work_tables.h"
#include "production/pick_result.h"
#include "production/production_helpers.h"
#include "production/ui/print_choice.h"
#include "production/production_receipt.h"
#include "production/ui/window_parts.h"
#include "printforms/printing.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace production {

namespace {

const QString kCaption = QStringLiteral("Gamyba.Dokumentas");

// A field of the list's snapshot.
QString lf(const char *name) { return QString::fromLatin1(name); }

}  // namespace

// ---- the list

TGamSar4Form::TGamSar4Form(const QString &dataFolder, const QString &workFolder, QWidget *parent)
    : TGamSar4Form(dataFolder, workFolder, false, parent) {}

// Serves both lists; withoutWriteOff selects the names, the hidden purchase column, the editor to
// open and the deletion routine. The work table has to be created and filled before the cursor
// opens on it, and the grid gets its source only once the cursor stands on a row.
TGamSar4Form::TGamSar4Form(const QString &dataFolder, const QString &workFolder, bool withoutWriteOff, QWidget *parent)
    : QWidget(parent), folder_(dataFolder), withoutWriteOff_(withoutWriteOff) {
    setObjectName(withoutWriteOff ? QStringLiteral("GamDF11") : QStringLiteral("GamSar4Form"));
    setWindowTitle(withoutWriteOff ? QStringLiteral("Gamyba.Dokumentai.Sąrašas.") : QStringLiteral("Gamyba.Dokumentai"));
    CreateProductionListTable(list_, workFolder, QStringLiteral("Gamyb1"));
    FillProductionList(*list_, folder_);
    table_ = std::make_unique<db::Table>(workFolder, list_->name());
    // The cursor is read-only. The rows are written through list_, while the grid, the filter and
    // the search all move through table_, so after a refill the cursor must be refreshed as
    // refresh() does.
    table_->open(db::OpenMode::ReadOnly);
    table_->setIndex(QStringLiteral("FaktN"));
    table_->first();
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    arrow_ = new core::TRodykle(this);
    arrow_->setObjectName(QStringLiteral("Rodykle1"));
    filter_ = new core::TFilterButton(this);
    filter_->setObjectName(QStringLiteral("FilterButton1"));
    filter_->setText(QStringLiteral("Filtras"));
    find_ = new core::TFindButton(this);
    find_->setObjectName(QStringLiteral("FindButton1"));
    find_->setText(QStringLiteral("Paieška"));
    // The departments' and people's fields offer their pick lists.
    QList<core::FilterField> fields = core::CollectVisibleFields(*table_);
    // The tags 16 and 1 are the same pick list numbers the report windows use for departments and
    // persons. They are set before the fields are handed over, so the filter and the search both
    // offer the lists.
    for (core::FilterField &f : fields) {
        if (f.name == QLatin1String("Iskur") || f.name == QLatin1String("PKodas")) f.tag = 16;
        if (f.name == QLatin1String("Matats")) f.tag = 1;
    }
    filter_->SetDBDataSet(table_.get(), fields);
    find_->SetDBDataSet(table_.get(), fields);
    top->addWidget(filter_);
    top->addWidget(find_);
    top->addStretch(1);
    layout->addLayout(top);
    // The strip the sort arrow stands in, above the sort column's title.
    layout->addSpacing(arrow_->height());

    source_ = new core::TDataSource(this);
    source_->setTable(table_.get());
    grid_ = new core::TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBSortGrid1"));
    grid_->setDataSource(source_, {{lf("FaktNr"), QStringLiteral("Numeris")},
                                   {lf("FaktD"), QStringLiteral("Data")},
                                   {lf("TfaktNr"), QStringLiteral("Pirk.Nr")},
                                   {lf("TPOZ"), QStringLiteral("Tpoz")},
                                   {lf("Iskur"), QStringLiteral("Padalinys")},
                                   {lf("PadPav"), QStringLiteral("Pavadinimas")},
                                   {lf("Suma"), lf("Suma"), QStringLiteral("0.00")}});
    grid_->setIndexColumns({lf("FaktNr"), lf("FaktD"), lf("TfaktNr"), lf("TPOZ"), lf("Iskur"), lf("PadPav")});
    grid_->setImage(arrow_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    const int widths[] = {64, 80, 64, 40, 76, 235, 77};
    // The widths add up to 636, so the grid asks for 656 plus its two frame edges, the 20 being
    // spare room. The loop's 7 must match both the widths and the columns named above.
    int total = 2 * grid_->frameWidth() + 20;
    for (int c = 0; c < 7; ++c) {
        grid_->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    // The other list shows no purchase number.
    if (withoutWriteOff_) {
        // The column is hidden, not left out, because currentPurchase() still reads TfaktNr from
        // the grid's model. Without it the list could not tell which document to open or delete.
        // The minimum width falls by the 64 of that column.
        grid_->setColumnHidden(2, true);
        total -= widths[2];
    }
    // Every column in sight without scrolling.
    grid_->setMinimumWidth(total);
    grid_->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { Atidaryti(); });
    layout->addWidget(grid_, 1);
    search_ = new core::TSearchPanel(this);
    search_->setObjectName(QStringLiteral("SearchPanel1"));
    search_->setDBSortGrid(grid_);
    layout->addWidget(search_);
    // A new filter changes which rows the cursor can see, so it goes to the first of them before
    // the grid is told. The toolbar follows because a filter that leaves no rows also leaves fewer
    // actions.
    connect(filter_, &core::TFilterButton::filterChanged, this, [this] {
        table_->first();
        source_->notifyDataSetChanged();
        core::showToolbarStateOf(this, *this);
    });
    connect(find_, &core::TFindButton::recordFound, this, [this] { grid_->syncToCursor(); });
    // Saves of this station show at once; those of other stations when the
    // list is opened again.
    listener_ = core::listenForTableWrites([this](const QString &table) {
        // Only writes to this table change the list, so writes to others are passed over without
        // the cost of a refill.
        if (core::sameTable(table, QString::fromLatin1("pirkim1.db"))) refresh();
    });
    grid_->syncToCursor();
}

// The order matters. The listener goes first, since its callback uses this window; then the grid
// and the source let go of the table; then the cursor closes, while the work table under it still
// exists.
TGamSar4Form::~TGamSar4Form() {
    core::stopListeningForTableWrites(listener_);
    grid_->setDataSource(nullptr);
    source_->setTable(nullptr);
    table_.reset();  // the snapshot goes after its cursor
}

// The arrow is not in a layout, so it has to be moved by hand into the strip above the grid
// whenever the grid's place may have changed. Its horizontal position is kept.
void TGamSar4Form::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    arrow_->move(arrow_->x(), grid_->y() - arrow_->height());
}

QString TGamSar4Form::listTable() const { return list_->name(); }

// The current document is remembered by its purchase number, not by its row, because a refill can
// shift the rows. When there was none, the cursor simply stays on the first row.
void TGamSar4Form::refresh() {
    const int keep = currentPurchase();
    FillProductionList(*list_, folder_);
    table_->refresh();
    table_->first();
    if (keep) table_->locate({lf("TfaktNr")}, {keep});
    source_->notifyDataSetChanged();
    core::showToolbarStateOf(this, *this);
}

bool TGamSar4Form::empty() const { return grid_->gridModel()->rowCount() == 0; }

// Returns 0 when there is nothing to act on, and the callers test for that. A grid with rows but
// no current cell counts as standing on its first row. The text behind tpoz is left untouched when
// the list is empty.
int TGamSar4Form::currentPurchase(QString *tpoz) const {
    if (!grid_ || empty()) return 0;
    const QModelIndex i = grid_->currentIndex();
    const int row = i.isValid() ? i.row() : 0;
    if (tpoz) *tpoz = grid_->gridModel()->text(row, lf("TPOZ"));
    return grid_->gridModel()->value(row, lf("TfaktNr")).toInt();
}

// A purchase number of 0 asks for a new document, any other for that document, and copy asks for a
// copy of it. The request's name decides which editor the registry creates.
void TGamSar4Form::openEditor(int purchaseNumber, bool copy) {
    core::OpenRequest r(withoutWriteOff_ ? QStringLiteral("TGamDok2F") : QStringLiteral("TGamDok4Form"));
    if (purchaseNumber == 0)
        r.NewRecordRequested = 1;
    else
        r.DocumentToOpen = purchaseNumber;
    r.CopyRequested = copy ? 1 : 0;
    QWidget *editor = core::FormRegistry::instance().create(r, areaOf(this));
    if (!editor) return;
    // The list waits for its editor (the other list only for an opened one):
    // enabled again when the editor goes.
    if (withoutWriteOff_ && (purchaseNumber == 0 || copy)) return;
    // While the list is disabled, no second editor can be opened from it and no row deleted. If no
    // editor was created the method has already returned, so the list is not left locked.
    setEnabled(false);
    // Giving this as the context ties the connection to the list, so nothing is called if the list
    // goes before its editor.
    connect(editor, &QObject::destroyed, this, [this] {
        setEnabled(true);
        grid_->setFocus();
    });
}

void TGamSar4Form::Atidaryti() {
    if (const int purchase = currentPurchase()) openEditor(purchase, false);
}

void TGamSar4Form::Naujas() { openEditor(0, false); }

void TGamSar4Form::Kopija() {
    if (const int purchase = currentPurchase()) openEditor(purchase, true);
}

void TGamSar4Form::Pasalinti() {
    QString tpoz;
    const int purchase = currentPurchase(&tpoz);
    if (!purchase) return;
    core::Answers answers = core::promptAnswers();
    // The mark is compared without blanks and in capitals, so " t" counts as well. Such a document
    // is refused before the question is asked; for the list with write-off the message is the one
    // the editor shows for a confirmed document.
    if (tpoz.trimmed().toUpper() == QLatin1String("T")) {
        answers.show(core::Ask::refusal(0, ProductionMessage(withoutWriteOff_ ? 10 : 21)));
    } else if (answers.answer(core::Ask::question(0, ProductionMessage(9))) == core::Answer::Yes) {
        if (withoutWriteOff_)
            DeleteProductionReceipt(folder_, purchase, answers);
        else
            DeleteProductionDocument(folder_, purchase, answers);
        // The list is refilled whatever the deletion returned, so it shows what is in the tables
        // now.
        refresh();
    }
    grid_->setFocus();
}

void TGamSar4Form::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> TGamSar4Form::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                              core::ActionNutraukti});
}

// offeredActions() names what this window can do at all, and this names what can be done now. With
// no rows there is nothing to open, copy or delete, which leaves a new document and closing.
core::ToolbarState TGamSar4Form::toolbarState() const {
    if (empty()) return core::availableOnly({core::ActionNaujas, core::ActionNutraukti});
    return core::availableOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                                core::ActionNutraukti});
}

// Enter is taken before the grid sees it and opens the current document, as a double click does.
bool TGamSar4Form::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(e))) {
        Atidaryti();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// ---- the editor

TGamDok4Form::TGamDok4Form(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ProductionEditor(dataFolder, parent), model_(dataFolder, pdbPath) {
    // The shared parts come from ProductionEditor: the header, the product and material grids and
    // the page control. This constructor adds the accounts, recipe, parameters and shortages pages
    // and the labels that tell how the write-off will be done.
    auto *layout = new QVBoxLayout(this);
    QGridLayout *head = startEditor(layout, QStringLiteral("GamDok4Form"), kCaption, 9);
    writeOffNumber_ = new QLabel(this);
    writeOffNumber_->setObjectName(QStringLiteral("Label18"));
    recalculate_ = new QLabel(QStringLiteral("Perskaičiuokite likučius"), this);
    recalculate_->setObjectName(QStringLiteral("Label14"));
    recalculate_->hide();
    head->addWidget(new QLabel(QStringLiteral("Nuraš.Nr."), this), 0, 7);
    head->addWidget(writeOffNumber_, 0, 8);

    auto *buttons = new QHBoxLayout;
    addButtons(buttons);
    save_ = addRowButton(this, buttons, "SBtn5", QStringLiteral("Užrašyti"), QString(), [this] { Uzrasyti(); });
    buttons->addStretch(1);
    buttons->addWidget(recalculate_);
    layout->addLayout(buttons);

    makeProducts({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Kiekis"), QStringLiteral("Vnt"),
                  QStringLiteral("Suma"), QStringLiteral("Kaina"), QStringLiteral("Sask"), QStringLiteral("Data")});
    products_->setColumnWidth(1, 240);
    makeMaterials({QStringLiteral("Pagam.pr."), QStringLiteral("Medžiagos"), QStringLiteral("Pavadinimas"),
                   QStringLiteral("Kaina"), QStringLiteral("Kiekis"), QStringLiteral("Suma"), QStringLiteral("Sąskaita")});
    accounts_ = editorGrid(this,
                         {QStringLiteral("Sąskaita"), QStringLiteral("Pavadinimas"), QStringLiteral("Debetas"),
                          QStringLiteral("Kreditas")},
                         "DBGrid4");
    accounts_->setColumnWidth(1, 220);
    auto *recipePage = new QWidget(this);
    {
        auto *v = new QVBoxLayout(recipePage);
        recipeHeading_ = new QLabel(recipePage);
        recipeHeading_->setObjectName(QStringLiteral("Label19"));
        v->addWidget(recipeHeading_);
        auto *poz = new QLabel(QStringLiteral("0- medžiagos, 1-sąskaitos"), recipePage);
        poz->setObjectName(QStringLiteral("Label20"));
        v->addWidget(poz);
        recipe_ = editorGrid(recipePage,
                           {core::FieldCaption("Poz"), QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"),
                            QStringLiteral("Mat"), QStringLiteral("Kiekis"), QStringLiteral("Recept.kiekis")},
                           "DBGrid2");
        recipe_->setSelectionBehavior(QAbstractItemView::SelectRows);
        recipe_->setColumnWidth(2, 220);
        recipe_->installEventFilter(this);
        // itemChanged also fires when the program fills the cells. showing_ is set during such
        // filling, so only typed changes reach recipeCellEdited.
        connect(recipe_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
            if (!showing_) recipeCellEdited(item->row(), item->column(), item->text());
        });
        // SubmitModelCache is the hint Qt gives when an edit ends with Enter, so leaving a cell in
        // another way does not move on. The step is queued, and recipeCellEdited has queued its
        // redraw just before it, so stepInRecipe already sees the new rows.
        connect(recipe_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                    if (closing_ || hint != QAbstractItemDelegate::SubmitModelCache) return;
                    QTimer::singleShot(0, this, [this] { stepInRecipe(); });
                });
        v->addWidget(recipe_, 1);
    }
    auto *parametersPage = new QWidget(this);
    {
        auto *v = new QVBoxLayout(parametersPage);
        auto *box = new QGroupBox(QStringLiteral("Medžiagu nurašymas pagal"), parametersPage);
        box->setObjectName(QStringLiteral("RadioGroup1"));
        auto *b = new QVBoxLayout(box);
        documentRecipe_ = new QRadioButton(QStringLiteral("Receptūrą nurodytą dokumente"), box);
        documentRecipe_->setObjectName(QStringLiteral("DocumentRecipe"));
        baseRecipe_ = new QRadioButton(QStringLiteral("Bazinę receptūrą"), box);
        baseRecipe_->setObjectName(QStringLiteral("BaseRecipe"));
        documentRecipe_->setChecked(true);
        b->addWidget(documentRecipe_);
        b->addWidget(baseRecipe_);
        // One connection covers both buttons, since checking either one toggles the base recipe
        // button. While showDocument sets them showing_ is true, and the choice is then neither
        // written back nor followed by a request to recalculate.
        connect(baseRecipe_, &QRadioButton::toggled, this, [this](bool on) {
            if (showing_) return;
            model_.header.recipeChoice = on ? 1 : 0;
            recipeKind_->setText(on ? QStringLiteral("bazinę receptūrą") : QStringLiteral("receptūrą nurodytą dokumente"));
            recalculate_->show();
        });
        v->addWidget(box);
        v->addStretch(1);
    }
    auto *shortagePage = new QWidget(this);
    {
        auto *v = new QVBoxLayout(shortagePage);
        shortages_ = editorGrid(shortagePage,
                              {QStringLiteral("Gaminys"), QStringLiteral("Medžiagos"), QStringLiteral("Pavadinimas"),
                               QStringLiteral("Trūksta")},
                              "StringGrid1");
        const int widths[] = {68, 68, 200, 68};
        for (int i = 0; i < 4; ++i) shortages_->setColumnWidth(i, widths[i]);
        v->addWidget(shortages_, 1);
        auto *foot = new QHBoxLayout;
        auto *sort = new QGroupBox(QStringLiteral("Rušiavimas pagal"), shortagePage);
        sort->setObjectName(QStringLiteral("RadioGroup2"));
        auto *sortRow = new QHBoxLayout(sort);
        auto *byMaterial = new QRadioButton(QStringLiteral("Medžiagos"), sort);
        byMaterial->setChecked(true);
        // Only this button is kept in a member, because asking whether it is checked is enough to
        // know the order of the shortage printout.
        shortageByProduct_ = new QRadioButton(QStringLiteral("Pagam.produkciją"), sort);
        shortageByProduct_->setObjectName(QStringLiteral("ShortageByProduct"));
        sortRow->addWidget(byMaterial);
        sortRow->addWidget(shortageByProduct_);
        foot->addWidget(sort);
        auto *print = new QPushButton(QStringLiteral("Spausdinti"), shortagePage);
        print->setObjectName(QStringLiteral("Button1"));
        print->setAutoDefault(false);
        connect(print, &QPushButton::clicked, this, [this] { Button1Click(); });
        foot->addWidget(print);
        foot->addStretch(1);
        v->addLayout(foot);
    }
    // The order of the tabs is relied on by number: 0 is the products, 1 starts the calculation, 3
    // is the recipe and 5 the shortages. Moving a tab means changing the numbers in the handler
    // below, showPreview, showRecipe, Uzrasyti and DelBtnClick.
    pages_->addTab(products_, QStringLiteral("Pagam.produkcija"));
    pages_->addTab(materials_, QStringLiteral("Medžiagos"));
    pages_->addTab(accounts_, QStringLiteral("Sąskaitos"));
    pages_->addTab(recipePage, QStringLiteral("Receptūra"));
    pages_->addTab(parametersPage, QStringLiteral("Parametrai"));
    pages_->addTab(shortagePage, QStringLiteral("Trūkumai"));
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        setDeleteHint(delBtn_, page == 3 ? QStringLiteral("Pašalinti recepto eilutę")
                                         : QStringLiteral("Pašalinti prekinę eilutę"));
        // This turns the button off on the recipe page too, and showRecipe then sets it again from
        // recipeEditable_. The call to showRecipe must therefore stay after this line.
        delBtn_->setEnabled(page == 0 && !readOnly_);
        if (page == 1) showPreview();
        if (page == 3) showRecipe();
    });
    layout->addWidget(pages_, 1);

    auto *foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("Medžiagos nurašamos pagal "), this));
    recipeKind_ = new QLabel(QStringLiteral("receptūrą nurodytą dokumente"), this);
    recipeKind_->setObjectName(QStringLiteral("Label23"));
    foot->addWidget(recipeKind_);
    // The numbers are those by which edit() finds the totals: showLines fills 8, showTakes fills
    // 9, and showDocument and showPreview fill 7.
    finishEditor(layout,
                 {{QStringLiteral("Pagam.produkcijos kiekis"), 8},
                  {QStringLiteral("Medžiagų kiekis"), 9},
                  {QStringLiteral("SUMA"), 7}},
                 foot);
}

ProductionDocumentCore &TGamDok4Form::document() { return model_; }

void TGamDok4Form::confirmToggled(bool on) {
    // Confirming takes each product's recipe date from its base recipe.
    if (!on) return;
    // showLines builds the rows anew, so the current cell is noted first and set back afterwards.
    // A column of -1 becomes 0 to give a usable cell.
    const int row = products_->currentRow(), column = products_->currentColumn();
    model_.RefreshRecipeDates();
    showLines();
    if (row >= 0) products_->setCurrentCell(row, qMax(column, 0));
}

void TGamDok4Form::updateToolbar() {
    // SBtn5 saves as "Gerai" does: only while the document is modified.
    save_->setEnabled(model_.modified());
    core::showToolbarStateOf(this, *this);
}

void TGamDok4Form::OpenNewProductionDocument() {
    model_.OpenNewProductionDocument();
    showOpened(true);
}

// The model loads first, and showOpened is told whether that worked. Its result goes back to
// callers such as moveTo, which stop when it is false.
bool TGamDok4Form::OpenProductionDocument(int purchaseNumber) {
    return showOpened(model_.OpenProductionDocument(purchaseNumber));
}

bool TGamDok4Form::OpenProductionDocumentCopy(int purchaseNumber) {
    return showOpened(model_.OpenProductionDocumentCopy(purchaseNumber));
}

// Brings every control in line with the model, after opening and again after saving. showing_ is
// true while the choices and grids are set, so that their signals are not taken for the user's
// changes.
void TGamDok4Form::showDocument() {
    showing_ = true;
    const ProductionHeader &h = model_.header;
    showEditorHeader(head_, h, model_.purchaseNumber(), headerNames());
    (h.recipeChoice == 1 ? baseRecipe_ : documentRecipe_)->setChecked(true);
    recipeKind_->setText(h.recipeChoice == 1 ? QStringLiteral("bazinę receptūrą")
                                             : QStringLiteral("receptūrą nurodytą dokumente"));
    writeOffNumber_->setText(model_.writeOffNumber() ? QString::number(model_.writeOffNumber()) : QString());
    edit(7)->setText(editorMoneyText(model_.valueTotal()));
    recalculate_->hide();
    // A confirmed document shows what it wrote off and posted.
    showTakes(model_.writeOffLines());
    // showTakes has just written a total, which would be zero here. Without write-off lines the
    // field is blanked instead.
    if (model_.writeOffLines().empty()) edit(9)->clear();
    showAccountLines(model_.ledgerLines());
    shortages_->setRowCount(0);
    // A recipe or product line half typed in the previous document must not turn up as an empty
    // row in this one.
    typingRow_ = false;
    recipeTyping_ = false;
    typingPoz_ = QStringLiteral("0");
    showing_ = false;
    // Set before the page changes, because the page handler looks at readOnly_ to decide whether
    // the delete button is enabled.
    setReadOnly(model_.confirmed());
    pages_->setCurrentIndex(0);
    showLines();
}

void TGamDok4Form::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setEditorReadOnly(head_, products_, delBtn_, pages_->currentIndex(), readOnly);
    documentRecipe_->setEnabled(!readOnly);
    baseRecipe_->setEnabled(!readOnly);
}

// The rows are drawn from the model through a function that gives the texts of one line, and the
// last function refreshes the total quantity. A quantity of zero is shown as an empty cell.
void TGamDok4Form::showLines() {
    const auto &lines = model_.lines;
    const auto texts = [&lines](int i) {
        const ProductionLine &l = lines[size_t(i)];
        return QStringList{QString::number(l.PrKodas), l.Pavadinimas, l.Kiekis != 0 ? quantityText(l.Kiekis) : QString(),
                           l.Vnt, editorMoneyText(l.Suma), editorMoneyText(l.Kaina), l.Sask, l.GamData};
    };
    showProducts(int(lines.size()), texts, [this] { edit(8)->setText(quantityText(model_.quantityTotal())); });
}

// Shows the recipe of the product line that is current on the first page. With no such line
// recipeProduct_ is 0, the grid is empty and typing is off. The base recipe is fetched from the
// model for display only.
void TGamDok4Form::showRecipe() {
    showing_ = true;
    const int row = products_->currentRow();
    const bool onLine = row >= 0 && row < int(model_.lines.size());
    recipeProduct_ = onLine ? model_.lines[size_t(row)].PrKodas : 0;
    recipeRows_.clear();
    recipeHeading_->clear();
    const bool base = model_.header.recipeChoice == 1;
    // Only the document's own recipe is typed, and only while editable.
    recipeEditable_ = recipeProduct_ != 0 && !readOnly_ && !base;
    std::vector<PlanRecipeLine> shown;
    if (recipeProduct_) {
        const ProductionLine &line = model_.lines[size_t(row)];
        recipeHeading_->setText(QString::number(line.PrKodas) + u' ' + line.Pavadinimas + u' ' + line.GamData);
        if (base) {
            shown = model_.baseRecipeOf(recipeProduct_);
        } else {
            for (size_t i = 0; i < model_.recipe.size(); ++i)
                if (model_.recipe[i].GamPrKod == recipeProduct_) {
                    // recipeRows_ maps a grid row to its place in model_.recipe, which holds the
                    // lines of all products together. If this product's lines are the entries 2, 5
                    // and 6, grid row 1 edits entry 5. It must be rebuilt after a line is added or
                    // removed.
                    recipeRows_.push_back(i);
                    shown.push_back(model_.recipe[i]);
                }
        }
    }
    // One empty row is added for typing when the user asked for it, or when the product has no
    // recipe line yet. With three lines it is row 3, and a row number not below recipeRows_.size()
    // is how the other methods know it.
    const bool typing = recipeEditable_ && (recipeTyping_ || shown.empty());
    recipe_->setRowCount(int(shown.size()) + (typing ? 1 : 0));
    for (int i = 0; i < recipe_->rowCount(); ++i) {
        const bool line = i < int(shown.size());
        const PlanRecipeLine r = line ? shown[size_t(i)] : PlanRecipeLine();
        // The code column holds two kinds of value: for Poz 0 the material's number, blank if it
        // is 0, and otherwise the account.
        const QString code = !line ? QString() : r.Poz == 0 ? (r.MedzKod ? QString::number(r.MedzKod) : QString()) : r.Sask;
        recipe_->setItem(i, 0, cell(line ? QString::number(r.Poz) : typingPoz_, recipeEditable_));
        recipe_->setItem(i, 1, cell(code, recipeEditable_));
        recipe_->setItem(i, 2, cell(r.Pavadinimas, false));
        recipe_->setItem(i, 3, cell(r.Mat, false));
        // The quantity opens for typing only on a line that exists in the model; the typing row
        // needs its code first.
        recipe_->setItem(i, 4, cell(line ? quantityText(r.Kiekis) : QString(), recipeEditable_ && line, true));
        recipe_->setItem(i, 5, cell(line ? quantityText(r.Kiekis1) : QString(), false, true));
    }
    recipe_->setEditTriggers(recipeEditable_ ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                                   QAbstractItemView::EditKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
    recipe_->setSelectionBehavior(recipeEditable_ ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    // The delete button is shared by the pages, so it is touched only while the recipe page is the
    // one in view.
    if (pages_->currentIndex() == 3) delBtn_->setEnabled(recipeEditable_);
    showing_ = false;
}

// Passes a typed cell to the model, which may refuse it. For an existing line the row is
// translated through recipeRows_; the typing row has no model line yet, so its Poz waits in
// typingPoz_ until a code creates the line.
void TGamDok4Form::recipeCellEdited(int row, int column, const QString &text) {
    if (!recipeEditable_) return;
    const bool typing = row >= int(recipeRows_.size());
    bool ok = true;
    if (column == 0) {
        const QString poz = TrimBlanks(text);
        if (typing) {
            ok = poz == QLatin1String("0") || poz == QLatin1String("1");
            if (ok) typingPoz_ = poz;
        } else {
            ok = model_.setRecipePoz(recipeRows_[size_t(row)], poz);
        }
    } else if (column == 1) {
        if (typing) {
            // A negative result means the line was refused. The typing row and its Poz then stay
            // as they are, so the code can be typed again.
            ok = model_.addRecipeLine(recipeProduct_, typingPoz_, text) >= 0;
            if (ok) {
                recipeTyping_ = false;
                typingPoz_ = QStringLiteral("0");
            }
        } else {
            ok = model_.setRecipeCode(recipeRows_[size_t(row)], text);
        }
    } else if (column == 4 && !typing) {
        ok = model_.setRecipeQuantity(recipeRows_[size_t(row)], text);
    }
    if (ok) {
        recalculate_->show();
        updateToolbar();
    }
    // The rows are shown again once the cell's edit has ended; a refused
    // edit leaves the cell as it was.
    QTimer::singleShot(0, this, [this, row, column] {
        showRecipe();
        // The redraw may leave fewer rows than before, for instance when a typing row has gone, so
        // the row is held to the last one.
        if (recipe_->rowCount() > 0) recipe_->setCurrentCell(qMin(row, recipe_->rowCount() - 1), column);
    });
}

// In the code column "*" opens the material list and "+" the material groups; on an account line
// both open the account list. In other columns, or when the recipe is not editable, the key is
// left to the caller.
bool TGamDok4Form::recipePickKey(const QKeyEvent *k) {
    const bool star = k->text() == QLatin1String("*");
    if (!star && k->text() != QLatin1String("+")) return false;
    const int row = recipe_->currentRow();
    if (!recipeEditable_ || row < 0 || recipe_->currentColumn() != 1) return false;
    const bool typing = row >= int(recipeRows_.size());
    const int poz = typing ? typingPoz_.toInt() : model_.recipe[recipeRows_[size_t(row)]].Poz;
    core::OpenRequest r(QString::fromLatin1(poz == 1 ? kAccountPicker : star ? kMaterialPicker : kMaterialGroupPicker));
    r.RequestedWindowKind = poz == 0 && star ? 1 : 0;
    // The picker answers by calling reopen() on this window. pickRow_ keeps the row it was opened
    // for, and the window stays disabled so that the row cannot change meanwhile. If no picker
    // opens, both are undone at once, yet the key still counts as handled.
    r.PickTarget = this;
    pickRow_ = row;
    setEnabled(false);
    if (!core::FormRegistry::instance().open(r, areaOf(this))) {
        pickRow_ = -1;
        setEnabled(true);
    }
    return true;
}

void TGamDok4Form::reopen(const core::OpenRequest &request) {
    const ProductionPickResult *pick = request.payloadAs<ProductionPickResult>();
    if (!pick) return;  // opened again by name
    // Enabling has to come before setFocus below, since a disabled window's grid cannot take the
    // focus.
    setEnabled(true);
    const int row = pickRow_;
    // Cleared at once, so that one pick is applied to one row only.
    pickRow_ = -1;
    recipe_->setFocus();
    if (row < 0) return;
    if (!pick->Picked) {
        // A cancelled pick cancels the line's edit.
        showRecipe();
        if (recipe_->rowCount() > 0) recipe_->setCurrentCell(qMin(row, recipe_->rowCount() - 1), 1);
        return;
    }
    const bool typing = row >= int(recipeRows_.size());
    const int poz = typing ? typingPoz_.toInt() : model_.recipe[recipeRows_[size_t(row)]].Poz;
    // Accounts come back as text and materials as a number, following the same Poz rule as the
    // code column.
    const QString code = poz == 1 ? pick->Text : QString::number(pick->Code);
    bool ok = false;
    if (typing) {
        ok = model_.addRecipeLine(recipeProduct_, typingPoz_, code) >= 0;
        if (ok) {
            recipeTyping_ = false;
            typingPoz_ = QStringLiteral("0");
        }
    } else {
        ok = model_.setRecipeCode(recipeRows_[size_t(row)], code);
    }
    if (ok) {
        recalculate_->show();
        updateToolbar();
    }
    showRecipe();
    // After an accepted code the quantity is next, in column 4; after a refused one the cursor
    // stays in the code column.
    if (recipe_->rowCount() > 0) recipe_->setCurrentCell(qMin(row, recipe_->rowCount() - 1), ok ? 4 : 1);
}

// Decides where Enter leads: from Poz to the code, from the code to the quantity, from the
// quantity to the next line's code. A row without a model line is kept on its code, because
// nothing else can be filled in before that.
void TGamDok4Form::stepInRecipe() {
    const int row = recipe_->currentRow();
    const int column = recipe_->currentColumn();
    if (row < 0 || !recipeEditable_) return;
    const bool coded = row < int(recipeRows_.size());
    if (column == 0) {
        recipe_->setCurrentCell(row, 1);
    } else if (column == 1) {
        recipe_->setCurrentCell(row, coded ? 4 : 1);
    } else if (!coded) {
        recipe_->setCurrentCell(row, 1);
    } else if (row + 1 < recipe_->rowCount()) {
        recipe_->setCurrentCell(row + 1, 1);
    } else {
        // Enter in the last quantity: a new line, its code next.
        recipeTyping_ = true;
        // The typing row has to exist before the cursor can go to it. With lines in rows 0 to 2,
        // Enter in the quantity of row 2 adds row 3 and goes to its code.
        showRecipe();
        recipe_->setCurrentCell(row + 1, 1);
    }
}

void TGamDok4Form::showTakes(const std::vector<PlanTake> &takes) {
    // A copy is kept for recordPrint, so the printout holds the same rows as the screen.
    shownTakes_ = takes;
    materials_->setRowCount(int(takes.size()));
    double quantity = 0;
    for (int i = 0; i < int(takes.size()); ++i) {
        const PlanTake &t = takes[size_t(i)];
        const QString texts[] = {QString::number(t.GamPrKod), QString::number(t.PrKodas), t.PrPavad,
                                 editorMoneyText(t.PrKaina), quantityText(t.PrKiekis), editorMoneyText(t.PrSuma), t.PrSask};
        for (int c = 0; c < 7; ++c) {
            QTableWidgetItem *item = cell(texts[c], false, c >= 3 && c <= 5);
            // A take of no value stands out.
            if (t.PrSuma < 0.01) {
                // The limit is 0.01, so a value of 0.004 is marked along with zero and negative
                // ones, while 0.01 itself is not. The mark goes on all seven cells of the row.
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
                item->setForeground(Qt::red);
            }
            materials_->setItem(i, c, item);
        }
        quantity += t.PrKiekis;
    }
    edit(9)->setText(quantityText(quantity));
}

void TGamDok4Form::showAccountLines(const std::vector<PlanAccountLine> &lines) {
    // Kept for printing, like the takes. A side of zero is shown as an empty cell below, so a line
    // posted on one side has a figure only there.
    shownAccounts_ = lines;
    accounts_->setRowCount(int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        const PlanAccountLine &a = lines[size_t(i)];
        accounts_->setItem(i, 0, cell(a.GSask, false));
        accounts_->setItem(i, 1, cell(a.SasPav, false));
        accounts_->setItem(i, 2, cell(a.SumaD != 0 ? editorMoneyText(a.SumaD) : QString(), false, true));
        accounts_->setItem(i, 3, cell(a.SumaK != 0 ? editorMoneyText(a.SumaK) : QString(), false, true));
    }
}

// Reads the shortages the model holds from its last calculation or refused save, so it is called
// after Preview() or Save(). The quantity is already text and is not formatted here.
void TGamDok4Form::showShortages() {
    const std::vector<PlanShortage> &list = model_.shortages();
    shortages_->setRowCount(int(list.size()));
    for (int i = 0; i < int(list.size()); ++i) {
        const PlanShortage &s = list[size_t(i)];
        const QString texts[] = {QString::number(s.product), QString::number(s.material), s.name, s.quantity};
        for (int c = 0; c < 4; ++c) shortages_->setItem(i, c, cell(texts[c], false, c == 3));
    }
}

void TGamDok4Form::showPreview() {
    shortages_->setRowCount(0);
    if (readOnly_) return;  // a confirmed document shows its stored lines
    // Stops when the check of the recipes fails. The rows and totals shown before then stay, as
    // does the label asking for a new calculation if it was visible.
    if (!model_.CheckRecipeDuplicates()) return;
    // Works out what would be written off and posted; saving is left to Uzrasyti. The steps below
    // show the plan's rows, its total and the shortages, and draw the product lines again from the
    // model.
    const LotPlan plan = model_.Preview();
    showTakes(plan.takes);
    showAccountLines(plan.accountLines);
    edit(7)->setText(editorMoneyText(plan.total));
    showShortages();
    showLines();
    if (plan.total != 0) {
        recalculate_->hide();
    } else {
        // A plan with a total of zero leads to the shortages page and leaves the recalculation
        // label as it was. Changing the page runs the page handler again, but page 5 starts no
        // calculation there, so this does not loop.
        pages_->setCurrentIndex(5);
        if (shortages_->rowCount() > 0) shortages_->setCurrentCell(0, 0);
    }
}

void TGamDok4Form::productCellEdited(int row, int column, const QString &text) {
    if (readOnly_) return;
    if (column == 0) {
        QString code = TrimBlanks(text);
        // The signs that serve as keys in the grid may be caught in the cell's text, so they are
        // removed before the number is read: "12+" gives 12.
        code.remove(u'+').remove(u'*');
        if (code.isEmpty()) {
            if (row < int(model_.lines.size())) model_.setProductQuantity(size_t(row), QString());
        } else if (!model_.setProductCode(size_t(row), code.toInt())) {
            // The line's edit is cancelled: the code column again.
            reshowProductCell(this, products_, row, 0, [this] { showLines(); });
            return;
        }
        // Ends the typing row once its code is in the model. With three lines after the change, a
        // code typed in row 2 ends it, while one changed in row 0 leaves an open typing row where
        // it is.
        if (row >= int(model_.lines.size()) - 1) typingRow_ = false;
    } else if (column == 2 && row < int(model_.lines.size())) {
        model_.setProductQuantity(size_t(row), text);
    }
    recalculate_->show();
    // The rows are shown again once the cell's edit has ended.
    reshowProductCell(this, products_, row, column, [this] { showLines(); });
}

void TGamDok4Form::stepInProducts() {
    // Enter in the quantity: a new line, its code next.
    stepInProductGrid(products_, int(model_.lines.size()), [this] {
        typingRow_ = true;
        showLines();
    });
}

// The full form of the date goes both to the field and to the model. An emptied field returns
// early, so the model keeps the date it had.
void TGamDok4Form::leaveDateEdit(QLineEdit *e) {
    const QString t = TrimBlanks(e->text());
    if (t.isEmpty()) return;
    const QString full = core::NormalizeDateText(t);
    e->setText(full);
    model_.header.date = full;
}

// For a stored document the label appears even when the code was not found. A code found in field
// 5 also gives the product lines their accounts, so they are drawn again.
bool TGamDok4Form::headerCodeTaken(QLineEdit *e, bool found) {
    if (!model_.isNew()) recalculate_->show();
    if (!found) return false;
    if (e == edit(5)) {
        model_.ApplyProductAccounts();
        showLines();
    }
    return true;
}

bool TGamDok4Form::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == recipe_) {
            // While a cell is being typed the focus is in its editor, not in the grid. Testing
            // hasFocus() keeps keys that such an editor passes on from opening a picker or moving
            // the cursor.
            if (recipe_->hasFocus() && recipePickKey(k)) return true;
            if (isEnter(k) && recipe_->hasFocus()) {
                stepInRecipe();
                return true;
            }
            // The keypad plus goes to the Poz column of the current row, or of the first one when
            // there is none. In the code column of an editable recipe recipePickKey has already
            // used the key, so this is reached elsewhere.
            if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
                recipe_->setCurrentCell(qMax(recipe_->currentRow(), 0), 0);
                return true;
            }
        }
        if (o == products_) {
            if (productGridKey(products_, k, edit(1), readOnly_, [this] { stepInProducts(); },
                               [this] { transferProducts(); }))
                return true;
        } else if (headerEvent(o, e)) {
            return true;
        }
    } else if (headerEvent(o, e)) {
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TGamDok4Form::transferProducts() {
    // The document waits for the transfer.
    openProductTransfer(this, products_, [this](const std::vector<TransferredProduct> &products) {
        model_.AddTransferredProducts(products);
        recalculate_->show();
        showLines();
    });
}

void TGamDok4Form::Uzrasyti() {
    // Text still being typed has to reach the model before it is saved. If the focused control
    // does not let go, nothing is saved.
    if (!leaveFocusedControl()) return;
    const ProductionDocument::SaveResult r = model_.Save();
    if (r == ProductionDocument::SaveResult::Saved) {
        showDocument();
        recalculate_->hide();
        edit(1)->setFocus();
        return;
    }
    // The save was refused for lack of materials, so the user is taken to the list of what is
    // missing. Any other refusal puts the focus in the field the model names.
    if (r == ProductionDocument::SaveResult::Short) {
        showShortages();
        pages_->setCurrentIndex(5);
        return;
    }
    fieldWidget(model_.failedField(), head_.edits, products_)->setFocus();
    updateToolbar();
}

bool TGamDok4Form::AskSaveChanges() {
    return askToSave([this] { Uzrasyti(); });
}

void TGamDok4Form::DelBtnClick() {
    if (pages_->currentIndex() == 3) {
        const int line = recipe_->currentRow();
        // The typing row is turned away here too, since it has no line in the model to remove.
        if (!recipeEditable_ || line < 0 || line >= int(recipeRows_.size())) return;
        const PlanRecipeLine &r = model_.recipe[recipeRows_[size_t(line)]];
        // The text is made before the question and the removal, because r refers into the very
        // list the line is removed from.
        const QString code = r.Poz == 0 ? QString::number(r.MedzKod) : r.Sask;
        if (model_.answers.answer(core::Ask::question(
                0, QStringLiteral("Ar tikrai norite išmesti eilutę") + u' ' + code + u'?')) != core::Answer::Yes)
            return;
        model_.removeRecipeLine(recipeRows_[size_t(line)]);
        recalculate_->show();
        updateToolbar();
        showRecipe();
        if (recipe_->rowCount() > 0) recipe_->setCurrentCell(qMin(line, recipe_->rowCount() - 1), 1);
        return;
    }
    // A product line is removed by giving it the quantity "0", through the same model call that
    // takes typed quantities.
    if (!removeCurrentProduct(
            int(model_.lines.size()), [this](int row) { return QString::number(model_.lines[size_t(row)].PrKodas); },
            [this](int row) { model_.setProductQuantity(size_t(row), QStringLiteral("0")); }))
        return;
    recalculate_->show();
    showLines();
}

void TGamDok4Form::recordNew() {
    if (!AskSaveChanges()) {
        edit(1)->setFocus();
        return;
    }
    OpenNewProductionDocument();
}

void TGamDok4Form::recordCopy() {
    if (!AskSaveChanges()) {
        edit(1)->setFocus();
        return;
    }
    // Tested after the question about saving, since a save made there may have given a new
    // document its number. One that is still not stored cannot be copied, and only the page
    // changes.
    if (!model_.isNew() && model_.purchaseNumber() > 0) OpenProductionDocumentCopy(model_.purchaseNumber());
    pages_->setCurrentIndex(0);
}

void TGamDok4Form::recordDelete() {
    if (model_.confirmed()) {
        model_.answers.show(core::Ask::refusal(0, ProductionMessage(21)));
        return;
    }
    if (model_.answers.answer(core::Ask::question(0, ProductionMessage(9))) != core::Answer::Yes) return;
    // The deleted document's place in the list (a new one: the first).
    int at = 0;
    const int purchase = model_.isNew() ? 0 : model_.purchaseNumber();
    if (purchase > 0) {
        // The place is looked up before the deletion, because afterwards the document is no longer
        // in the list. If the deletion does not go through, the method returns and the document
        // stays on screen.
        const std::vector<ProductionListRow> before = productionDocumentList(folder_);
        for (int i = 0; i < int(before.size()); ++i)
            if (before[size_t(i)].TfaktNr == purchase) at = i;
        if (!DeleteProductionDocument(folder_, purchase, model_.answers)) return;
    }
    // Read again after the deletion. Of five documents at places 0 to 4, deleting the one at 2
    // opens the one that moved up to 2; deleting the one at 4 opens place 3, now the last. A new
    // document has nothing stored to delete and leads to place 0.
    const std::vector<ProductionListRow> rows = productionDocumentList(folder_);
    if (rows.empty()) {
        // closing_ is set before the window closes, so that a recipe cell ending its edit then
        // does not queue another step.
        closing_ = true;
        core::closeInFrame(this);
        return;
    }
    // The document now at that place, or the last one when it was the last.
    OpenProductionDocument(rows[size_t(qMin(at, int(rows.size()) - 1))].TfaktNr);
}

// The write-off number and the confirmation are taken from the controls, so the printouts carry
// what the screen shows.
ProductionPrintValues TGamDok4Form::printValues() const {
    ProductionPrintValues v = headerPrintValues(head_, model_.header);
    v.writeOffNumber = writeOffNumber_->text();
    v.confirmed = head_.confirm->isChecked();
    return v;
}

void TGamDok4Form::recordPrint() {
    // Gathers copies of the model's lines and of the rows last shown, so nothing is calculated for
    // printing and later edits do not reach the open choice. Both recipes are included, because
    // which one is printed is decided there.
    ProductionPrintData data;
    data.values = printValues();
    data.lines = model_.lines;
    data.takes = shownTakes_;
    data.accounts = shownAccounts_;
    data.documentRecipe = model_.recipe;
    for (const ProductionLine &l : model_.lines)
        for (PlanRecipeLine &r : model_.baseRecipeOf(l.PrKodas)) data.baseRecipe.push_back(std::move(r));
    ShowProductionPrintChoice(folder_, std::move(data), this);
}

void TGamDok4Form::Button1Click() {
    // Prints the shortages of the model's last calculation, ordered by the choice beside the
    // button.
    printforms::ShowReportPreview(
        BuildShortagePrintout(folder_, printValues(), model_.shortages(), shortageByProduct_->isChecked()),
        QStringLiteral("Ataskaita"));
    edit(1)->setFocus();
}

// Changes that are not settled keep the current document open. A result of 0 means there is
// nowhere to go.
void TGamDok4Form::moveTo(int direction) {
    if (!AskSaveChanges()) return;
    const int to = productionDocumentToMoveTo(folder_, model_.purchaseNumber(), direction);
    if (!to || !OpenProductionDocument(to)) return;
    // The helper is asked again from the document just opened. If direction 1 or 4 leads back to
    // the same document, there is nothing further that way and its button is disabled.
    findChild<QToolButton *>(QStringLiteral("SBtn1"))->setEnabled(productionDocumentToMoveTo(folder_, to, 1) != to);
    findChild<QToolButton *>(QStringLiteral("SBtn4"))->setEnabled(productionDocumentToMoveTo(folder_, to, 4) != to);
    products_->setFocus();
}

// The folders are read from the session when a window is opened, not when it is registered, so
// registration may happen before they are known.
void registerProductionDocumentWindows(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TGamSar4Form"), core::FormKind::F,
                            [](const core::OpenRequest &) { return new TGamSar4Form(core::session().dataFolder, core::session().workFolder); });
    registerProductionEditor(registry, QStringLiteral("TGamDok4Form"), [] {
        return new TGamDok4Form(core::session().dataFolder, core::session().pdbPath);
    });
}

}  // namespace production

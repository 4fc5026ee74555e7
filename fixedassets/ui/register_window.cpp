/*
 * Shows a list of cards for one chosen state, with totals, ordering by column, a repeating search
 * and the opening of a card. The list model does the loading, searching and exporting, while the
 * window holds the state, the column and the place where the last search stopped. A change of
 * state or column leads to fill(), which loads the model anew and then the totals. Searches run
 * from Enter or the find-next button into one common routine that selects the row found, and the
 * selected row is what opening a card works on.
 */
#include "fixedassets/ui/register_window.h"

#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "ddf/names.h"
#include "fixedassets/print_types.h"
#include "fixedassets/settings.h"
#include "platform/db/table.h"
#include "printforms/printing.h"
#include "core/ui/window_parts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace fixedassets {

// Order matters here: the state is preselected before its signal is connected, so that filling the
// box does not load the list, and the one fill() at the end runs when the total labels exist.
TfrmITSaras::TfrmITSaras(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmITSaras"));
    setWindowTitle(QStringLiteral("IT elementų sąrašas"));
    list_ = new ElementRegister(folder, this);
    auto *layout = new QVBoxLayout(this);
    states_ = new QComboBox(this);
    states_->setObjectName(QStringLiteral("cbStovis"));
    {
        db::Table t(folder, QString::fromLatin1(ddf::stovis::table_));
        t.open(db::OpenMode::ReadOnly);
        // Each entry carries its state number as item data. fill() passes that number to the list,
        // so the shown name may be any text.
        for (t.first(); !t.eof(); t.next())
            states_->addItem(t.field(QString::fromLatin1(ddf::stovis::pavadinimas)).asString(),
                             t.field(QString::fromLatin1(ddf::stovis::stovisid)).asInteger());
    }
    // findData gives -1 when no entry has the number 1, and the box then stays on the first entry
    // it got.
    const int inUse = states_->findData(1);
    if (inUse >= 0) states_->setCurrentIndex(inUse);
    layout->addWidget(states_);

    auto *buttons = new QHBoxLayout;
    const char *captions[] = {"Inv. Nr.", "Pavadinimas", "Pirk. data"};
    // Runs parallel to captions: the same index gives a button's text and its column. The button's
    // lambda copies the column, because this array is gone once the constructor returns.
    const ElementRegister::Column columns[] = {ElementRegister::ColumnInvNr, ElementRegister::ColumnName,
                                               ElementRegister::ColumnPurchaseDate};
    for (int i = 0; i < 3; ++i) {
        columnButtons_[size_t(i)] = core::addPlainButton(this, buttons, QString::fromUtf8(captions[i]),
                                                         [this, c = columns[i]] { setOrder(c); });
        columnButtons_[size_t(i)]->setObjectName(QStringLiteral("btnStulpelis%1").arg(i + 1));
    }
    buttons->addSpacing(20);
    buttons->addWidget(new QLabel(QStringLiteral("Rasti"), this));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("edRasti"));
    search_->installEventFilter(this);
    // textEdited reports typing by the user only, not setText. Code that puts text into the edit
    // itself must therefore set enteredAnew_ too, as both key handlers do.
    connect(search_, &QLineEdit::textEdited, this, [this] { enteredAnew_ = true; });
    buttons->addWidget(search_);
    findNext_ = core::addPlainButton(this, buttons, QString(), [this] { searchNext(); });
    findNext_->setObjectName(QStringLiteral("btnToliau"));
    findNext_->hide();
    buttons->addStretch(1);
    core::addPlainButton(this, buttons, QStringLiteral("Excel"), [this] { exportToExcel(); })
        ->setToolTip(QStringLiteral("Ataskaitą į EXCEL'į"));
    layout->addLayout(buttons);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("sgSarasas"));
    grid_->setModel(list_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(18);
    // Widths in pixels, one for each of five columns. They are set after setModel, since a header
    // without sections ignores them.
    const int widths[] = {65, 256, 64, 67, 63};
    for (int c = 0; c < 5; ++c) grid_->setColumnWidth(c, widths[c]);
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this] { openSelectedCard(); });
    layout->addWidget(grid_, 1);

    auto *info = new QGridLayout;
    info->addWidget(new QLabel(QStringLiteral("Informacija apie ilgalaikį turtą:"), this), 0, 0, 1, 2);
    const char *labels[] = {"IT elementų skaičius, vnt.", "IT pradinė vertė", "IT nusidėvėjimas", "IT likutinė vertė"};
    for (int i = 0; i < 4; ++i) {
        info->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i + 1, 0);
        totals_[size_t(i)] = new QLabel(this);
        totals_[size_t(i)]->setObjectName(QStringLiteral("lblSuma%1").arg(i + 1));
        info->addWidget(totals_[size_t(i)], i + 1, 1);
    }
    layout->addLayout(info);
    connect(states_, &QComboBox::currentIndexChanged, this, [this] { fill(); });
    fill();
    resize(620, 620);
}

TfrmITSaras::~TfrmITSaras() = default;

// Reads the state from the box and the order from column_, so both must be set before the call.
// With no entry in the box the state number is 0. The totals follow at once because they belong to
// the rows just loaded.
void TfrmITSaras::fill() {
    core::WaitCursor wait;
    list_->fill(states_->currentData().toInt(), column_);
    showTotals();
}

// Sums are shown with two decimals, a point and no grouping: 1234.5 becomes "1234.50".
void TfrmITSaras::showTotals() {
    totals_[0]->setText(QString::number(list_->cardCount()));
    totals_[1]->setText(QString::number(list_->valueTotal(), 'f', 2));
    totals_[2]->setText(QString::number(list_->depreciationTotal(), 'f', 2));
    totals_[3]->setText(QString::number(list_->residualTotal(), 'f', 2));
}

// Remembers the card by its number, not by its row, since rows can move when the list is loaded
// again. The number is copied before fill() replaces the rows. A card that has left the list, for
// instance by a change of state, is simply not selected again.
void TfrmITSaras::refresh() {
    const QModelIndex i = grid_->currentIndex();
    const QString card = i.isValid() ? list_->rows().at(i.row()).invNr : QString();
    fill();
    for (int r = 0; r < list_->rows().size(); ++r)
        if (list_->rows().at(r).invNr == card) grid_->selectRow(r);
}

// The old search text is dropped because it was meant for the previous column, and the find-next
// button goes with it.
void TfrmITSaras::setOrder(ElementRegister::Column column) {
    search_->clear();
    findNext_->hide();
    column_ = column;
    for (int i = 0; i < 3; ++i) {
        QFont f = columnButtons_[size_t(i)]->font();
        // Relies on the column values running 1, 2, 3 in the order of the buttons: the second
        // button (i = 1) turns bold for the value 2.
        f.setBold(i + 1 == int(column));
        columnButtons_[size_t(i)]->setFont(f);
    }
    // Comes after column_ is set, as fill() takes the order from there.
    fill();
}

// Looks from the given row on for the text in the search edit. A miss sets lastFound_ to -1, so a
// repeated search starts at -1 + 1 = 0, the top of the list. A hit at row 4 makes the next one
// start at 5.
void TfrmITSaras::search(int start) {
    const int row = list_->search(column_, search_->text(), start);
    if (row < 0) {
        core::ShowMessageBox(3, QStringLiteral("Sąrašas pabaigtas!"));
        lastFound_ = -1;
        return;
    }
    lastFound_ = row;
    grid_->selectRow(row);
    grid_->scrollTo(list_->index(row, 0), QAbstractItemView::PositionAtTop);
    // With the focus in the grid, Enter opens the card found, and another printable key begins a
    // new search.
    grid_->setFocus();
}

void TfrmITSaras::searchNow() {
    // A purchase date is searched only when all 10 characters are typed, as in "2024-01-31". A
    // shorter text does nothing and leaves enteredAnew_ as it was.
    if (column_ == ElementRegister::ColumnPurchaseDate && search_->text().size() != 10) return;
    if (column_ == ElementRegister::ColumnName) {
        findNext_->setText(QStringLiteral(" ") + search_->text());
        findNext_->show();
    }
    // Newly typed text searches from the top, while Enter on unchanged text goes on after the last
    // hit. The flag is cleared so that the next Enter counts as a repeat.
    const int start = enteredAnew_ ? 0 : lastFound_ + 1;
    enteredAnew_ = false;
    search(start);
}

void TfrmITSaras::searchNext() { search(lastFound_ + 1); }

// Reached by double click, by Enter in the grid and by the OK action. The card is passed on by its
// number. The walk up the parents stops at the nearest MDI area, and area stays null when the
// window is not inside one.
void TfrmITSaras::openSelectedCard() {
    const QModelIndex i = grid_->currentIndex();
    if (!i.isValid()) return;
    core::WaitCursor wait;
    core::OpenRequest r(QStringLiteral("TfrmITElmKrt"));
    r.RecordKey = list_->rows().at(i.row()).invNr;
    QMdiArea *area = nullptr;
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::FormRegistry::instance().create(r, area);
}

QString TfrmITSaras::exportToExcel() { return list_->ExportToExcel(); }

// Prints from the model the grid shows, so the printout is given the same state and order.
void TfrmITSaras::recordPrint() { printforms::ShowPrintFormList(kRegisterDocumentType, 1, list_); }

void TfrmITSaras::recordCancel() { core::closeWithFrame(this); }

std::array<bool, core::RecordActionCount> TfrmITSaras::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionSpausdinti, core::ActionNutraukti});
}

core::ToolbarState TfrmITSaras::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionSpausdinti, core::ActionNutraukti});
}

// Serves the search edit and the grid. Handled keys return true, so the grid does not also act on
// them with its own keyboard search.
bool TfrmITSaras::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == search_ && enter) {
            searchNow();
            return true;
        }
        if (o == grid_ && enter) {
            openSelectedCard();
            return true;
        }
        // Codes up to 32 are control characters and the space, so "A" (65) starts a search and a
        // space does not. Arrow keys carry no text and go on to the grid.
        if (o == grid_ && !k->text().isEmpty() && k->text().at(0).unicode() > 32) {
            // A printable key starts a search with that character.
            search_->setFocus();
            search_->setText(k->text());
            search_->setCursorPosition(int(search_->text().size()));
            enteredAnew_ = true;
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Gets the keys that a child left unhandled, for example when a button has the focus, and starts a
// search as the grid does. While the search edit has the focus its unhandled keys are passed on,
// or they would overwrite what was typed.
void TfrmITSaras::keyPressEvent(QKeyEvent *e) {
    if (!e->text().isEmpty() && e->text().at(0).unicode() > 32 && !search_->hasFocus()) {
        search_->setFocus();
        search_->setText(e->text());
        enteredAnew_ = true;
        return;
    }
    QWidget::keyPressEvent(e);
}

void registerRegisterWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmITSaras"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The module's settings are read again at each opening, before the
                              // window loads its first list.
                              reloadModuleSettings();
                              auto *w = new TfrmITSaras(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              // The list follows what the card windows changed.
                              if (area)
                                  QObject::connect(area, &QMdiArea::subWindowActivated, w, [w](QMdiSubWindow *sub) {
                                      // The signal comes for every subwindow and with null when
                                      // none is active, hence both tests. Passing w as the context
                                      // ends the connection when the window is destroyed, so the
                                      // lambda cannot run with a dead pointer.
                                      if (sub && sub->widget() == w) w->refresh();
                                  });
                              return w;
                          });
}

}  // namespace fixedassets

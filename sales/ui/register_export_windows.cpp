/*
 * Offers five windows that hand goods to cash registers; they gather choices from their fields and
 * pass them to functions of the registers namespace. Exceptions from those calls go through
 * reGuarded(), while expected failures come back as an error text that the window shows. Two
 * windows show dBase tables in DbfTablePanel, whose edits wait in memory until saveEdits() writes
 * them, so these windows save before a transfer and again when they go. Keys reach a shared event
 * filter and then controlKey(), which windows override for pick lists or their own focus order.
 */
#include "sales/ui/register_export_windows.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/dbf/dbf_table.h"
#include "platform/devices/devices.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"
#include "sales/registers/goods_export.h"
#include "sales/registers/register_common.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace sales {

namespace reg = registers;

namespace {

// Passed to core::PickOnKey() to say which pick list a field opens: goods, goods group or price
// list.
constexpr int kGoodsPick = 7, kGroupPick = 11, kPriceListPick = 21;
// The register program exports or loads the whole list with the register
// attached; one that still runs after this is ended.
constexpr int kImporterLimitMs = 300000;

void reInfo(const QString &text) {
    core::prompter().message(core::MessageKind::Information, core::catalogueCaption(), text);
}

void reError(const QString &text) { core::ShowErrorByCode(0, text); }

// Runs an export step; a conversion or engine error shown by the
// application's handler. False when it threw.
template <typename F>
bool reGuarded(F &&f) {
    // Catches what derives from std::exception; anything else passes through. Callers return at
    // once on false, so whatever they do after the guarded step relies on it having finished.
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return false;
    }
}

QLabel *reLabel(QWidget *parent, const QString &text) { return new QLabel(text, parent); }

}  // namespace

// ---------------------------------------------------------------- dBase panel

DbfTablePanel::DbfTablePanel(bool editable, QWidget *parent) : QWidget(parent) {
    // The editable flag decides two things together: whether cells accept typing, and whether the
    // delete and save buttons exist. A read-only panel therefore has no way to collect edits from
    // the user.
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("DBGrid"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    v->addWidget(grid_, 1);
    auto *nav = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &tip, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // Captions of one or two characters, such as "|<", get a narrow button; longer ones may
        // grow to 180 pixels.
        b->setMaximumWidth(text.size() > 2 ? 180 : 32);
        connect(b, &QPushButton::clicked, this, slot);
        nav->addWidget(b);
        return b;
    };
    // Brings the wanted row into range, so "previous" on row 0 stays on row 0. The empty grid must
    // be left out first, because std::clamp() needs an upper bound that is not below the lower
    // one. The column is kept, and with no current cell, where it is -1, column 0 is used.
    const auto go = [this](int row) {
        if (grid_->rowCount() == 0) return;
        grid_->setCurrentCell(std::clamp(row, 0, grid_->rowCount() - 1), std::max(0, grid_->currentColumn()));
    };
    button("BtnFirst", QStringLiteral("Pirmas įrašas"), QStringLiteral("|<"), [go] { go(0); });
    button("BtnPrior", QStringLiteral("Ankstesnis įrašas"), QStringLiteral("<"), [this, go] { go(grid_->currentRow() - 1); });
    button("BtnNext", QStringLiteral("Kitas įrašas"), QStringLiteral(">"), [this, go] { go(grid_->currentRow() + 1); });
    button("BtnLast", QStringLiteral("Paskutinis įrašas"), QStringLiteral(">|"), [this, go] { go(grid_->rowCount() - 1); });
    if (editable) {
        button("BtnDelete", QStringLiteral("Pašalinti įrašą"), QStringLiteral("Pašalinti įrašą"), [this] { deleteCurrent(); });
        button("BtnPost", QStringLiteral("Išsaugoti pakeitimus"), QStringLiteral("Išsaugoti pakeitimus"),
               [this] { saveEdits(); });
    }
    nav->addStretch(1);
    v->addLayout(nav);
    // Filling the grid raises this signal too, so loading_ keeps reload() from marking every cell
    // as edited. Only the position is noted; saveEdits() reads the text later, so the last text
    // typed is the one written.
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!loading_) edited_.insert({row, column});
    });
}

void DbfTablePanel::setPath(const QString &path) {
    path_ = path;
    reload();
}

// Rebuilds the grid from the file and drops edits that were not saved, so save first where they
// matter. records_ maps grid rows to record numbers, because deleted records are skipped: with
// record 1 of 0 to 3 deleted it holds 0, 2, 3, and grid row 1 stands for record 2.
void DbfTablePanel::reload() {
    loading_ = true;
    edited_.clear();
    records_.clear();
    // clear() removes the cells and headers but keeps the dimensions, so the rows are set to zero
    // here and the columns in one of the two branches below.
    grid_->clear();
    grid_->setRowCount(0);
    dbf::Table t;
    if (!path_.isEmpty() && t.open(path_)) {
        const QStringList names = t.fieldNames();
        grid_->setColumnCount(names.size());
        grid_->setHorizontalHeaderLabels(names);
        for (int r = 0; r < t.recordCount(); ++r)
            if (!t.isDeleted(r)) records_ << r;
        grid_->setRowCount(records_.size());
        for (int i = 0; i < records_.size(); ++i)
            for (int c = 0; c < names.size(); ++c) grid_->setItem(i, c, new QTableWidgetItem(t.text(records_.at(i), c)));
        if (!records_.isEmpty()) grid_->setCurrentCell(0, 0);
    } else {
        // An empty path or a file that does not open leaves an empty panel and shows no message.
        grid_->setColumnCount(0);
    }
    loading_ = false;
}

int DbfTablePanel::rowCount() const { return records_.size(); }

// Takes the row before anything changes, writes waiting edits because the reload would drop them,
// then marks the record and reads the file again.
void DbfTablePanel::deleteCurrent() {
    const int row = grid_->currentRow();
    if (row < 0 || row >= records_.size()) return;
    saveEdits();
    dbf::Writer w;
    if (!w.open(path_)) {
        reError(w.error());
        return;
    }
    // The record is marked by its number in the file, not by its grid row. It is not removed from
    // the file; reload() leaves it out because of the mark.
    w.markDeleted(records_.at(row));
    w.close();
    reload();
    // The row that followed has moved up into the same place. After the last row is deleted, for
    // example row 4 of five, min(4, 3) selects the new last row 3.
    if (grid_->rowCount() > 0) grid_->setCurrentCell(std::min(row, grid_->rowCount() - 1), 0);
}

// With nothing edited it returns true without touching the file, so it can be called freely, even
// with no path set. At the first cell that fails it stops and keeps the whole edit list, so a
// later call tries all the cells again.
bool DbfTablePanel::saveEdits() {
    if (edited_.isEmpty()) return true;
    dbf::Writer w;
    if (!w.open(path_)) {
        reError(w.error());
        return false;
    }
    for (const auto &[row, column] : edited_) {
        if (row >= records_.size()) continue;
        const QTableWidgetItem *it = grid_->item(row, column);
        // A cell without an item is written as empty text.
        if (!w.setText(records_.at(row), column, it ? it->text() : QString())) {
            reError(w.error());
            return false;
        }
    }
    edited_.clear();
    return true;
}

// Runs over the file's own record count, not over records_, so records already marked are marked
// again. Waiting edits need no saving, as their rows go too. If the file does not open, the grid
// stays as it was.
void DbfTablePanel::deleteAll() {
    dbf::Writer w;
    if (!w.open(path_)) {
        reError(w.error());
        return;
    }
    for (int r = 0; r < w.recordCount(); ++r) w.markDeleted(r);
    w.close();
    reload();
}

// ---------------------------------------------------------------- key chain

QLineEdit *RegisterExportWindow::addEdit(const char *name) {
    // The order of these calls is the order in which Enter and the arrows move, since each edit is
    // appended to chain_. The event filter is what brings its keys to controlKey().
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->installEventFilter(this);
    chain_ << e;
    return e;
}

// A button does not join chain_ here; a window appends the ones it wants. The auto default setting
// lets Enter press a focused button outside a dialog too.
QPushButton *RegisterExportWindow::addButton(const char *name, const QString &text) {
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(true);
    return b;
}

// True means that the key is used up. In a chain A, B, C, Enter or Down in A goes to B and Up in C
// goes to B. At either end the focus stays but the key is still consumed. Widgets outside the
// chain keep their keys.
bool RegisterExportWindow::controlKey(QWidget *w, int key, const QString &) {
    const int at = chain_.indexOf(w);
    if (at < 0) return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        if (at + 1 < chain_.size()) chain_.at(at + 1)->setFocus();
        return true;
    }
    // Escape steps back only in a window that sets escapeMovesBack_; elsewhere it passes on
    // unhandled.
    if (key == Qt::Key_Up || (escapeMovesBack_ && key == Qt::Key_Escape)) {
        if (at > 0) chain_.at(at - 1)->setFocus();
        return true;
    }
    return false;
}

// controlKey() is called through the object's own class, so a window's override sees the key
// before the shared chain does. Other events, and keys it declines, go on to the widget.
bool RegisterExportWindow::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(o);
        const auto *k = static_cast<QKeyEvent *>(e);
        if (w && controlKey(w, k->key(), k->text())) return true;
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- CashManager

TfrmKasos::TfrmKasos(QWidget *parent) : RegisterExportWindow(parent) {
    setObjectName(QStringLiteral("frmKasos"));
    setWindowTitle(QStringLiteral("Tarvel -> CashManager (DATECS MP-500T)"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    v->addLayout(g);
    // The chain runs through the code range, the group and the dates, in that order, and ends at
    // the transfer button appended further down.
    EditNuo = addEdit("EditNuo");
    EditIki = addEdit("EditIki");
    EditGrupe = addEdit("EditGrupe");
    EditDataNuo = addEdit("EditDataNuo");
    EditDataIki = addEdit("EditDataIki");
    g->addWidget(reLabel(this, QStringLiteral("PrKodas nuo")), 0, 0);
    g->addWidget(EditNuo, 0, 1);
    g->addWidget(reLabel(this, QStringLiteral("PrKodas iki")), 0, 2);
    g->addWidget(EditIki, 0, 3);
    g->addWidget(reLabel(this, QStringLiteral("Grupė*")), 1, 0);
    g->addWidget(EditGrupe, 1, 1);
    g->addWidget(reLabel(this, QStringLiteral("*( aukštesnį prioritetą turi Grupės numeris)")), 1, 2, 1, 2);
    g->addWidget(reLabel(this, QStringLiteral("Data nuo")), 2, 0);
    g->addWidget(EditDataNuo, 2, 1);
    g->addWidget(reLabel(this, QStringLiteral("Data iki")), 2, 2);
    g->addWidget(EditDataIki, 2, 3);
    g->addWidget(reLabel(this, QStringLiteral("Failo pavadinimas")), 3, 0);
    EditFailas = new QLineEdit(QStringLiteral("CM10_Items.DBF"), this);
    EditFailas->setObjectName(QStringLiteral("EditFailas"));
    EditFailas->setReadOnly(true);
    g->addWidget(EditFailas, 3, 1);
    BitBtnPasirinkti = addButton("BitBtnPasirinkti", QStringLiteral("Pasirinkti failą"));
    g->addWidget(BitBtnPasirinkti, 3, 2);
    // This label shows the data folder from which the goods are read; LabelKatalogas shows the
    // folder of the dBase file that is filled.
    LabelAktyvus = reLabel(this, QStringLiteral("Aktyvus katalogas: ") +
                                     QDir::toNativeSeparators(core::session().dataFolder).toUpper());
    LabelAktyvus->setObjectName(QStringLiteral("LabelAktyvus"));
    v->addWidget(LabelAktyvus);
    LabelKatalogas = reLabel(this, QString());
    LabelKatalogas->setObjectName(QStringLiteral("LabelKatalogas"));
    v->addWidget(LabelKatalogas);
    auto *tables = new QHBoxLayout;
    Lentele = new DbfTablePanel(true, this);
    Lentele->setObjectName(QStringLiteral("Lentele"));
    tables->addWidget(Lentele, 3);
    auto *goodsBox = new QVBoxLayout;
    GoodsGrid = new core::TDBSortGrid(this);
    GoodsGrid->setObjectName(QStringLiteral("DBGrid2"));
    GoodsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    GoodsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    goodsBox->addWidget(GoodsGrid, 1);
    auto *goodsNav = new QHBoxLayout;
    for (auto [name, tip, text, target] :
         {std::tuple{"GoodsFirst", "Pirmas įrašas", "|<", 0}, std::tuple{"GoodsPrior", "Ankstesnis įrašas", "<", 1},
          std::tuple{"GoodsNext", "Kitas įrašas", ">", 2}, std::tuple{"GoodsLast", "Paskutinis įrašas", ">|", 3}}) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(tip));
        b->setMaximumWidth(32);
        // Copied to a plain variable because a lambda cannot capture a structured binding before
        // C++20.
        const int kind = target;
        connect(b, &QPushButton::clicked, this, [this, kind] {
            const int rows = GoodsGrid->model() ? GoodsGrid->model()->rowCount() : 0;
            if (rows == 0) return;
            // With no current row, row 0 is assumed, so "next" goes to row 1. The ends hold: with
            // ten rows, "next" on row 9 gives min(9, 10), which is 9.
            const int cur = GoodsGrid->currentIndex().isValid() ? GoodsGrid->currentIndex().row() : 0;
            const int row = kind == 0 ? 0 : kind == 1 ? std::max(0, cur - 1) : kind == 2 ? std::min(rows - 1, cur + 1) : rows - 1;
            GoodsGrid->setCurrentIndex(GoodsGrid->model()->index(row, 0));
        });
        goodsNav->addWidget(b);
    }
    goodsNav->addStretch(1);
    goodsBox->addLayout(goodsNav);
    tables->addLayout(goodsBox, 2);
    v->addLayout(tables, 1);
    auto *buttons = new QHBoxLayout;
    BitBtnIstrinti = addButton("BitBtnIstrinti", QStringLiteral("Ištrinti įrašus"));
    BitBtnPerkelti = addButton("BitBtnPerkelti", QStringLiteral("Perkelti duomenis"));
    BitBtnBaigti = addButton("BitBtnBaigti", QStringLiteral("Baigti"));
    for (QPushButton *b : {BitBtnIstrinti, BitBtnPerkelti, BitBtnBaigti}) buttons->addWidget(b);
    v->addLayout(buttons);
    // Joins the chain as its last stop but gets no event filter, so Enter on the button reaches
    // the button itself and presses it.
    chain_ << BitBtnPerkelti;

    // The goods, read through the grid's own cursor in code order.
    goods_ = std::make_unique<db::Table>(core::session().dataFolder, QString::fromLatin1(ddf::prekes::table_));
    // Opened read-only for display; the table stays open as long as the window, since the grid
    // reads through it.
    goods_->open(db::OpenMode::ReadOnly);
    goods_->first();
    goodsSource_ = new core::TDataSource(this);
    goodsSource_->setTable(goods_.get());
    GoodsGrid->setDataSource(goodsSource_, {{QString::fromLatin1(ddf::prekes::PrKodas), QStringLiteral("Kodas")},
                                            {QString::fromLatin1(ddf::prekes::PrPav), QStringLiteral("Pavadinimas")},
                                            {QString::fromLatin1(ddf::prekes::KainaSuPVM), QStringLiteral("Kaina su PVM"),
                                             QStringLiteral("0.00")},
                                            {QString::fromLatin1(ddf::prekes::LNr), QStringLiteral("Grupė")}});

    // showFolder() works from folder_ and the name in EditFailas, so both have to be set before it
    // is called.
    folder_ = core::session().workFolder;
    showFolder();
    // Held in a member so that the file dialog can be replaced. An empty string means that nothing
    // was chosen.
    chooseFile = [this](const QString &folder, const QString &file) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Bylos pasirinkimas"), QDir(folder).filePath(file),
                                            QStringLiteral("DBF bylos (*.dbf);;Visi failai (*.*)"));
    };
    connect(BitBtnPerkelti, &QPushButton::clicked, this, [this] { Perkelti(); });
    connect(BitBtnPasirinkti, &QPushButton::clicked, this, [this] { PasirinktiFaila(); });
    connect(BitBtnIstrinti, &QPushButton::clicked, this, [this] { Lentele->deleteAll(); });
    connect(BitBtnBaigti, &QPushButton::clicked, this, [this] { core::closeWithFrame(this); });
    EditNuo->setFocus();
    resize(900, 560);
}

TfrmKasos::~TfrmKasos() {
    Lentele->saveEdits();  // however the window goes (its own close or its frame's)
    // goods_ is destroyed with the members, before the base class deletes the child grid and data
    // source. Both are detached here so that neither is left pointing at a table that is gone.
    GoodsGrid->setDataSource(nullptr);
    goodsSource_->setTable(nullptr);
}

// The lookup accepts the name in any letter case. When no file is found the plain path is still
// set, so the panel is empty but Perkelti() has a path to pass on.
void TfrmKasos::showFolder() {
    const QString found = dbf::findFileIgnoringCase(folder_, EditFailas->text());
    Lentele->setPath(found.isEmpty() ? QDir(folder_).filePath(EditFailas->text()) : found);
    LabelKatalogas->setText(QDir::toNativeSeparators(folder_) + QStringLiteral(" kataloge."));
}

// Edits go to the file first, because the export is given the same file and the reload afterwards
// would drop them. An exception ends the method through reGuarded() before the table is read
// again.
void TfrmKasos::Perkelti() {
    Lentele->saveEdits();
    reg::ExportResult r;
    const reg::CashManagerChoice c{EditNuo->text(), EditIki->text(), EditGrupe->text(), EditDataNuo->text(),
                                   EditDataIki->text()};
    if (!reGuarded([&] {
            r = reg::ExportToCashManager(core::session().dataFolder, core::session().pdbPath, Lentele->path(), c);
        }))
        return;
    // Read again before the error is looked at, so the grid shows what the file holds even when
    // the export reports a failure.
    Lentele->reload();
    if (!r.error.isEmpty()) {
        reError(r.error);
        return;
    }
    reInfo(QStringLiteral("Duomenys perkelti"));
}

// Splits the choice into folder and name: D:/kasa/Items.dbf gives the folder D:/kasa and the name
// Items.dbf. A cancelled choice changes nothing.
void TfrmKasos::PasirinktiFaila() {
    const QString chosen = chooseFile ? chooseFile(folder_, EditFailas->text()) : QString();
    if (chosen.isEmpty()) return;
    const QFileInfo info(chosen);
    folder_ = info.absolutePath();
    EditFailas->setText(info.fileName());
    showFolder();
}

// Saves while the window is still whole. The destructor saves again, which does nothing if this
// one succeeded.
void TfrmKasos::closeEvent(QCloseEvent *e) {
    Lentele->saveEdits();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- Omron

TfrmOmronRS28MF::TfrmOmronRS28MF(QWidget *parent) : RegisterExportWindow(parent) {
    setObjectName(QStringLiteral("frmOmronRS28MF"));
    setWindowTitle(QStringLiteral("Prekių eksportas į Omron RS-28MF kasos aparatą"));
    auto *g = new QGridLayout(this);
    EditPrekes = addEdit("EditPrekes");
    EditGrupe = addEdit("EditGrupe");
    ComboKaina = new QComboBox(this);
    ComboKaina->setObjectName(QStringLiteral("ComboKaina"));
    ComboKaina->addItems({QStringLiteral("Fiksuota"), QStringLiteral("Laisva")});
    // addEdit() serves line edits only, so the combo box gets its event filter and its place in
    // the chain by hand. Placed here, it follows the group and comes before the department.
    ComboKaina->installEventFilter(this);
    chain_ << ComboKaina;
    EditSkyrius = addEdit("EditSkyrius");
    EditFailas = addEdit("EditFailas");
    BitBtnPerkelti = addButton("BitBtnPerkelti", QStringLiteral("Perkelti duomenis"));
    BitBtnBaigti = addButton("BitBtnBaigti", QStringLiteral("Baigti"));
    chain_ << BitBtnPerkelti;
    BitBtnPerkelti->installEventFilter(this);
    int row = 0;
    // The casts give all pairs one type, which a braced list in a range for needs. row grows in
    // the second addWidget(), so a label and its field share a row, and after five pairs the
    // buttons go to row 5.
    for (auto [text, w] : {std::pair{"Prekės", static_cast<QWidget *>(EditPrekes)}, std::pair{"Grupė", static_cast<QWidget *>(EditGrupe)},
                           std::pair{"Kaina", static_cast<QWidget *>(ComboKaina)}, std::pair{"Skyrius", static_cast<QWidget *>(EditSkyrius)},
                           std::pair{"Failas", static_cast<QWidget *>(EditFailas)}}) {
        g->addWidget(reLabel(this, QString::fromUtf8(text)), row, 0);
        g->addWidget(w, row++, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnPerkelti);
    buttons->addWidget(BitBtnBaigti);
    g->addLayout(buttons, row, 0, 1, 2);
    // Only the file and the department are remembered between openings; the destructor writes them
    // back to the same .pdb.
    const reg::OmronSettings s = reg::ReadOmronSettings(core::session().pdbPath);
    EditFailas->setText(s.Failas);
    EditSkyrius->setText(s.Skyrius);
    connect(BitBtnPerkelti, &QPushButton::clicked, this, [this] { Perkelti(); });
    connect(BitBtnBaigti, &QPushButton::clicked, this, [this] { core::closeWithFrame(this); });
    resize(420, 220);
}

TfrmOmronRS28MF::~TfrmOmronRS28MF() {
    // The values are matched by position, file first and department second, so their order has to
    // follow the settings structure.
    reg::WriteOmronSettings(core::session().pdbPath, {EditFailas->text(), EditSkyrius->text()});
}

// Pick lists get the first character of the key's text before the chain sees the key. Keys without
// text, such as the arrows, pass a null character.
bool TfrmOmronRS28MF::controlKey(QWidget *w, int key, const QString &text) {
    QChar k = text.isEmpty() ? QChar() : text.at(0);
    if (w == EditPrekes && core::PickOnKey(kGoodsPick, w, k)) return true;
    if (w == EditGrupe && core::PickOnKey(kGroupPick, w, k)) return true;
    // The price kind list keeps its own arrows.
    if (w == ComboKaina && (key == Qt::Key_Up || key == Qt::Key_Down)) return false;
    return RegisterExportWindow::controlKey(w, key, text);
}

// An exception and a returned error text both end the method early, so the closing message is
// reached only after an export without errors.
void TfrmOmronRS28MF::Perkelti() {
    const QString path = reg::OutputPathInFolder(EditFailas->text(), core::session().workFolder);
    QString error;
    if (!reGuarded([&] {
            // The first entry of ComboKaina, the fixed price, is passed as true, so the order of
            // its entries matters here.
            error = reg::ExportOmron(core::session().dataFolder, path, EditPrekes->text(), EditGrupe->text(),
                                     ComboKaina->currentIndex() == 0, EditSkyrius->text());
        }))
        return;
    if (!error.isEmpty()) {
        reError(error);
        return;
    }
    core::ShowErrorByCode(35);
}

// ---------------------------------------------------------------- Vilkasa

TfrmVilkasaPOS::TfrmVilkasaPOS(QWidget *parent) : RegisterExportWindow(parent) {
    setObjectName(QStringLiteral("frmVilkasaPOS"));
    setWindowTitle(QStringLiteral("Prekių eksportas į \"Vilkasa\" POS kasos aparatą"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    v->addLayout(g);
    // addEdit() is used here for its event filter. The fields created directly below have none, so
    // their keys do not pass through controlKey().
    EditNuo = addEdit("EditNuo");
    EditIki = addEdit("EditIki");
    EditGrupNr = addEdit("EditGrupNr");
    EditGrupPav = addEdit("EditGrupPav");
    chain_.clear();  // Enter has its own ring here (controlKey)
    EditFailas = new QLineEdit(QStringLiteral("c:\\imp.txt"), this);
    EditFailas->setObjectName(QStringLiteral("EditFailas"));
    EditKasa = new QLineEdit(this);
    EditKasa->setObjectName(QStringLiteral("EditKasa"));
    EditSkyrNr = new QLineEdit(this);
    EditSkyrNr->setObjectName(QStringLiteral("EditSkyrNr"));
    EditSkyrPav = new QLineEdit(this);
    EditSkyrPav->setObjectName(QStringLiteral("EditSkyrPav"));
    ComboPrekes = new QComboBox(this);
    ComboPrekes->setObjectName(QStringLiteral("ComboPrekes"));
    // Perkelti() tests for index 0 to mean removal, so the order of the entries must be kept.
    // Adding goods is preselected.
    ComboPrekes->addItems({QStringLiteral("pašalinimas (VE)"), QStringLiteral("papildymas (VA)")});
    ComboPrekes->setCurrentIndex(1);
    ComboBudas = new QComboBox(this);
    ComboBudas->setObjectName(QStringLiteral("ComboBudas"));
    // Index 0 means adding to the existing file and is tested by position in Perkelti(); starting
    // afresh is preselected.
    ComboBudas->addItems({QStringLiteral("papildant failą (imp.txt)"), QStringLiteral("iš naujo formuoti failą (imp.txt)")});
    ComboBudas->setCurrentIndex(1);
    g->addWidget(reLabel(this, QStringLiteral("Prekės kodas: nuo")), 0, 0);
    g->addWidget(EditNuo, 0, 1);
    g->addWidget(reLabel(this, QStringLiteral("iki")), 0, 2);
    g->addWidget(EditIki, 0, 3);
    g->addWidget(reLabel(this, QStringLiteral("Failo pavadinimas")), 1, 0);
    g->addWidget(EditFailas, 1, 1, 1, 3);
    g->addWidget(reLabel(this, QStringLiteral("Kasos aparato numeris")), 2, 0);
    g->addWidget(EditKasa, 2, 1);
    g->addWidget(reLabel(this, QStringLiteral("(\"0\"- visi aparatai)")), 2, 2, 1, 2);
    g->addWidget(reLabel(this, QStringLiteral("Prekės")), 3, 0);
    g->addWidget(ComboPrekes, 3, 1, 1, 3);
    g->addWidget(reLabel(this, QStringLiteral("Skyrius:  Nr. (1..20)")), 4, 0);
    g->addWidget(EditSkyrNr, 4, 1);
    g->addWidget(reLabel(this, QStringLiteral("pavadinimas")), 4, 2);
    g->addWidget(EditSkyrPav, 4, 3);
    g->addWidget(reLabel(this, QStringLiteral("Prekių: grupė")), 5, 0);
    g->addWidget(EditGrupNr, 5, 1);
    g->addWidget(reLabel(this, QStringLiteral("pavadinimas")), 5, 2);
    g->addWidget(EditGrupPav, 5, 3);
    g->addWidget(reLabel(this, QStringLiteral("Eksporto būdas")), 6, 0);
    g->addWidget(ComboBudas, 6, 1, 1, 3);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    v->addWidget(ListBox1, 1);
    auto *buttons = new QHBoxLayout;
    BitBtnPerkelti = addButton("BitBtnPerkelti", QStringLiteral("Perkelti duomenis"));
    BitBtnIstrinti = addButton("BitBtnIstrinti", QStringLiteral("Ištrinti įrašus"));
    BitBtnPasalinti = addButton("BitBtnPasalinti", QStringLiteral("Pašalinti įrašą"));
    BitBtnIssaugoti = addButton("BitBtnIssaugoti", QStringLiteral("Išsaugoti pakeitimus"));
    BitBtnBaigti = addButton("BitBtnBaigti", QStringLiteral("Baigti"));
    for (QPushButton *b : {BitBtnPerkelti, BitBtnIstrinti, BitBtnPasalinti, BitBtnIssaugoti, BitBtnBaigti})
        buttons->addWidget(b);
    v->addLayout(buttons);
    connect(BitBtnPerkelti, &QPushButton::clicked, this, [this] { Perkelti(); });
    // Empties the list on screen only; the file stays as it is until Issaugoti() writes it.
    connect(BitBtnIstrinti, &QPushButton::clicked, ListBox1, &QListWidget::clear);
    connect(BitBtnPasalinti, &QPushButton::clicked, this, [this] { Pasalinti(); });
    connect(BitBtnIssaugoti, &QPushButton::clicked, this, [this] { Issaugoti(); });
    connect(BitBtnBaigti, &QPushButton::clicked, this, [this] { core::closeWithFrame(this); });
    // editingFinished comes on Enter and when the field loses the focus, so the name follows the
    // number without a key of its own.
    connect(EditGrupNr, &QLineEdit::editingFinished, this, [this] { fillGroupName(); });
    resize(640, 480);
}

// After the pick lists only Enter is handled: the first code goes to the second, the group number
// to the group name, and the group name back to the first code. The second code has no follower,
// so Enter there is passed on, as are the arrows.
bool TfrmVilkasaPOS::controlKey(QWidget *w, int key, const QString &text) {
    QChar k = text.isEmpty() ? QChar() : text.at(0);
    if ((w == EditNuo || w == EditIki) && core::PickOnKey(kGoodsPick, w, k)) return true;
    if (w == EditGrupNr && core::PickOnKey(kGroupPick, w, k)) return true;
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QWidget *next = w == EditNuo ? static_cast<QWidget *>(EditIki)
                    : w == EditGrupNr ? static_cast<QWidget *>(EditGrupPav)
                    : w == EditGrupPav ? static_cast<QWidget *>(EditNuo)
                                       : nullptr;
    if (!next) return false;
    next->setFocus();
    return true;
}

// Text that is not a whole number, including an empty field, leaves the group name as it is.
void TfrmVilkasaPOS::fillGroupName() {
    bool ok = false;
    const int group = EditGrupNr->text().trimmed().toInt(&ok);
    if (ok) EditGrupPav->setText(reg::GoodsGroupName(core::session().dataFolder, group));
}

// Prepares the lines in the list; writing them is left to Issaugoti(). An empty code bound keeps
// the value of the last run: after 100 to 200, typing 150 and clearing the second field gives 150
// to 200.
void TfrmVilkasaPOS::Perkelti() {
    qint64 from = from_, to = to_;
    int group = 0;
    if (!reGuarded([&] {
            // Works on the local copies, so a bad second bound or group cannot leave from_ and to_
            // half changed.
            for (auto [edit, bound] : {std::pair{EditNuo, &from}, std::pair{EditIki, &to}}) {
                const QString t = edit->text().trimmed();
                if (t.isEmpty()) continue;
                bool ok = false;
                *bound = t.toLongLong(&ok);
                // Thrown to leave the guarded block; reGuarded() shows the message and the method
                // returns with the list untouched.
                if (!ok) throw core::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(t).toStdString());
            }
            bool ok = false;
            // Unlike the code bounds, the group has no earlier value to fall back on, so an empty
            // field is refused as well.
            group = EditGrupNr->text().trimmed().toInt(&ok);
            if (!ok)
                throw core::ConvertError(
                    QStringLiteral("'%1' is not a valid integer value").arg(EditGrupNr->text()).toStdString());
        }))
        return;
    from_ = from;
    to_ = to;
    // The name is looked up again, so groupName below carries the result of the lookup and not a
    // name typed by hand.
    EditGrupPav->setText(reg::GoodsGroupName(core::session().dataFolder, group));
    const QString path = reg::OutputPathInFolder(EditFailas->text(), core::session().workFolder);
    QStringList lines;
    if (ComboBudas->currentIndex() == 0 && QFileInfo::exists(path)) {
        // The lines kept are those of the file as it is; one that cannot be
        // read so is said, never replaced by the new lines alone.
        QString refusal;
        lines = reg::ReadTextLines(path, &refusal);
        if (!refusal.isEmpty()) {
            reError(refusal);
            return;
        }
    }
    reg::VilkasaChoice c;
    c.registerNumber = EditKasa->text();
    c.remove = ComboPrekes->currentIndex() == 0;
    c.groupNumber = EditGrupNr->text().trimmed();
    c.groupName = EditGrupPav->text();
    c.departmentNumber = EditSkyrNr->text();
    c.departmentName = EditSkyrPav->text();
    // The new lines go after those kept from the file. If this step throws, the method returns
    // before the list is cleared, so the earlier lines stay on screen.
    if (!reGuarded([&] { lines += reg::VilkasaLines(core::session().dataFolder, from_, to_, c); })) return;
    ListBox1->clear();
    ListBox1->addItems(lines);
    reInfo(QStringLiteral("Prekių sąrašas paruoštas eksportavimui."));
}

void TfrmVilkasaPOS::Pasalinti() {
    const int row = ListBox1->currentRow();
    if (row < 0) return;
    const QString text = QStringLiteral("Norite pašalinti ") + QString::number(row + 1) + QStringLiteral("-ąją eilutę:\n") +
                         ListBox1->item(row)->text();
    if (core::prompter().ask(core::catalogueCaption(), text) != core::Answer::Yes) return;
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete ListBox1->takeItem(row);
}

// Writes the whole list over the file. When adding to a file, its old lines are already in the
// list from Perkelti(). The path is worked out again from EditFailas, so the field should still
// name the file whose lines were read. Success is silent.
void TfrmVilkasaPOS::Issaugoti() {
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i) lines << ListBox1->item(i)->text();
    QString error;
    const QString path = reg::OutputPathInFolder(EditFailas->text(), core::session().workFolder);
    if (!output::writeFile(path, reg::TextLinesBytes(lines), &error)) reError(error);
}

// ---------------------------------------------------------------- Euro-2000T

TfEksportEuro2000T::TfEksportEuro2000T(QWidget *parent) : RegisterExportWindow(parent) {
    setObjectName(QStringLiteral("fEksportEuro2000T"));
    setWindowTitle(QStringLiteral("Prekių eksportas į kasos aparatus Euro2000T"));
    auto *g = new QGridLayout(this);
    EditPrekes = addEdit("EditPrekes");
    EditGrupe = addEdit("EditGrupe");
    EditSkyrius = addEdit("EditSkyrius");
    g->addWidget(reLabel(this, QStringLiteral("Prekės")), 0, 0);
    g->addWidget(EditPrekes, 0, 1);
    g->addWidget(reLabel(this, QStringLiteral("Grupė")), 1, 0);
    g->addWidget(EditGrupe, 1, 1);
    g->addWidget(reLabel(this, QStringLiteral("Skyrius")), 2, 0);
    g->addWidget(EditSkyrius, 2, 1);
    // Radio buttons exclude one another within the same parent, so the two choices need a group
    // box each; in a single box only one of the four could be checked.
    auto *way = new QGroupBox(QStringLiteral("Eksporto būdas"), this);
    auto *wl = new QVBoxLayout(way);
    RadioNaujas = new QRadioButton(QStringLiteral("Formuoti iš naujo"), way);
    RadioNaujas->setObjectName(QStringLiteral("RadioNaujas"));
    RadioPapildyti = new QRadioButton(QStringLiteral("Papildyti"), way);
    RadioPapildyti->setObjectName(QStringLiteral("RadioPapildyti"));
    RadioNaujas->setChecked(true);
    wl->addWidget(RadioNaujas);
    wl->addWidget(RadioPapildyti);
    g->addWidget(way, 3, 0);
    auto *key = new QGroupBox(this);
    auto *kl = new QVBoxLayout(key);
    RadioKodas = new QRadioButton(QStringLiteral("Kodas"), key);
    RadioKodas->setObjectName(QStringLiteral("RadioKodas"));
    RadioArtikulas = new QRadioButton(QStringLiteral("Artikulas"), key);
    RadioArtikulas->setObjectName(QStringLiteral("RadioArtikulas"));
    RadioKodas->setChecked(true);
    kl->addWidget(RadioKodas);
    kl->addWidget(RadioArtikulas);
    g->addWidget(key, 3, 1);
    BitBtnPerkelti = addButton("BitBtnPerkelti", QStringLiteral("Perkelti duomenis"));
    g->addWidget(BitBtnPerkelti, 4, 0, 1, 2);
    // Only the first radio button of each pair joins the chain, followed by the transfer button.
    // The casts give the braced list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(RadioNaujas), static_cast<QWidget *>(RadioKodas),
                       static_cast<QWidget *>(BitBtnPerkelti)}) {
        w->installEventFilter(this);
        chain_ << w;
    }
    connect(BitBtnPerkelti, &QPushButton::clicked, this, [this] { Perkelti(); });
    resize(400, 260);
}

bool TfEksportEuro2000T::controlKey(QWidget *w, int key, const QString &text) {
    QChar k = text.isEmpty() ? QChar() : text.at(0);
    if (w == EditPrekes && core::PickOnKey(kGoodsPick, w, k)) return true;
    if (w == EditGrupe && core::PickOnKey(kGroupPick, w, k)) return true;
    return RegisterExportWindow::controlKey(w, key, text);
}

// The register folder is read from the .pdb at each export, so a change in the settings takes
// effect without opening the window again. A success shows no message here.
void TfEksportEuro2000T::Perkelti() {
    reg::Euro2000tChoice c;
    c.codeRange = EditPrekes->text();
    c.groupRange = EditGrupe->text();
    c.department = EditSkyrius->text();
    c.append = RadioPapildyti->isChecked();
    c.byArticle = RadioArtikulas->isChecked();
    const QString folder = reg::RegisterFolder(core::session().pdbPath);
    // Declared outside the guarded step, because the export gets a pointer to it and it must live
    // until the call returns.
    core::ProgressWindowProgress progress;
    reg::ExportResult r;
    if (!reGuarded([&] {
            r = reg::ExportToEuro2000t(core::session().dataFolder, folder, c, core::companySettings().company.Pard_Kain,
                                       &progress);
        }))
        return;
    if (!r.error.isEmpty()) reError(r.error);
}

// ---------------------------------------------------------------- DATECS MP-500x

TfrmPrekes2Kasa::TfrmPrekes2Kasa(QWidget *parent) : RegisterExportWindow(parent) {
    setObjectName(QStringLiteral("frmPrekes2Kasa"));
    setWindowTitle(QStringLiteral("Prekių eksportas į kasą"));
    escapeMovesBack_ = true;
    auto *v = new QVBoxLayout(this);
    v->addWidget(reLabel(this, QStringLiteral("DATECS MP-500x")));
    auto *g = new QGridLayout;
    v->addLayout(g);
    EditPrekes = addEdit("EditPrekes");
    EditSkyrius = addEdit("EditSkyrius");
    EditGrupe = addEdit("EditGrupe");
    EditKainorastis = addEdit("EditKainorastis");
    // Both fields start with 1, the lowest value of the ranges shown in their labels.
    EditSkyrius->setText(QStringLiteral("1"));
    EditGrupe->setText(QStringLiteral("1"));
    g->addWidget(reLabel(this, QStringLiteral("Prekės")), 0, 0);
    g->addWidget(EditPrekes, 0, 1);
    g->addWidget(reLabel(this, QStringLiteral("Prekių skyrius (1..9)")), 1, 0);
    g->addWidget(EditSkyrius, 1, 1);
    g->addWidget(reLabel(this, QStringLiteral("Prekėms priskirti grupę (1..99)")), 2, 0);
    g->addWidget(EditGrupe, 2, 1);
    g->addWidget(reLabel(this, QStringLiteral("Kainoraštis")), 3, 0);
    g->addWidget(EditKainorastis, 3, 1);
    auto *way = new QGroupBox(QStringLiteral(" Perkėlimo būdas "), this);
    auto *wl = new QVBoxLayout(way);
    RadioPapildant = new QRadioButton(QStringLiteral("Papildant"), way);
    RadioPapildant->setObjectName(QStringLiteral("RadioPapildant"));
    RadioIsNaujo = new QRadioButton(QStringLiteral("Iš naujo"), way);
    RadioIsNaujo->setObjectName(QStringLiteral("RadioIsNaujo"));
    RadioPapildant->setChecked(true);
    wl->addWidget(RadioPapildant);
    wl->addWidget(RadioIsNaujo);
    g->addWidget(way, 0, 2, 2, 1);
    auto *prices = new QVBoxLayout;
    CheckPadidinti = new QCheckBox(QStringLiteral("Padidinti kainą 21%"), this);
    CheckPadidinti->setObjectName(QStringLiteral("CheckPadidinti"));
    CheckSuPVM = new QCheckBox(QStringLiteral("Kaina su PVM"), this);
    CheckSuPVM->setObjectName(QStringLiteral("CheckSuPVM"));
    CheckTerminalas = new QCheckBox(QStringLiteral("Terminalas serveris"), this);
    CheckTerminalas->setObjectName(QStringLiteral("CheckTerminalas"));
    prices->addWidget(CheckPadidinti);
    prices->addWidget(CheckSuPVM);
    prices->addWidget(CheckTerminalas);
    g->addLayout(prices, 2, 2, 2, 1);
    auto *change = new QGroupBox(this);
    auto *cl = new QVBoxLayout(change);
    RadioLeisti = new QRadioButton(QStringLiteral("Leisti kasininkui koreguoti kaina"), change);
    RadioLeisti->setObjectName(QStringLiteral("RadioLeisti"));
    RadioNeleisti = new QRadioButton(QStringLiteral("Neleisti kasininkui koreguoti kaina"), change);
    RadioNeleisti->setObjectName(QStringLiteral("RadioNeleisti"));
    RadioNeleisti->setChecked(true);
    cl->addWidget(RadioLeisti);
    cl->addWidget(RadioNeleisti);
    g->addWidget(change, 0, 3, 4, 1);
    auto *buttons = new QHBoxLayout;
    BitBtnPerkelti = addButton("BitBtnPerkelti", QStringLiteral("Perkelti prekes"));
    BitBtnAktyvuoti = addButton("BitBtnAktyvuoti", QStringLiteral("Aktyvuoti prekes kasos aparate"));
    BitBtnPasalinti = addButton("BitBtnPasalinti", QStringLiteral("Pašalinti prekes"));
    BitBtnAtnaujinti = addButton("BitBtnAtnaujinti", QStringLiteral("Atnaujinti sąrašą"));
    for (QPushButton *b : {BitBtnPerkelti, BitBtnAktyvuoti, BitBtnPasalinti, BitBtnAtnaujinti}) buttons->addWidget(b);
    v->addLayout(buttons);
    // The button closes the chain after the price list. Its event filter lets Up and Escape lead
    // back from it to the fields.
    chain_ << BitBtnPerkelti;
    BitBtnPerkelti->installEventFilter(this);
    LabelKatalogas = reLabel(this, QString());
    LabelKatalogas->setObjectName(QStringLiteral("LabelKatalogas"));
    v->addWidget(LabelKatalogas);
    auto *tables = new QHBoxLayout;
    Importas = new DbfTablePanel(true, this);
    Importas->setObjectName(QStringLiteral("Importas"));
    Eksportas = new DbfTablePanel(false, this);
    Eksportas->setObjectName(QStringLiteral("Eksportas"));
    tables->addWidget(Importas, 1);
    tables->addWidget(Eksportas, 1);
    v->addLayout(tables, 1);

    const QString pdb = core::session().pdbPath;
    // Must be set before the calls below: runImporter() looks for its program in folder_, and both
    // tables are searched for there.
    folder_ = reg::RegisterFolder(pdb);
    CheckTerminalas->setChecked(ini::IniFile(pdb).readBool(QStringLiteral("KasosAp"), QStringLiteral("TerminalServeris"), false));
    LabelKatalogas->setText(QDir::toNativeSeparators(folder_).toUpper());
    Importas->setPath(dbf::findFileIgnoringCase(folder_, QStringLiteral("PLU_imp.dbf")));
    // The register's list is exported by its program first.
    runImporter(QStringLiteral("EXPORT"));
    // Looked up after the program has run, since a file it has just created would not be found
    // earlier. If the run fails, its message is shown and the window still opens with whatever
    // export table is in the folder.
    Eksportas->setPath(dbf::findFileIgnoringCase(folder_, QStringLiteral("PLU_exp.dbf")));
    connect(BitBtnPerkelti, &QPushButton::clicked, this, [this] { Perkelti(); });
    connect(BitBtnAktyvuoti, &QPushButton::clicked, this, [this] { Aktyvuoti(); });
    connect(BitBtnPasalinti, &QPushButton::clicked, this, [this] { Pasalinti(); });
    connect(BitBtnAtnaujinti, &QPushButton::clicked, this, [this] { Atnaujinti(); });
    EditPrekes->setFocus();
    resize(900, 560);
}

TfrmPrekes2Kasa::~TfrmPrekes2Kasa() {
    // Written however the window goes (its own close or its frame's).
    Importas->saveEdits();
    // Saves the check box under the same section and key from which the constructor reads it.
    ini::IniFile(core::session().pdbPath)
        .writeBool(QStringLiteral("KasosAp"), QStringLiteral("TerminalServeris"), CheckTerminalas->isChecked());
}

// Only the price list field opens a pick list here; all other keys go to the shared chain, where
// Escape also steps back.
bool TfrmPrekes2Kasa::controlKey(QWidget *w, int key, const QString &text) {
    QChar k = text.isEmpty() ? QChar() : text.at(0);
    if (w == EditKainorastis && core::PickOnKey(kPriceListPick, w, k)) return true;
    return RegisterExportWindow::controlKey(w, key, text);
}

// Runs the register's program in folder_ with a single parameter, EXPORT or IMPORT, and waits for
// it. The wait is limited to 300000 ms, which is five minutes. A missing program, a failed start
// and a run that does not finish properly all show the same message and return false.
bool TfrmPrekes2Kasa::runImporter(const QString &parameter) {
    const QString program = QDir(folder_).filePath(QStringLiteral("importer.exe"));
    if (!QFileInfo(program).isFile()) {
        reError(QStringLiteral("Nerandu kasos aparato programos."));
        return false;
    }
    // The wait cursor lasts until the function returns, on the failing path as well.
    core::WaitCursor wait;
    std::unique_ptr<devices::RegisterProgram> p = devices::factory().createRegisterProgram();
    if (!p || !p->RunAndWait(program, {parameter}, folder_, kImporterLimitMs)) {
        reError(QStringLiteral("Nerandu kasos aparato programos."));
        return false;
    }
    return true;
}

// Writes edits of the import table first, because the transfer works in the same folder and the
// panel is read again afterwards. The text fields go over unchecked; the transfer judges them and
// names a bad one in r.focus.
void TfrmPrekes2Kasa::Perkelti() {
    Importas->saveEdits();
    reg::Prekes2KasaChoice c;
    c.range = EditPrekes->text();
    c.department = EditSkyrius->text();
    c.group = EditGrupe->text();
    c.priceList = EditKainorastis->text();
    c.append = RadioPapildant->isChecked();
    c.raise21 = CheckPadidinti->isChecked();
    c.withVat = CheckSuPVM->isChecked();
    c.cashierMayChange = RadioLeisti->isChecked();
    c.terminalServer = CheckTerminalas->isChecked();
    reg::Prekes2KasaResult r;
    if (!reGuarded([&] {
            r = reg::TransferToRegister(core::session().dataFolder, folder_, core::session().workFolder, c);
        }))
        return;
    // A named field means that the input was refused: "range" puts the focus on the goods field,
    // any other name on the department. The tables are not read again in this case.
    if (!r.focus.isEmpty()) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(), r.error);
        (r.focus == QLatin1String("range") ? EditPrekes : EditSkyrius)->setFocus();
        return;
    }
    // The fields take over the numbers returned by the transfer. A department of 0 leaves the
    // typed text alone, and an empty group field stays empty.
    if (r.department > 0) EditSkyrius->setText(QString::number(r.department));
    if (!EditGrupe->text().trimmed().isEmpty()) EditGrupe->setText(QString::number(r.group));
    // The file is searched for again and not just reloaded, because it may not have existed when
    // the window opened, which left the panel without a path.
    Importas->setPath(dbf::findFileIgnoringCase(folder_, QStringLiteral("PLU_imp.dbf")));
    Eksportas->reload();
    // Shown last, so the panels behind the message already hold the current tables.
    if (!r.error.isEmpty()) reError(r.error);
}

// The program reads files, not the grid, so edits have to be written before it starts. The result
// needs no check, as runImporter() shows its own message.
void TfrmPrekes2Kasa::Aktyvuoti() {
    Importas->saveEdits();
    runImporter(QStringLiteral("IMPORT"));
}

// Both panels are read again even after an error, so they show what is really left in the tables.
// Waiting edits are dropped by the reload.
void TfrmPrekes2Kasa::Pasalinti() {
    const QString error = reg::EmptyRegisterTables(folder_);
    Importas->reload();
    Eksportas->reload();
    if (!error.isEmpty()) reError(error);
}

// Finds and reads the export table again without starting the register's program; the export
// itself runs when the window opens.
void TfrmPrekes2Kasa::Atnaujinti() {
    Eksportas->setPath(dbf::findFileIgnoringCase(folder_, QStringLiteral("PLU_exp.dbf")));
}

void TfrmPrekes2Kasa::closeEvent(QCloseEvent *e) {
    Importas->saveEdits();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- registration

void registerRegisterExportWindows(core::FormRegistry &registry) {
    // The five windows differ only in how they are created, so a name and a maker function are
    // enough. The open request is ignored, and the maker runs anew at each opening, so its
    // constructor reads the settings afresh.
    const auto add = [&registry](const char *name, auto make) {
        registry.registerForm(QString::fromLatin1(name), core::FormKind::F,
                              [make](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                                  QWidget *w = make();
                                  core::showWindow(w, area, {}, true);
                                  return w;
                              });
    };
    add("TfrmKasos", [] { return new TfrmKasos; });
    add("TfrmOmronRS28MF", [] { return new TfrmOmronRS28MF; });
    add("TfrmVilkasaPOS", [] { return new TfrmVilkasaPOS; });
    add("TfEksportEuro2000T", [] { return new TfEksportEuro2000T; });
    add("TfrmPrekes2Kasa", [] { return new TfrmPrekes2Kasa; });
}

}  // namespace sales

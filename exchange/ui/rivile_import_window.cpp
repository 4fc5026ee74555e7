/*
 * Stages Rivilė text files, shows the staged rows in five tabs by kind (the last for errors), and
 * writes the accepted ones as documents. The settings grid gives each department its codes,
 * accounts and file path. read() saves the settings row being edited, asks for confirmation, has
 * the files read into staging_, then fills the tab models from it. Button2Click writes from
 * staging_ rather than from the grids, so the tabs only display. viewsOpen_ and the text of Label1
 * carry the state between the two steps: a completed read must come before a write, and a finished
 * write blocks another until the next read.
 */
#include "exchange/ui/rivile_import_window.h"

#include "core/widgets/field_captions.h"

#include "core/clock.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/main_window.h"
#include "core/ui/wait_cursor.h"
#include "ddf/names.h"
#include "exchange/imports/rivile_import.h"
#include "platform/db/folder.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

// A view of the staging rows: the rows of one kind, or those with errors.
class RivileRowsModel : public QAbstractTableModel {
public:
    // Columns are indexes into a staged row, so the views can share one row layout. The errors
    // view puts the record number and the error text first and the file last; the constructor
    // sizes its sections 0 and 1 on that order.
    RivileRowsModel(RivileView view, QObject *parent) : QAbstractTableModel(parent), view_(view) {
        if (view == RivileView::Errors) columns_ << RvIrasoNr << RvKlaida;
        for (int i = 0; i < kRivileFileValues; ++i) columns_ << i;
        if (view == RivileView::Errors) columns_ << RvFailas;
    }
    // Takes the full staging list and keeps only the rows of this view. The model holds its own
    // list, so later changes in staging show only after another call.
    void setRows(const QList<QStringList> &all) {
        beginResetModel();
        rows_.clear();
        for (const QStringList &r : all)
            if (rivileRowInView(r, view_)) rows_ << r;
        endResetModel();
    }
    void clear() {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        // QStringList::value gives an empty string when a staged row is shorter than the field
        // index, so a short row shows blank cells instead of failing.
        return rows_.at(index.row()).value(columns_.at(index.column()));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole || o != Qt::Horizontal) return QAbstractTableModel::headerData(section, o, role);
        const int f = columns_.value(section);
        // columns_ maps the section to a field first: in the errors view section 2 is file value
        // 0, while in the other views section 0 is.
        return f == RvIrasoNr ? QStringLiteral("Irašo Nr.") : core::FieldCaption(rivileFieldNames().value(f));
    }

private:
    RivileView view_;
    QList<int> columns_;
    QList<QStringList> rows_;
};

namespace {

// Window heights with the settings hidden and shown. The 153 pixels between them make room for the
// settings grid, whose minimum height is 130.
constexpr int kRivileClosedHeight = 319;
constexpr int kRivileOpenHeight = 472;

QList<core::GridEditColumn> rivileSettingsColumns() {
    namespace K = ddf::KelbPVM;
    QList<core::GridEditColumn> out;
    // The order here is the column order of the settings grid. Failas comes last, at index 16, and
    // both the constructor and DBGrid1DblClick use that number directly, so adding or moving a
    // field means changing them too.
    for (const char *f : {K::PKodas, K::GrazTermKodas, K::PvmKodas0, K::PvmKodas5, K::PvmKodas18, K::PrekesKodas0,
                          K::PrekesKodas5, K::PrekesKodas18, K::Pa_PirkSkolSask, K::Pa_PajamuSask, K::Pa_PvmSask5,
                          K::Pa_PvmSask18, K::Pi_TiekSkolSask, K::Pi_PvmSask5, K::Pi_PvmSask18, K::Pi_PajamuSask,
                          K::Failas}) {
        core::GridEditColumn c;
        c.field = QString::fromLatin1(f);
        c.title = c.field == QLatin1String(K::PKodas) ? QStringLiteral("Padalinys") : c.field;
        // The file column takes a whole path, up to 255 characters; the codes and accounts stop at
        // 10.
        c.maxLength = c.field == QLatin1String(K::Failas) ? 255 : 10;
        out << c;
    }
    return out;
}

}  // namespace

// Builds the controls from top to bottom, loads the settings and ends in the collapsed state. The
// tab order set here is the view number used by viewRowCount and Button2Click: 0 to 3 are
// documents, 4 is errors.
TImportIsRiviles1::TImportIsRiviles1(const QString &dataFolder, const QString &workFolder, QWidget *parent)
    : QWidget(parent, Qt::Window), dataFolder_(dataFolder), workFolder_(workFolder),
      staging_(std::make_unique<RivileStaging>(workFolder)) {
    setObjectName(QStringLiteral("ImportIsRiviles1"));
    setWindowTitle(QStringLiteral("Importas iš Rivilės"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);

    pcI = new QTabWidget(this);
    pcI->setObjectName(QStringLiteral("pcI"));
    const char *captions[] = {"Pirkimas", "Pardavimas", "Pirkimo grąžinimas", "Pardavimo grąžinimas", "KLAIDOS"};
    const RivileView kinds[] = {RivileView::Purchases, RivileView::Sales, RivileView::PurchaseReturns,
                                RivileView::SalesReturns, RivileView::Errors};
    // Object names run from ts1 to ts5 for the pages and from DBGrid2 to DBGrid6 for their grids,
    // because DBGrid1 is the settings grid.
    for (int i = 0; i < 5; ++i) {
        auto *page = new QWidget(pcI);
        page->setObjectName(QStringLiteral("ts%1").arg(i + 1));
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        models_[i] = new RivileRowsModel(kinds[i], this);
        views[i] = new QTableView(page);
        views[i]->setObjectName(QStringLiteral("DBGrid%1").arg(i + 2));
        views[i]->setModel(models_[i]);
        // The staged rows were checked as read: the grids show them, a change would bypass the checks.
        views[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        views[i]->verticalHeader()->setDefaultSectionSize(20);
        // From here on events of this viewport reach eventFilter, although DBGrid1 is made only
        // further down; hence the null check at the top of that method.
        views[i]->viewport()->installEventFilter(this);
        l->addWidget(views[i]);
        pcI->addTab(page, QString::fromUtf8(captions[i]));
    }
    views[4]->horizontalHeader()->resizeSection(0, 60);
    views[4]->horizontalHeader()->resizeSection(1, 280);
    connect(pcI, &QTabWidget::currentChanged, this, [this](int i) {
        if (viewsOpen_ && i >= 0 && i < 5) views[i]->viewport()->update();
    });
    v->addWidget(pcI, 1);

    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Importuoti duomenis"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Įrašyti duomenis"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("Importuoti duomenis iš vieno padalinio"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    sbZemyn = new QToolButton(this);
    sbZemyn->setObjectName(QStringLiteral("sbZemyn"));
    sbZemyn->setArrowType(Qt::DownArrow);
    sbZemyn->setToolTip(QStringLiteral("Parametrai"));
    sbAukstyn = new QToolButton(this);
    sbAukstyn->setObjectName(QStringLiteral("sbAukstyn"));
    sbAukstyn->setArrowType(Qt::UpArrow);
    sbAukstyn->setToolTip(QStringLiteral("Paslėpti parametrus"));
    for (QPushButton *b : {Button1, Button2, Button3}) b->setAutoDefault(true);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    buttons->addWidget(sbZemyn);
    buttons->addWidget(sbAukstyn);
    v->addLayout(buttons);

    progresas1 = new QProgressBar(this);
    progresas1->setObjectName(QStringLiteral("progresas1"));
    progresas1->setRange(0, 100);
    progresas1->setValue(0);
    v->addWidget(progresas1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    v->addWidget(Label1);

    // Rows are keyed by the department code and posted one at a time as they are left, so there is
    // no separate save step for the settings.
    settings_ = new core::GridEditModel(dataFolder_, QString::fromLatin1(ddf::KelbPVM::table_),
                                        {QString::fromLatin1(ddf::KelbPVM::PKodas)}, rivileSettingsColumns(),
                                        core::GridEditModel::Writing::PostEachRow, this);
    settings_->reload();
    DBGrid1 = new core::GridEditView(settings_, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->horizontalHeader()->resizeSection(16, 300);
    // Called when a row is left, and directly by writeSettingsRow and DBGrid1DblClick. False means
    // the row was not stored, and the message has already been shown, so callers need only stop.
    DBGrid1->rowExit = [this](int row) {
        const core::ChangeCache::ApplyResult r = settings_->leaveRow(row);
        if (!r) core::ShowErrorByCode(0, r.failure.message);
        return bool(r);
    };
    // A double click chooses the row's file; typing edits a cell.
    DBGrid1->setEditTriggers(DBGrid1->editTriggers() & ~QAbstractItemView::DoubleClicked);
    // Two filters are needed: the view itself gets the focus events, while its viewport gets the
    // mouse events.
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    DBGrid1->setMinimumHeight(130);
    v->addWidget(DBGrid1);

    // A replaceable hook, so the file choice can be made without opening a dialog. An empty result
    // means cancelled.
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkite duomenų bazę"), start,
                                            QStringLiteral("Duomenų failas(*.txt)"));
    };
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(sbZemyn, &QToolButton::clicked, this, [this] { sbZemynClick(); });
    connect(sbAukstyn, &QToolButton::clicked, this, [this] { sbAukstynClick(); });

    resize(760, kRivileClosedHeight);
    // Hides the settings grid, Button3 and the up arrow, leaving only one of the two arrows
    // visible from the start.
    sbAukstynClick();
}

TImportIsRiviles1::~TImportIsRiviles1() = default;

// Gives 0 for a view number outside 0 to 4.
int TImportIsRiviles1::viewRowCount(int view) const {
    return view >= 0 && view < 5 ? models_[view]->rowCount() : 0;
}

// Button3 appears together with the grid because it imports the department of the grid's current
// row.
void TImportIsRiviles1::sbZemynClick() {
    sbAukstyn->show();
    DBGrid1->show();
    Button3->show();
    sbZemyn->hide();
    resize(width(), kRivileOpenHeight);
}

void TImportIsRiviles1::sbAukstynClick() {
    sbAukstyn->hide();
    DBGrid1->hide();
    Button3->hide();
    sbZemyn->show();
    resize(width(), kRivileClosedHeight);
}

// Returns false only when a row that should be stored could not be. Having no row in edit, an
// untouched new row or a row without its required fields counts as success, so an unfinished line
// blocks neither reading nor closing.
bool TImportIsRiviles1::writeSettingsRow() {
    // Text still in an open cell editor is not in the model yet; without this the checks below
    // would judge the old value.
    core::commitOpenCellEditor(DBGrid1);
    const int row = settings_->rowInEdit();
    if (row < 0 || settings_->lacksRequired(row) || settings_->isUntouchedNewRow(row)) return true;
    return DBGrid1->rowExit(row);
}

// Lets the user pick the file of the current settings row, or of the first row when none is
// current. The dialog starts in the folder of the present path, and cancelling leaves the row as
// it was.
void TImportIsRiviles1::DBGrid1DblClick() {
    if (settings_->rowCount() == 0) return;
    const QModelIndex at = DBGrid1->currentIndex();
    const int row = at.isValid() ? at.row() : 0;
    const QString failas = QString::fromLatin1(ddf::KelbPVM::Failas);
    const QString current = settings_->value(row, failas).toString().trimmed();
    const QString start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen = chooseFile ? chooseFile(start) : QString();
    if (chosen.isEmpty()) return;
    // Column 16 is Failas, the last entry of rivileSettingsColumns. The row is then posted at
    // once, without waiting for the user to leave it.
    settings_->setText(row, 16, QFileInfo(chosen).absoluteFilePath().trimmed());
    DBGrid1->rowExit(row);
}

void TImportIsRiviles1::DBGrid1Exit() {
    // A new row still without its department goes from the grid; a stored one from the table.
    const QString code = QString::fromLatin1(ddf::KelbPVM::PKodas);
    // Only unstored rows with a blank department qualify. At most one is removed, and the method
    // then returns without touching the table, so the grid is not reloaded in that case.
    for (int row = settings_->rowCount() - 1; row >= 0; --row)
        if (settings_->storedKey(row).isEmpty() && settings_->value(row, code).toString().trimmed().isEmpty() &&
            (settings_->isUntouchedNewRow(row) || settings_->lacksRequired(row))) {
            settings_->removeRows(row, 1);
            return;
        }
    // The reload is needed only when a blank stored row was really removed, since the grid would
    // otherwise still show it.
    if (RemoveBlankRivileSetting(dataFolder_)) settings_->reload();
}

bool TImportIsRiviles1::eventFilter(QObject *o, QEvent *e) {
    if (!DBGrid1) return QWidget::eventFilter(o, e);  // still being made
    if (o == DBGrid1 && e->type() == QEvent::FocusOut) {
        auto *f = static_cast<QFocusEvent *>(e);
        // Leaving the grid for another control of the window: not for its own
        // cell editor, a message or a dialog.
        QWidget *now = QApplication::focusWidget();
        const bool inside = now && (now == DBGrid1 || DBGrid1->isAncestorOf(now));
        if (!inside && f->reason() != Qt::PopupFocusReason && f->reason() != Qt::ActiveWindowFocusReason)
            DBGrid1Exit();
    }
    // The viewports of the five result grids count as well as that of the settings grid, so a
    // double click or a mouse release there reaches the same two handlers.
    bool grid = o == DBGrid1->viewport();
    for (QTableView *v : views) grid = grid || o == v->viewport();
    if (grid && e->type() == QEvent::MouseButtonDblClick) {
        DBGrid1DblClick();
        // The double click is consumed here, so the grid does not handle it too.
        return true;
    }
    if (grid && e->type() == QEvent::MouseButtonRelease) DBGrid1Exit();
    return QWidget::eventFilter(o, e);
}

// Emptying the models and dropping viewsOpen_ belong together: Button2Click refuses to write while
// the flag is false, whatever staging_ still holds.
void TImportIsRiviles1::closeViews() {
    viewsOpen_ = false;
    for (RivileRowsModel *m : models_) m->clear();
}

// A null onlyDepartment asks for all departments, while an empty but non-null one means the
// department whose code is blank. Callers must keep that difference.
void TImportIsRiviles1::read(const QString &onlyDepartment) {
    if (!writeSettingsRow()) return;
    if (core::prompter().ask(core::catalogueCaption(), QString::fromUtf8(kRivileAsk)) != core::Answer::Yes) return;
    // A single row without a stored key is just the grid's new line, so it counts as having no
    // settings.
    if (settings_->rowCount() == 0 || (settings_->rowCount() == 1 && settings_->storedKey(0).isEmpty())) {
        core::ShowErrorByCode(0, QString::fromUtf8(kRivileNoSettings));
        return;
    }
    // Closing the views before reading means that a failed read leaves nothing to write: the early
    // return below never sets viewsOpen_ again.
    closeViews();
    // Replacing the text also removes the "done" mark of an earlier write, which Button2Click
    // checks for.
    Label1->setText(QString::fromUtf8(kRivileReading));
    progresas1->setValue(1);
    RivileReadResult r;
    {
        core::WaitCursor wait;
        r = ReadRivileFiles(dataFolder_, *staging_, onlyDepartment, [this](int p) { progresas1->setValue(p); });
    }
    if (!r.complete) {
        core::ShowErrorByCode(0, r.message, core::MessageKind::Error);
        return;
    }
    // The rows are fetched once and each model filters the same list for itself.
    const QList<QStringList> rows = staging_->rows();
    for (RivileRowsModel *m : models_) m->setRows(rows);
    viewsOpen_ = true;
    Label1->setText(QString::fromUtf8(kRivileRead));
    progresas1->setValue(100);
}

void TImportIsRiviles1::Button1Click() { read(QString()); }

void TImportIsRiviles1::Button3Click() {
    const QModelIndex at = DBGrid1->currentIndex();
    if (settings_->rowCount() == 0) return;
    const int row = at.isValid() ? at.row() : 0;
    const QString dep = settings_->value(row, QString::fromLatin1(ddf::KelbPVM::PKodas)).toString();
    // A null value becomes an empty non-null string; passed on as null, it would make read()
    // import every department instead of this one.
    read(dep.isNull() ? QString(QLatin1String("")) : dep);
}

// Writes the staged rows as documents after three checks: not already written, views open, and at
// least one row in the document views.
void TImportIsRiviles1::Button2Click() {
    // The label text is the only record that the write is finished, so changing this label
    // elsewhere would let the same rows be written twice.
    if (Label1->text() == QString::fromUtf8(kRivileDone)) {
        core::ShowErrorByCode(0, QString::fromUtf8(kRivileAlreadyDone));
        return;
    }
    if (!viewsOpen_) {
        core::ShowErrorByCode(0, QString::fromUtf8(kRivileViewsClosed));
        return;
    }
    // View 4 is left out: with 12 errors and no document rows the sum is 0, and nothing is
    // written.
    if (viewRowCount(0) + viewRowCount(1) + viewRowCount(2) + viewRowCount(3) == 0) {
        core::ShowErrorByCode(0, QString::fromUtf8(kRivileNothing));
        return;
    }
    RivileWriteResult r;
    {
        core::WaitCursor wait;
        r = WriteRivileDocuments(dataFolder_, workFolder_, staging_->rows(), core::today(),
                                 [this](int p) { progresas1->setValue(p); });
    }
    progresas1->setValue(0);
    if (!r.error.isEmpty()) {
        // When the write is refused as busy the label is cleared, but viewsOpen_ stays true, so
        // the button can be pressed again without a new read.
        if (r.error == QString::fromUtf8(kRivileBusy)) Label1->clear();
        core::ShowErrorByCode(0, r.error, core::MessageKind::Error);
        return;
    }
    Label1->setText(QString::fromUtf8(kRivileDone));
}

// A settings row that cannot be stored keeps the window open, so the user can correct it instead
// of losing the edit.
void TImportIsRiviles1::closeEvent(QCloseEvent *e) {
    if (!writeSettingsRow()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void registerRivileImportWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TImportIsRiviles1"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *) -> QWidget * {
                              const QString data = core::session().dataFolder;
                              // Checked before the window is made, because its constructor loads
                              // the settings from this table at once. Returning null opens no
                              // window.
                              if (!db::Folder::tableExists(data, QString::fromLatin1(ddf::KelbPVM::table_))) {
                                  core::ShowErrorByCode(0, QStringLiteral("Nerasta lentelė ") +
                                                               QString::fromLatin1(ddf::KelbPVM::table_) +
                                                               QLatin1Char('.'),
                                                        core::MessageKind::Error);
                                  return nullptr;
                              }
                              auto *w = new TImportIsRiviles1(data, core::session().workFolder,
                                                              core::TPforma::instance());
                              // The window deletes itself on closing, so the returned pointer is
                              // valid only until then. Modality is set before show() because Qt
                              // does not apply it to a window already visible.
                              w->setAttribute(Qt::WA_DeleteOnClose);
                              w->setWindowModality(Qt::ApplicationModal);
                              w->show();
                              return w;
                          });
}

}  // namespace exchange

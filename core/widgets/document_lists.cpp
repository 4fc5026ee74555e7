/*
 * Shows a table as a sortable list of documents, with columns, buttons and actions taken from a
 * DocumentListDef. registerDocumentList puts a factory for such a window into the form registry;
 * the window opens its table, binds it to the grid and opens a document for the current row on
 * double click or Enter. Writes to the table reported by others and activation of the window both
 * lead to reloadRows. If the table cannot be opened, missing_ is set and the window stays usable
 * as an empty list with a notice. The grid must let go of the table before the table is closed.
 */
#include "core/widgets/document_lists.h"

#include "core/table_changes.h"
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/lookups/payment_term_types.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/record_helpers.h"
#include "core/session_state.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

namespace {
QString U(const char *s) { return QString::fromUtf8(s); }
}  // namespace

// Without a title the field's own name heads the column.
ListColumn listColumn(const char *field, const char *title) {
    return {QString::fromLatin1(field), title ? QString::fromUtf8(title) : QString::fromLatin1(field)};
}

// The empty field name is what gridColumns recognises a mark column by.
ListColumn markColumn(const char *title) { return {QString(), QString::fromUtf8(title)}; }

QStringList fieldNames(std::initializer_list<const char *> names) {
    QStringList l;
    for (const char *n : names) l << QString::fromLatin1(n);
    return l;
}

// ---------------------------------------------------------------- window

DocumentListWindow::DocumentListWindow(const DocumentListDef &def, QWidget *parent)
    : QWidget(parent), def_(def), table_(std::make_unique<db::Table>()),
      terms_(std::make_shared<const PaymentTermTypes>()) {
    setObjectName(def_.className);
    setWindowTitle(def_.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    const QString folder = session().dataFolder;
    // The terms must be read before the grid columns are built below, because the mark column
    // keeps the terms object it finds at that moment. Lists without a mark rule skip the reading
    // and keep the empty object.
    if (def_.mark) readPaymentTerms();
    table_->setFolder(folder);
    table_->setTableName(def_.table);
    try {
        if (folder.isEmpty() || !table_->exists()) {
            missing_ = true;
        } else {
            table_->open();
            try {
                table_->setIndexFields(def_.initialOrder);
            } catch (const db::DbError &e) {
                // No such index: the table's own order.
                if (e.code() != db::ErrorCode::NoSuchIndex) throw;
            }
        }
    } catch (const db::DbError &e) {
        // The list shows nothing; a table that is there but cannot be read
        // says why.
        missing_ = true;
        if (e.code() != db::ErrorCode::NoSuchTable) HandleApplicationError(e);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *top = new QHBoxLayout;
    addExtraButtons(top);
    top->addStretch();
    layout->addLayout(top);

    source_ = new TDataSource(this);
    source_->setTable(missing_ ? nullptr : table_.get());
    grid_ = new TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setIndexColumns(def_.orders);
    // The first field is the document number handed to the document window.
    if (!missing_ && !table_->def().fields.isEmpty())
        grid_->gridModel()->setExtraFields({table_->def().fields[0].name});
    grid_->setDataSource(source_, gridColumns());
    if (model()->rowCount() > 0) grid_->selectRow(0);
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this] { openDocument(); });
    layout->addWidget(grid_);

    missingLabel_ = new QLabel(U("Lentelė ") + def_.table + U(" nerasta."), this);
    missingLabel_->setVisible(missing_);
    layout->addWidget(missingLabel_);
    // A document saved or deleted shows here without a click.
    tableListener_ = listenForTableWrites([this](const QString &table) {
        // The reload is queued, so it runs from the event loop after the writer's call has
        // returned, and is dropped if the window is destroyed before that.
        if (sameTable(table, def_.table)) QMetaObject::invokeMethod(this, [this] { reloadRows(); }, Qt::QueuedConnection);
    });
    resize(640, 400);
}

// Members are destroyed before the child widgets, so the grid would outlive the table it reads; it
// is unbound here first. The listener goes before that, since its callback holds a pointer to this
// window.
DocumentListWindow::~DocumentListWindow() {
    stopListeningForTableWrites(tableListener_);
    grid_->setDataSource(nullptr);
    if (table_) table_->close();
}

GridModel *DocumentListWindow::model() const { return grid_->gridModel(); }

QList<GridColumn> DocumentListWindow::gridColumns() const {
    QList<GridColumn> cols;
    for (const ListColumn &c : def_.columns) {
        GridColumn g{c.field, c.title};
        if (c.field.compare(QLatin1String("Suma"), Qt::CaseInsensitive) == 0) g.format = QStringLiteral("0.00");
        // A column's own calculation comes before the mark rule, so an unnamed column that has one
        // is not treated as a mark.
        if (c.calc) {
            g.inputs = c.inputs;
            g.calc = c.calc;
        } else if (c.field.isEmpty() && def_.mark) {
            g.inputs = def_.markInputs;
            g.calc = [mark = def_.mark, terms = terms_](const QVariantList &v) -> QVariant {
                return mark(v, *terms);
            };
        }
        cols << g;
    }
    if (!def_.furtherFields || missing_ || !table_->isOpen()) return cols;
    QStringList shown;
    for (const ListColumn &c : def_.columns) shown << c.field.toLower();
    // The remaining fields follow in table order. Names are compared without regard to case, and
    // fieldTitles is searched by the lower-case name, so its keys must be in lower case.
    for (const db::FieldDef &f : table_->def().fields) {
        const QString lower = f.name.toLower();
        if (shown.contains(lower)) continue;
        if (def_.hiddenFields.contains(f.name, Qt::CaseInsensitive)) continue;
        cols << GridColumn{f.name, def_.fieldTitles.value(lower, f.name)};
    }
    return cols;
}

QStringList DocumentListWindow::columnFields() const {
    QStringList l;
    for (const GridColumn &c : model()->columns()) l << c.field;
    return l;
}

void DocumentListWindow::readPaymentTerms() {
    // A return is a return on any term of type "G", as to every other reader.
    const QString folder = session().dataFolder;
    if (folder.isEmpty()) return;
    try {
        if (db::Table(folder, ddf::Mter::table_).exists()) terms_ = std::make_shared<const PaymentTermTypes>(folder);
    } catch (const db::DbError &e) {
        // Without the terms no row is marked by the term rule.
        if (e.code() != db::ErrorCode::NoSuchTable && e.code() != db::ErrorCode::NoSuchField)
            HandleApplicationError(e);
    }
}

void DocumentListWindow::addExtraButtons(QHBoxLayout *row) {
    for (const ListButton &button : def_.buttons) {
        auto *b = new QPushButton(button.caption, this);
        b->setObjectName(button.name);
        if (!button.toolTip.isEmpty()) b->setToolTip(button.toolTip);
        const OpenRequest request = button.request;
        connect(b, &QPushButton::clicked, this, [this, request] { openHelperWindow(request); });
        row->addWidget(b);
    }
}

namespace {
QMdiArea *areaOf(QWidget *w) {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        if (sub->mdiArea()) return sub->mdiArea();
    if (TPforma *main = TPforma::instance()) return main->mdiArea();
    return nullptr;
}
}  // namespace

void DocumentListWindow::openHelperWindow(const OpenRequest &request) {
    FormRegistry::instance().create(request, areaOf(this));
}

// Works only once the window sits in an MDI frame, so it must be called after addSubWindow; before
// that it does nothing. watching_ keeps repeated calls from connecting twice.
void DocumentListWindow::watchActivation() {
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (watching_ || !sub || !sub->mdiArea()) return;
    watching_ = true;
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow *w) {
        if (w == sub) activateList();
    });
}

bool DocumentListWindow::empty() const { return missing_ || model()->rowCount() == 0; }

void DocumentListWindow::reloadRows() {
    if (missing_) return;
    try {
        if (def_.onActivate) def_.onActivate(*table_);
        // The row is noted before the refresh, which may lose the current index. If it is lost,
        // the nearest row left is selected: row 7 with 5 rows remaining becomes row 4, and no row
        // (-1) becomes row 0.
        const int row = grid_->currentIndex().row();
        table_->refresh();
        source_->notifyDataSetChanged();
        if (model()->rowCount() > 0 && grid_->currentIndex().row() < 0)
            grid_->selectRow(qBound(0, row, model()->rowCount() - 1));
    } catch (const db::DbError &e) {
        // The list keeps what it showed.
        HandleApplicationError(e);
    }
}

void DocumentListWindow::activateList() {
    reloadRows();
    // Asked for only after the reload, since the state depends on whether the list has rows.
    const ToolbarState s = toolbarState();
    SetToolbarState(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
}

void DocumentListWindow::sortByColumn(int column) {
    if (missing_ || column < 0 || column >= def_.orders.size()) return;
    grid_->setIndexColumn(column);
}

void DocumentListWindow::recordNew() { openDocument(true); }

void DocumentListWindow::recordCopy() {
    if (def_.copies) openDocument(false, true);
}

// Hands the deleting to the definition, with the current row's values keyed by field name. With no
// current row the first is taken; an empty list calls nothing, but the list and toolbar are still
// refreshed.
void DocumentListWindow::recordDelete() {
    if (!def_.deleteDocument) return;
    QVariantMap row;
    if (!empty()) {
        const int at = qMax(0, grid_->currentIndex().row());
        for (const db::FieldDef &f : table_->def().fields) row.insert(f.name, model()->value(at, f.name));
    }
    if (!row.isEmpty()) def_.deleteDocument(row);
    activateList();
}

void DocumentListWindow::recordCancel() {
    if (def_.closes) closeWithFrame(this);
}

// Opens a document in one of three ways, with copy taking precedence over newRecord. A copy is a
// new record that also names its source in DocumentToOpen; a plain new one carries the
// definition's newDocumentValue; otherwise the row's document is opened. The number is the table's
// first field, read as an integer. Copying and opening do nothing on an empty list.
void DocumentListWindow::openDocument(bool newRecord, bool copy) {
    OpenRequest request(def_.documentClass);
    if (copy) {
        if (empty()) return;
        const int row = qMax(0, grid_->currentIndex().row());
        request.NewRecordRequested = 1;
        request.CopyRequested = 1;
        request.DocumentToOpen = missing_ ? 0 : model()->value(row, table_->def().fields.value(0).name).toInt();
    } else if (newRecord) {
        request.NewRecordRequested = 1;
        request.DocumentToOpen = def_.newDocumentValue;
    } else {
        if (empty()) return;
        const int row = qMax(0, grid_->currentIndex().row());
        request.DocumentToOpen =
            missing_ ? 0 : model()->value(row, table_->def().fields.value(0).name).toInt();
    }
    request.ListIndexFields =
        missing_ ? QString() : table_->indexFields().join(QLatin1Char(';')).left(255);
    if (def_.documentPayload) request.payload = def_.documentPayload;
    QPointer<QWidget> document = FormRegistry::instance().openSingle(request, areaOf(this));
    // The keys go to the document, also after the click that opened it ends.
    if (document)
        QMetaObject::invokeMethod(document, [document] {
            if (!document) return;
            bringToFront(document);
            focusFirstControl(document);
        }, Qt::QueuedConnection);
}

// Tells which actions this kind of list has at all, whatever its rows; toolbarState tells which
// apply now. A list that copies thus offers the copy even when empty, while its toolbar state is
// 0.
std::array<bool, RecordActionCount> DocumentListWindow::offeredActions() const {
    std::array<bool, RecordActionCount> a{};
    a[ActionGerai] = true;
    a[ActionNaujas] = true;
    a[ActionKopija] = def_.copies;
    a[ActionPasalinti] = bool(def_.deleteDocument);
    a[ActionNutraukti] = def_.closes;
    return a;
}

ToolbarState DocumentListWindow::toolbarState() const {
    ToolbarState s{};
    s[ActionGerai] = empty() ? 0 : 1;
    s[ActionNaujas] = 1;
    s[ActionKopija] = def_.copies && !empty() ? 1 : 0;
    s[ActionPasalinti] = def_.deleteDocument ? 1 : 0;
    s[ActionNutraukti] = def_.closes ? 1 : 0;
    return s;
}

bool DocumentListWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openDocument();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DocumentListWindow::closeEvent(QCloseEvent *event) {
    ResetToolbarIfLastChild();
    grid_->setDataSource(nullptr);
    table_->close();
    if (def_.closesLookupTables) CloseCachedLookupTables();
    QWidget::closeEvent(event);
}

// The factory shares ownership of the definition, so it lives as long as the registration does.
// With an area the window gets a frame, and activation is watched before the frame is shown;
// without one it opens as a window of its own.
void registerDocumentList(FormRegistry &registry, DocumentListDef def) {
    auto shared = std::make_shared<const DocumentListDef>(std::move(def));
    registry.registerForm(shared->className, FormKind::F, [shared](const OpenRequest &, QMdiArea *area) -> QWidget * {
        auto *w = new DocumentListWindow(*shared);
        if (area) {
            QMdiSubWindow *sub = area->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            closeFrameWithWindow(sub);
            w->watchActivation();
            sub->show();
            fitIntoArea(sub);
            keepCaptionClearOfModulePanel(sub);
        } else {
            w->show();
        }
        return w;
    });
    for (const ListButton &b : shared->buttons) registry.addKnownName(b.request.className);
}

}  // namespace core

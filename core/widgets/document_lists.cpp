#include "core/widgets/document_lists.h"

#include "core/table_changes.h"
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/record_helpers.h"
#include "core/session_state.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/db.h"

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

ListColumn col(const char *field, const char *title = nullptr) {
    return {QString::fromLatin1(field), title ? U(title) : QString::fromLatin1(field)};
}
ListColumn markColumn(const char *title) { return {QString(), U(title)}; }

QStringList fields(std::initializer_list<const char *> names) {
    QStringList l;
    for (const char *n : names) l << QString::fromLatin1(n);
    return l;
}

QList<DocumentListDef> makeDefs() {
    QList<DocumentListDef> defs;
    {
        DocumentListDef d;
        d.className = QStringLiteral("TKioSar");
        d.caption = U("Kasos išlaidų orderių sąrašas");
        d.table = QStringLiteral("kasa.db");
        d.initialOrder = QStringLiteral("nr");
        d.columns = {col("Nr"), col("Data"), col("Tpoz", "Patvirt"), col("Tpkodas", "Gavėjas"),
                     col("Kam", "Pavardė,vardas"), col("Suma")};
        d.orders = fields({"Nr", "Data", "Tpoz", "Tpkodas", "Tpkodas"});
        d.documentClass = QStringLiteral("TKioForm");
        d.fieldTags = {{QStringLiteral("Tpkodas"), 1}};
        defs << d;
    }
    {
        DocumentListDef d;
        d.className = QStringLiteral("TMokSar");
        d.caption = U("Mokėjimų sąrašas");
        d.table = QStringLiteral("mok1.db");
        d.initialOrder = QStringLiteral("mnum");
        d.columns = {col("Mnum"), col("Mdata"), col("Tpoz", "Patvirt"), col("Tpkodas", "Gavėjas"),
                     col("Tpav"), col("Suma")};
        d.orders = fields({"Mnum", "Mdata", "Tpoz", "Tpkodas", "Tpkodas"});
        d.documentClass = QStringLiteral("TMokejimas");
        d.fieldTags = {{QStringLiteral("Tpkodas"), 6}, {QStringLiteral("MBud"), 13},
                       {QStringLiteral("VKodas"), 17}, {QStringLiteral("MatAts"), 1}};
        defs << d;
    }
    {
        DocumentListDef d;
        d.className = QStringLiteral("TPirfsar");
        d.caption = U("Pirkimo sąskaitų sąrašas");
        d.table = QStringLiteral("pirknyg1.db");
        d.initialOrder = QStringLiteral("Faktnr");
        d.columns = {col("Faktnr"), col("Faktd"), col("TFaktNr", "Tiekėjo fakt.Nr."), col("Tpoz", "Patvirt"),
                     col("Tpkodas", "Tiekėjas"), col("Tpav"), col("Suma"), markColumn("Pož.")};
        d.orders = fields({"Faktnr", "Faktd", "Tpkodas", "Tpoz", "Tpkodas", "Tpkodas"});
        d.documentClass = QStringLiteral("TPirkFakt");
        d.newDocumentValue = -1;
        d.mark = ListMark::PurchaseBill;
        d.fieldTags = {{QStringLiteral("Tpkodas"), 6}, {QStringLiteral("Mterm"), 14},
                       {QStringLiteral("BSask"), 4}};
        defs << d;
    }
    {
        DocumentListDef d;
        d.className = QStringLiteral("TPirkSar");
        d.caption = U("Pirkimo faktūrų sarašas");
        d.table = QStringLiteral("pirkim1.db");
        d.initialOrder = QStringLiteral("Faktnr");
        d.columns = {col("Faktnr"), col("Pknyga", "Sąsk.Nr."), col("Faktd"), col("TFaktNr", "Tiekėjo fakt.Nr."),
                     col("Tpoz", "Patvirt"), col("Tpkodas", "Tiekėjas"), col("Tpav"), col("Suma"),
                     markColumn("Požymis")};
        d.furtherFields = true;
        d.hiddenFields = fields({"Rpoz", "Gpoz"});
        d.fieldTitles = {{QStringLiteral("bsask"), U("Skolos sąskaita")},
                         {QStringLiteral("mterm"), U("Mok.terminas")},
                         {QStringLiteral("pkodas"), U("Padalinys")},
                         {QStringLiteral("vkodas"), U("Valiuta")},
                         {QStringLiteral("avans"), U("Avanso požymis")},
                         {QStringLiteral("matats"), U("Mat.atsakingas asmuo")}};
        d.orders = fields({"Faktnr", "Pknyga", "Faktd", "Tpkodas", "Tpoz", "Tpkodas", "Tpkodas"});
        d.documentClass = QStringLiteral("TPirkimas");
        d.mark = ListMark::PurchaseInvoice;
        d.fieldTags = {{QStringLiteral("Tpkodas"), 6}, {QStringLiteral("bsask"), 4},
                       {QStringLiteral("Mterm"), 14},  {QStringLiteral("PKodas"), 16},
                       {QStringLiteral("VKodas"), 17}, {QStringLiteral("Matats"), 1}};
        defs << d;
    }
    {
        DocumentListDef d;
        d.className = QStringLiteral("TIplSar");
        d.caption = U("Įplaukų sarašas");
        d.table = QStringLiteral("ipl1.db");
        d.initialOrder = QStringLiteral("mnum");
        d.columns = {col("Mnum"), col("Mdata"), col("Tpoz", "Patvirt"), col("Tpkodas", "Siuntėjas"),
                     col("Tpav"), col("Suma")};
        d.orders = fields({"Mnum", "Mdata", "Tpoz", "Tpkodas", "Tpkodas"});
        d.documentClass = QStringLiteral("TIplaukos");
        d.fieldTags = {{QStringLiteral("Tpkodas"), 10}, {QStringLiteral("MBud"), 13},
                       {QStringLiteral("MatAts"), 1}};
        defs << d;
    }
    {
        DocumentListDef d;
        d.className = QStringLiteral("TPardSar");
        d.caption = U("Pardavimo faktūrų sąrašas");
        d.table = QStringLiteral("pard1.db");
        d.initialOrder = QStringLiteral("faktnr");
        d.columns = {col("Faktnr"), col("Faktd"), col("DokumentoNr"), col("Tpoz", "Patvirt"),
                     col("Tpkodas", "Pirkėjas"), col("Tpav"), col("Suma"), markColumn("Pož.")};
        d.orders = fields({"Faktnr", "Faktd", "DokumentoNr", "Tpoz", "Tpkodas", "Tpkodas"});
        d.documentClass = QStringLiteral("TPardavimas");
        d.mark = ListMark::SalesInvoice;
        d.fieldTags = {{QStringLiteral("Tpkodas"), 10}, {QStringLiteral("Mterm"), 14},
                       {QStringLiteral("PKodas"), 16},  {QStringLiteral("VKodas"), 17},
                       {QStringLiteral("BSask"), 4},    {QStringLiteral("Agentas"), 1},
                       {QStringLiteral("Vairuotojas"), 29}};
        defs << d;
    }
    return defs;
}

}  // namespace

const QList<DocumentListDef> &documentListDefs() {
    static const QList<DocumentListDef> defs = makeDefs();
    return defs;
}

const DocumentListDef *documentListDef(const QString &className) {
    for (const DocumentListDef &d : documentListDefs())
        if (d.className.compare(className, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

QString documentListMark(ListMark mark, const QString &cashTerm, const QString &mterm, const QString &tpoz,
                         const QString &pknyg, const QString &gpoz, const QString &tipas) {
    QString r;
    switch (mark) {
    case ListMark::None:
        break;
    case ListMark::PurchaseBill:
        if (mterm == cashTerm) r = QStringLiteral("Gr");
        break;
    case ListMark::PurchaseInvoice:
        if (mterm == cashTerm) r = QStringLiteral("Gr");
        if (tpoz == QLatin1String("T") && pknyg != QLatin1String("T")) r = QStringLiteral("Kiekis");
        if (gpoz == QLatin1String("G")) r = QStringLiteral("Gamyba");
        break;
    case ListMark::SalesInvoice:
        if (mterm == cashTerm || tipas == QLatin1String("G")) r = QStringLiteral("Gr");
        break;
    }
    return r;
}

// ---------------------------------------------------------------- window

DocumentListWindow::DocumentListWindow(const DocumentListDef &def, QWidget *parent)
    : QWidget(parent), def_(def), table_(std::make_unique<db::Table>()) {
    setObjectName(def_.className);
    setWindowTitle(def_.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    const QString folder = session().dataFolder;
    if (def_.mark != ListMark::None) readCashTerm();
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
        if (sameTable(table, def_.table)) QMetaObject::invokeMethod(this, [this] { reloadRows(); }, Qt::QueuedConnection);
    });
    resize(640, 400);
}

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
        if (c.field.isEmpty()) {
            g.inputs = QStringList{QStringLiteral("Mterm"), QStringLiteral("Tpoz"), QStringLiteral("Pknyg"),
                                   QStringLiteral("Gpoz"), QStringLiteral("Tipas")};
            g.calc = [mark = def_.mark, term = cashTerm_](const QVariantList &v) -> QVariant {
                return documentListMark(mark, term, v.value(0).toString(), v.value(1).toString(),
                                        v.value(2).toString(), v.value(3).toString(), v.value(4).toString());
            };
        }
        cols << g;
    }
    if (!def_.furtherFields || missing_ || !table_->isOpen()) return cols;
    QStringList shown;
    for (const ListColumn &c : def_.columns) shown << c.field.toLower();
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

void DocumentListWindow::readCashTerm() {
    // The last term of type "G" in key order; "aaa" (no document has it) when none.
    const QString folder = session().dataFolder;
    if (folder.isEmpty()) return;
    try {
        db::Table mter(folder, ddf::Mter::table_);
        if (!mter.exists()) return;
        mter.open(db::OpenMode::ReadOnly);
        mter.setFilter(db::Condition::eq(ddf::Mter::Tipas, QStringLiteral("G")));
        mter.last();
        if (!mter.eof() && !mter.bof() && !mter.isEmpty())
            cashTerm_ = mter.field(ddf::Mter::Kodas).asString();
        mter.close();
    } catch (const db::DbError &e) {
        // Without the terms no row is marked by the term rule.
        if (e.code() != db::ErrorCode::NoSuchTable && e.code() != db::ErrorCode::NoSuchField)
            HandleApplicationError(e);
    }
}

void DocumentListWindow::addExtraButtons(QHBoxLayout *row) {
    auto add = [this, row](const QString &name, const QString &text, auto onClick) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, onClick);
        row->addWidget(b);
        return b;
    };
    if (def_.className == QLatin1String("TIplSar")) {
        add(QStringLiteral("SpausdintiBtn"), U("Spausdinti"),
            [this] { openHelperWindow(OpenRequest(QStringLiteral("TfIplSpausd"))); });
    } else if (def_.className == QLatin1String("TPardSar")) {
        add(QStringLiteral("SpausdintiBtn"), U("Spausdinti"), [this] {
            OpenRequest request(QStringLiteral("TfFakturuSpausd"));
            request.InvoicePrintMode = 0;
            openHelperWindow(request);
        });
        QPushButton *mail = add(QStringLiteral("SiuntimasBtn"), QStringLiteral("@"), [this] {
            OpenRequest request(QStringLiteral("TfFakturuSpausd"));
            request.InvoicePrintMode = 1;
            openHelperWindow(request);
        });
        mail->setToolTip(U("Siuntimas elektroniniu paštu "));
        add(QStringLiteral("EksportasXMLBtn"), U("Eksportas į XML formatą"),
            [this] { openHelperWindow(OpenRequest(QStringLiteral("TfEksportPardXML"))); });
        add(QStringLiteral("EksportasNorfaBtn"), U("Eksportas į XML formatą (Norfa)"), [this] {
            OpenRequest request(QStringLiteral("TfEksportPardXMLNorfa"));
            request.NorfaExportFlag = 0;
            openHelperWindow(request);
        });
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
        if (def_.className == QLatin1String("TPirfsar") && companySettings().companyType == 1)
            table_->setFilter(db::Condition::eq(QStringLiteral("Bsask"), session().expenseItem));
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
    const ToolbarState s = toolbarState();
    SetToolbarState(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
}

void DocumentListWindow::sortByColumn(int column) {
    if (missing_ || column < 0 || column >= def_.orders.size()) return;
    grid_->setIndexColumn(column);
}

void DocumentListWindow::recordNew() { openDocument(true); }

void DocumentListWindow::openDocument(bool newRecord) {
    OpenRequest request(def_.documentClass);
    if (newRecord) {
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
    if (def_.className == QLatin1String("TPardSar")) request.SalesInvoiceHandOver = 0;
    QPointer<QWidget> document = FormRegistry::instance().openSingle(request, areaOf(this));
    // The keys go to the document, also after the click that opened it ends.
    if (document)
        QMetaObject::invokeMethod(document, [document] {
            if (!document) return;
            bringToFront(document);
            focusFirstControl(document);
        }, Qt::QueuedConnection);
}

std::array<bool, RecordActionCount> DocumentListWindow::offeredActions() const {
    std::array<bool, RecordActionCount> a{};
    a[ActionGerai] = true;
    a[ActionNaujas] = true;
    return a;
}

ToolbarState DocumentListWindow::toolbarState() const {
    ToolbarState s{};
    s[ActionGerai] = empty() ? 0 : 1;
    s[ActionNaujas] = 1;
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
    if (def_.className == QLatin1String("TPirkSar") || def_.className == QLatin1String("TPardSar"))
        CloseCachedLookupTables();
    QWidget::closeEvent(event);
}

void registerDocumentLists() {
    FormRegistry &r = FormRegistry::instance();
    for (const DocumentListDef &d : documentListDefs()) {
        const QString cls = d.className;
        r.registerForm(cls, FormKind::F, [cls](const OpenRequest &, QMdiArea *area) -> QWidget * {
            auto *w = new DocumentListWindow(*documentListDef(cls));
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
    }
    // Made by the lists' buttons.
    for (const char *n : {"TfIplSpausd", "TfFakturuSpausd", "TfEksportPardXML", "TfEksportPardXMLNorfa"})
        r.addKnownName(QString::fromLatin1(n));
}

}  // namespace core

/*
 * Lists sales orders of a period, lets the user tick them and has the ticked ones turned into
 * invoices by OrderInvoiceForming, which owns the orders and their ticks. Selecting runs
 * forming_->Atrinkti, then fillList copies the orders into a work table and showRows draws the
 * grid from the forming's rows. The filter and search buttons share one read-only cursor, view_,
 * on that table; its "Eil" field leads from a table record back to the forming's row, and shown_
 * leads from a grid row to the same index. A tick in the grid goes straight to the forming through
 * itemChanged, so Button2Click reads nothing from the grid.
 */
#include "contracts/ui/order_forming_window.h"

#include "contracts/order_forming.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/period_keys.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace contracts {

namespace {

// Year first with dots, as in 2024.03.05. An invalid date gives an empty string, as
// QDate::toString does.
QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy.MM.dd")); }

// The order here is the order of the grid's columns, and the header labels set in the constructor
// follow it by position. ColumnCount has to stay last, since its value is the number of columns.
enum Column { ColNumeris, ColData, ColKlientas, ColPavadinimas, ColSuma, ColFormuoti, ColumnCount };

// The listed orders as the filter and the search read them: the shown
// fields, and "Eil" the forming's row (the tick stays the forming's own).
db::TableDef listLayout() {
    using T = db::FieldType;
    // fillList supplies its values by position, so a field added, removed or moved here needs the
    // same change there.
    db::TableDef def;
    def.fields = {documents::WorkField("Nr", T::AutoInc),       documents::WorkField("Eil", T::Integer),
                  documents::WorkField("Numeris", T::Integer),  documents::WorkField("Data", T::Date),
                  documents::WorkField("TpKodas", T::Integer),  documents::WorkField("TPav", T::Alpha, 40),
                  documents::WorkField("Suma", T::Number)};
    def.indexes = {documents::WorkKey()};
    return def;
}

}  // namespace

// The forming comes first, in the initializer list, because the proposed invoice and document
// numbers below are asked of it. The work table and its cursor have to exist before the filter and
// search buttons are given them.
TfUzsakFakturuFormav::TfUzsakFakturuFormav(QWidget *parent)
    : QWidget(parent), forming_(std::make_unique<OrderInvoiceForming>(core::session().dataFolder)) {
    setObjectName(QStringLiteral("TfUzsakFakturuFormav"));
    setWindowTitle(QStringLiteral("Pardavimo faktūrų formavimas iš užsakymų"));
    // Line edits made here get the window's event filter, which gives them their Enter and arrow
    // movement. The object names serve edit(), which finds a field by them.
    const auto line = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    period_ = line("EditLaikotarpis");
    date_ = line("EditData");
    start_ = line("Edit1");
    document_ = line("EditDokumentoNr");
    count_ = new QLineEdit(this);
    count_->setObjectName(QStringLiteral("Edit2"));
    count_->setReadOnly(true);
    // Without focus the total is left out of the focus chain, so Enter on the document number
    // moves on past it.
    count_->setFocusPolicy(Qt::NoFocus);
    select_ = new QPushButton(QStringLiteral("Atrinkti"), this);
    select_->setObjectName(QStringLiteral("Button1"));
    form_ = new QPushButton(QStringLiteral("Formuoti"), this);
    form_->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {select_, form_}) b->installEventFilter(this);

    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Laikotarpis"), period_);
    top->addRow(QStringLiteral("Faktūrų data"), date_);
    top->addRow(QStringLiteral("Pradėti nuo numerio"), start_);
    top->addRow(QStringLiteral("Dokumento Nr."), document_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(select_);
    buttons->addWidget(form_);
    buttons->addStretch();
    top->addRow(buttons);

    grid_ = new QTableWidget(0, ColumnCount, this);
    grid_->setObjectName(QStringLiteral("SMDBGrid1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Numeris"), QStringLiteral("Data"), QStringLiteral("Klientas"),
                                      QStringLiteral("Pavadinimas"), QStringLiteral("Suma"),
                                      QStringLiteral("Formuoti")});
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSectionResizeMode(ColPavadinimas, QHeaderView::Stretch);
    // QTableWidget sends itemChanged for changes made by code too, which is why showRows raises
    // filling_ while it draws.
    connect(grid_, &QTableWidget::itemChanged, this, &TfUzsakFakturuFormav::itemChanged);

    // "Filtras" and "Paieška" offer the shown fields by their titles.
    list_ = std::make_unique<documents::WorkTable>(core::session().workFolder, QStringLiteral("PardUzsak"), listLayout());
    view_ = std::make_unique<db::Table>(list_->folder(), list_->name());
    view_->open(db::OpenMode::ReadOnly);
    FilterButton1 = new core::TFilterButton(this);
    FilterButton1->setObjectName(QStringLiteral("FilterButton1"));
    FilterButton1->setText(QStringLiteral("Filtras"));
    FindButton1 = new core::TFindButton(this);
    FindButton1->setObjectName(QStringLiteral("FindButton1"));
    FindButton1->setText(QStringLiteral("Paieška"));
    QList<core::FilterField> fields;
    // The first element spells out std::pair so that the type of the braced list can be deduced.
    // "Nr" and "Eil" are left out because they are bookkeeping fields with no column in the grid.
    for (const auto &[name, title] : {std::pair{"Numeris", "Numeris"}, {"Data", "Data"}, {"TpKodas", "Klientas"},
                                      {"TPav", "Pavadinimas"}, {"Suma", "Suma"}}) {
        core::FilterField f;
        f.name = QString::fromLatin1(name);
        f.label = QString::fromLatin1(title);
        fields << f;
    }
    fields = core::CheckedFields(*view_, fields);
    FilterButton1->SetDBDataSet(view_.get(), fields);
    FindButton1->SetDBDataSet(view_.get(), fields);
    connect(FilterButton1, &core::TFilterButton::filterChanged, this, &TfUzsakFakturuFormav::showRows);
    connect(FindButton1, &core::TFindButton::recordFound, this, &TfUzsakFakturuFormav::showFound);
    // The row holds the two push buttons at 0 and 1 and the stretch at 2. Inserting at 2 and then
    // at 3 puts the new buttons before the stretch, which ends up at 4.
    buttons->insertWidget(2, FilterButton1);
    buttons->insertWidget(3, FindButton1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Iš viso faktūrų sk. :"), this));
    bottom->addWidget(count_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);

    // Both ends of the period start as today. from_ and to_ are set along with the text, so they
    // agree with it before normalizePeriod has run for the first time.
    const QString today = dateText(core::today());
    date_->setText(today);
    period_->setText(today + QLatin1Char('-') + today);
    from_ = to_ = today;
    start_->setText(QString::number(forming_->nextInvoiceNumber()));
    document_->setText(forming_->proposedDocumentNumber());
    connect(select_, &QPushButton::clicked, this, &TfUzsakFakturuFormav::Button1Click);
    connect(form_, &QPushButton::clicked, this, &TfUzsakFakturuFormav::Button2Click);
    resize(760, 520);
}

// The buttons are child widgets, deleted by the QWidget base after this class's members are gone.
// They would otherwise still point at view_ once it was destroyed.
TfUzsakFakturuFormav::~TfUzsakFakturuFormav() {
    // The buttons' cursor goes before the table it reads is dropped.
    FilterButton1->SetDBDataSet(nullptr, {});
    FindButton1->SetDBDataSet(nullptr, {});
    view_.reset();
}

// Looks the field up by object name, so edit("EditData") gives date_. The result is null when no
// line edit has that name.
QLineEdit *TfUzsakFakturuFormav::edit(const char *name) const {
    return findChild<QLineEdit *>(QString::fromLatin1(name));
}

// Rewrites the typed period in its normal form and refreshes from_ and to_ from it. Atrinkti reads
// those two strings and not the edit, so this has to run after the text changes and before a
// selection.
void TfUzsakFakturuFormav::normalizePeriod() {
    QString text = period_->text();
    core::NormalizePeriodEdit(&text, &from_, &to_);
    period_->setText(text);
}

// Normalizes the period again although leaving the field does so too, because a direct call to
// this method brings no focus-out. fillList must come before showRows, which reads the filtered
// rows back from the table.
void TfUzsakFakturuFormav::Button1Click() {
    normalizePeriod();
    core::ProgressWindowProgress progress;
    forming_->Atrinkti(from_, to_, &progress);
    fillList();
    showRows();
}

void TfUzsakFakturuFormav::fillList() {
    // Written under no open cursor; a filter set stays for the new rows.
    const db::Condition filter = view_->filter();
    view_->close();
    QList<QVariantList> rows;
    const QList<OrderToInvoice> &orders = forming_->rows();
    for (int i = 0; i < orders.size(); ++i) {
        const OrderToInvoice &o = orders[i];
        // Values follow the order of listLayout. The null leaves "Nr" to the auto-increment, and
        // client code 0 is stored as null, as the grid shows it blank. The order at index 2 with
        // number 15 and no client becomes {null, 2, 15, date, null, name, sum}.
        rows << QVariantList{QVariant(), i, o.Numeris, o.Data, o.TpKodas == 0 ? QVariant() : QVariant(o.TpKodas),
                             o.TPav, o.Suma};
    }
    list_->replace(rows);
    view_->open(db::OpenMode::ReadOnly);
    if (!filter.isEmpty()) view_->setFilter(filter);
    view_->first();
}

// Rebuilds shown_ and the grid from the forming's rows. It runs after a selection, after a filter
// change and after a forming that left something over. filling_ stays up for the whole drawing,
// otherwise each cell set would come back through itemChanged as if the user had ticked it.
void TfUzsakFakturuFormav::showRows() {
    filling_ = true;
    const QList<OrderToInvoice> &rows = forming_->rows();
    // With a filter only the rows it keeps, read in one go.
    shown_.clear();
    if (!view_->filter().isEmpty()) {
        // Collects the "Eil" values that pass the filter. With five orders of which the filter
        // keeps 1 and 4, shown_ becomes {1, 4}, and grid row 1 stands for the forming's row 4.
        QSet<int> kept;
        const int eil = view_->fieldPos(QStringLiteral("Eil"));
        const db::Table::Rows r = view_->rowsAt(0, int(view_->recordCount()), {eil});
        for (const QVariantList &v : r.values) kept.insert(v.value(0).toInt());
        // Walking the forming's rows and not the set keeps their order, since a QSet has none.
        for (int i = 0; i < rows.size(); ++i)
            if (kept.contains(i)) shown_ << i;
    } else {
        for (int i = 0; i < rows.size(); ++i) shown_ << i;
    }
    grid_->setRowCount(int(shown_.size()));
    for (int i = 0; i < shown_.size(); ++i) {
        const OrderToInvoice &o = rows[shown_[i]];
        // The grid takes ownership of the items handed to setItem, so they are not deleted here.
        const auto cell = [&](int column, const QString &text, bool right) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, column, item);
        };
        cell(ColNumeris, QString::number(o.Numeris), true);
        cell(ColData, o.Data, false);
        cell(ColKlientas, o.TpKodas == 0 ? QString() : QString::number(o.TpKodas), true);
        cell(ColPavadinimas, o.TPav, false);
        cell(ColSuma, QString::number(o.Suma, 'f', 2), true);
        // An order invoiced already is no ready one: its box stays empty and
        // names the invoice.
        auto *tick = new QTableWidgetItem(o.invoice != 0 ? QStringLiteral("Faktūra Nr. %1").arg(o.invoice) : QString());
        // Without ItemIsUserCheckable a click cannot tick an order that already has an invoice.
        tick->setFlags(o.invoice != 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                      : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(o.Formuoti ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(i, ColFormuoti, tick);
    }
    filling_ = false;
    // The count comes from the forming and not from the visible rows, so it does not depend on the
    // filter. Padding to 8 characters turns 12 into six spaces and "12".
    count_->setText(QString::number(forming_->tickedCount()).rightJustified(8));
    if (!shown_.isEmpty()) grid_->setCurrentCell(0, ColFormuoti);
}

// The search has moved view_ to the record found. Its "Eil" is looked up in shown_ to get the grid
// row; indexOf gives -1 when the order is not listed, and the grid then stays where it is.
void TfUzsakFakturuFormav::showFound() {
    if (!view_->isOpen() || view_->eof()) return;
    const int row = int(shown_.indexOf(int(view_->field(QStringLiteral("Eil")).asInteger())));
    if (row < 0) return;
    // currentColumn() is -1 when no cell is current, so column 0 is taken then.
    grid_->setCurrentCell(row, std::max(0, grid_->currentColumn()));
    grid_->setFocus();
}

void TfUzsakFakturuFormav::itemChanged(QTableWidgetItem *item) {
    if (filling_ || item->column() != ColFormuoti) return;
    if (item->row() >= shown_.size()) return;
    // The grid row has to go through shown_, because under a filter it differs from the forming's
    // row: with shown_ {1, 4}, a tick in grid row 1 belongs to order 4.
    forming_->setTicked(shown_[item->row()], item->checkState() == Qt::Checked);
    count_->setText(QString::number(forming_->tickedCount()).rightJustified(8));
}

// Ends in one of two ways. If an order was refused or the run was cancelled, an error lists the
// outcome and the window stays open; in all other cases an information message is shown and the
// window closes.
void TfUzsakFakturuFormav::Button2Click() {
    core::ProgressWindowProgress progress;
    const OrderFormingResult r =
        forming_->Formuoti(date_->text(), start_->text(), document_->text(), &progress);
    QStringList lines{QStringLiteral("Suformuota faktūrų: %1.").arg(r.invoices.size())};
    if (!r.invoiced.isEmpty()) lines << QStringLiteral("Jau suformuota anksčiau:") << r.invoiced;
    if (!r.refused.isEmpty()) lines << QStringLiteral("Nesuformuota:") << r.refused;
    if (!r.refused.isEmpty() || r.cancelled) {
        if (r.cancelled) lines << QStringLiteral("Formavimas nutrauktas.");
        core::ShowErrorByCode(0, lines.join(QLatin1Char('\n')));
        // What is left stays listed for another try; the orders formed are unticked.
        showRows();
        // The numbers are proposed afresh, since invoices formed before the refusal or the
        // cancelling may have used the earlier ones.
        start_->setText(QString::number(forming_->nextInvoiceNumber()));
        document_->setText(forming_->proposedDocumentNumber());
        return;
    }
    // The end says what was formed: the program's words when every ticked
    // order became its invoice, the count otherwise (none ticked, none listed).
    const bool allFormed = !r.invoices.isEmpty() && r.invoiced.isEmpty();
    // Refusals and cancelling have returned above, so two things can still make allFormed false:
    // no invoice was formed, or some orders had one already. Three formed and one invoiced earlier
    // gives the count line with 3, then the earlier one.
    core::ShowErrorByCode(0, allFormed ? QStringLiteral("Pardavimo faktūros suformuotos.") : lines.join(QLatin1Char('\n')),
                          core::MessageKind::Information);
    close();
}

bool TfUzsakFakturuFormav::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Arrows and modifier keys carry no text, and at(0) on an empty string would be out of
        // range.
        if (o == period_ && !k->text().isEmpty()) {
            QChar key = k->text().at(0);
            core::PickPeriodOnKey(period_, &key);
            // PickPeriodOnKey clears the character when it has used the key; returning true then
            // keeps the edit from typing it as well.
            if (key.isNull()) return true;
        }
        // The cast limits the movement to line edits, so a focused button handles Enter and the
        // arrows itself.
        if (qobject_cast<QLineEdit *>(o) &&
            (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down)) {
            focusNextChild();
            return true;
        }
        if (qobject_cast<QLineEdit *>(o) && k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        if (o == period_) normalizePeriod();
        // A blank date stays blank, and text that ExpandTypedDate cannot read stays as typed. The
        // event is still passed on below, as the edit needs its own focus-out handling.
        if (o == date_ && !date_->text().trimmed().isEmpty())
            if (const std::optional<QString> d = core::ExpandTypedDate(date_->text())) date_->setText(*d);
    }
    return QWidget::eventFilter(o, e);
}

void registerOrderFormingWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfUzsakFakturuFormav"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfUzsakFakturuFormav;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace contracts

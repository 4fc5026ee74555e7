/*
 * Provides the sales return and prepayment windows, the picker for the invoice being returned and
 * two document lists, and registers them by name. In the document windows a left field or edited
 * cell writes into model_, and showOwn copies the model's values back into the widgets. Their
 * constructors create the fields first and apply the open request last, because showOwn writes
 * through the field pointers. The picker works for a target widget: it writes the chosen invoice
 * number there, tells the enclosing document form and gives the focus back.
 */
#include "sales/ui/return_windows.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/widgets/document_lists.h"
#include "documents/amounts.h"
#include "platform/db/table.h"
#include "printforms/printing.h"
#include "sales/open_requests.h"
#include "sales/returns/return_invoice_picker.h"
#include "sales/returns/return_print_source.h"
#include "sales/ui/prepayment_print.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sales {

namespace {

QString rwU(const char *s) { return QString::fromUtf8(s); }

}  // namespace

// ================================================================ TfPardGraz

TfPardGraz::TfPardGraz(const core::OpenRequest &request, QWidget *parent) : ReturnForm(model_, parent) {
    setObjectName(QStringLiteral("TfPardGraz"));
    addHead(EditPirk, LabelPirk, "EditPirk", "LabelPirk", rwU("Pirkėjas"),
            [this](int code) { return model_.LeaveBuyer(code); }, 10, rwU("Padalinys"));
    // The handler reads EditTpPad when the field is left, not while it is being set up, so the
    // member may still be unset during addEdit. The order is value into the model, document marked
    // modified, then leave().
    EditTpPad = addEdit("EditTpPad", rwU("Pirk.padalinys"), [this] {
        model_.LeaveBuyerDepartment(core::editNumber(EditTpPad));
        model_.SetModified();
        return leave(true);
    });
    EditKoment = addEdit("EditKoment", rwU("Komentaras"), [this] {
        model_.comment = EditKoment->text();
        model_.SetModified();
        refreshToolbar();
        return true;
    });
    EditDok = addEdit("EditDok", rwU("Dokumento Nr."), [this] {
        model_.LeaveDocumentNumber(EditDok->text());
        model_.SetModified();
        return leave(true);
    }, 53);
    addConfirmAndTotals();
    EditNuol = addEdit("EditNuol", rwU("Antk/nuol."));
    EditNuol->setReadOnly(true);

    const core::CompanySettings &cs = core::companySettings();
    // setCell tests Istraipsnis, Projekt and Objekt by these same names, so a column renamed here
    // must be renamed there. Cost, price and both quantities take their figure from the company
    // settings, while Suma is fixed at 2.
    addTabs({{"Kodas", "Kodas", -1, true},
             {"Pavadinimas", "Pavadinimas", -1, true},
             {"Vnt", "Vnt", -1, true},
             {"Savikaina", "Savikaina", cs.company.Pirk_Kain, true},
             {"Kaina", "Kaina", cs.company.Pard_Kain, true},
             {"Kiekis", "Kiekis", cs.company.Pr_Kiek, true},
             {"GrazKiekis", rwU("Graž.kiekis"), cs.company.Pr_Kiek},
             {"Suma", "Suma", 2},
             {"Pvm", "Pvm", -1, true},
             {"Pkodas", "Padal.", -1, true},
             {"Faktnr", "Fakt.Nr", -1, true},
             {"Projekt", "Projekt", -1, false, 22},
             {"Objekt", "Objekt", -1, false, 23},
             {"Istraipsnis", "Istraipsnis", -1, false, 4}},
            [this](int row, const QString &f, const QString &text) { return setCell(row, f, text); });
    apply(request);
}

// Does nothing until a buyer is set, since the list is narrowed to that buyer, the department in
// EditPad and the return's date. EditFakt goes along as the edit to receive the number.
void TfPardGraz::pickInvoice() {
    if (model_.buyer != 0)
        core::openDocumentWindow(ReturnInvoicePickOpen(ReturnPickMode::SalesInvoices, model_.buyer, EditPad->text(),
                                                       model_.date, EditFakt));
}

bool TfPardGraz::setCell(int row, const QString &f, const QString &text) {
    const std::optional<int> nr = lineNrAt(row);
    if (!nr) return false;
    bool ok = true;
    // The condition asks whether typeQuantityOrSum answered at all, not what it answered: an
    // optional holding false enters this branch and sets ok to false, while an empty one sends the
    // field on to the names below.
    if (const std::optional<bool> typed = typeQuantityOrSum(*nr, f, text))
        ok = *typed;
    else if (f == QLatin1String("Istraipsnis"))
        model_.SetLineField(*nr, f, text.trimmed());
    else if (f == QLatin1String("Projekt") || f == QLatin1String("Objekt"))
        model_.SetLineField(*nr, f, text.trimmed().toInt());
    else
        model_.SetLineField(*nr, QString(), QVariant());
    // Redrawn after a refusal too, so the grid shows what the model holds and not what was typed.
    showModel();
    return ok;
}

// A buyer or department code of 0 means none and is shown as an empty field, not as a zero.
void TfPardGraz::showOwn(bool ro) {
    const SalesReturnModel &m = model_;
    core::setEditText(EditPirk, m.buyer ? QString::number(m.buyer) : QString());
    LabelPirk->setText(m.buyerName);
    core::setEditText(EditTpPad, m.buyerDepartment ? QString::number(m.buyerDepartment) : QString());
    core::setEditText(EditDok, m.documentNumber);
    showTotals(m.totals.lineSums, m.totals.vat, m.totals.grand, m.totals.packaging);
    core::setEditText(EditNuol, documents::paddedAmount(m.totals.discount, 10));
    for (QLineEdit *e : {EditPirk, EditTpPad, EditDok}) e->setReadOnly(ro);
}

// request holds the address of source and both are locals, so the print list may use them only
// while the call lasts.
void TfPardGraz::recordPrint() {
    const SalesReturnModelSource source(model_);
    const InvoicePrintRequest request(int(InvoiceSourceKind::SalesReturn), &source);
    printforms::ShowPrintFormList(3, 1, &request);
}

// ================================================================ picker

TfPasirinkGrazFaktura::TfPasirinkGrazFaktura(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfPasirinkGrazFaktura"));
    setWindowTitle(rwU("Pasirinkti faktūrą"));
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setColumnCount(4);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    reopen(request);
}

// The constructor comes through here as well. One window can serve many picks, as choose() and
// Escape merely hide it; each reopening replaces all criteria and the target before the grid is
// refilled.
void TfPasirinkGrazFaktura::reopen(const core::OpenRequest &request) {
    const ReturnInvoicePickRequest r = request.payloadOr<ReturnInvoicePickRequest>();
    mode_ = r.ReturnPickMode;
    client_ = r.ReturnPickClient;
    department_ = ReturnPickDepartment(r.ReturnPickDepartment);
    latestDate_ = r.ReturnPickLatestDate;
    target_ = request.PickTarget;
    fill();
    show();
}

void TfPasirinkGrazFaktura::fill() {
    const QList<ReturnInvoiceRow> rows =
        ReturnInvoiceRows(core::session().dataFolder, mode_ == 1 ? ReturnPickMode::SalesInvoices : ReturnPickMode::PurchaseInvoices,
                          client_, department_, latestDate_);
    // clear() drops the old cells, so a shorter list leaves no stale text. No invoices still give
    // two rows, the titles and a blank one, so the cursor can be put in row 1; three invoices give
    // four rows.
    grid_->clear();
    // Row 0 holds the titles, each with its leading blank.
    grid_->setRowCount(std::max<int>(2, int(rows.size()) + 1));
    const QStringList titles{QStringLiteral("Data"), QStringLiteral(" Fakt.Nr."),
                             mode_ == 1 ? QStringLiteral(" Dokumento Nr.") : QStringLiteral(" Tiek.fakt.Nr."),
                             QStringLiteral(" Suma")};
    for (int c = 0; c < 4; ++c) grid_->setItem(0, c, new QTableWidgetItem(titles.at(c)));
    // Invoice i sits in row i + 1, below the titles. choose() reads column 1 back as the number,
    // so it must stay free of other text.
    for (int i = 0; i < rows.size(); ++i) {
        const ReturnInvoiceRow &r = rows.at(i);
        grid_->setItem(i + 1, 0, new QTableWidgetItem(r.date));
        grid_->setItem(i + 1, 1, new QTableWidgetItem(QString::number(r.number)));
        grid_->setItem(i + 1, 2, new QTableWidgetItem(r.documentNumber));
        grid_->setItem(i + 1, 3, new QTableWidgetItem(core::PadNumberLeft(documents::amountText(r.sum), 10)));
    }
    grid_->setCurrentCell(1, 1);
}

// Enter and a double click both end here. The blank row of an empty list has no item and yields an
// empty number. The picker is hidden before the target is written and focused.
void TfPasirinkGrazFaktura::choose() {
    const int row = grid_->currentRow();
    if (row > 0) {
        QTableWidgetItem *item = grid_->item(row, 1);
        chosenLast_ = item ? item->text() : QString();
    }
    const QString number = chosenLast_;
    hide();
    // The return window checks the choice again as its field is left.
    if (auto *w = qobject_cast<QWidget *>(target_.data())) {
        core::PutPickedValue(w, number);
        auto *edit = qobject_cast<QLineEdit *>(w);
        // Climbs from the target to the nearest DocumentForm and tells that one alone; a target
        // that is not a line edit skips the climb and gets just the value and the focus.
        for (QWidget *p = w->parentWidget(); edit && p; p = p->parentWidget())
            if (auto *form = dynamic_cast<core::DocumentForm *>(p)) {
                form->pickedInto(edit);
                break;
            }
        w->setFocus();
    }
}

// Takes the grid's keys before the table sees them; Escape hides the picker and leaves the target
// as it was.
bool TfPasirinkGrazFaktura::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            choose();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ================================================================ TPardUzsa

TPardUzsa::TPardUzsa(const core::OpenRequest &request, QWidget *parent) : PrepaymentForm(model_, parent) {
    setObjectName(QStringLiteral("TPardUzsa"));
    addHead(rwU("&Pirkėjas"), 10);
    Edit4 = addText("Edit4", rwU("K&ontaktas"), &SalesPrepaymentModel::contact, 43);
    addTermAndComment();
    Edit9 = addText("Edit9", rwU("Mū&sų asmuo"), &SalesPrepaymentModel::ourPerson, 43, 1);
    Edit10 = addDepartment("Edit10", rwU("Pada&linys"));
    Label12 = addLabel("Label12");
    addCurrency();
    NuolEdit = addEdit("NuolEdit", rwU("Antk./ nuol. %"),
                       [this] { return leave(model_.LeavePercent(NuolEdit->text())); });
    addTotals();
    // The caption stays empty here because showOwn writes it anew for each view.
    ValLt = addButton("ValLt", QString(), [this] {
        model_.ToggleBaseView();
        showModel();
    });
    addHandOver(rwU("Sukurti pardavimą"), [this] { return model_.CreateSalesInvoice(); },
                [this] { return WritePrepaymentWorkbook(model_); });
    QStringList banks;
    for (const QString &b : core::companySettings().company.Bpav) banks << b;
    // The model keeps the position in the list, so reordering Bpav would change which bank a
    // number means. showOwn clamps it to 0 to 4: 7 selects entry 4, -1 entry 0.
    CBox1 = addCombo("CBox1", rwU("Bankas"), banks, [this](int index) { model_.bank = index; });

    addLines(goodsColumns(core::companySettings().company.Pard_Kain, true),
             [this](const SalesPrepaymentRow &l, const QString &f) -> QVariant {
                 // Base figures need both the switch and a currency other than 0; with currency 0
                 // the lines show Kaina and Suma even if baseView is set.
                 const bool base = model_.baseView && model_.currency != 0;
                 if (f == QLatin1String("Kodas")) return l.Kodas;
                 if (f == QLatin1String("Pavadinimas")) return l.Pavadinimas;
                 if (f == QLatin1String("Vnt")) return l.Vnt;
                 if (f == QLatin1String("Kiekis")) return l.Kiekis;
                 if (f == QLatin1String("Kaina")) return base ? l.KainLt : l.Kaina;
                 if (f == QLatin1String("Proc")) return l.Proc;
                 if (f == QLatin1String("Suma")) return base ? l.SumLt : l.Suma;
                 // Any name not tested above falls through to Pvm, so a further column needs its
                 // own test.
                 return l.Pvm;
             });
    apply(request);
}

// A new or given document replaces the shown one only after AskSaveChanges agrees; otherwise the
// window stays untouched. A plain reopening reloads just a stored document without changes, since
// loading over edits would lose them.
void TPardUzsa::reopen(const core::OpenRequest &r) {
    if (r.NewRecordRequested || r.DocumentToOpen > 0) {
        if (!model_.AskSaveChanges()) return;
        apply(r);
    } else {
        // Back to the front: the hand-over's invoice may have linked itself.
        if (!model_.isNew && !model_.changed) model_.LoadPrepayment(model_.number);
        showModel();
    }
}

void TPardUzsa::showOwn(bool ro) {
    const SalesPrepaymentModel &m = model_;
    Label4->setText(m.clientName + (m.clientHasMail ? QStringLiteral("  @") : QString()));
    core::setEditText(Edit4, m.contact);
    core::setEditText(Edit9, m.ourPerson);
    core::setEditText(Edit10, m.department ? QString::number(m.department) : QString());
    Label12->setText(m.departmentName);
    // A percent of 12.5 is shown as 12.50 and 5 as 5.00 with a leading blank; 0 leaves the field
    // empty.
    core::setEditText(NuolEdit, m.percent != 0 ? QString::asprintf("%5.2f", m.percent) : QString());
    CBox1->setCurrentIndex(qBound(0, m.bank, 4));
    for (QLineEdit *e : {Edit9, Edit10, NuolEdit}) e->setReadOnly(ro);
    FBtn->setVisible(m.handOverShown());
    ValLt->setVisible(m.currency != 0);
    // The caption names the view a click leads to: the document's currency while the base view is
    // on, the base currency otherwise.
    ValLt->setText(QStringLiteral("Perskaičiuoti į ") + (m.baseView ? m.currencySign : m.baseSign));
}

void TPardUzsa::recordCopy() {
    if (startNew(true)) Edit2->setFocus();
}

void TPardUzsa::recordPrint() {
    // The order matters: text still in the focused edit has to reach the model before the question
    // about saving is asked. A refusal at either step stops the print.
    if (!leaveFocusedEdit() || !model_.AskSaveChanges()) return;
    lastPrint = PrintPrepayment(model_);
}

// ================================================================ registration

namespace {

core::DocumentListDef rwReturnList() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TfPardGrazSar");
    d.caption = rwU("Pardavimų grąžinimų sąrašas");
    d.table = QStringLiteral("pard1.db");
    d.initialOrder = QStringLiteral("faktnr");
    d.columns = {core::listColumn("Faktnr", "Numeris"), core::listColumn("Faktd", "Data"),
                 core::listColumn("Tpoz", "Patvirt"), core::listColumn("Tpkodas", "Pirkėjas"),
                 core::listColumn("Tpav", "Pavadinimas"), core::listColumn("Suma")};
    d.orders = core::fieldNames({"Faktnr", "Faktd", "Tpoz", "Tpkodas", "Tpkodas"});
    d.documentClass = QStringLiteral("TfPardGraz");
    d.fieldTags = {{QStringLiteral("Tpkodas"), 10}, {QStringLiteral("PKodas"), 16}, {QStringLiteral("VKodas"), 17},
                   {QStringLiteral("BSask"), 4}};
    // Return documents only, the mark bound as a value.
    d.onActivate = [](db::Table &table) { table.setFilter(db::Condition::eq(QStringLiteral("Tipas"), QStringLiteral("G"))); };
    d.closesLookupTables = true;
    return d;
}

core::DocumentListDef rwPrepaymentList() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TParUzsSar");
    d.caption = rwU("Sąskaitų išankstiniam mokėjimui sąrašas");
    d.table = QStringLiteral("parduz1.db");
    d.initialOrder = QStringLiteral("faktnr");
    d.columns = {core::listColumn("Faktnr", "Numeris"), core::listColumn("Faktd", "Data"),
                 core::listColumn("Tpoz", "Patvirt"), core::listColumn("Tpkodas", "Pirkėjas"),
                 core::listColumn("Tpav", "Pavadinimas"), core::listColumn("Suma")};
    d.orders = core::fieldNames({"Faktnr", "Faktd", "Tpoz", "Tpkodas", "Tpkodas"});
    d.documentClass = QStringLiteral("TPardUzsa");
    d.fieldTags = {{QStringLiteral("Tpkodas"), 10}};
    // The button carries a ready-made request, so TfFakturuSpausd opened from this list receives
    // InvoicePrintMode 2.
    core::OpenRequest mail(QStringLiteral("TfFakturuSpausd"));
    InvoiceBatchRequest values;
    values.InvoicePrintMode = 2;
    mail.carry(values);
    d.buttons = {{QStringLiteral("SiuntimasBtn"), QStringLiteral("@"), rwU("Siuntimas elektroniniu paštu "), mail}};
    d.closesLookupTables = true;
    return d;
}

// W must be constructible from an OpenRequest alone. The window is made without a parent and
// handed to core::showWindow together with the area.
template <typename W>
void rwRegister(core::FormRegistry &registry, const char *name, core::FormKind kind) {
    registry.registerForm(QString::fromLatin1(name), kind, [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
        auto *w = new W(r);
        core::showWindow(w, area, {}, true);
        return w;
    });
}

}  // namespace

// The names are the keys under which windows are found; those of the two document windows must
// equal documentClass in the list definitions above.
void registerReturnWindows(core::FormRegistry &registry) {
    rwRegister<TfPardGraz>(registry, "TfPardGraz", core::FormKind::F);
    rwRegister<TPardUzsa>(registry, "TPardUzsa", core::FormKind::F);
    rwRegister<TfPasirinkGrazFaktura>(registry, "TfPasirinkGrazFaktura", core::FormKind::F);
    core::registerDocumentList(registry, rwReturnList());
    core::registerDocumentList(registry, rwPrepaymentList());
}

}  // namespace sales

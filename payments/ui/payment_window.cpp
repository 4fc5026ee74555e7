/*
 * Supplies the payment side of the shared money document window by filling in the hooks of
 * MoneyDocumentWindow: edits go into PaymentModel, and showModel and showSide paint its state
 * back. The documents filter works on a scratch table that setUpSide creates, syncFilterView
 * refills and the destructor drops; the row numbers that pass it decide which grid rows stay
 * visible. Printing and the workbook export both pull the header edits into the model first and
 * then take the payment-order data from it.
 */
#include "payments/ui/payment_window.h"
#include "contracts/open_requests.h"
#include "core/ui/document_form.h"

#include "contracts/contract_settings.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/text_helpers.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/window_parts.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "payments/open_requests.h"
#include "payments/print/payment_order_excel.h"
#include "payments/ui/document_window_parts.h"
#include "payments/ui/money_window_side.h"
#include "payments/ui/paid_rows_grid.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

// The base receives a reference to model_ before that member is constructed, so the base
// constructor may bind it but not use it. build() is called from this body because virtual calls
// made in the base constructor would not reach the overrides of this class.
TMokejimas::TMokejimas(const core::OpenRequest &request, QWidget *parent)
    : MoneyDocumentWindow(model_, kPaymentWindowSide, parent) {
    build();
    applyRequest(request);
    resize(side_.width, 560);
}

// The second flag is on when either setting asks for it, so a budget institution gets it even with
// IslaiduStraipsniai off. The receipt window passes IslaiduStraipsniai alone.
QList<PaidColumn> TMokejimas::paidColumnsOfSide() const {
    const core::CompanySettings &s = core::companySettings();
    return paidColumns(false, s.IslaiduStraipsniai || s.budgetInstitution, s.currencySign);
}

void TMokejimas::addButtons(const ButtonRow &row) {
    SBLygu = row.add("SBLygu", "=", "Perskaičiuoti bendrą skolos sumą", [this] {
        model_.SBLyguClick();
        showModel();
    });
    FilterButton1 = new core::TFilterButton(this);
    FilterButton1->setObjectName(QStringLiteral("FilterButton1"));
    FilterButton1->setText(QStringLiteral("Filtras"));
    FilterButton1->setToolTip(utf8("Apmokamų dokumentų filtras"));
    // Without a focus policy a click here leaves the keyboard focus in the edit being typed in, so
    // that edit gets no focus-out from it.
    FilterButton1->setFocusPolicy(Qt::NoFocus);
    row.row->addWidget(FilterButton1);
    sbXLS = row.add("sbXLS", "XLS", "Faktūrą į EXCEL", [this] { sbXLSClick(); });
}

// The widgets are looked up by object name, and findChild gives null for a name that no child has.
// Box2 is connected at once, so it has to exist under exactly this name before the hook runs.
void TMokejimas::connectSide() {
    Label20 = findChild<QLabel *>(QStringLiteral("Label20"));
    Label19 = findChild<QLabel *>(QStringLiteral("Label19"));
    EditSkolosSask = findChild<QLineEdit *>(QStringLiteral("EditSkolosSask"));
    Box2 = findChild<QCheckBox *>(QStringLiteral("Box2"));
    // Uses clicked rather than toggled: showSide calls setChecked, which emits toggled but not
    // clicked, so painting the model never feeds back into Box2Click.
    connect(Box2, &QCheckBox::clicked, this, [this](bool on) {
        model_.Box2Click(on);
        showModel();
    });
}

void TMokejimas::setUpSide() {
    {
        // The filter runs over a copy of the documents buffer taken before the
        // filter window opens and whenever the rows are shown: a cursor held
        // on the buffer itself would keep the model from emptying it.
        const QString work = model_.documents().folder();
        db::TableDef copy = db::Folder::tableDef(work, model_.documents().table());
        // The copied rows have to keep the numbers of the source rows, because
        // applyDocumentsFilter matches them by Nr. An auto-increment field could hand out numbers
        // of its own, so it becomes a plain integer in the copy.
        for (db::FieldDef &f : copy.fields)
            if (f.type == db::FieldType::AutoInc) f.type = db::FieldType::Integer;
        // A name that already exists in the work folder, for instance from another window opened
        // under the same time tag, sends the loop round for a new tag.
        do {
            filterTable_ = QStringLiteral("ApmDokF") + core::TimeTag() + QStringLiteral(".db");
        } while (db::Folder::tableExists(work, filterTable_));
        db::Folder::createTable(work, filterTable_, copy);
        filterView_ = std::make_unique<db::Table>(work, filterTable_);
        filterView_->open();
        const db::TableDef &def = filterView_->def();
        QList<core::FilterField> fields;
        // The filter offers the grid's own columns under their grid titles. A column with no field
        // of that name in the buffer cannot be filtered on and is left out.
        for (const PaidColumn &c : documents_->columns()) {
            const int at = def.fieldIndex(c.field);
            if (at < 0) continue;
            core::FilterField f;
            f.name = c.field;
            f.label = c.title;
            f.type = def.fields.at(at).type;
            f.tag = gridPickKind(c.field);
            fields << f;
        }
        FilterButton1->SetDBDataSet(filterView_.get(), fields);
        // An event filter runs before the button handles the press itself, which lets filterEvent
        // refresh the copy ahead of the filter window.
        FilterButton1->installEventFilter(this);
        connect(FilterButton1, &core::TFilterButton::filterChanged, this, [this] { applyDocumentsFilter(); });
    }
    // The model keeps the copies as text. Empty, non-numeric, zero or negative text gives 1, while
    // "3" gives 3.
    Edit9->setValue(model_.copiesText.toInt() > 0 ? model_.copiesText.toInt() : 1);
}

// filterView_ is null if setUpSide did not get as far as opening the table, and then nothing is
// dropped. The table object is released before its file is dropped. A DbError is swallowed because
// an exception leaving a destructor would end the program.
TMokejimas::~TMokejimas() {
    if (!filterView_) return;
    filterView_.reset();
    try {
        db::Folder::dropTable(model_.documents().folder(), filterTable_);
    } catch (const db::DbError &) {
        // The clean-up of the work folder removes it later.
    }
}

void TMokejimas::syncFilterView() {
    // The user's filter is lifted for the refill and put back at the end. Left on, it would hide
    // the rows that fail it from the emptying loop, and these would stay behind beside their fresh
    // copies.
    const db::Condition kept = filterView_->filter();
    filterView_->setFilter(db::Condition());
    db::Transaction tx{db::Transaction::Deferred{}};
    // There is no next() here: the loop relies on remove() leaving the cursor on the following
    // row, and an extra step would skip every second one.
    for (filterView_->first(); !filterView_->eof();) filterView_->remove();
    db::Table source(model_.documents().folder(), model_.documents().table());
    source.open(db::OpenMode::ReadOnly);
    for (source.first(); !source.eof(); source.next()) {
        // Values are copied by position, which fits because the copy was created from the buffer's
        // own definition and so has the same field order.
        QVariantList values;
        for (int i = 0; i < source.fieldCount(); ++i) values << source.fieldByPos(i).value();
        filterView_->appendRecord(values);
    }
    // Closed within the call so that no cursor of this window stays on the buffer the model has to
    // empty.
    source.close();
    tx.commit();
    filterView_->setFilter(kept);
}

// Takes only requests that carry a VatOffsetRequest; for others it returns false and leaves the
// model untouched, so the caller can go on with its usual handling.
bool TMokejimas::newRequested(const core::OpenRequest &r) {
    const auto *offset = r.payloadAs<VatOffsetRequest>();
    if (!offset) return false;
    model_.StartNewPayment(false, &offset->offset);
    showModel();
    return true;
}

void TMokejimas::showSide() {
    const PaymentModel &m = model_;
    Label20->setText(m.plannedRemainder);
    Label20->setVisible(!m.plannedRemainder.isEmpty());
    Edit13->setText(m.recipientAccount);
    Label19->setText(m.contractNumber);
    EditSkolosSask->setText(m.debtAccount);
    Edit14->setText(paddedAmountText(m.totalDebt));
    Box2->setChecked(m.sentBox);
    Box2->setEnabled(m.sentBoxEnabled());
    // isHidden tells whether the edit itself was hidden. isVisible would also be false while the
    // whole window is not yet shown, as it is when the constructor applies the request.
    Label19->setVisible(!EditSutartis->isHidden());
    const bool debtAccount = core::companySettings().MokPagalSkolosSask;
    EditSkolosSask->setVisible(debtAccount);
    findChild<QLabel *>(QStringLiteral("LabelSkolosSask"))->setVisible(debtAccount);
    // Hidden flags belong to row positions, so after the rows may have changed they have to be
    // worked out again.
    applyDocumentsFilter();
}

void TMokejimas::lockSide(bool locked) {
    for (QLineEdit *e : {Edit5, Edit13, EditSkolosSask}) e->setReadOnly(locked);
}

// The return value says whether the edit belongs to this window, and ok says whether the model
// accepted the text. Edit13 is stored trimmed without a check, so ok keeps the value the caller
// gave it.
bool TMokejimas::sideHeaderLeft(QLineEdit *e, const QString &text, bool &ok) {
    if (e == Edit6) ok = model_.Edit6Exit(text);
    else if (e == EditAsmuo) ok = model_.EditAsmuoExit(text);
    else if (e == Edit15) ok = model_.Edit15Exit(text);
    else if (e == Edit11) ok = model_.Edit11Exit(text);
    else if (e == EditSkolosSask) ok = model_.EditSkolosSaskExit(text);
    else if (e == Edit13) model_.recipientAccount = text.trimmed();
    else return false;
    return true;
}

bool TMokejimas::sideKey(QObject *o, QKeyEvent *k) {
    if (k->key() == Qt::Key_F4) {
        model_.F4();
        showModel();
        return true;
    }
    auto *e = qobject_cast<QLineEdit *>(o);
    // Only the plus of the numeric keypad opens the account picker; the one on the main keys is
    // typed as text. A read-only edit ignores both uses. The edit is entered in changed_ whether
    // or not the picker altered it.
    if (e == Edit13 && (k->modifiers() & Qt::KeypadModifier) && k->key() == Qt::Key_Plus && !e->isReadOnly()) {
        core::PickClientBankAccount(model_.clientText, e);
        changed_.insert(e);
        return true;
    }
    return false;
}

int TMokejimas::sidePickKind(QLineEdit *e) const { return e == EditSkolosSask ? 4 : 0; }

// The filter window reads the rows as they are now.
void TMokejimas::filterEvent(QObject *o, QEvent *e) {
    if (o == FilterButton1 && e->type() == QEvent::MouseButtonPress) syncFilterView();
}

// Hides grid rows by document number rather than by position. With rows numbered 3, 5 and 8 and a
// filter that passes 3 and 8, only the middle row is hidden. With no filter set, every row is
// shown again.
void TMokejimas::applyDocumentsFilter() {
    const QList<PaidRow> &rows = documents_->rows();
    if (!FilterButton1->isFiltered()) {
        for (int r = 0; r < rows.size(); ++r) Grid->setRowHidden(r, false);
        return;
    }
    // The buffer holds one client's documents: a walk of it is cheap.
    syncFilterView();
    QSet<int> passing;
    const QString nr = QStringLiteral("Nr");
    // syncFilterView has put the user's filter back on the table, so this walk meets only the rows
    // that pass.
    for (filterView_->first(); !filterView_->eof(); filterView_->next())
        passing.insert(int(filterView_->field(nr).asInteger()));
    for (int r = 0; r < rows.size(); ++r) Grid->setRowHidden(r, !passing.contains(rows.at(r).Nr));
}

void TMokejimas::beforeSave() { model_.copiesText = QString::number(Edit9->value()); }

// The order window of a bank payment, the cash expense order of a cash one,
// each handed the payment-order data.
void TMokejimas::Spausdinti() {
    pullHeader();
    model_.copiesText = QString::number(Edit9->value());
    // A locked payment is printed with the account lines it already has; only an editable one gets
    // them rebuilt from its current contents.
    if (!model_.editLocked()) model_.BuildAccountLines();
    PaymentOrderRequest payload;
    payload.data = model_.PreparePaymentOrderData();
    lastOrder_ = payload.data;
    core::OpenRequest r(payload.data.bankPayment ? QStringLiteral("TMpaved") : QStringLiteral("TfIslOrd"));
    r.carry(payload);
    QMdiArea *area = nullptr;
    // The MDI area is some levels above this window, so the parents are climbed until one casts to
    // it. Outside an area the pointer stays null and is passed on as such.
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QMdiArea *>(w);
    core::FormRegistry::instance().open(r, area);
    // Pulling the header and rebuilding the lines may have changed the model, so the window is
    // painted again.
    showModel();
}

// The payment order as a workbook; a cash payment writes none. The
// account lines are not recomputed first.
void TMokejimas::sbXLSClick() {
    pullHeader();
    // A blank bank account is what counts as a cash payment here. lastWorkbook then keeps its
    // earlier value.
    if (model_.bankAccount.trimmed().isEmpty()) return;
    model_.copiesText = QString::number(Edit9->value());
    lastWorkbook = WritePaymentOrderWorkbook(model_.PreparePaymentOrderData(), Edit10->text(), model_.dataFolder());
}

void registerPaymentWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kPaymentWindowClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // The constructor applies the request completely before showWindow
                              // puts the window into the area, so it runs with no parent and
                              // nothing visible.
                              auto *w = new TMokejimas(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments

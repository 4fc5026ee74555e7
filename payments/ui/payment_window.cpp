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

TMokejimas::TMokejimas(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(kPaymentFormName));
    setWindowTitle(utf8("Mokėjimas"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    layout->addLayout(head);
    Edit1 = namedEdit(this, "Edit1");
    Edit2 = namedEdit(this, "Edit2");
    Edit3 = namedEdit(this, "Edit3");
    Edit4 = namedEdit(this, "Edit4");
    Edit15 = namedEdit(this, "Edit15");
    Label20 = new QLabel(this);
    Label20->setObjectName(QStringLiteral("Label20"));
    Edit5 = namedEdit(this, "Edit5");
    Edit6 = namedEdit(this, "Edit6");
    Label11 = new QLabel(this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Edit13 = namedEdit(this, "Edit13");
    EditAsmuo = namedEdit(this, "EditAsmuo");
    LabelAsmuo = new QLabel(this);
    LabelAsmuo->setObjectName(QStringLiteral("LabelAsmuo"));
    EditSutartis = namedEdit(this, "EditSutartis");
    Label19 = new QLabel(this);
    Label19->setObjectName(QStringLiteral("Label19"));
    EditSkolosSask = namedEdit(this, "EditSkolosSask");
    SkolPadalEdit = namedEdit(this, "SkolPadalEdit");
    EditTekstas = namedEdit(this, "EditTekstas");
    Edit7 = namedEdit(this, "Edit7", true);
    Edit8 = namedEdit(this, "Edit8");
    Edit31 = namedEdit(this, "Edit31", true);
    Edit10 = namedEdit(this, "Edit10");
    Edit11 = namedEdit(this, "Edit11");
    Edit12 = namedEdit(this, "Edit12", true);
    Edit14 = namedEdit(this, "Edit14", true);
    Edit9 = new QSpinBox(this);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    Edit9->setRange(1, 9);
    Box1 = new QCheckBox(utf8("    P&atvirtinti"), this);
    Box1->setObjectName(QStringLiteral("Box1"));
    Box2 = new QCheckBox(utf8("    &Išsiųsti"), this);
    Box2->setObjectName(QStringLiteral("Box2"));
    Box3 = new QCheckBox(utf8("A&vansinis mokėjimas"), this);
    Box3->setObjectName(QStringLiteral("Box3"));
    GrazinimasBox = new QCheckBox(utf8("Įplaukos grąžinimas"), this);
    GrazinimasBox->setObjectName(QStringLiteral("GrazinimasBox"));

    int r = 0;
    putCaptioned(head, "&Nr.", Edit1, r, 0);
    putCaptioned(head, "Mokėjimo &data", Edit2, r, 2);
    putCaptioned(head, "&Oper.data", Edit3, r, 4);
    ++r;
    putCaptioned(head, "Mok. &būdas", Edit4, r, 0);
    putCaptioned(head, "Mokėjimo dokumento Nr.", Edit15, r, 2);
    head->addWidget(Label20, r, 4, 1, 2);
    ++r;
    putCaptioned(head, "A/&S banke", Edit5, r, 0);
    putCaptioned(head, "&Gavėjas", Edit6, r, 2);
    head->addWidget(Label11, r, 4, 1, 2);
    ++r;
    putCaptioned(head, "Gavėjo A/S", Edit13, r, 0);
    putCaptioned(head, "Darbuotojas", EditAsmuo, r, 2);
    head->addWidget(LabelAsmuo, r, 4, 1, 2);
    ++r;
    putCaptioned(head, "Sutartis", EditSutartis, r, 0, "LabelSutartis");
    head->addWidget(Label19, r, 2);
    putCaptioned(head, "Komentaras", EditTekstas, r, 4);
    ++r;
    putCaptioned(head, "Skolos sąskaita", EditSkolosSask, r, 0, "LabelSkolosSask");
    putCaptioned(head, "Finans.padalinys:", SkolPadalEdit, r, 2, "LabelSkolPadal");
    ++r;
    putCaptioned(head, "&Valiuta", Edit7, r, 0, "LabelValiuta");
    putCaptioned(head, "&Kursas", Edit8, r, 2, "LabelKursas");
    putCaptioned(head, "V.kiekis už 1 EUR", Edit31, r, 4, "LabelKiekis");
    ++r;
    putCaptioned(head, "&Mokama suma", Edit10, r, 0);
    putCaptioned(head, "Papild. iš&laidos", Edit11, r, 2);
    putCaptioned(head, "Iš viso", Edit12, r, 4);
    ++r;
    head->addWidget(Box1, r, 0, 1, 2);
    head->addWidget(Box2, r, 2);
    head->addWidget(Box3, r, 3);
    head->addWidget(GrazinimasBox, r, 4, 1, 2);
    ++r;
    putCaptioned(head, "&Egzempliorių skaičius", Edit9, r, 0);
    head->addWidget(Edit14, r, 5);

    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    layout->addWidget(TabbedNotebook1, 1);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    core::beginFirstRowOnTypedKey(Grid, Qt::Key_Return);
    TabbedNotebook1->addTab(Grid, utf8("Dokumentai"));
    Grids = new QTableView(this);
    Grids->setObjectName(QStringLiteral("Grids"));
    Grids->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabbedNotebook1->addTab(Grids, utf8("Sąskaitos"));

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const ButtonRow row{this, buttons};
    addRecordButtons(row, SBtn1, SpeedButton1, SBtn3, SBtn4, SBtn5, [this](int step) { move(step); },
                     [this] { Uzrasyti(); });
    SBLygu = row.add("SBLygu", "=", "Perskaičiuoti bendrą skolos sumą", [this] {
        model_.SBLyguClick();
        showModel();
    });
    FilterButton1 = new core::TFilterButton(this);
    FilterButton1->setObjectName(QStringLiteral("FilterButton1"));
    FilterButton1->setText(QStringLiteral("Filtras"));
    FilterButton1->setToolTip(utf8("Apmokamų dokumentų filtras"));
    FilterButton1->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(FilterButton1);
    sbXLS = row.add("sbXLS", "XLS", "Faktūrą į EXCEL", [this] { sbXLSClick(); });
    buttons->addStretch();

    order_ = {Edit1, Edit2, Edit3, Edit4, Edit15, Edit6, Edit13, EditAsmuo, EditSutartis, EditSkolosSask,
              SkolPadalEdit, EditTekstas, Edit8, Edit10, Edit11, Box1, Box2, Box3, GrazinimasBox, Edit9};
    for (QWidget *w : order_) w->installEventFilter(this);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (showing_) return;
            changed_.insert(e);
            model_.SetModified();
            core::showToolbarStateOf(this, *this);
            SBtn5->setVisible(true);
        });
    auto box = [this](QCheckBox *b, bool (PaymentModel::*click)(bool)) {
        connect(b, &QCheckBox::clicked, this, [this, click](bool on) {
            (model_.*click)(on);
            showModel();
        });
    };
    box(Box1, &PaymentModel::Box1Click);
    box(Box2, &PaymentModel::Box2Click);
    box(Box3, &PaymentModel::Box3Click);
    box(GrazinimasBox, &PaymentModel::GrazinimasBoxClick);

    const core::CompanySettings &s = core::companySettings();
    documents_ = new PaidRowsGrid([this] { return model_.documents().rows(); }, this);
    documents_->setColumns(paidColumns(false, s.IslaiduStraipsniai || s.budgetInstitution, s.currencySign));
    documents_->edit = paidRowEditor(this, model_, [this] { showModel(); });
    core::setUpRowGrid(Grid, documents_);
    Grid->installEventFilter(this);
    {
        // The filter runs over a copy of the documents buffer taken before the
        // filter window opens and whenever the rows are shown: a cursor held
        // on the buffer itself would keep the model from emptying it.
        const QString work = model_.documents().folder();
        db::TableDef copy = db::Folder::tableDef(work, model_.documents().table());
        for (db::FieldDef &f : copy.fields)
            if (f.type == db::FieldType::AutoInc) f.type = db::FieldType::Integer;
        do {
            filterTable_ = QStringLiteral("ApmDokF") + core::TimeTag() + QStringLiteral(".db");
        } while (db::Folder::tableExists(work, filterTable_));
        db::Folder::createTable(work, filterTable_, copy);
        filterView_ = std::make_unique<db::Table>(work, filterTable_);
        filterView_->open();
        const db::TableDef &def = filterView_->def();
        QList<core::FilterField> fields;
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
        FilterButton1->installEventFilter(this);
        connect(FilterButton1, &core::TFilterButton::filterChanged, this, [this] { applyDocumentsFilter(); });
    }
    accounts_ = new AccountRowsGrid([this] { return model_.accounts().rows(); }, s.currencySign, this);
    Grids->setModel(accounts_);
    const bool budget = s.companyType == 4 || s.companyType == 5;
    SkolPadalEdit->setVisible(budget);
    findChild<QLabel *>(QStringLiteral("LabelSkolPadal"))->setVisible(budget);
    model_.askRate = rateAsker(this);
    Edit9->setValue(model_.copiesText.toInt() > 0 ? model_.copiesText.toInt() : 1);
    applyRequest(request);
    resize(780, 560);
}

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
    const db::Condition kept = filterView_->filter();
    filterView_->setFilter(db::Condition());
    db::Transaction tx{db::Transaction::Deferred{}};
    for (filterView_->first(); !filterView_->eof();) filterView_->remove();
    db::Table source(model_.documents().folder(), model_.documents().table());
    source.open(db::OpenMode::ReadOnly);
    for (source.first(); !source.eof(); source.next()) {
        QVariantList values;
        for (int i = 0; i < source.fieldCount(); ++i) values << source.fieldByPos(i).value();
        filterView_->appendRecord(values);
    }
    source.close();
    tx.commit();
    filterView_->setFilter(kept);
}

void TMokejimas::applyRequest(const core::OpenRequest &r) {
    if (r.NewRecordRequested) {
        if (const auto *offset = r.payloadAs<VatOffsetRequest>()) {
            model_.StartNewPayment(false, &offset->offset);
            showModel();
            return;
        }
        Nforma(r.CopyRequested != 0);
        return;
    }
    if (r.DocumentToOpen > 0) {
        model_.listOrder = r.ListIndexFields.isEmpty() ? QStringLiteral("Mnum") : r.ListIndexFields;
        model_.copy = false;
        if (model_.ShowPayment(r.DocumentToOpen)) {
            model_.modified = false;
            showModel();
            return;
        }
    }
    Nforma(false);
}

void TMokejimas::reopen(const core::OpenRequest &request) {
    pullHeader();
    if (!model_.AskSaveChanges(core::promptAnswers())) return;
    applyRequest(request);
}

void TMokejimas::showModel() {
    showing_ = true;
    const PaymentModel &m = model_;
    setWindowTitle(m.isNew ? utf8("Mokejimas - naujas") : utf8("Mokėjimas"));
    Edit1->setText(QString::number(m.number));
    Edit2->setText(m.paymentDate);
    Edit3->setText(m.operationDate);
    Edit4->setText(m.methodText);
    Edit15->setText(m.documentNumber);
    Label20->setText(m.plannedRemainder);
    Label20->setVisible(!m.plannedRemainder.isEmpty());
    Edit5->setText(m.bankAccount);
    Edit6->setText(m.clientText);
    Label11->setText(m.clientName);
    Edit13->setText(m.recipientAccount);
    EditAsmuo->setText(m.employeeText);
    LabelAsmuo->setText(m.employeeName);
    EditSutartis->setText(m.contractText);
    Label19->setText(m.contractNumber);
    EditSkolosSask->setText(m.debtAccount);
    SkolPadalEdit->setText(m.financialDepartment);
    EditTekstas->setText(m.comment);
    const bool inCurrency = m.currency != 0 && !m.methodText.isEmpty();
    for (QLineEdit *e : {Edit7, Edit8, Edit31}) e->setVisible(inCurrency);
    for (const char *name : {"LabelValiuta", "LabelKursas", "LabelKiekis"})
        findChild<QLabel *>(QString::fromLatin1(name))->setVisible(inCurrency);
    if (inCurrency) {
        core::LoadCurrencyNames(m.dataFolder(), m.currency);
        Edit7->setText(core::currencyState().CurrencyName);
        Edit8->setText(core::formatRate(m.rate, 12));
        Edit31->setText(m.rate != 0 ? core::formatRate(m.units / m.rate, 5) : QString());
    }
    Edit10->setText(paddedAmountText(m.amount));
    Edit11->setText(paddedAmountText(m.costs));
    Edit12->setText(paddedAmountText(m.amount + m.costs));
    Edit14->setText(paddedAmountText(m.totalDebt));
    Edit14->setVisible(!m.confirmed);
    Box1->setChecked(m.confirmBox);
    Box2->setChecked(m.sentBox);
    Box3->setChecked(m.advance);
    GrazinimasBox->setChecked(m.refund);
    const bool contract = (m.advance && contracts::ContractSettings().pirkime) ||
                          (m.refund && contracts::ContractSettings().pardavime);
    EditSutartis->setVisible(contract);
    Label19->setVisible(contract);
    findChild<QLabel *>(QStringLiteral("LabelSutartis"))->setVisible(contract);
    const bool debtAccount = core::companySettings().MokPagalSkolosSask;
    EditSkolosSask->setVisible(debtAccount);
    findChild<QLabel *>(QStringLiteral("LabelSkolosSask"))->setVisible(debtAccount);
    SBtn5->setVisible(m.modified);
    QList<PaidColumn> columns = documents_->columns();
    const int code = documents_->columnOf(QStringLiteral("Tfaktnr"));
    columns[code].title = m.byCode ? QStringLiteral("Mok.kodas") : m.refund ? utf8("Įplaukos Nr.") : QStringLiteral("TfaktNr.");
    columns[code].editable = m.byCode;
    showPaidRows(Grid, documents_, columns);
    Grid->setColumnHidden(documents_->columnOf(QStringLiteral("Data")), m.byCode);
    Grid->setColumnHidden(documents_->columnOf(QStringLiteral("Skola")), m.byCode || m.confirmed);
    applyDocumentsFilter();
    accounts_->reload();
    applyEditLock();
    changed_.clear();
    core::showToolbarStateOf(this, *this);
    showing_ = false;
}

void TMokejimas::applyEditLock() {
    const bool locked = model_.editLocked();
    Edit1->setReadOnly(!model_.isNew || core::companySettings().NegalimaKeistiNr);
    for (QLineEdit *e : {Edit2, Edit3, Edit15, Edit4, Edit5, Edit6, EditAsmuo, Edit10, Edit11, Edit13, EditTekstas,
                         EditSutartis, EditSkolosSask, SkolPadalEdit, Edit8})
        e->setReadOnly(locked);
    documents_->setReadOnly(locked);
}

void TMokejimas::pullHeader() {
    if (auto *e = qobject_cast<QLineEdit *>(focusWidget())) headerLeft(e);
}

void TMokejimas::headerLeft(QLineEdit *e) {
    if (!changed_.contains(e)) return;
    changed_.remove(e);
    const QString text = e->text();
    bool ok = true;
    if (e == Edit1) ok = model_.Edit1Exit(text);
    else if (e == Edit2) ok = model_.Edit2Exit(text);
    else if (e == Edit3) ok = model_.Edit3Exit(text);
    else if (e == Edit4) ok = model_.Edit4Exit(text);
    else if (e == Edit6) ok = model_.Edit6Exit(text);
    else if (e == EditAsmuo) ok = model_.EditAsmuoExit(text);
    else if (e == Edit15) ok = model_.Edit15Exit(text);
    else if (e == Edit10) ok = model_.Edit10Exit(text);
    else if (e == Edit11) ok = model_.Edit11Exit(text);
    else if (e == EditSutartis) ok = model_.EditSutartisExit(text);
    else if (e == EditSkolosSask) ok = model_.EditSkolosSaskExit(text);
    else if (e == EditTekstas) model_.comment = text;
    else if (e == Edit13) model_.recipientAccount = text.trimmed();
    else if (e == SkolPadalEdit) {
        model_.financialDepartment = text.trimmed();
        if (!model_.accounts().rows().isEmpty()) model_.BuildAccountLines();
    } else if (e == Edit8) {
        if (takeTypedRate(text, model_.rate)) model_.BuildAccountLines();
    }
    showModel();
    if (!ok) {
        e->setFocus();
        e->selectAll();
    }
}

bool TMokejimas::FormKeyDown(QObject *o, QKeyEvent *k) {
    if (!order_.contains(qobject_cast<QWidget *>(o))) return false;
    if (k->key() == Qt::Key_F4) {
        model_.F4();
        showModel();
        return true;
    }
    if (auto *e = qobject_cast<QLineEdit *>(o)) {
        if (e == Edit10 && (k->modifiers() & Qt::KeypadModifier) && k->key() == Qt::Key_Plus && !e->isReadOnly()) {
            model_.Edit10Plus();
            showModel();
            return true;
        }
        if (e == Edit13 && (k->modifiers() & Qt::KeypadModifier) && k->key() == Qt::Key_Plus && !e->isReadOnly()) {
            core::PickClientBankAccount(model_.clientText, e);
            changed_.insert(e);
            return true;
        }
        if (e == EditSutartis && k->text() == QLatin1String("+") && !e->isReadOnly())
            {
                // The client's contracts; the chosen number comes into the edit.
                core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
                contracts::ContractPickRequest p;
                p.ContractKind = GrazinimasBox->isChecked() ? 0 : 1;
                p.ClientText = Edit6->text();
                r.carry(p);
                r.PickTarget = e;
                changed_.insert(e);
                core::openDocumentWindow(r);
                return true;
            }
        if (k->text() == QLatin1String("+") || k->text() == QLatin1String("*")) {
            int kind = 0;
            if (e == Edit4) kind = 13;
            else if (e == Edit6) kind = 5;
            else if (e == EditAsmuo) kind = 1;
            else if (e == SkolPadalEdit) kind = 16;
            else if (e == EditSkolosSask) kind = 4;
            else if (e == EditTekstas) kind = 2;
            if (kind != 0 && !e->isReadOnly()) {
                changed_.insert(e);
                return core::PickOnKey(kind, e, k);
            }
        }
    }
    return stepThroughHeader(order_, o, k, [this] {
        TabbedNotebook1->setCurrentIndex(0);
        Grid->setFocus();
    });
}

bool TMokejimas::gridKey(QKeyEvent *k) {
    const QModelIndex at = Grid->currentIndex();
    const QString field = at.isValid() ? documents_->columns()[at.column()].field : QString();
    if (model_.editLocked()) return false;
    if (k->key() == Qt::Key_Plus) {
        if ((k->modifiers() & Qt::KeypadModifier) && field == QLatin1String(kMokSumaField) && at.isValid()) {
            model_.payRowInFull(documents_->rows()[at.row()].Nr);
            model_.BuildAccountLines();
            showModel();
            return true;
        }
        const bool firstColumn = !at.isValid() || at.column() <= documents_->columnOf(QStringLiteral("Tfaktnr"));
        if (firstColumn && !model_.advance && !model_.refund) {
            if (model_.otherCurrency) {
                openDocumentChooser(this, model_.client(), int(ChooserKind::PurchaseBook), model_.currency,
                                    model_.paymentDate);
                return true;
            }
            core::ShowPickFormWithCallback(20, [this](const QString &code) {
                const QModelIndex i = Grid->currentIndex();
                const int nr = i.isValid() ? documents_->rows()[i.row()].Nr : model_.appendCodeRow();
                model_.setRowCode(nr, code);
                showModel();
            });
            return true;
        }
        const int kind = gridPickKind(field);
        if (kind != 0 && at.isValid()) {
            const QModelIndex target = at;
            core::ShowPickFormWithCallback(kind, [this, target](const QString &code) {
                documents_->setData(target, code, Qt::EditRole);
            });
            return true;
        }
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
        paidGridEnter(Grid, documents_, model_, field, [this] { showModel(); });
        return true;
    }
    return false;
}

bool TMokejimas::eventFilter(QObject *o, QEvent *e) {
    // The filter window reads the rows as they are now.
    if (o == FilterButton1 && e->type() == QEvent::MouseButtonPress) syncFilterView();
    if (o == Grid) {
        if (e->type() == QEvent::KeyPress) return gridKey(static_cast<QKeyEvent *>(e));
        const QWidget *now = QApplication::focusWidget();
        if (e->type() == QEvent::FocusOut && core::leavesField(e) && !(now && Grid->isAncestorOf(now)) &&
            !model_.editLocked()) {
            const QModelIndex at = Grid->currentIndex();
            model_.currentRow = at.isValid() ? at.row() : -1;
            model_.BuildAccountLines();
            showModel();
        }
        return false;
    }
    if (e->type() == QEvent::KeyPress && FormKeyDown(o, static_cast<QKeyEvent *>(e))) return true;
    if (e->type() == QEvent::FocusOut && core::leavesField(e))
        if (auto *le = qobject_cast<QLineEdit *>(o)) headerLeft(le);
    return QWidget::eventFilter(o, e);
}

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
    for (filterView_->first(); !filterView_->eof(); filterView_->next())
        passing.insert(int(filterView_->field(nr).asInteger()));
    for (int r = 0; r < rows.size(); ++r) Grid->setRowHidden(r, !passing.contains(rows.at(r).Nr));
}

void TMokejimas::Uzrasyti() {
    pullHeader();
    model_.copiesText = QString::number(Edit9->value());
    model_.Uzrasyti(core::promptAnswers());
    showModel();
}

void TMokejimas::Nforma(bool copy) {
    pullHeader();
    if (!model_.AskSaveChanges(core::promptAnswers())) return;
    model_.Nforma(copy);
    showModel();
    Edit2->setFocus();
}

void TMokejimas::Nutr() {
    model_.isNew = model_.modified = false;
    discardOnClose_ = true;
    core::closeInFrame(this);
}

void TMokejimas::Pasalinti() {
    pullHeader();
    model_.Pasalinti(core::promptAnswers());
    showModel();
}

// The order window of a bank payment, the cash expense order of a cash one,
// each handed the payment-order data.
void TMokejimas::Spausdinti() {
    pullHeader();
    model_.copiesText = QString::number(Edit9->value());
    if (!model_.editLocked()) model_.BuildAccountLines();
    PaymentOrderRequest payload;
    payload.data = model_.PreparePaymentOrderData();
    lastOrder_ = payload.data;
    core::OpenRequest r(payload.data.bankPayment ? QStringLiteral("TMpaved") : QStringLiteral("TfIslOrd"));
    r.carry(payload);
    QMdiArea *area = nullptr;
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QMdiArea *>(w);
    core::FormRegistry::instance().open(r, area);
    showModel();
}

// The payment order as a workbook; a cash payment writes none. The
// account lines are not recomputed first.
void TMokejimas::sbXLSClick() {
    pullHeader();
    if (model_.bankAccount.trimmed().isEmpty()) return;
    model_.copiesText = QString::number(Edit9->value());
    lastWorkbook = WritePaymentOrderWorkbook(model_.PreparePaymentOrderData(), Edit10->text(), model_.dataFolder());
}

void TMokejimas::move(int step) {
    pullHeader();
    stepDocument(model_, step);
    showModel();
}

std::array<bool, core::RecordActionCount> TMokejimas::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a.fill(true);
    return a;
}

core::ToolbarState TMokejimas::toolbarState() const {
    return paidDocumentToolbar(model_.isNew, model_.modified, model_.deleteEnabled());
}

void TMokejimas::closeEvent(QCloseEvent *e) {
    if (!discardOnClose_) pullHeader();
    closePaidDocument(e, discardOnClose_, model_.modified, model_.documents().count(),
                      [this] { return model_.Uzrasyti(core::promptAnswers()); }, [this] { showModel(); });
}

void registerPaymentWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kPaymentWindowClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TMokejimas(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments

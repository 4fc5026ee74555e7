#include "payments/ui/receipt_window.h"
#include "contracts/open_requests.h"
#include "payments/late_interest_source.h"
#include "core/ui/document_form.h"

#include "contracts/contract_settings.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "documents/amounts.h"
#include "payments/container/payment_containers.h"
#include "payments/open_requests.h"
#include "payments/print/cash_receipt_order.h"
#include "payments/ui/document_window_parts.h"
#include "payments/ui/paid_rows_grid.h"
#include "platform/ini/ini_file.h"
#include "printforms/printing.h"
#include "sales/open_requests.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

TIplaukos::TIplaukos(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    lateInterest_ = std::make_unique<ContractLateInterest>(model_.dataFolder());
    model_.interest = lateInterest_.get();
    setObjectName(QString::fromLatin1(kReceiptFormName));
    setWindowTitle(utf8("Įplauka"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    layout->addLayout(head);
    auto label = [this](const char *text) { return new QLabel(utf8(text), this); };
    Edit1 = namedEdit(this, "Edit1");
    Edit2 = namedEdit(this, "Edit2");
    Edit3 = namedEdit(this, "Edit3");
    Edit4 = namedEdit(this, "Edit4");
    Edit15 = namedEdit(this, "Edit15");
    Edit5 = namedEdit(this, "Edit5");
    Edit5->setReadOnly(true);
    Edit6 = namedEdit(this, "Edit6");
    Label11 = new QLabel(this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Edit13 = namedEdit(this, "Edit13");
    Edit13->setReadOnly(true);
    EditAsmuo = namedEdit(this, "EditAsmuo");
    LabelAsmuo = new QLabel(this);
    LabelAsmuo->setObjectName(QStringLiteral("LabelAsmuo"));
    EditTekstas = namedEdit(this, "EditTekstas");
    EditSutartis = namedEdit(this, "EditSutartis");
    SkolPadalEdit = namedEdit(this, "SkolPadalEdit");
    Edit7 = namedEdit(this, "Edit7");
    Edit7->setReadOnly(true);
    Edit8 = namedEdit(this, "Edit8");
    Edit31 = namedEdit(this, "Edit31");
    Edit31->setReadOnly(true);
    Edit10 = namedEdit(this, "Edit10");
    Edit12 = namedEdit(this, "Edit12");
    Edit11 = namedEdit(this, "Edit11");
    Edit11->setReadOnly(true);
    Edit14 = namedEdit(this, "Edit14");
    Edit14->setReadOnly(true);
    Edit9 = new QSpinBox(this);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    Edit9->setRange(1, 9);
    Box1 = new QCheckBox(utf8("    P&atvirtinti"), this);
    Box1->setObjectName(QStringLiteral("Box1"));
    Box3 = new QCheckBox(utf8("A&vansinis mokėjimas"), this);
    Box3->setObjectName(QStringLiteral("Box3"));
    GrazinimasBox = new QCheckBox(utf8("Mokėjimo grąžinimas"), this);
    GrazinimasBox->setObjectName(QStringLiteral("GrazinimasBox"));

    auto put = [&](const char *text, QWidget *edit, int row, int column, const char *name = nullptr) {
        return putCaptioned(head, text, edit, row, column, name);
    };
    int r = 0;
    put("&Nr.", Edit1, r, 0);
    put("Mokėjimo &data", Edit2, r, 2);
    put("&Oper.data", Edit3, r, 4);
    ++r;
    put("Mok. &būdas", Edit4, r, 0);
    put("Mokėjimo dokumento Nr.", Edit15, r, 2);
    put("A/&S banke", Edit5, r, 4);
    ++r;
    put("&Siuntėjas", Edit6, r, 0);
    head->addWidget(Label11, r, 2, 1, 2);
    put("Siuntėjo A/S", Edit13, r, 4);
    ++r;
    put("Darbuotojas", EditAsmuo, r, 0);
    head->addWidget(LabelAsmuo, r, 2, 1, 2);
    put("Komentaras", EditTekstas, r, 4);
    ++r;
    put("Sutartis", EditSutartis, r, 0, "LabelSutartis");
    put("Finans.padalinys:", SkolPadalEdit, r, 2, "LabelSkolPadal");
    ++r;
    put("&Valiuta", Edit7, r, 0, "LabelValiuta");
    put("&Kursas", Edit8, r, 2, "LabelKursas");
    put("V.kiekis už 1 EUR", Edit31, r, 4, "LabelKiekis");
    ++r;
    put("&Mokama suma", Edit10, r, 0);
    put("Papild.&išlaidos", Edit12, r, 2);
    put("Iš viso", Edit11, r, 4);
    ++r;
    head->addWidget(Box1, r, 0, 1, 2);
    head->addWidget(Box3, r, 2, 1, 2);
    head->addWidget(GrazinimasBox, r, 4, 1, 2);
    ++r;
    put("&Egzempliorių skaičius", Edit9, r, 0);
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
    auto textPage = [this](const QList<std::pair<const char *, QPlainTextEdit **>> &parts) {
        auto *page = new QWidget(this);
        auto *v = new QVBoxLayout(page);
        for (const auto &[caption, edit] : parts) {
            v->addWidget(new QLabel(utf8(caption), page));
            *edit = new QPlainTextEdit(page);
            v->addWidget(*edit);
        }
        return page;
    };
    TabbedNotebook1->addTab(textPage({{"Mokėjimo paskirtis:", &Paskirtis}, {"Apmokamos faktūros:", &Fakturos}}),
                            utf8("Reikalavimas"));
    TabbedNotebook1->addTab(textPage({{"Primta iš:", &PrimtaIs}, {"Pagrindas:", &Pagrindas}, {"Priedėlis:", &Priedelis}}),
                            utf8("Orderis"));
    Paskirtis->setObjectName(QStringLiteral("Paskirtis"));
    Fakturos->setObjectName(QStringLiteral("Fakturos"));
    PrimtaIs->setObjectName(QStringLiteral("PrimtaIs"));
    Pagrindas->setObjectName(QStringLiteral("Pagrindas"));
    Priedelis->setObjectName(QStringLiteral("Priedelis"));

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const ButtonRow row{this, buttons};
    addRecordButtons(row, SBtn1, SpeedButton1, SBtn3, SBtn4, SBtn5, [this](int step) { move(step); },
                     [this] { Uzrasyti(); });
    SpeedButton2 = row.add("SpeedButton2", "Vartotojo dokumentai", nullptr, [this] { SpeedButton2Click(); });
    DelspinigiaiButton =
        row.add("DelspinigiaiButton", "Priskaičiuoti delspinigius", nullptr, [this] { SpeedButton3Click(); });
    buttons->addStretch();

    order_ = {Edit1, Edit2, Edit3, Edit4, Edit15, Edit6, EditAsmuo, EditTekstas, EditSutartis, SkolPadalEdit,
              Edit8, Edit10, Edit12, Box1, Box3, GrazinimasBox, Edit9};
    for (QWidget *w : order_) w->installEventFilter(this);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (showing_) return;
            changed_.insert(e);
            model_.SetModified();
            core::showToolbarStateOf(this, *this);
            SBtn5->setVisible(true);
        });
    connect(Box1, &QCheckBox::clicked, this, [this](bool on) {
        Box1->setChecked(model_.Box1Click(on));
        showModel();
    });
    connect(Box3, &QCheckBox::clicked, this, [this](bool on) {
        model_.Box3Click(on);
        showModel();
    });
    connect(GrazinimasBox, &QCheckBox::clicked, this, [this](bool on) {
        model_.GrazinimasBoxClick(on);
        showModel();
    });
    // The text pages are rebuilt each time one is opened.
    connect(TabbedNotebook1, &QTabWidget::currentChanged, this, [this](int page) { refreshPages(page); });

    documents_ = new PaidRowsGrid([this] { return model_.documents().rows(); }, this);
    documents_->edit = paidRowEditor(this, model_, [this] { showModel(); });
    core::setUpRowGrid(Grid, documents_);
    Grid->installEventFilter(this);
    accounts_ = new AccountRowsGrid([this] { return model_.accounts().rows(); },
                                    core::companySettings().currencySign, this);
    Grids->setModel(accounts_);

    FormCreate();
    applyRequest(request);
    resize(760, 560);
}

TIplaukos::~TIplaukos() = default;

void TIplaukos::FormCreate() {
    const core::CompanySettings &s = core::companySettings();
    amountWithCurrency_ = ini::IniFile(core::session().pdbPath)
                              .readBool(QStringLiteral("PajamuOrderio"), QStringLiteral("SumaBeLt"), false);
    const bool budget = s.companyType == 4 || s.companyType == 5;
    SkolPadalEdit->setVisible(budget);
    findChild<QLabel *>(QStringLiteral("LabelSkolPadal"))->setVisible(budget);
    const QString sign = s.currencySign;
    const QList<PaidColumn> columns = paidColumns(contracts::ContractSettings().pardavime, s.IslaiduStraipsniai, sign);
    documents_->setColumns(columns);
    model_.askRate = rateAsker(this);
}

void TIplaukos::applyRequest(const core::OpenRequest &r) {
    if (r.NewRecordRequested) {
        Nforma(r.CopyRequested != 0);
        return;
    }
    if (r.DocumentToOpen > 0) {
        model_.listOrder = r.ListIndexFields.isEmpty() ? QStringLiteral("Mnum") : r.ListIndexFields;
        model_.copy = false;
        if (model_.ShowReceipt(r.DocumentToOpen)) {
            model_.modified = false;
            showModel();
            return;
        }
    }
    Nforma(false);
}

void TIplaukos::reopen(const core::OpenRequest &request) {
    pullHeader();
    if (!model_.AskSaveChanges(core::promptAnswers())) return;
    applyRequest(request);
}

// ---------------------------------------------------------------- showing

void TIplaukos::showModel() {
    showing_ = true;
    const ReceiptModel &m = model_;
    setWindowTitle(m.isNew ? utf8("Įplauka - nauja") : utf8("Įplauka"));
    Edit1->setText(QString::number(m.number));
    Edit2->setText(m.paymentDate);
    Edit3->setText(m.operationDate);
    Edit4->setText(m.methodText);
    Edit15->setText(m.documentNumber);
    Edit5->setText(m.bankAccount);
    Edit6->setText(m.clientText);
    Label11->setText(m.clientName);
    Edit13->setText(m.senderAccount);
    EditAsmuo->setText(m.employeeText);
    LabelAsmuo->setText(m.employeeName);
    EditTekstas->setText(m.comment);
    EditSutartis->setText(m.contractText);
    SkolPadalEdit->setText(m.financialDepartment);
    const bool inCurrency = m.currency != 0 && !m.methodText.isEmpty();
    for (QLineEdit *e : {Edit7, Edit8, Edit31}) e->setVisible(inCurrency);
    for (const char *name : {"LabelValiuta", "LabelKursas", "LabelKiekis"})
        findChild<QLabel *>(QString::fromLatin1(name))->setVisible(inCurrency);
    if (inCurrency) {
        core::LoadCurrencyNames(m.dataFolder(), m.currency);
        Edit7->setText(core::currencyState().CurrencySymbol);
        Edit8->setText(core::formatRate(m.rate, 12));
        Edit31->setText(m.rate != 0 ? core::formatRate(m.units / m.rate, 5) : QString());
    }
    Edit10->setText(paddedAmountText(m.amount));
    Edit12->setText(paddedAmountText(m.costs));
    Edit11->setText(paddedAmountText(m.amount - m.costs));
    Edit14->setText(paddedAmountText(m.totalOpenDebt));
    Edit14->setVisible(!m.confirmed);
    Box1->setChecked(m.confirmBox);
    Box3->setChecked(m.advance);
    GrazinimasBox->setChecked(m.refund);
    const bool contractShown = (m.advance && contracts::ContractSettings().pardavime) ||
                               (m.refund && contracts::ContractSettings().pirkime);
    EditSutartis->setVisible(contractShown);
    findChild<QLabel *>(QStringLiteral("LabelSutartis"))->setVisible(contractShown);
    DelspinigiaiButton->setVisible(m.lateInterest > 0.009);
    SBtn5->setVisible(m.modified);
    const int codeColumn = documents_->columnOf(QStringLiteral("Tfaktnr"));
    QList<PaidColumn> columns = documents_->columns();
    columns[codeColumn].title = m.byCode ? QStringLiteral("Mok.kodas") : QStringLiteral("TfaktNr.");
    columns[codeColumn].editable = m.byCode;
    showPaidRows(Grid, documents_, columns);
    Grid->setColumnHidden(documents_->columnOf(QStringLiteral("Data")), m.byCode);
    Grid->setColumnHidden(documents_->columnOf(QStringLiteral("Skola")), m.byCode || m.confirmed);
    accounts_->reload();
    applyEditLock();
    // Another receipt (or a new one) starts with empty text pages.
    if (m.number != shownNumber_ || m.isNew != shownNew_) {
        for (QPlainTextEdit *t : {Paskirtis, Fakturos, PrimtaIs, Pagrindas, Priedelis}) t->clear();
        shownNumber_ = m.number;
        shownNew_ = m.isNew;
    }
    changed_.clear();
    core::showToolbarStateOf(this, *this);
    showing_ = false;
}

void TIplaukos::applyEditLock() {
    const bool locked = model_.editLocked();
    Edit1->setReadOnly(!model_.isNew || core::companySettings().NegalimaKeistiNr);
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit6, EditAsmuo, EditTekstas, EditSutartis, SkolPadalEdit, Edit15,
                         Edit10, Edit12, Edit8})
        e->setReadOnly(locked);
    Fakturos->setReadOnly(locked);
    documents_->setReadOnly(locked);
    Box1->setEnabled(!locked);
    Box3->setEnabled(!locked);
    GrazinimasBox->setEnabled(!locked);
}

void TIplaukos::refreshPages(int page) {
    if (page == kDemandPage) {
        Paskirtis->setPlainText(model_.contractReference);
        Fakturos->setPlainText(model_.paidDocumentsLine());
    } else if (page == kOrderPage) {
        PrimtaIs->setPlainText(model_.orderReceivedFrom());
        Pagrindas->setPlainText(model_.orderBasis());
    }
}

ReceiptPageTexts TIplaukos::pageTexts() const {
    return {Paskirtis->toPlainText(), Fakturos->toPlainText(), PrimtaIs->toPlainText(), Pagrindas->toPlainText(),
            Priedelis->toPlainText()};
}

// ---------------------------------------------------------------- edits and keys

void TIplaukos::pullHeader() {
    QWidget *f = focusWidget();
    if (auto *e = qobject_cast<QLineEdit *>(f)) headerLeft(e);
}

void TIplaukos::headerLeft(QLineEdit *e) {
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
    else if (e == Edit10) ok = model_.Edit10Exit(text);
    else if (e == Edit12) ok = model_.Edit12Exit(text);
    else if (e == EditSutartis) ok = model_.EditSutartisExit(text);
    else if (e == EditTekstas) model_.comment = text;
    else if (e == Edit15) model_.documentNumber = text.trimmed();
    else if (e == SkolPadalEdit) {
        model_.financialDepartment = text.trimmed();
        const int type = core::companySettings().companyType;
        if ((type == 4 || type == 5) && !model_.accounts().rows().isEmpty()) model_.BuildAccountLines();
    } else if (e == Edit8) {
        if (takeTypedRate(text, model_.rate)) model_.BuildAccountLines();
    }
    showModel();
    if (!ok) {
        e->setFocus();
        e->selectAll();
    }
}

bool TIplaukos::FormKeyDown(QObject *o, QKeyEvent *k) {
    auto *w = qobject_cast<QWidget *>(o);
    const int at = order_.indexOf(w);
    if (at < 0) return false;
    if (auto *e = qobject_cast<QLineEdit *>(o)) {
        if (e == EditSutartis && k->text() == QLatin1String("+") && !e->isReadOnly())
            {
                // The client's contracts; the chosen number comes into the edit.
                core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
                contracts::ContractPickRequest p;
                p.ContractKind = GrazinimasBox->isChecked() ? 1 : 0;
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
            else if (e == Edit6) kind = 10;
            else if (e == EditAsmuo) kind = 1;
            else if (e == EditTekstas) kind = 2;
            else if (e == SkolPadalEdit) kind = 16;
            if (kind != 0 && !e->isReadOnly()) {
                changed_.insert(e);
                return core::PickOnKey(kind, e, k);
            }
            if (e == Edit10 && (k->modifiers() & Qt::KeypadModifier) && k->key() == Qt::Key_Plus && !e->isReadOnly()) {
                model_.Edit10Plus();
                showModel();
                return true;
            }
        }
    }
    return stepThroughHeader(order_, o, k, [this] {
        TabbedNotebook1->setCurrentIndex(0);
        Grid->setFocus();
    });
}

bool TIplaukos::gridKey(QKeyEvent *k) {
    const QModelIndex at = Grid->currentIndex();
    const QString field = at.isValid() ? documents_->columns()[at.column()].field : QString();
    const bool locked = model_.editLocked();
    if (k->key() == Qt::Key_Plus && !locked) {
        if ((k->modifiers() & Qt::KeypadModifier) && field == QLatin1String(kMokSumaField)) {
            model_.payRowInFull(documents_->rows()[at.row()].Nr);
            model_.BuildAccountLines();
            showModel();
            Grid->setCurrentIndex(documents_->index(at.row(), at.column()));
            return true;
        }
        const bool firstColumn = !at.isValid() || at.column() <= documents_->columnOf(QStringLiteral("Tfaktnr"));
        if (firstColumn && !model_.advance && !model_.refund) {
            if (model_.otherCurrency) {
                openChooser();
                return true;
            }
            core::ShowPickFormWithCallback(41, [this](const QString &code) {
                QModelIndex i = Grid->currentIndex();
                int nr = i.isValid() ? documents_->rows()[i.row()].Nr : model_.appendCodeRow();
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
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) && !locked) {
        paidGridEnter(Grid, documents_, model_, field, [this] { showModel(); });
        return true;
    }
    return false;
}

void TIplaukos::gridLeft() {
    if (model_.editLocked()) return;
    const QModelIndex at = Grid->currentIndex();
    model_.currentRow = at.isValid() ? at.row() : -1;
    model_.BuildAccountLines();
    showModel();
}

bool TIplaukos::eventFilter(QObject *o, QEvent *e) {
    if (o == Grid) {
        if (e->type() == QEvent::KeyPress) return gridKey(static_cast<QKeyEvent *>(e));
        // The cell editor taking the keys is still the grid.
        const QWidget *now = QApplication::focusWidget();
        if (e->type() == QEvent::FocusOut && core::leavesField(e) && !(now && Grid->isAncestorOf(now))) gridLeft();
        return false;
    }
    if (e->type() == QEvent::KeyPress && FormKeyDown(o, static_cast<QKeyEvent *>(e))) return true;
    if (e->type() == QEvent::FocusOut && core::leavesField(e))
        if (auto *le = qobject_cast<QLineEdit *>(o)) headerLeft(le);
    return QWidget::eventFilter(o, e);
}

void TIplaukos::openChooser() {
    openDocumentChooser(this, model_.client(), int(ChooserKind::SalesInvoices), model_.currency, model_.paymentDate);
}

// ---------------------------------------------------------------- commands

void TIplaukos::Uzrasyti() {
    pullHeader();
    model_.Uzrasyti(core::promptAnswers());
    showModel();
}

void TIplaukos::Nforma(bool copy) {
    pullHeader();
    if (!model_.AskSaveChanges(core::promptAnswers())) return;
    model_.Nforma(copy);
    showModel();
    Edit2->setFocus();
}

void TIplaukos::Nutr() {
    model_.isNew = model_.modified = false;
    discardOnClose_ = true;
    core::closeInFrame(this);
}

void TIplaukos::Pasalinti() {
    pullHeader();
    model_.Pasalinti(core::promptAnswers());
    showModel();
}

void TIplaukos::move(int step) {
    pullHeader();
    stepDocument(model_, step);
    showModel();
}

void TIplaukos::Ankstesnis() { move(-1); }
void TIplaukos::Kitas() { move(1); }

// The receipt's texts prepared, the print dialog of kind 2 (its stored forms
// read this receipt), then the cash receipt order of a receipt into the cash
// desk, filled for the user to correct and print.
void TIplaukos::recordPrint() {
    pullHeader();
    ReceiptPageTexts texts = pageTexts();
    ReceiptPrintValues values = PrepareReceiptPrint(model_, texts);
    Paskirtis->setPlainText(texts.purpose);
    Fakturos->setPlainText(texts.invoices);
    PrimtaIs->setPlainText(texts.receivedFrom);
    Pagrindas->setPlainText(texts.basis);
    const ReceiptWindowSource source(model_, texts, values);
    int layout = -1;
    if (!printforms::ShowDocumentPrintDialog(2, Edit9->value(), &source, &layout) || layout != 0) return;
    if (ReceiptThroughBank(model_)) {
        core::ShowMessageBox(3, BankReceiptText());
        return;
    }
    CashReceiptOrderRequest payload;
    payload.order = CashReceiptOrderOf(model_, values, amountWithCurrency_);
    core::OpenRequest r(QStringLiteral("TfrmKasosOrd"));
    r.carry(payload);
    core::FormRegistry::instance().open(r, mdiArea());
}

// "Vartotojo dokumentai": the stored forms of type 78 over this receipt and
// its pages as they stand.
void TIplaukos::SpeedButton2Click() {
    pullHeader();
    const ReceiptWindowSource source(model_, pageTexts(), ReceiptPrintValues());
    printforms::ShowPrintFormList(kReceiptDocumentsDocumentType, 1, &source);
}

// "Priskaičiuoti delspinigius": the interest computed and a new sales
// invoice asked for it, whatever it is.
void TIplaukos::SpeedButton3Click() {
    pullHeader();
    model_.ComputeLateInterest();
    sales::LateInterestRequest interest;
    interest.date = model_.paymentDate;
    interest.buyer = model_.client();
    interest.buyerName = model_.clientName;
    interest.goods = model_.interestGoodsCode;
    interest.amount = model_.lateInterest;
    core::OpenRequest r(QStringLiteral("TPardavimas"));
    r.NewRecordRequested = 1;
    r.ListIndexFields = QStringLiteral("FaktNr");
    r.carry(interest);
    relistOnReturn_ = true;
    core::FormRegistry::instance().open(r, mdiArea());
}

QMdiArea *TIplaukos::mdiArea() const {
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QMdiArea *>(w)) return area;
    return nullptr;
}

void TIplaukos::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (watchingArea_) return;
    if (QMdiArea *area = mdiArea()) {
        watchingArea_ = true;
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w->widget() == this) activated();
        });
    }
}

// Back from the interest invoice: the client's invoices listed again, the
// saved interest invoice with them.
void TIplaukos::activated() {
    if (!relistOnReturn_) return;
    relistOnReturn_ = false;
    if (model_.lateInterest > 0.009 && !model_.editLocked()) {
        model_.listed = false;
        model_.ListOpenInvoices();
        showModel();
    }
}

std::array<bool, core::RecordActionCount> TIplaukos::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a.fill(true);
    return a;
}

core::ToolbarState TIplaukos::toolbarState() const {
    return paidDocumentToolbar(model_.isNew, model_.modified, model_.deleteEnabled());
}

void TIplaukos::closeEvent(QCloseEvent *e) {
    if (!discardOnClose_) pullHeader();
    closePaidDocument(e, discardOnClose_, model_.modified, model_.documents().count(),
                      [this] { return model_.Uzrasyti(core::promptAnswers()); }, [this] { showModel(); });
}

void registerReceiptWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kReceiptWindowClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TIplaukos(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments

// The header controls of TPardavimas: the extra edits and buttons of the
// header, pages "Kita" and "Važtaraštis" and the totals panel, and their
// handlers. Each handler copies the typed texts into HeaderFields, runs its
// operation and shows the result.
#include "sales/ui/invoice_window.h"

#include "platform/db/table.h"
#include "contracts/open_requests.h"
#include "sales/open_requests.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "debts/open_requests.h"
#include "core/open_request.h"
#include "core/prompts.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "platform/process/url_opener.h"
#include "refdata/client_rules.h"
#include "sales/ui/line_grids.h"
#include "sales/waybills/waybill_model.h"
#include "stock/open_requests.h"
#include "core/company_settings.h"
#include "core/dates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace sales {

namespace {

// Writes the text when it differs from what the edit shows, and skips a null edit.
// QLineEdit::setText moves the cursor to the end and drops the modified flag and undo history, so
// rewriting an equal text would disturb an edit the user is in.
void ihwSet(QLineEdit *e, const QString &text) {
    if (e && e->text() != text) e->setText(text);
}

}  // namespace

// Creates the controls that connectHeaderControls and pullHeader later reach through the members,
// so it has to run before both. The two form layouts must already be set on their pages, because
// their parentWidget() becomes the parent, and so the owner, of the new edits.
void TPardavimas::buildHeaderControls(QFormLayout *other, QFormLayout *waybill, QHBoxLayout *bottom) {
    auto *grid = qobject_cast<QGridLayout *>(Panel1->layout());
    // The first free row under what Panel1 already holds: with rows 0 to 4 taken, rowCount gives
    // 5. If the layout is no grid, the labels and buttons still exist as children of Panel1 but
    // get no place in a layout.
    const int row = grid ? grid->rowCount() : 0;
    DepartmentName = makeLabel(Panel1, "DepartmentName");
    PriceListName = makeLabel(Panel1, "PriceListName");
    AvansasButton = new QPushButton(QStringLiteral("Yra avansas !"), Panel1);
    AvansasButton->setObjectName(QStringLiteral("AvansasButton"));
    // Stays hidden until pushHeader finds advanceShown set. EmailButton below waits for emailShown
    // in the same way, while SkolosMygtukas takes its visibility from the settings here and later
    // changes just its caption.
    AvansasButton->setVisible(false);
    SkolosMygtukas = new QPushButton(QStringLiteral("Skola"), Panel1);
    SkolosMygtukas->setObjectName(QStringLiteral("SkolosMygtukas"));
    SkolosMygtukas->setVisible(settings_.SKOLOSM);
    EmailButton = new QPushButton(QStringLiteral("@"), Panel1);
    EmailButton->setObjectName(QStringLiteral("EmailButton"));
    EmailButton->setVisible(false);
    if (grid) {
        grid->addWidget(DepartmentName, row, 0, 1, 3);
        grid->addWidget(PriceListName, row, 3, 1, 2);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(AvansasButton);
        buttons->addWidget(SkolosMygtukas);
        buttons->addWidget(EmailButton);
        buttons->addStretch(1);
        grid->addLayout(buttons, row, 5, 1, 3);
    }

    AgentasEdit = makeEdit(other->parentWidget(), "AgentasEdit", 60);
    AgentasName = makeLabel(other->parentWidget(), "AgentasName");
    auto *agentRow = new QHBoxLayout;
    agentRow->addWidget(AgentasEdit);
    agentRow->addWidget(AgentasName, 1);
    other->addRow(QStringLiteral("Agentas"), agentRow);
    EditPirkPadal = makeEdit(other->parentWidget(), "EditPirkPadal", 90);
    PirkPadalName = makeLabel(other->parentWidget(), "PirkPadalName");
    auto *buyerDepartmentRow = new QHBoxLayout;
    buyerDepartmentRow->addWidget(EditPirkPadal);
    buyerDepartmentRow->addWidget(PirkPadalName, 1);
    other->addRow(QStringLiteral("Pirkėjo padalinys"), buyerDepartmentRow);
    EditRusisU = makeEdit(other->parentWidget(), "EditRusisU", 60);
    other->addRow(QStringLiteral("Užsakymo rūšis"), EditRusisU);
    EditAkcizoKodas = makeEdit(other->parentWidget(), "EditAkcizoKodas", 90);
    AkcizoTarifas = makeLabel(other->parentWidget(), "AkcizoTarifas");
    auto *exciseRow = new QHBoxLayout;
    exciseRow->addWidget(EditAkcizoKodas);
    exciseRow->addWidget(AkcizoTarifas, 1);
    other->addRow(QStringLiteral("Akcizo kodas,tarifas"), exciseRow);
    EditMatAts = makeEdit(other->parentWidget(), "EditMatAts", 60);
    MatAtsName = makeLabel(other->parentWidget(), "MatAtsName");
    auto *personRow = new QHBoxLayout;
    personRow->addWidget(EditMatAts);
    personRow->addWidget(MatAtsName, 1);
    other->addRow(QStringLiteral("Mat.atskaiting.asmuo:"), personRow);
    // The debt-department edit exists for budget institutions only.
    EditSkolPadal = other->parentWidget()->findChild<QLineEdit *>(QStringLiteral("EditSkolPadal"));

    QWidget *wp = waybill->parentWidget();
    EditAuto = makeEdit(wp, "EditAuto", 260);
    VairuotEdit = makeEdit(wp, "VairuotEdit", 60);
    VairuotName = makeLabel(wp, "VairuotName");
    auto *driverRow = new QHBoxLayout;
    driverRow->addWidget(VairuotEdit);
    driverRow->addWidget(VairuotName, 1);
    EditPakrovimas = makeEdit(wp, "EditPakrovimas", 420);
    EditIskrovimas = makeEdit(wp, "EditIskrovimas", 420);
    SpeedButton2 = new QPushButton(QStringLiteral("Suformuoti važtaraštį"), wp);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setMaximumWidth(220);
    waybill->addRow(QStringLiteral("a/m:"), EditAuto);
    waybill->addRow(QStringLiteral("Vairuotojas:"), driverRow);
    waybill->addRow(QStringLiteral("Pakrovimo vieta, data, laikas :"), EditPakrovimas);
    waybill->addRow(QStringLiteral("Iškrovimo vieta, data, laikas :"), EditIskrovimas);
    // Two borderless lines, printed on the waybill only.
    EditKrovinys1 = makeEdit(wp, "EditKrovinys1", 420);
    EditKrovinys2 = makeEdit(wp, "EditKrovinys2", 420);
    for (QLineEdit *e : {EditKrovinys1, EditKrovinys2}) e->setFrame(false);
    waybill->addRow(QStringLiteral("Žinios apie krovinį :"), EditKrovinys1);
    waybill->addRow(QString(), EditKrovinys2);
    waybill->addRow(QString(), SpeedButton2);

    EditValiuta = makeEdit(this, "EditValiuta", 40);
    EditKalba = makeEdit(this, "EditKalba", 40);
    EditPVM = makeEdit(this, "EditPVM", 90);
    EditPVM->setMinimumWidth(70);
    bottom->addWidget(new QLabel(QStringLiteral("Valiuta"), this));
    bottom->addWidget(EditValiuta);
    EditKursas = makeEdit(this, "EditKursas", 150);
    EditKursas->setMinimumWidth(120);
    bottom->addWidget(new QLabel(QStringLiteral("Kursas"), this));
    bottom->addWidget(EditKursas);
    // The rate turned round: how much of the currency one euro buys.
    EditValKiekis = makeEdit(this, "EditValKiekis", 110);
    // A derived value that pushHeader works out from the rate. Read-only and without focus, it is
    // left out of the Tab order and has no leave handler.
    EditValKiekis->setReadOnly(true);
    EditValKiekis->setMinimumWidth(90);
    EditValKiekis->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(new QLabel(QStringLiteral("Valiutos kiekis už 1 EUR"), this));
    bottom->addWidget(EditValKiekis);
    bottom->addWidget(new QLabel(QStringLiteral("Kalba"), this));
    bottom->addWidget(EditKalba);
    bottom->addWidget(new QLabel(QStringLiteral("PVM"), this));
    bottom->addWidget(EditPVM);
    GrazaLabel = makeLabel(this, "GrazaLabel");
    GrazaLabel->setText(QStringLiteral("0.00"));
    auto *change = new QLabel(QStringLiteral("Grąža:"), this);
    // The caption is a local without a member, so the object name is the handle by which it can be
    // found again. It starts hidden together with GrazaLabel.
    change->setObjectName(QStringLiteral("GrazaCaption"));
    bottom->addWidget(change);
    bottom->addWidget(GrazaLabel);
    change->setVisible(false);
    GrazaLabel->setVisible(false);
}

// Ties the edits to their handlers. The pointers are read once, here, so controls created after
// this call would get no handler. The settings copied into fields_ first are there before a
// handler can run.
void TPardavimas::connectHeaderControls() {
    fields_.debtButtonShown = settings_.SKOLOSM;
    fields_.koreguotiKaina = settings_.KoreguotiKaina;
    // Pairs an edit with the method run when it is left. A new header edit needs a row here, a
    // line in pullHeader so that its text is taken, and one in pushHeader so that the result is
    // shown.
    const struct {
        QLineEdit *edit;
        void (TPardavimas::*exit)();
    } exits[] = {
        {EditData, &TPardavimas::Edit2Exit},       {EditPirkejas, &TPardavimas::Edit3Exit},
        {EditOData, &TPardavimas::Edit9Exit},
        {EditMterm, &TPardavimas::Edit7Exit},      {EditKainorastis, &TPardavimas::Edit12Exit},
        {EditPadalinys, &TPardavimas::Edit13Exit}, {EditSutartis, &TPardavimas::Edit31Exit},
        {EditUzsakymas, &TPardavimas::Edit32Exit}, {EditAntkainis, &TPardavimas::NuolEditExit},
        {EditDokNr, &TPardavimas::DokumEditExit},  {EditPVM, &TPardavimas::PvmEditExit},
        {EditValiuta, &TPardavimas::Edit26Exit},   {EditKalba, &TPardavimas::Edit15Exit},
        {AgentasEdit, &TPardavimas::AgentasEditExit}, {EditRusisU, &TPardavimas::EditRusisUExit},
        {EditAkcizoKodas, &TPardavimas::EditAkcizoKodasExit}, {VairuotEdit, &TPardavimas::VairuotEditExit},
        {EditMatAts, &TPardavimas::MatAtsEditExit},  {EditSkolPadal, &TPardavimas::SkolPadalEditExit},
        {EditPirkPadal, &TPardavimas::EditPirkPadalExit},
    };
    fields_.budgetInstitution = settings_.budgetInstitution;
    for (const auto &x : exits) {
        // EditSkolPadal comes from findChild and is null where the page has no such edit;
        // connecting it would fail.
        if (!x.edit) continue;
        auto handler = x.exit;
        // Contract and order react only to a modified text.
        const bool modifiedOnly = x.edit == EditSutartis || x.edit == EditUzsakymas;
        // editingFinished comes on Enter as well as on loss of focus. Nothing runs while
        // pushHeader is writing (showing_), or when leftWithinItsWindow says no. The modified flag
        // is cleared before the handler, so a contract or order left a second time without new
        // typing does not run its handler again.
        connect(x.edit, &QLineEdit::editingFinished, this, [this, handler, modifiedOnly, e = x.edit] {
            if (showing_ || (modifiedOnly && !e->isModified()) || !core::leftWithinItsWindow(e)) return;
            e->setModified(false);
            (this->*handler)();
        });
    }
    // Typing sets the header-check and date flags; long texts are cut.
    connect(EditPirkejas, &QLineEdit::textEdited, this, [this] {
        // textEdited comes from the user's typing and not from setText, so pushHeader can show a
        // buyer without wiping the contract. Typing a buyer empties the contract edit, and the
        // next pullHeader then takes an empty contract instead of one chosen for the buyer typed
        // over.
        fields_.buyerTyped();
        EditSutartis->clear();
    });
    connect(EditOData, &QLineEdit::textEdited, this, [this] { fields_.operationDateTyped(); });
    connect(EditData, &QLineEdit::textEdited, this, [this] { fields_.invoiceDateTyped(); });
    const struct {
        QLineEdit *edit;
        int n;
    } limits[] = {{EditKontaktas, 45}, {EditMusuAsmuo, 45}, {EditKomentaras, 150}, {EditDokNr, 15}, {EditPirkPadal, 10}};
    for (const auto &l : limits) {
        // The limits count characters: a 16th one typed into EditDokNr goes through the cut to 15
        // and the cursor is put at position 15. The setText here does not emit textEdited, so the
        // handler does not call itself. There is no null check in this loop, so edits listed above
        // must exist.
        connect(l.edit, &QLineEdit::textEdited, this, [this, e = l.edit, n = l.n](const QString &text) {
            if (text.size() <= n) return;
            e->setText(model_.LimitEditLength(text, n));
            e->setCursorPosition(n);
        });
    }
    // clicked is used and not toggled, because Box1Click and Box4Click set the box again from the
    // result of the operation; setChecked does not emit clicked, so they are not entered twice.
    connect(Box1, &QCheckBox::clicked, this, &TPardavimas::Box1Click);
    connect(Box4, &QCheckBox::clicked, this, &TPardavimas::Box4Click);
    connect(SkolosMygtukas, &QPushButton::clicked, this, &TPardavimas::SkolosMygtukasClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TPardavimas::SpeedButton2Click);
    connect(EmailButton, &QPushButton::clicked, this, &TPardavimas::EmailButtonClick);
    // The cargo lines have no handler of their own: the printout reads them
    // as typed.
    connect(EditKrovinys1, &QLineEdit::textChanged, this, [this](const QString &t) { fields_.cargo1 = t; });
    // textChanged also reports texts set by code, so the field follows the edit whoever wrote it.
    connect(EditKrovinys2, &QLineEdit::textChanged, this, [this](const QString &t) { fields_.cargo2 = t; });
    // The page is counted from the end, so the place of the last three pages matters: with seven
    // pages this opens index 4. Adding a page behind it shifts the target.
    connect(AvansasButton, &QPushButton::clicked, this, [this] { TabbedNote->setCurrentIndex(TabbedNote->count() - 3); });
    // activated comes from the user's choice and not from setCurrentIndex, so the fill in
    // pushHeader does not set the flag. Once set, it stops pushHeader from refilling the list over
    // that choice.
    connect(CarrierCombo, &QComboBox::activated, this, [this] { fields_.carrierChanged = true; });
    connect(TabbedNote, &QTabWidget::currentChanged, this, [this](int i) {
        // The page is recognised by its caption, so the literal must stay equal to the tab's text
        // or the waybill page would open without its values being prepared.
        if (TabbedNote->tabText(i) == QStringLiteral("Važtaraštis")) showWaybillPage();
    });
}

// ---------------------------------------------------------------- texts in and out

void TPardavimas::pullHeader() {
    // Takes a snapshot of the typed texts before an operation, so that an operation sees the whole
    // header and not just the edit being left. Without it the pushHeader that follows would put
    // older values over texts still unsaved in other edits. The invoice date is not collected
    // here; Edit2Exit passes it on itself.
    HeaderFields &f = fields_;
    InvoiceHeader &h = model_.header;
    f.buyerText = EditPirkejas->text();
    f.termText = EditMterm->text();
    f.departmentText = EditPadalinys->text();
    f.priceListText = EditKainorastis->text();
    // The surcharge text is kept in the model and not in fields_; pushHeader reads it back from
    // the same place.
    model_.surchargeEdit = EditAntkainis->text();
    f.contractText = EditSutartis->text();
    f.orderText = EditUzsakymas->text();
    f.documentNumberText = EditDokNr->text();
    f.agentText = AgentasEdit->text();
    f.orderKind = EditRusisU->text();
    f.languageText = EditKalba->text();
    f.vatText = EditPVM->text();
    f.currencyText = EditValiuta->text();
    f.buyerDepartmentText = EditPirkPadal->text();
    f.exciseCodeText = EditAkcizoKodas->text();
    f.driverText = VairuotEdit->text();
    f.loadingPlace = EditPakrovimas->text();
    f.unloadingPlace = EditIskrovimas->text();
    f.car = EditAuto->text();
    f.responsibleText = EditMatAts->text();
    if (EditSkolPadal) f.debtDepartmentText = EditSkolPadal->text();
    f.cargo1 = EditKrovinys1->text();
    f.cargo2 = EditKrovinys2->text();
    pullTypedTexts();
    h.OData = EditOData->text();
    // Cleared before the operation, so a true value found afterwards was set by this run.
    // Edit13Exit relies on it.
    f.focusBack = false;
}

// These three texts have no lookup or leave handler in this code, so they go straight into the
// invoice header. It is separate from pullHeader because pullForSave needs these texts without the
// rest.
void TPardavimas::pullTypedTexts() {
    InvoiceHeader &h = model_.header;
    h.APard = EditKontaktas->text();
    h.APirk = EditMusuAsmuo->text();
    h.Tekstas = EditKomentaras->text();
}

// The save stores what the edits hold even when the last one typed in was
// not left (a save from the keyboard): the receipt date completed as its
// leaving completes it, "z", "Z" and 0 (a Z report) stored as 0.
void TPardavimas::pullForSave() {
    // Done before the read-only test, so the three plain texts reach the header on a read-only
    // invoice too, while its receipt date and number stay as stored.
    pullTypedTexts();
    if (model_.readOnly()) return;
    InvoiceHeader &h = model_.header;
    // An empty date is left empty and not handed to the normaliser.
    if (!EditCekisData->text().trimmed().isEmpty())
        EditCekisData->setText(core::NormalizeDateText(EditCekisData->text()));
    h.CekisData = EditCekisData->text().trimmed();
    bool whole = false;
    // toInt reports failure for anything but a whole number. "15" is stored as 15; "Z", "12a",
    // "-3" and an empty text all give 0.
    const int receipt = EditCekisNr->text().trimmed().toInt(&whole);
    h.CekisNr = whole && receipt > 0 ? receipt : 0;
}

// The way back from pullHeader: shows what the operations left in fields_ and the model. Names
// beside the codes are plain labels and are set without a comparison, since they have no cursor or
// typing to protect.
void TPardavimas::pushHeader() {
    HeaderFields &f = fields_;
    // The lookups run when another invoice is shown or the invoice changes between new and stored,
    // not on each refresh. The number and the flag are remembered together because either one can
    // change while the other stays the same.
    if (model_.header.FaktNr != lookedUpInvoice_ || model_.isNew != lookedUpNew_) {
        f.showLookups();
        if (model_.isNew) f.newInvoiceStarted();
        lookedUpInvoice_ = model_.header.FaktNr;
        lookedUpNew_ = model_.isNew;
    }
    // The old value is kept and put back at the end instead of plain false, so a call made while
    // showing_ is already set does not lift the guard for its caller.
    const bool was = showing_;
    showing_ = true;
    ihwSet(EditPirkejas, f.buyerText);
    // An empty name means none was looked up, and the text already in the edit stays.
    if (!f.buyerName.isEmpty()) ihwSet(EditPirkejoPav, f.buyerName);
    ihwSet(EditPadalinys, f.departmentText);
    ihwSet(EditKainorastis, f.priceListText);
    ihwSet(EditAntkainis, model_.surchargeEdit);
    ihwSet(EditSutartis, f.contractText);
    ihwSet(EditUzsakymas, f.orderText);
    // Until a document number has been typed or taken over, the one stored in the header is shown.
    ihwSet(EditDokNr, f.documentNumberText.isEmpty() ? model_.header.DokumentoNr : f.documentNumberText);
    ihwSet(AgentasEdit, f.agentText);
    ihwSet(EditRusisU, f.orderKind);
    ihwSet(EditKalba, f.languageText);
    // A typed VAT sum has priority; otherwise the calculated total is shown with two decimals, so
    // 12.5 appears as 12.50.
    ihwSet(EditPVM, f.vatText.isEmpty() ? QString::number(model_.totals.vat, 'f', 2) : f.vatText);
    ihwSet(EditValiuta, f.currencyText);
    ihwSet(EditPirkPadal, f.buyerDepartmentText);
    ihwSet(EditAkcizoKodas, f.exciseCodeText);
    ihwSet(VairuotEdit, f.driverText);
    ihwSet(EditAuto, f.car);
    ihwSet(EditPakrovimas, f.loadingPlace);
    ihwSet(EditIskrovimas, f.unloadingPlace);
    ihwSet(EditMatAts, f.responsibleText);
    if (EditSkolPadal) ihwSet(EditSkolPadal, f.debtDepartmentText);
    // Written out instead of using ihwSet because the cursor must go to the start after a change:
    // a long rate in a narrow edit would otherwise show its last decimals.
    if (EditKursas->text() != f.rateText()) {
        EditKursas->setText(f.rateText());
        EditKursas->setCursorPosition(0);  // the whole part first
    }
    {
        const InvoiceHeader &h = model_.header;
        // The rate is quoted for Vkiekis units, and 0 counts as one unit. With Vkiekis 1 and
        // Vkursas 0.25 the result is 4.00000; with 100 units at 25 it is 4.00000 as well. A rate
        // of zero or less leaves the edit empty and avoids the division.
        const int units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
        const QString perEuro = h.Vkursas > 0 ? QString::number(units / h.Vkursas, 'f', 5) : QString();
        if (EditValKiekis->text() != perEuro) {
            EditValKiekis->setText(perEuro);
            EditValKiekis->setCursorPosition(0);
        }
    }
    ihwSet(EditKrovinys1, f.cargo1);
    ihwSet(EditKrovinys2, f.cargo2);
    MatAtsName->setText(f.responsibleName);
    DepartmentName->setText(f.departmentName);
    PriceListName->setText(f.priceListName);
    AgentasName->setText(f.agentName);
    PirkPadalName->setText(f.buyerDepartmentName);
    VairuotName->setText(f.driverName);
    AkcizoTarifas->setText(f.exciseRateText);
    AvansasButton->setVisible(f.advanceShown);
    EmailButton->setVisible(f.emailShown);
    SkolosMygtukas->setText(f.debtCaption.isEmpty() ? QStringLiteral("Skola") : f.debtCaption);
    // Refilled while the user has made no choice of their own. An empty list leaves the combo as
    // it is, since clear() would also drop the current carrier.
    if (!f.carriers.isEmpty() && !f.carrierChanged) {
        CarrierCombo->clear();
        CarrierCombo->addItems(f.carriers);
        CarrierCombo->setCurrentIndex(f.carrierIndex);
    }
    showing_ = was;
}

// ---------------------------------------------------------------- keys

bool TPardavimas::headerKey(QObject *o, QKeyEvent *k) {
    // Finds which header edit the key belongs to and opens the picker for it. True means the key
    // is used up and must not reach the edit; false lets it be typed. It handles both presses and
    // releases, so the caller has to pass both on.
    const struct {
        QObject *edit;
        HeaderEdit kind;
    } edits[] = {
        {EditPirkejas, HeaderEdit::Buyer},     {EditMterm, HeaderEdit::Term},
        {EditKomentaras, HeaderEdit::Comment}, {EditPadalinys, HeaderEdit::Department},
        {EditKainorastis, HeaderEdit::PriceList}, {EditSutartis, HeaderEdit::Contract},
        {EditUzsakymas, HeaderEdit::Order},    {EditDokNr, HeaderEdit::DocumentNumber},
        {AgentasEdit, HeaderEdit::Agent},      {EditAkcizoKodas, HeaderEdit::Excise},
        {VairuotEdit, HeaderEdit::Driver},     {EditValiuta, HeaderEdit::Currency},
        {EditKalba, HeaderEdit::Language},     {EditPirkPadal, HeaderEdit::BuyerDepartment},
        {EditMatAts, HeaderEdit::Responsible}, {EditSkolPadal, HeaderEdit::DebtDepartment},
    };
    for (const auto &e : edits) {
        if (!e.edit || e.edit != o) continue;
        const bool release = k->type() == QEvent::KeyRelease;
        // The keypad plus is recognised on its release, while ordinary characters are taken on the
        // press. Splitting them keeps one keystroke from opening a picker twice. On a release, or
        // for a key without text, the character stays null.
        const bool numpadPlus = release && k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier);
        const QChar key = !release && !k->text().isEmpty() ? k->text().at(0) : QChar();
        const HeaderPick pick = headerPickerFor(e.kind, key, numpadPlus);
        if (pick.kind == HeaderPick::None) return false;
        auto *edit = static_cast<QLineEdit *>(e.edit);
        // On a read-only edit the picker key is swallowed without opening anything, since the
        // choice could not be written. The cast above holds because the table lists line edits
        // only.
        if (edit->isReadOnly()) return true;
        switch (pick.kind) {
            case HeaderPick::Dictionary:
                // Without a buyer the currency list does not open, and false lets the key go on to
                // the edit as normal input.
                if (e.kind == HeaderEdit::Currency && EditPirkejas->text().trimmed().isEmpty()) return false;
                core::ShowPickList(pick.dictionary, edit);
                break;
            case HeaderPick::BuyerDepartments:
                if (e.kind == HeaderEdit::BuyerDepartment) {
                    // The departments of the invoice's buyer.
                    core::PickClientDepartment(EditPirkejas->text(), EditPirkPadal);
                } else {
                    // Every client's departments: the choice gives the buyer too.
                    core::specialPickState().salesInvoiceClientDepartment =
                        [w = QPointer<TPardavimas>(this)](const QString &department, const QString &client) {
                            // The choice arrives later, when this window may already be closed;
                            // the guarded pointer is then null and the choice is dropped.
                            if (!w) return;
                            // Both taken as if typed and left.
                            w->EditPirkejas->setText(client);
                            // setText alone does not emit textEdited, so it is emitted by hand:
                            // this marks the buyer as typed and clears the old contract. The same
                            // signal for the department applies its length limit. Both texts are
                            // in place before the first handler runs, because each handler pulls
                            // the whole header.
                            emit w->EditPirkejas->textEdited(client);
                            w->EditPirkPadal->setText(department);
                            emit w->EditPirkPadal->textEdited(department);
                            w->Edit3Exit();
                            w->EditPirkPadalExit();
                        };
                    core::PickClientDepartment(QString(), EditPirkejas, true);
                }
                break;
            // With a read-only buyer the key is still used up, but no picker opens. The request
            // carries the buyer as typed, so a buyer not yet left and checked is used too.
            case HeaderPick::ContractPicker: {
                // The buyer's contracts (orders); the chosen number comes into the edit.
                if (EditPirkejas->isReadOnly()) break;
                core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
                contracts::ContractPickRequest p;
                p.ContractKind = pick.dictionary;
                p.ClientText = EditPirkejas->text();
                r.carry(p);
                r.PickTarget = edit;
                QMdiArea *area = nullptr;
                // Climbs the parents to the nearest MDI area, so the picker opens beside this
                // window. If there is none, area stays null and is passed on as such.
                for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QMdiArea *>(w);
                core::FormRegistry::instance().open(r, area);
                break;
            }
            case HeaderPick::LanguageList: openLater(QStringLiteral("TfKalba")); break;
            // Cannot be reached, since None has returned above; it keeps the switch complete over
            // the enumeration.
            case HeaderPick::None: break;
        }
        return true;
    }
    return false;
}

// Opens a form by its class name in the MDI area that holds this window. The document number and
// the window kind travel in the request, so the form's class need not be known here.
void TPardavimas::openLater(const QString &className, int documentToOpen, int kind) {
    core::OpenRequest r(className);
    r.DocumentToOpen = documentToOpen;
    r.RequestedWindowKind = kind;
    QMdiArea *area = nullptr;
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::FormRegistry::instance().open(r, area);
}

void TPardavimas::applyChooserValues(const core::OpenRequest &r) {
    ChooserValues v;
    // A request without this payload gives null and is read as default values. Unless those
    // defaults carry a choice, the test below ends the call without touching a line.
    const stock::ChosenValues *given = r.payloadAs<stock::ChosenValues>();
    const stock::ChosenValues chosen = given ? *given : stock::ChosenValues();
    v.lotCost = chosen.ChosenLotCost;
    v.lotText = chosen.ChosenLotText;
    v.lotTextNumber = chosen.ChosenLotTextNumber;
    // The invoice keeps the chosen row's balance.
    v.lotQuantity = chosen.ChosenLotBalance;
    v.priceChosen = chosen.SalePriceChosen;
    v.price = chosen.ChosenSalePrice;
    // A zero lot cost together with no chosen price counts as nothing chosen. A price alone is
    // enough to go on, even if that price is zero.
    if (v.lotCost == 0 && !v.priceChosen) return;
    // The grids used here are indexes 0 to 3, while the tab widget may have more pages: page 5 is
    // brought to 3, and -1 (no page) to 0.
    const int page = qBound(0, TabbedNote->currentIndex(), 3);
    // Without a current cell the first line receives the values. In an empty grid row 0 is not
    // below rowCount 0, and the next test returns.
    const int row = LinesGrid[page]->currentIndex().isValid() ? LinesGrid[page]->currentIndex().row() : 0;
    if (row < 0 || row >= lineModel()->rowCount()) return;
    // The grid may be in code order: its row names the line.
    model_.applyChooserValues(lineModel()->line(row).Nr, v);
    SBtn5->setVisible(true);
}

// ---------------------------------------------------------------- handlers

void TPardavimas::Edit2Exit() {
    // The typed date is passed as an argument because pullHeader leaves it out. Both date edits
    // are then rewritten from the model, and setText does not set the typed-date flags again.
    pullHeader();
    fields_.Edit2Exit(EditData->text());
    EditData->setText(model_.header.FaktD);
    EditOData->setText(model_.header.OData);
    showModel();
}

// Rewrites just its own edit and skips showModel, unlike the other leave handlers of text edits.
void TPardavimas::Edit9Exit() {
    pullHeader();
    fields_.Edit9Exit(EditOData->text());
    EditOData->setText(model_.header.OData);
}

// The model is shown before the focus is taken back, so the refresh cannot interfere with the edit
// that regains it. An unknown buyer keeps the user in this edit. Edit7Exit, NuolEditExit and
// PvmEditExit follow the same order.
void TPardavimas::Edit3Exit() {
    pullHeader();
    const bool found = fields_.Edit3Exit();
    showModel();
    if (!found) core::takeFocusInOwnWindow(EditPirkejas);
}

void TPardavimas::Edit7Exit() {
    pullHeader();
    const bool ok = fields_.Edit7Exit();
    showModel();
    if (!ok) core::takeFocusInOwnWindow(EditMterm);
}

void TPardavimas::Edit12Exit() {
    pullHeader();
    fields_.Edit12Exit();
    showModel();
}

// The refusal comes through focusBack and not as a return value. pullHeader has cleared that flag,
// so it speaks for this department alone.
void TPardavimas::Edit13Exit() {
    pullHeader();
    fields_.Edit13Exit();
    showModel();
    if (fields_.focusBack) core::takeFocusInOwnWindow(EditPadalinys);
}

void TPardavimas::Edit31Exit() {
    pullHeader();
    fields_.Edit31Exit();
    showModel();
}

void TPardavimas::Edit32Exit() {
    pullHeader();
    fields_.Edit32Exit();
    showModel();
}

// The typed surcharge reaches the operation through model_.surchargeEdit, filled by pullHeader. A
// refused value is shown again and its edit gets the focus.
void TPardavimas::NuolEditExit() {
    pullHeader();
    const bool ok = fields_.NuolEditExit();
    showModel();
    if (!ok) core::takeFocusInOwnWindow(EditAntkainis);
}

void TPardavimas::DokumEditExit() {
    pullHeader();
    fields_.DokumEditExit();
    showModel();
}

// The click has already switched the box, and the operation answers with the state it should have.
// Writing that answer back undoes a refused click. The full showModel is not run; just SBtn5 and
// the toolbar follow.
void TPardavimas::Box1Click() {
    const bool state = fields_.Box1Click(Box1->isChecked());
    Box1->setChecked(state);
    if (model_.changed) SBtn5->setVisible(true);
    updateToolbar();
}

// Works as Box1Click does, but the whole model is shown afterwards, so header and lines follow the
// new state.
void TPardavimas::Box4Click() {
    Box4->setChecked(fields_.Box4Click(Box4->isChecked()));
    showModel();
}

void TPardavimas::SkolosMygtukasClick() {
    // The buyer's summary from the sales journal's start to the invoice date.
    debts::DebtSummaryRequest q;
    q.client = int(model_.header.TpKodas);
    // The end of the period is the date held by the model, which is the text of the edit only
    // after Edit2Exit has taken it.
    q.periodTo = model_.header.FaktD;
    {
        // The table lives in a block of its own, so it is gone before the other window opens. An
        // empty journal leaves the start date empty.
        db::Table s(core::session().dataFolder, QString::fromLatin1(ddf::PARDSASK::table_));
        s.open(db::OpenMode::ReadOnly);
        s.first();
        if (!s.eof()) q.periodFrom = s.field(QString::fromLatin1(ddf::PARDSASK::Fdata)).asString().trimmed();
    }
    // With no start date the period shrinks to one day: an invoice of 2024.03.15 asks for
    // 2024.03.15 to 2024.03.15.
    if (q.periodFrom.isEmpty()) q.periodFrom = q.periodTo;
    core::OpenRequest r(QStringLiteral("TfKlientoSkola"));
    r.carry(q);
    QMdiArea *area = nullptr;
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::FormRegistry::instance().open(r, area);
}

// The typed VAT sum is taken and checked by vatExit. On refusal the focus returns to it after the
// refresh.
void TPardavimas::PvmEditExit() {
    pullHeader();
    const bool ok = fields_.vatExit();
    showModel();
    if (!ok) core::takeFocusInOwnWindow(EditPVM);
}

void TPardavimas::Edit26Exit() {
    pullHeader();
    fields_.Edit26Exit();
    showModel();
}

void TPardavimas::Edit15Exit() {
    pullHeader();
    fields_.Edit15Exit();
    showModel();
}

// Leaving the buyer's department: its code taken (also on a posted
// invoice, whose save then writes it alone) and its name shown.
void TPardavimas::EditPirkPadalExit() {
    pullHeader();
    fields_.buyerDepartmentExit();
    showModel();
}

void TPardavimas::AgentasEditExit() {
    pullHeader();
    fields_.AgentasEditExit();
    showModel();
}

void TPardavimas::EditRusisUExit() {
    pullHeader();
    fields_.EditRusisUExit();
    showModel();
}

void TPardavimas::EditAkcizoKodasExit() {
    pullHeader();
    fields_.EditAkcizoKodasExit();
    showModel();
}

void TPardavimas::VairuotEditExit() {
    pullHeader();
    fields_.VairuotEditExit();
    showModel();
}

void TPardavimas::MatAtsEditExit() {
    pullHeader();
    fields_.responsibleExit();
    showModel();
}

void TPardavimas::SkolPadalEditExit() {
    pullHeader();
    fields_.debtDepartmentExit();
    showModel();
}

void TPardavimas::EmailButtonClick() {
    // Without an address there is nothing to open, and no message is given.
    if (fields_.buyerEmail.isEmpty()) return;
    const process::OpenResult r = process::urlOpener().openUrl(refdata::ClientMailtoUrl(fields_.buyerEmail));
    // Any result other than Opened counts as a failure and is reported, since the user would
    // otherwise see a button that does nothing.
    if (r != process::OpenResult::Opened)
        core::ShowMessageBox(2, QStringLiteral("Nepavyko atidaryti elektroninio pašto programos."));
}

// The typed texts are pulled first, so preparing the page works from them and the push does not
// put older values over them. pushHeader is enough here, because the lines and totals are not
// shown anew.
void TPardavimas::showWaybillPage() {
    pullHeader();
    fields_.showWaybillPage();
    pushHeader();
}

void TPardavimas::SpeedButton2Click() {
    if (Edit1->text().trimmed().isEmpty()) return;
    // The number and the typed header go into the model first, because the request below is built
    // from the model and from fields_, not from the window.
    model_.numberText = Edit1->text();
    pullHeader();
    // Source kind 0: a sales invoice, with its header and lines as they stand.
    core::OpenRequest r(QString::fromLatin1(stock::kWaybillCardClass));
    r.DocumentToOpen = fields_.waybillInvoiceNumber();
    r.RequestedWindowKind = kWaybillOfInvoice;
    InvoiceWaybillPage page;
    page.driver = VairuotEdit->text();
    page.cargo1 = EditKrovinys1->text();
    page.loading = EditPakrovimas->text();
    page.unloading = EditIskrovimas->text();
    // An empty combo has index -1, which is passed as 0, the first carrier.
    page.carrierIndex = qMax(0, CarrierCombo->currentIndex());
    // The waybill receives the header and lines as they are in memory, so unsaved changes are
    // included. Pard_Kain is the number of decimals for sale prices, the same setting the line
    // grid shows them with.
    r.carry(WaybillFromInvoice(model_.header, model_.lines(), page, core::companySettings().company.Pard_Kain));
    QMdiArea *area = nullptr;
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::FormRegistry::instance().open(r, area);
}

}  // namespace sales

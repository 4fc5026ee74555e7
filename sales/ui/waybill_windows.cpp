/*
 * Shows one waybill as a card for editing, and registers that card together with the list of
 * waybills. Typed values go straight to a WaybillModel, and showModel then writes the whole model
 * back to the controls, so totals, title and buttons follow each edit. Reopening, moving to
 * another record and closing first finish the focused edit and ask about unsaved changes, unless
 * the card is being discarded. After a save or a deletion the table Vaztar1.db is reported as
 * written, the same table the list is defined on.
 */
#include "sales/ui/waybill_windows.h"

#include "stock/open_requests.h"

#include "core/asks.h"
#include "core/company_settings.h"
#include "core/table_changes.h"
#include "core/widgets/document_lists.h"
#include "printforms/printing.h"
#include "sales/container/invoice_sources.h"
#include "sales/waybills/waybill_model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace sales {

namespace {

QString wbwU(const char *s) { return QString::fromUtf8(s); }
constexpr int kWbwDriverPicks = 29;
constexpr int kWbwClientPicks = 10;
constexpr int kWbwPrintSource = 12;
constexpr int kWbwFormType = 3;

// Indexed by the waybill's Dtipas, so the order is fixed: 2, for instance, reads "Pirkimo
// grąžinimą". showModel checks the range 0 to 3 before it looks here.
const char *const kWbwKinds[] = {"Pardavimo faktūrą", "Vidinį atsargų judėjimą", "Pirkimo grąžinimą",
                                  "Atsargų nurašymą"};

// Fixed notation with a decimal point whatever the system locale: 2.5 with two decimals gives
// 2.50.
QString wbwNumber(double v, int decimals) { return QString::number(v, 'f', decimals); }

}  // namespace

TfVaztarastis::TfVaztarastis(const core::OpenRequest &request, QWidget *parent)
    : core::DocumentForm(parent), model_(std::make_unique<WaybillModel>()),
      caption_(wbwU("Krovinio važtaraštis")) {
    setObjectName(QStringLiteral("fVaztarastis"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption_);
    // The callbacks below capture this reference, so model_ has to keep the same object for as
    // long as the window lives.
    WaybillModel &m = *model_;
    // Wraps a setter as an edit's callback: the model takes the text, then the whole card is
    // redrawn from it. The callback returns true whatever was typed, so what the user sees
    // afterwards is the model's own value.
    const auto edited = [this](const std::function<void()> &set) {
        return [this, set] {
            set();
            showModel();
            return true;
        };
    };
    EditNr = addEdit("EditNr", wbwU("Nr."));
    EditNr->setEnabled(false);
    EditVaztarNr = addEdit("EditVaztarNr", wbwU("Važtaraščio nr."), edited([this, &m] { m.setPrintedNumber(EditVaztarNr->text()); }));
    EditData = addEdit("EditData", wbwU("Data"), edited([this, &m] { m.setDate(EditData->text()); }));
    EditDokNr = addEdit("EditDokNr", wbwU("Dokumento nr."));
    EditDokNr->setReadOnly(true);
    LabelPagal = addLabel("LabelPagal");
    breakRow();
    EditAuto = addEdit("EditAuto", wbwU("Automobilis"), edited([this, &m] { m.setVehicle(EditAuto->text()); }));
    EditVairuotojas = addEdit("EditVairuotojas", wbwU("Vairuotojas"),
                              edited([this, &m] { m.setDriver(EditVairuotojas->text()); }), kWbwDriverPicks);
    LabelVairuotojas = addLabel("LabelVairuotojas");
    breakRow();
    // The item list starts empty because the choices come from the model; showModel fills it on
    // every redraw.
    ComboVezejas = addCombo("ComboVezejas", wbwU("Vežėjas"), {}, [this, &m](int item) {
        m.setCarrier(item);
        showModel();
    });
    EditVezejoKodas = addEdit("EditVezejoKodas", wbwU("Kodas"),
                              edited([this, &m] { m.setCarrierCode(core::editNumber(EditVezejoKodas)); }), kWbwClientPicks);
    LabelVezejas = addLabel("LabelVezejas");
    breakRow();
    EditKlientas = addEdit("EditKlientas", wbwU("Klientas"));
    EditKlientas->setReadOnly(true);
    LabelKlientas = addLabel("LabelKlientas");
    breakRow();
    EditTekstas = addEdit("EditTekstas", wbwU("Žinios apie krovinį"), edited([this, &m] { m.setCargoText(EditTekstas->text()); }));
    // Needed for F4, which eventFilter catches in this edit.
    EditTekstas->installEventFilter(this);
    breakRow();
    EditPakrauta = addEdit("EditPakrauta", wbwU("Pakrovimo vieta, data, laikas :"),
                           edited([this, &m] { m.setLoading(EditPakrauta->text()); }));
    EditIskrauta = addEdit("EditIskrauta", wbwU("Iškrovimo vieta, data, laikas :"),
                           edited([this, &m] { m.setUnloading(EditIskrauta->text()); }));
    breakRow();
    CheckBox1 = addBox("CheckBox1", wbwU("  Pa&tvirtinti"), [this, &m](bool on) {
        m.setConfirm(on);
        showModel();
    });

    const core::CompanySettings &cs = core::companySettings();
    // The decimals for quantity, price and weight are read once and copied into the value callback
    // below.
    const int qd = cs.company.Pr_Kiek, pd = cs.company.Pard_Kain, wd = cs.company.Svoris_Decm;
    linesModel_ = new core::RowsGridModel(this);
    // The grid keeps no lines of its own; its callbacks read the model's header each time, so a
    // reload is enough after a change.
    linesModel_->rows = [&m] { return int(m.header().lines.size()); };
    linesModel_->editable = [&m] { return !m.readOnly(); };
    // The names compared here are those given to setColumns. A name that is not handled, or a row
    // outside the lines, gives an empty cell.
    linesModel_->value = [&m, qd, pd, wd](int row, const QString &f) -> QVariant {
        if (row < 0 || row >= m.header().lines.size()) return {};
        const WaybillLine &l = m.header().lines.at(row);
        if (f == QLatin1String("Kodas")) return l.Kodas;
        if (f == QLatin1String("Pavad")) return l.Pavad;
        if (f == QLatin1String("Mvnt")) return l.Mvnt;
        if (f == QLatin1String("Kiekis")) return wbwNumber(l.Kiekis, qd);
        if (f == QLatin1String("Kaina")) return wbwNumber(l.Kaina, pd);
        if (f == QLatin1String("Suma")) return wbwNumber(l.Suma, 2);
        if (f == QLatin1String("Pvm")) return l.Pvm;
        if (f == QLatin1String("Netto1")) return wbwNumber(l.Netto1, wd);
        if (f == QLatin1String("Netto2")) return wbwNumber(l.Netto2, wd);
        if (f == QLatin1String("Brutto1")) return wbwNumber(l.Brutto1, wd);
        if (f == QLatin1String("Brutto2")) return wbwNumber(l.Brutto2, wd);
        if (f == QLatin1String("AkcizoKodas")) return l.AkcizoKodas;
        if (f == QLatin1String("AkcizoTarifas")) return wbwNumber(l.AkcizoTarifas, 2);
        if (f == QLatin1String("AkcizoSuma")) return wbwNumber(l.AkcizoSuma, 2);
        if (f == QLatin1String("Pastaba")) return l.Pastaba;
        if (f == QLatin1String("GaliojaIki")) return l.GaliojaIki;
        return {};
    };
    // Only the two weights per unit can be typed. Text that is not accepted as an amount returns
    // false before the model is touched.
    linesModel_->setText = [this, &m](int row, const QString &f, const QString &text) {
        double v = 0;
        if (f == QLatin1String("Netto1") || f == QLatin1String("Brutto1")) {
            if (!core::typedAmount(core::promptAnswers(), text, &v)) return false;
            if (f == QLatin1String("Netto1")) m.setNetPerUnit(row, v);
            else m.setGrossPerUnit(row, v);
            // Put off until the event loop runs again, because showModel reloads the grid, which
            // is still in the middle of storing this cell. With this as the context, the call is
            // dropped if the window is destroyed first.
            QTimer::singleShot(0, this, [this] { showModel(); });
            return true;
        }
        return false;
    };
    // Netto1 and Brutto1 are the two columns without the closing true, and also the two that
    // setText accepts. Keep both places in step when a column is to become editable.
    linesModel_->setColumns({{"Kodas", wbwU("Kodas"), -1, true},
                             {"Pavad", wbwU("Pavadinimas"), -1, true},
                             {"Mvnt", wbwU("Mvnt"), -1, true},
                             {"Kiekis", wbwU("Kiekis"), -1, true},
                             {"Kaina", wbwU("Kaina"), -1, true},
                             {"Suma", wbwU("Suma"), -1, true},
                             {"Pvm", wbwU("Pvm"), -1, true},
                             {"Netto1", wbwU("Netto kort.")},
                             {"Netto2", wbwU("Netto suma"), -1, true},
                             {"Brutto1", wbwU("Brutto kort.")},
                             {"Brutto2", wbwU("Brutto suma"), -1, true},
                             {"AkcizoKodas", wbwU("Akcizo kodas"), -1, true},
                             {"AkcizoTarifas", wbwU("Akcizo tarifas"), -1, true},
                             {"AkcizoSuma", wbwU("Akcizo suma"), -1, true},
                             {"Pastaba", wbwU("Pastaba"), -1, true},
                             {"GaliojaIki", wbwU("Galioja iki"), -1, true}});
    DBGridPrekes = addGrid("DBGridPrekes", linesModel_);
    DBGridPrekes->onEscape = [this] { EditIskrauta->setFocus(); };

    auto *bottom = new QHBoxLayout;
    // The buttons take no focus, so a click does not by itself finish the edit being typed in.
    // That is why recordOk and moveTo call leaveFocusedEdit before anything else.
    const auto button = [this, bottom](const char *name, const QString &caption, std::function<void()> clicked) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, std::move(clicked));
        bottom->addWidget(b);
        return b;
    };
    // The numbers 0 to 3 are cast to WaybillModel::Move in moveTo, so they have to follow the
    // order of its enumerators.
    button("FirstBtn", wbwU("|<"), [this] { moveTo(0); })->setToolTip(wbwU("Pirmas įrašas"));
    button("PriorBtn", wbwU("<"), [this] { moveTo(1); })->setToolTip(wbwU("Ankstesnis įrašas"));
    button("NextBtn", wbwU(">"), [this] { moveTo(2); })->setToolTip(wbwU("Kitas įrašas"));
    button("LastBtn", wbwU(">|"), [this] { moveTo(3); })->setToolTip(wbwU("Paskutinis įrašas"));
    SaveBtn = button("SaveBtn", wbwU("Išsaugoti"), [this] { recordOk(); });
    sbXLS = button("sbXLS", wbwU("XLS"), [this] { sbXLSClick(); });
    sbXLS->setToolTip(wbwU("Faktūrą į EXCEL"));
    LabelSumos = new QLabel(this);
    LabelSumos->setObjectName(QStringLiteral("LabelSumos"));
    // Shown whole in a narrow window too, on a second line.
    LabelSumos->setWordWrap(true);
    bottom->addWidget(LabelSumos, 1);
    mainLayout()->addLayout(bottom);
    resize(980, 600);
    // Last, because it ends in showModel, which writes to every control made above.
    apply(request);
}

// Defined here, where WaybillModel is a complete type, as the smart pointer needs that to delete
// it.
TfVaztarastis::~TfVaztarastis() = default;

void TfVaztarastis::apply(const core::OpenRequest &r) {
    // From the list the row's own waybill; from a document window the
    // waybill of that source.
    const stock::WaybillRequest *window = r.payloadAs<stock::WaybillRequest>();
    // DocumentToOpen has two meanings: with list fields in the request it is the waybill's own
    // number, otherwise it is the number of the source document, which needs the window kind
    // beside it. The list is tested first, so it wins when a request also has a payload.
    const bool shown = !r.ListIndexFields.isEmpty() ? model_->ShowWaybill(r.DocumentToOpen)
                       : window ? model_->OpenFor(r.RequestedWindowKind, r.DocumentToOpen, *window)
                                : model_->OpenFor(r.RequestedWindowKind, r.DocumentToOpen);
    // Nothing to show (no source handed over): an empty card, taking nothing.
    Q_UNUSED(shown);
    showModel();
}

void TfVaztarastis::reopen(const core::OpenRequest &request) {
    // Finishes the focused edit first, so that offerSave sees its text as a change. If the user
    // stays or the save fails, the old waybill remains and the new request is dropped.
    leaveFocusedEdit();
    if (!offerSave()) return;
    apply(request);
}

void TfVaztarastis::showModel() {
    // Stays set for the whole fill and is cleared near the end, so an early return added in
    // between would leave it on.
    loading = true;
    const WaybillModel &m = *model_;
    const WaybillValues &v = m.header();
    const core::CompanySettings &cs = core::companySettings();
    setWindowTitle(m.isNew() ? caption_ + QStringLiteral(" - nauja") : caption_);
    // A number of 0 or less is shown as a blank and not as a zero.
    core::setEditText(EditNr, m.number() > 0 ? QString::number(m.number()) : QString());
    core::setEditText(EditVaztarNr, v.VaztarNr);
    core::setEditText(EditData, v.Data);
    core::setEditText(EditDokNr, v.DokumentNr);
    LabelPagal->setText(wbwU("Pagal: ") + (v.Dtipas >= 0 && v.Dtipas <= 3 ? wbwU(kWbwKinds[v.Dtipas]) : QString()));
    core::setEditText(EditAuto, v.Auto);
    core::setEditText(EditVairuotojas, v.Vairuotojas);
    LabelVairuotojas->setText(v.Pavarde);
    // Clearing and refilling a combo box changes its current index several times. With the signals
    // on, each change would reach setCarrier and overwrite the carrier that is being shown.
    ComboVezejas->blockSignals(true);
    ComboVezejas->clear();
    ComboVezejas->addItems(m.carrierItems());
    ComboVezejas->setCurrentIndex(v.carrierItem);
    ComboVezejas->blockSignals(false);
    // Only item 2 of the carrier list needs a client code, so the code and its name are hidden for
    // the others.
    const bool other = v.carrierItem == 2;
    EditVezejoKodas->setVisible(other);
    LabelVezejas->setVisible(other);
    core::setEditText(EditVezejoKodas, v.VezejoKodas ? QString::number(v.VezejoKodas) : QString());
    LabelVezejas->setText(v.VezejoPavad);
    core::setEditText(EditKlientas, QString::number(v.TpKodas));
    LabelKlientas->setText(v.receiverName);
    core::setEditText(EditTekstas, v.Tekstas);
    core::setEditText(EditPakrauta, v.Pakrauta);
    core::setEditText(EditIskrauta, v.Iskrauta);
    const bool ro = m.readOnly();
    // Read-only and not disabled, so the text of a locked waybill can still be selected and
    // copied.
    for (QLineEdit *e : {EditVaztarNr, EditData, EditAuto, EditVairuotojas, EditVezejoKodas, EditPakrauta, EditIskrauta})
        e->setReadOnly(ro);
    ComboVezejas->setEnabled(!ro);
    CheckBox1->setChecked(m.confirmTicked());
    CheckBox1->setEnabled(!ro);
    // The button appears only while there is something to save, the same test the toolbar uses.
    SaveBtn->setVisible(m.changed());
    LabelSumos->setText(wbwU("Bendra suma: ") + wbwNumber(v.Suma, 2) + wbwU("   T.sk.tara: ") +
                        wbwNumber(v.TarosSuma, 2) + wbwU("   Akcizų suma: ") + wbwNumber(v.AkcizuSuma, 2) +
                        wbwU("   Bendras svoris netto: ") + wbwNumber(v.Svoris, cs.company.Svoris_Decm) +
                        wbwU("   brutto: ") + wbwNumber(v.SvorisBrutto, cs.company.Svoris_Decm));
    linesModel_->reload();
    loading = false;
    refreshToolbar();
}

// The event type is tested before the cast, which is valid only for key events. F4 is consumed
// just for a confirmed waybill; in other cases it goes on to the base class like every other
// event.
bool TfVaztarastis::eventFilter(QObject *o, QEvent *e) {
    // F4 in the cargo text of a confirmed waybill unlocks it.
    if (o == EditTekstas && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F4 &&
        model_->confirmed()) {
        model_->unlockConfirmed();
        showModel();
        return true;
    }
    return core::DocumentForm::eventFilter(o, e);
}

// Exports the values held in the model, so changes that are not saved yet are included.
QString TfVaztarastis::sbXLSClick() { return ExportWaybill(model_->header(), model_->dataFolder()); }

void TfVaztarastis::recordOk() {
    // An edit that refuses to be left stops the save, so a half-typed value is not passed over.
    if (!leaveFocusedEdit()) return;
    if (!model_->changed()) return;
    const bool saved = model_->Uzrasyti(core::promptAnswers()).saved;
    // The card is redrawn after a refused save too, while the table is reported as written only
    // when the record was really saved.
    showModel();
    if (saved) core::noteTableWritten(QStringLiteral("Vaztar1.db"));
}

void TfVaztarastis::recordDelete() {
    // A false result covers a refusal as well as a failure, and the card then stays as it was.
    if (!model_->Pasalinti(core::promptAnswers())) return;
    core::noteTableWritten(QStringLiteral("Vaztar1.db"));
    // With no waybill left the card closes; discard_ keeps closeEvent from asking about changes to
    // a record that is gone. Otherwise the model has another one, which is shown.
    if (model_->empty()) {
        discard_ = true;
        core::closeWithFrame(this);
        return;
    }
    showModel();
}

void TfVaztarastis::recordPrint() {
    // The request is a local that points to the window's own model, so it must not be used after
    // this call returns.
    const InvoicePrintRequest request(kWbwPrintSource, model_.get());
    printforms::ShowPrintFormList(kWbwFormType, 1, &request);
}

void TfVaztarastis::recordCancel() {
    // Set before closing, since closeEvent reads it to skip the question about unsaved changes.
    discard_ = true;
    core::closeWithFrame(this);
}

std::array<bool, core::RecordActionCount> TfVaztarastis::offeredActions() const {
    // The braces start every action as false, so an action not named below is not offered.
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionPasalinti] = a[core::ActionSpausdinti] = a[core::ActionNutraukti] = true;
    return a;
}

// Saving and printing exclude each other: with unsaved changes the state is 1 for saving and 0 for
// printing, without them the reverse. A printout from the toolbar thus matches the stored record.
core::ToolbarState TfVaztarastis::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = model_->changed() ? 1 : 0;
    s[core::ActionPasalinti] = s[core::ActionNutraukti] = 1;
    s[core::ActionSpausdinti] = model_->changed() ? 0 : 1;
    return s;
}

// Question 2: "Taip" saves, "Ne" drops the edits, "Atsisakyti" stays.
bool TfVaztarastis::offerSave() {
    // True tells the caller that it may go on and leave this waybill.
    if (!model_->changed()) return true;
    const core::Answers answers = core::promptAnswers();
    switch (answers.answer(core::Ask::question(2))) {
    case core::Answer::Yes: {
        const bool saved = model_->Uzrasyti(answers).saved;
        if (saved) core::noteTableWritten(QStringLiteral("Vaztar1.db"));
        showModel();
        // After a failed save the answer "Taip" gives false, so the caller stops and the edits
        // remain on the card.
        return saved;
    }
    case core::Answer::No: model_->discard(); return true;
    default: return false;
    }
}

void TfVaztarastis::moveTo(int move) {
    if (!leaveFocusedEdit() || !offerSave()) return;
    // Tested after offerSave, because saving may turn a new waybill into a stored one. One that is
    // still new has no place among the records to move from.
    if (model_->isNew()) return;
    model_->MoveTo(WaybillModel::Move(move));
    showModel();
}

void TfVaztarastis::closeEvent(QCloseEvent *e) {
    // Cancelling and deleting the last waybill set the flag and close at once. Any other way of
    // closing can be stopped here, by "Atsisakyti" or by a failed save, and the window then stays
    // open.
    if (!discard_) {
        leaveFocusedEdit();
        if (!offerSave()) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

void registerWaybillWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfVaztarastis"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // Created without a parent and passed to showWindow together with
                              // the area; it deletes itself when closed.
                              auto *w = new TfVaztarastis(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    core::DocumentListDef d;
    d.className = QStringLiteral("TfVaztarSar");
    d.caption = wbwU("Krovinio važtaraščiai");
    // Must equal the name passed to noteTableWritten above, which is how a save made in the card
    // is tied to this list.
    d.table = QStringLiteral("Vaztar1.db");
    d.initialOrder = QStringLiteral("Nr");
    d.columns = {core::listColumn("Nr"),       core::listColumn("VaztarNr", "Važtaraščio Nr."),
                 core::listColumn("Data"),     core::listColumn("Tpoz"),
                 core::listColumn("TpKodas"),  core::listColumn("Pavad", "Pavadinimas"),
                 core::listColumn("Svoris"),   core::listColumn("Suma")};
    // Nr is the only order offered and also the initial one, so the two settings have to be
    // changed together.
    d.orders = core::fieldNames({"Nr"});
    // Has to be the name the card is registered under above, since the list refers to it by this
    // text.
    d.documentClass = QStringLiteral("TfVaztarastis");
    core::registerDocumentList(registry, d);
}

}  // namespace sales

/*
 * Builds goods lists for purchases, sales and orders: two query dialogs fill the same parameter
 * type, and one list window shows the result for the three kinds. In each dialog Gerai() checks
 * the input and copies the controls into the parameters, and recordOk() opens the list window only
 * if that succeeded. The list window owns the calculated list, which its model, CSV, Excel and
 * print outputs share. Groupings and sort orders travel as the visible text of the combo boxes, so
 * their captions are part of the data. The client-department pick list depends on a filter kept in
 * the shared pick state.
 */
#include "stock/ui/reports/goods_list_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/pick_list.h"
#include "platform/process/launcher.h"
#include "printforms/printing.h"
#include "stock/reports/goods_list_outputs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kGlPurchaseHelp = 23075, kGlSalesHelp = 33085;
constexpr int kGlPurchaseListHelp = 23080, kGlSalesListHelp = 33090, kGlOrderListHelp = 73050;
// Pick-list kinds of the criteria.
constexpr int kGlPerson = 1, kGlGoods = 7, kGlClient = 10, kGlGroup = 11, kGlVat = 12, kGlTerm = 14,
              kGlDepartment = 16, kGlCurrency = 17, kGlProject = 22, kGlObject = 23, kGlContractKind = 24,
              kGlOrderKind = 27, kGlCategory = 28, kGlDriver = 29, kGlClientDepartment = 30, kGlRent = 32,
              kGlRoute = 52, kGlArticle = 54;
// The three kinds of list share this section, so they also share the remembered CSV folder; only
// the file name depends on the kind.
const char kGlCsvSection[] = "PrekiuSarasas";
const char kGlCsvFolderKey[] = "CSVKatalogas";

// The order is significant: the radio index is stored as the form number and is also used to look
// up the form's text in this list.
QStringList glForms() {
    return {QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")};
}

// The groupings both invoice dialogs offer before their own.
QStringList glInvoiceGroupings() {
    // These captions are passed on as the grouping value and are also matched by text when entries
    // are removed for purchases, so a changed wording has to be changed in those places too.
    return {QString(),
            QStringLiteral("Grupė"),
            QStringLiteral("Klientas"),
            QStringLiteral("Kliento padalinys"),
            QStringLiteral("Klientas(Kliento padalinys)"),
            QStringLiteral("Kliento kategorija"),
            QStringLiteral("Padalinys"),
            QStringLiteral("Valiuta"),
            QStringLiteral("PVM kodas"),
            QStringLiteral("Projektas"),
            QStringLiteral("Objektas"),
            QStringLiteral("Miestas"),
            QStringLiteral("Agentas"),
            QStringLiteral("Sutarties agentas"),
            QStringLiteral("Artikulas"),
            QStringLiteral("Išlaidų straipsnis"),
            QStringLiteral("Mat.ats.asmuo")};
}

// The main window offers the rent module.
bool glRentMenuVisible(QWidget *w) {
    // The action is searched for by object name in the top-level window that contains w. A null w,
    // a missing action or a hidden one gives false, and the rent edit is then not offered.
    if (!w)
        return false;
    const QAction *a = w->window()->findChild<QAction *>(QStringLiteral("mnuNuoma"));
    return a && a->isVisible();
}

// Compares the typed text and not the key code, so '+' and '*' are recognized from the main keys
// and from the numeric pad alike.
bool glIsPickKey(const QEvent *e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    const QString t = static_cast<const QKeyEvent *>(e)->text();
    return t == QStringLiteral("+") || t == QStringLiteral("*");
}

// '+' in the client-department edit: the client's departments, or the
// message when no client is chosen yet (the key swallowed).
bool glClientDepartmentKey(const QLineEdit *client) {
    // The result tells the event filter whether to stop: true swallows the key, false lets it go
    // on to the base filter. Before returning false the client's code is stored in the shared pick
    // state, so the filter value is in place when the key is handled further.
    const QString c = client->text().trimmed();
    if (c.isEmpty()) {
        core::ShowErrorByCode(0, QStringLiteral("Pirmiau pasirinkite klientą."));
        return true;
    }
    core::pickState().PickFilterValue = c;
    return false;
}

// An empty period is refused; otherwise written out in full.
bool glPeriod(QLineEdit *period, TPrekiuSarasoParametrai *p,
              const std::function<void(QLineEdit *, QString *, QString *)> &normalize) {
    // A period of spaces counts as empty, because the text is trimmed for the test. On refusal the
    // dates in p are left untouched, and the caller must stop on false.
    if (period->text().trimmed().isEmpty()) {
        core::ShowErrorByCode(0, QStringLiteral("Nurodykite ataskaitos laikotarpį."));
        return false;
    }
    normalize(period, &p->periodFrom, &p->periodTo);
    return true;
}

// Adds a caption and a value label side by side and returns the value label. The caption takes the
// value's name plus "Caption", which the list window relies on later to hide both together. A pair
// fills two columns, so callers pass 0 or 2 as the column.
QLabel *glPanelRow(QWidget *parent, QGridLayout *grid, int row, int column, const char *caption, const char *name) {
    auto *c = new QLabel(QString::fromUtf8(caption), parent);
    c->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
    auto *v = new QLabel(parent);
    v->setObjectName(QLatin1String(name));
    grid->addWidget(c, row, column);
    grid->addWidget(v, row, column + 1);
    return v;
}

}  // namespace

// ---------------------------------------------------------------- grid model

GoodsListModel::GoodsListModel(const GoodsList &list, QObject *parent)
    : ReportCellsModel(goodsListTitles(), true, parent), list_(list) {
    // The list reference is bound by now and the overrides are reachable, which would not be so in
    // the base constructor.
    reload();
}

// Formats a row with the list's own decimals and kind, so the cells follow the parameters the list
// was built with.
QStringList GoodsListModel::rowCells(int row) const {
    return goodsListCells(list_.rows()[size_t(row)], list_.decimals(), list_.params().kind);
}

// ---------------------------------------------------------------- purchases and sales dialog

TPoFPrekesUzkl::TPoFPrekesUzkl(int kind, QMdiArea *area, QWidget *parent)
    : ReportQueryWindow(area, parent), kind_(kind == 0 ? GoodsListKind::Purchases : GoodsListKind::Sales) {
    // A kind of 0 gives purchases and any other number gives sales. The registration below lets
    // only 0 and 1 through, so the number is not checked again here.
    const bool purchases = kind_ == GoodsListKind::Purchases;
    QGridLayout *grid = nullptr;
    QVBoxLayout *v = queryWindowTop(this, QStringLiteral("PoFPrekesUzkl"),
                                    purchases ? QStringLiteral("Pirktos prekės pagal grupes")
                                              : QStringLiteral("Parduotos prekės pagal grupes"),
                                    purchases ? kGlPurchaseHelp : kGlSalesHelp, &grid);
    resetToolbarOnClose = true;
    int row = 0;
    // Places an edit on the current row and then moves row on by one. The order of the calls is
    // therefore the order on the screen.
    const auto edit = [&](const char *name, const char *caption) { return labelledEdit(grid, name, caption, row++); };
    EditLaikotarpis = edit("EditLaikotarpis", "Laikotarpis");
    EditPreke = edit("EditPreke", "Prekė");
    EditPrekiuGrupe = edit("EditPrekiuGrupe", "Grupė");
    EditKlientas = edit("EditKlientas", purchases ? "Tiekėjas" : "Pirkėjas");
    EditKlientuGrupe = edit("EditKlientuGrupe", purchases ? "Tiekėjo kategorija" : "Pirkėjo kategorija");
    ComboBoxKategorijaImtiIs = queryCombo(this, "ComboBoxKategorijaImtiIs",
                                          {QStringLiteral("kliento"), QStringLiteral("padalinio")});
    // row already points past the last edit, so row - 1 puts the combo beside it. The category
    // edit is the fifth and sits on row 4; row is then 5, and the combo goes to row 4, column 2.
    grid->addWidget(ComboBoxKategorijaImtiIs, row - 1, 2);
    EditAsmuo = edit("EditAsmuo", "Agentas");
    ComboBoxAgentasIs = queryCombo(this, "ComboBoxAgentasIs", {QStringLiteral("kliento"), QStringLiteral("sutarties")});
    grid->addWidget(ComboBoxAgentasIs, row - 1, 2);
    EditPadalinys = edit("EditPadalinys", "Padalinys");
    EditPVMKodas = edit("EditPVMKodas", "PVM kodas");
    // One edit serves two criteria: the kind of contract for purchases and the driver for sales.
    // The pick list assigned further down switches on the same condition, and the two must agree.
    EditVairuotojas = edit("EditVairuotojas", purchases ? "Sutarties rūšis" : "Vairuotojas");
    EditTiekejoPadalinys = edit("EditTiekejoPadalinys", "Pirkėjo padalinys");
    EditTerminas = edit("EditTerminas", "Mokėjimo terminas");
    EditNuomKodas = edit("EditNuomKodas", "Nuomos išlaidos kodas");
    EditProjektas = edit("EditProjektas", "Projektas");
    EditObjektas = edit("EditObjektas", "Objektas");
    EditMasrutas = edit("EditMasrutas", "Maršrutas");
    EditVadybininkas = edit("EditVadybininkas", "Vadybininkas");
    EditSutartis = edit("EditSutartis", "Sutartis");
    EditUzsakymas = edit("EditUzsakymas", "Užsakymas");
    EditArtikulas = edit("EditArtikulas", "Artikulas");
    EditSutartiesNr = edit("EditSutartiesNr", "Sutarties numeris");
    EditMatAts = edit("EditMatAts", "Mat.ats.asmuo");
    // Start from the entries common to both kinds and adjust them below. Gerai() hands over the
    // chosen text, so an entry removed here cannot be picked for that kind.
    QStringList groupings = glInvoiceGroupings();
    QStringList sorts{QStringLiteral("Data"), QStringLiteral("Kliento padalinys"), QStringLiteral("Faktūros numeris"),
                      QStringLiteral("Tiekėjas"), QStringLiteral("Padalinys")};
    if (purchases) {
        sorts << QStringLiteral("Tiek.fakt.numeris");
        groupings << QStringLiteral("Faktūros numeris");
        // What purchases cannot meet is not offered: the client's departments.
        groupings.removeAll(QStringLiteral("Kliento padalinys"));
        groupings.removeAll(QStringLiteral("Klientas(Kliento padalinys)"));
    } else {
        groupings << QStringLiteral("Vairuotojas") << QStringLiteral("Maršrutas") << QStringLiteral("Vadybininkas")
                  << QStringLiteral("Sutarties numeris");
    }
    groupings << QStringLiteral("Sutartis") << QStringLiteral("Užsakymas");
    ComboBoxGrupavimas = queryCombo(this, "ComboBoxGrupavimas", groupings);
    ComboBoxGrupavimas->setMaxVisibleItems(16);
    // The label uses row as it is and the combo on the next line uses row++, so both land on the
    // same row before the counter moves.
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), row, 0);
    grid->addWidget(ComboBoxGrupavimas, row++, 1);
    ComboBoxRusiavimas = queryCombo(this, "ComboBoxRusiavimas", sorts);
    grid->addWidget(new QLabel(QStringLiteral("Rūšiavimas"), this), row, 0);
    grid->addWidget(ComboBoxRusiavimas, row++, 1);
    auto *radios = new QHBoxLayout;
    RadioGroupForma = std::make_unique<RadioChoice>(this, "RadioGroupForma", QStringLiteral(" Forma "), glForms());
    // Created for sales too and merely hidden further down, so the pointer is valid for both
    // kinds.
    RadioGroupKaina = std::make_unique<RadioChoice>(this, "RadioGroupKaina", QString(),
                                                    QStringList{QStringLiteral("Savikaina"), QStringLiteral("Pirkimo kaina")});
    RadioGroupFakturos = std::make_unique<RadioChoice>(
        this, "RadioGroupFakturos", QStringLiteral(" Faktūros "),
        QStringList{QStringLiteral("Patvirtintos"), QStringLiteral("Nepatvirtintos")});
    for (RadioChoice *r : {RadioGroupForma.get(), RadioGroupKaina.get(), RadioGroupFakturos.get()})
        radios->addWidget(r->box());
    v->addLayout(radios);
    const auto check = [this, v](const char *name, const char *caption) {
        auto *b = new QCheckBox(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        v->addWidget(b);
        return b;
    };
    CheckBox4 = check("CheckBox4", "Pridėti  pagr.padalinio poskyrius");
    CheckBox1 = check("CheckBox1", "Sumos valiuta");
    CheckBox2 = check("CheckBox2", "Be grąžinimų");
    CheckBox3 = check("CheckBox3", "Tiek.fakt.numeris");
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    SpeedButton1->setToolTip(QStringLiteral("Išvalyti"));

    // What a kind does not offer is hidden with its label.
    const auto hide = [](QWidget *w) {
        w->setVisible(false);
        w->setProperty("notOffered", true);
        for (QLabel *label : w->parentWidget()->findChildren<QLabel *>())
            if (label->buddy() == w)
                label->setVisible(false);
    };
    // Whether rent is offered depends on the menu at the moment the dialog is built; a later
    // change of the menu does not alter an open dialog.
    if (!glRentMenuVisible(area))
        hide(EditNuomKodas);
    RadioGroupKaina->box()->setVisible(purchases);
    CheckBox3->setVisible(purchases);
    if (purchases) {
        // These four criteria belong to sales. Marking them here also makes Gerai() pass them on
        // empty, even if text was put into them.
        for (QLineEdit *e : {EditMasrutas, EditVadybininkas, EditTiekejoPadalinys, EditSutartiesNr})
            hide(e);
    }
    keys.period = EditLaikotarpis;
    // Connects edits with their pick lists. The agent, the manager and the responsible person
    // share the person list, while contract, order and contract number have no entry here and are
    // typed in.
    keys.picks = {{EditPreke, kGlGoods},
                  {EditPrekiuGrupe, kGlGroup},
                  {EditKlientas, kGlClient},
                  {EditKlientuGrupe, kGlCategory},
                  {EditAsmuo, kGlPerson},
                  {EditPadalinys, kGlDepartment},
                  {EditPVMKodas, kGlVat},
                  {EditVairuotojas, purchases ? kGlContractKind : kGlDriver},
                  {EditTiekejoPadalinys, kGlClientDepartment},
                  {EditTerminas, kGlTerm},
                  {EditNuomKodas, kGlRent},
                  {EditProjektas, kGlProject},
                  {EditObjektas, kGlObject},
                  {EditMasrutas, kGlRoute},
                  {EditVadybininkas, kGlPerson},
                  {EditArtikulas, kGlArticle},
                  {EditMatAts, kGlPerson}};
    keys.last = ComboBoxGrupavimas;
    keys.ownArrows = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    // A period present after rememberParameters() is normalized for display. The two dates are
    // thrown away, as only the effect on the edit is wanted, and Gerai() works them out again. A
    // blank period is left blank.
    if (!EditLaikotarpis->text().trimmed().isEmpty()) {
        QString from, to;
        normalizePeriod(EditLaikotarpis, &from, &to);
    }
}

TPoFPrekesUzkl::~TPoFPrekesUzkl() = default;

// Handles the keys that the base filter should not treat in its usual way and passes the rest on.
// For '+' or '*' in the client-department edit, a missing client stops the key here; with a
// client, the filter value is set and the base filter still receives the key.
bool TPoFPrekesUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == EditTiekejoPadalinys && glIsPickKey(e) && glClientDepartmentKey(EditKlientas))
        return true;
    if (o == ComboBoxRusiavimas && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Enter in the sort combo runs the report, as this is the last control below the grouping.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            recordOk();
            return true;
        }
        // The arrows skip ReportQueryWindow's handling and go to the plain Qt filter, which does
        // not consume them, so the combo itself changes its selection. The grouping combo gets
        // similar treatment through keys.ownArrows.
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return QWidget::eventFilter(o, e);
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// Checks the input and fills p; false means that a message has been shown and no report may be
// opened. The parameters are reset first, so nothing from an earlier call remains and fields not
// set below keep their defaults.
bool TPoFPrekesUzkl::Gerai(TPrekiuSarasoParametrai *p) {
    *p = TPrekiuSarasoParametrai();
    if (!glPeriod(EditLaikotarpis, p, &ReportQueryWindow::normalizePeriod))
        return false;
    // This grouping works for exactly one client, so an empty client and any text with a hyphen
    // are refused: "K1" passes, "K1-K5" does not. The comparison is with the visible caption,
    // which the purchases dialog removes from its list.
    if (ComboBoxGrupavimas->currentText() == QStringLiteral("Kliento padalinys") &&
        (EditKlientas->text().trimmed().isEmpty() || EditKlientas->text().contains(u'-'))) {
        core::ShowErrorByCode(0, QStringLiteral("Šio tipo ataskaita veikia tik vienam klientui. Nurodykite vieną klientą."));
        return false;
    }
    // A criterion the kind does not offer is handed over empty.
    const auto t = [](const QLineEdit *e) { return e->property("notOffered").toBool() ? QString() : e->text().trimmed(); };
    // The criteria are copied one by one, so a new edit needs a line here as well as one in the
    // constructor. The helper t() trims each text.
    p->kind = kind_;
    p->EditKlientas = t(EditKlientas);
    p->EditKlientuGrupe = t(EditKlientuGrupe);
    p->EditPreke = t(EditPreke);
    p->EditPrekiuGrupe = t(EditPrekiuGrupe);
    p->EditAsmuo = t(EditAsmuo);
    p->EditPadalinys = t(EditPadalinys);
    p->EditPVMKodas = t(EditPVMKodas);
    p->EditVairuotojas = t(EditVairuotojas);
    p->EditTiekejoPadalinys = t(EditTiekejoPadalinys);
    p->EditTerminas = t(EditTerminas);
    p->EditNuomKodas = t(EditNuomKodas);
    p->EditProjektas = t(EditProjektas);
    p->EditObjektas = t(EditObjektas);
    p->EditMarsrutas = t(EditMasrutas);
    p->EditVadybininkas = t(EditVadybininkas);
    p->EditSutartis = t(EditSutartis);
    p->EditUzsakymas = t(EditUzsakymas);
    p->EditArtikulas = t(EditArtikulas);
    p->EditSutartiesNr = t(EditSutartiesNr);
    p->EditMatAts = t(EditMatAts);
    p->form = RadioGroupForma->index();
    // value() returns an empty string for an index outside the list, so a missing selection gives
    // an empty text and no failed access.
    p->formText = glForms().value(p->form);
    p->grouping = ComboBoxGrupavimas->currentText();
    p->sort = ComboBoxRusiavimas->currentText();
    // Both sources are stored by position: 0 is the client, and 1 is the department for the
    // category or the contract for the agent.
    p->categorySource = ComboBoxKategorijaImtiIs->currentIndex();
    p->agentSource = ComboBoxAgentasIs->currentIndex();
    p->subDepartments = CheckBox4->isChecked();
    p->unconfirmed = RadioGroupFakturos->index() == 1;
    p->inCurrency = CheckBox1->isChecked();
    p->withoutReturns = CheckBox2->isChecked();
    // Sales always get 0, and false on the next line, whatever the hidden controls hold. Without
    // the test on the kind, a hidden setting could still affect a sales list.
    p->purchasePrice = kind_ == GoodsListKind::Purchases ? RadioGroupKaina->index() : 0;
    p->supplierInvoiceNumbers = kind_ == GoodsListKind::Purchases && CheckBox3->isChecked();
    return true;
}

// ok carries the answer of Gerai() from the first callback to the second, because a refused input
// is a normal return and not an exception. With ok false no window is created and the dialog can
// be corrected.
void TPoFPrekesUzkl::recordOk() {
    TPrekiuSarasoParametrai p;
    bool ok = false;
    runReportQuery([&] { ok = Gerai(&p); }, [&] {
        if (ok)
            openReport(new TPoFUzsakPrekesAts(p));
    });
}

// ---------------------------------------------------------------- orders dialog

TPoFUzsakPrekesUzkl::TPoFUzsakPrekesUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    QGridLayout *grid = nullptr;
    QVBoxLayout *v = queryWindowTop(this, QStringLiteral("PoFUzsakPrekesUzkl"), QStringLiteral("Užsakytų prekių sąrašas"),
                                    0, &grid);
    resetToolbarOnClose = true;
    int row = 0;
    // The same counting as in the other dialog: each call uses the current row and advances it, so
    // combos that belong beside an edit are added at row - 1.
    const auto edit = [&](const char *name, const char *caption) { return labelledEdit(grid, name, caption, row++); };
    EditLaikotarpis = edit("EditLaikotarpis", "Laikotarpis");
    EditPreke = edit("EditPreke", "Prekė");
    EditPrekiuGrupe = edit("EditPrekiuGrupe", "Prekės grupė");
    EditKlientas = edit("EditKlientas", "Klientas");
    EditKlientuGrupe = edit("EditKlientuGrupe", "Kliento kategorija");
    ComboBoxKategorijaImtiIs = queryCombo(this, "ComboBoxKategorijaImtiIs",
                                          {QStringLiteral("kliento"), QStringLiteral("padalinio")});
    grid->addWidget(ComboBoxKategorijaImtiIs, row - 1, 2);
    EditSutartiesRusis = edit("EditSutartiesRusis", "Užsakymo rūšis");
    EditAsmuo = edit("EditAsmuo", "Asmuo");
    EditPadalinys = edit("EditPadalinys", "Padalinys");
    EditPVMKodas = edit("EditPVMKodas", "PVM kodas");
    EditVairuotojas = edit("EditVairuotojas", "Vairuotojas");
    EditValiuta = edit("EditValiuta", "Valiuta");
    EditTiekejoPadalinys = edit("EditTiekejoPadalinys", "Kliento padalinys");
    ComboBoxGrupavimas = queryCombo(
        this, "ComboBoxGrupavimas",
        {QString(), QStringLiteral("Grupė"), QStringLiteral("Klientas"), QStringLiteral("Kliento kategorija"),
         QStringLiteral("Klientas(Kliento padalinys)"), QStringLiteral("Užsakymo rūšis"), QStringLiteral("Asmuo"),
         QStringLiteral("Vairuotojas"), QStringLiteral("Padalinys"), QStringLiteral("Valiuta"),
         QStringLiteral("PVM kodas")});
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), row, 0);
    grid->addWidget(ComboBoxGrupavimas, row++, 1);
    auto *radios = new QHBoxLayout;
    // Position 0 stands for sales orders and 1 for purchase orders. The list window tests for 1
    // when it names the side, so the order must not change.
    RadioGroupUzsakymai = std::make_unique<RadioChoice>(this, "RadioGroupUzsakymai", QStringLiteral(" Užsakymai "),
                                                        QStringList{QStringLiteral("Pardavimo"), QStringLiteral("Pirkimo")});
    RadioGroupForma = std::make_unique<RadioChoice>(this, "RadioGroupForma", QStringLiteral(" Forma "), glForms());
    radios->addWidget(RadioGroupUzsakymai->box());
    radios->addWidget(RadioGroupForma->box());
    v->addLayout(radios);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    SpeedButton1->setToolTip(QStringLiteral("Išvalyti"));
    keys.period = EditLaikotarpis;
    // A blank period is to stay blank while the user moves between the controls; Gerai() then
    // refuses it with a message.
    keys.normalizeBlankPeriod = false;
    // Each criterion edit here has a pick list. The kind of order takes its own list, not the
    // contract kinds used for purchases.
    keys.picks = {{EditPreke, kGlGoods},       {EditPrekiuGrupe, kGlGroup},
                  {EditKlientas, kGlClient},   {EditKlientuGrupe, kGlCategory},
                  {EditSutartiesRusis, kGlOrderKind}, {EditAsmuo, kGlPerson},
                  {EditPadalinys, kGlDepartment}, {EditPVMKodas, kGlVat},
                  {EditVairuotojas, kGlDriver}, {EditTiekejoPadalinys, kGlClientDepartment},
                  {EditValiuta, kGlCurrency}};
    keys.last = EditTiekejoPadalinys;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
}

TPoFUzsakPrekesUzkl::~TPoFUzsakPrekesUzkl() = default;

// Only the client-department edit needs special care: without a client the key is swallowed after
// the message, otherwise the base filter continues with the stored client as the filter.
bool TPoFUzsakPrekesUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == EditTiekejoPadalinys && glIsPickKey(e) && glClientDepartmentKey(EditKlientas))
        return true;
    return ReportQueryWindow::eventFilter(o, e);
}

// Fills the same parameter type as the purchases and sales dialog. Criteria that orders lack, such
// as the sort order, the agent source and the contract number, are not assigned and keep the
// defaults from the reset. The one check is that the period is not blank.
bool TPoFUzsakPrekesUzkl::Gerai(TPrekiuSarasoParametrai *p) {
    *p = TPrekiuSarasoParametrai();
    if (!glPeriod(EditLaikotarpis, p, &ReportQueryWindow::normalizePeriod))
        return false;
    p->kind = GoodsListKind::Orders;
    // The texts are read directly, without a "notOffered" test, because this dialog does not hide
    // any of its edits.
    p->EditKlientas = EditKlientas->text().trimmed();
    p->EditKlientuGrupe = EditKlientuGrupe->text().trimmed();
    p->EditPreke = EditPreke->text().trimmed();
    p->EditPrekiuGrupe = EditPrekiuGrupe->text().trimmed();
    p->EditAsmuo = EditAsmuo->text().trimmed();
    p->EditPadalinys = EditPadalinys->text().trimmed();
    p->EditSutartiesRusis = EditSutartiesRusis->text().trimmed();
    p->EditValiuta = EditValiuta->text().trimmed();
    p->EditPVMKodas = EditPVMKodas->text().trimmed();
    p->EditVairuotojas = EditVairuotojas->text().trimmed();
    p->EditTiekejoPadalinys = EditTiekejoPadalinys->text().trimmed();
    p->form = RadioGroupForma->index();
    p->formText = glForms().value(p->form);
    p->ordersSide = RadioGroupUzsakymai->index();
    p->grouping = ComboBoxGrupavimas->currentText();
    p->categorySource = ComboBoxKategorijaImtiIs->currentIndex();
    return true;
}

// Works like the other dialog's recordOk(): the parameters are gathered in the first callback, and
// the second opens the shared list window only when they were accepted.
void TPoFUzsakPrekesUzkl::recordOk() {
    TPrekiuSarasoParametrai p;
    bool ok = false;
    runReportQuery([&] { ok = Gerai(&p); }, [&] {
        if (ok)
            openReport(new TPoFUzsakPrekesAts(p));
    });
}

// ---------------------------------------------------------------- list window

TPoFUzsakPrekesAts::TPoFUzsakPrekesAts(const TPrekiuSarasoParametrai &params, QWidget *parent)
    : ReportResultWindow(true, parent),
      list_(new GoodsList(core::session().dataFolder, core::session().workFolder, params, GoodsListDecimals::company())) {
    // The model refers to *list_, so the list is created in the initializer list and is not
    // replaced later.
    model_ = new GoodsListModel(*list_, this);
    const GoodsListKind kind = params.kind;
    // Taken once and used for the window title and, at the end of the constructor, for the print,
    // so the two match.
    const QString caption = goodsListCaption(*list_);
    QHBoxLayout *buttons = nullptr;
    QVBoxLayout *v = reportWindowTop(this, QStringLiteral("PoFUzsakPrekesAts"), caption, core::companyHeadingLine(),
                                     &Label1, &sbXLS, &buttons);
    setProperty("helpContext", kind == GoodsListKind::Purchases ? kGlPurchaseListHelp
                               : kind == GoodsListKind::Sales   ? kGlSalesListHelp
                                                                : kGlOrderListHelp);
    resetToolbarOnClose = true;
    sbXLS->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    SpeedButton3 = csvButton("SpeedButton3");
    buttons->addWidget(SpeedButton3);

    // The criteria, each code with its name.
    auto *panel = new QGridLayout;
    // Two criteria share a row: the left one uses r and the right one r++. The last row holds a
    // single criterion and advances r by itself. Counting from 0, "Laikotarpis" and "Forma" are on
    // row 0 and "Rūšis" is on row 7.
    int r = 0;
    LabelLaikotarpis = glPanelRow(this, panel, r, 0, "Laikotarpis:", "LabelLaikotarpis");
    LabelForma = glPanelRow(this, panel, r++, 2, "Forma:", "LabelForma");
    LabelPreke = glPanelRow(this, panel, r, 0, "Prekė:", "LabelPreke");
    LabelPrekiuGrupe = glPanelRow(this, panel, r++, 2, "Prekių grupė:", "LabelPrekiuGrupe");
    LabelPadalinys = glPanelRow(this, panel, r, 0, "Padalinys:", "LabelPadalinys");
    LabelKlientas = glPanelRow(this, panel, r++, 2, "Klientas:", "LabelKlientas");
    LabelKlientuGrupe = glPanelRow(this, panel, r, 0, "Klientų kateg.:", "LabelKlientuGrupe");
    LabelAsmuo = glPanelRow(this, panel, r++, 2, "Asmuo:", "LabelAsmuo");
    LabelTpPadalinys = glPanelRow(this, panel, r, 0, "Pirk. padalinys:", "LabelTpPadalinys");
    LabelVairuotojas = glPanelRow(this, panel, r++, 2, "Vairuotojas:", "LabelVairuotojas");
    LabelVadybininkas = glPanelRow(this, panel, r, 0, "Vadybininkas:", "LabelVadybininkas");
    LabelMarsrutas = glPanelRow(this, panel, r++, 2, "Maršrutas:", "LabelMarsrutas");
    LabelArtikulas = glPanelRow(this, panel, r, 0, "Artikulas:", "LabelArtikulas");
    LabelUzsakymai = glPanelRow(this, panel, r++, 2, "Užsakymai:", "LabelUzsakymai");
    LabelUzsakymoRusis = glPanelRow(this, panel, r++, 0, "Rūšis:", "LabelUzsakymoRusis");
    panel->setColumnStretch(1, 1);
    panel->setColumnStretch(3, 1);
    v->addLayout(panel);
    LabelLaikotarpis->setText(params.periodFrom + u'-' + params.periodTo);
    LabelForma->setText(params.formText);
    // The lookups of names are placed between OpenCaptionQuery() and CloseCaptionQuery(), so a new
    // ShowCodeWithName() call belongs inside this pair. The first argument selects the dictionary;
    // person and manager both use 0.
    core::OpenCaptionQuery();
    core::ShowCodeWithName(5, params.EditPreke, LabelPreke);
    core::ShowCodeWithName(6, params.EditPrekiuGrupe, LabelPrekiuGrupe);
    core::ShowCodeWithName(8, params.EditPadalinys, LabelPadalinys);
    core::ShowCodeWithName(1, params.EditKlientas, LabelKlientas);
    core::ShowCodeWithName(7, params.EditKlientuGrupe, LabelKlientuGrupe);
    core::ShowCodeWithName(0, params.EditAsmuo, LabelAsmuo);
    core::ShowCodeWithName(11, params.EditVairuotojas, LabelVairuotojas);
    core::ShowCodeWithName(0, params.EditVadybininkas, LabelVadybininkas);
    core::ShowCodeWithName(17, params.EditMarsrutas, LabelMarsrutas);
    core::ShowCodeWithName(18, params.EditArtikulas, LabelArtikulas);
    if (kind != GoodsListKind::Purchases) {
        // The client's own departments: the client is the dictionary's filter.
        const QString keep = core::pickState().PickFilterValue;
        // The filter is shared by the whole session state, so it is changed just for this one
        // lookup and put back at once. Otherwise a later pick list would be narrowed to this
        // report's client.
        core::pickState().PickFilterValue = params.EditKlientas;
        core::ShowCodeWithName(12, params.EditTiekejoPadalinys, LabelTpPadalinys);
        core::pickState().PickFilterValue = keep;
    }
    if (kind == GoodsListKind::Orders) {
        LabelUzsakymai->setText(params.ordersSide == 1 ? QStringLiteral("Pirkimo") : QStringLiteral("Pardavimo"));
        core::ShowCodeWithName(3, params.EditSutartiesRusis, LabelUzsakymoRusis);
    }
    core::CloseCaptionQuery();
    // Shows or hides a value together with its caption, which it finds through the name that
    // glPanelRow() gave it. Hiding the value alone would leave its caption on the panel.
    const auto showRow = [this](QLabel *value, bool shown) {
        value->setVisible(shown);
        if (auto *c = findChild<QLabel *>(value->objectName() + QStringLiteral("Caption")))
            c->setVisible(shown);
    };
    // Purchases have no client-department row, and the order side and order kind appear for orders
    // only. The hidden labels still exist and stay empty, so reading them for the print below is
    // valid.
    showRow(LabelTpPadalinys, kind != GoodsListKind::Purchases);
    showRow(LabelUzsakymai, kind == GoodsListKind::Orders);
    showRow(LabelUzsakymoRusis, kind == GoodsListKind::Orders);

    // Into the user's own workbook.
    auto *tpl = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Ataskaita į EXCEL-io šabloną"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *label6 = new QLabel(QStringLiteral("Ataskaitos adresas"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    label6->setBuddy(Edit1);
    SpeedButton2 = new QPushButton(QStringLiteral("..."), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    auto *label13 = new QLabel(QStringLiteral("Pradinis kampas"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(60);
    label13->setBuddy(Edit2);
    SpeedButton1 = excelButton("SpeedButton1");
    SpeedButton1->setToolTip(QStringLiteral("Ataskaitą į EXCEL (pagal FM \"šabloną\")"));
    tpl->addWidget(CheckBox1);
    // The controls that depend on the check box are listed once, so that the initial state and the
    // later switching treat the same set. A new template control has to be added here to follow
    // the box.
    const QList<QWidget *> templateControls{label6, Edit1, SpeedButton2, label13, Edit2, SpeedButton1};
    for (QWidget *w : templateControls) {
        // Only the address edit gets a stretch factor, so it takes the spare width. The controls
        // start hidden, which matches the unticked box.
        tpl->addWidget(w, w == Edit1 ? 1 : 0);
        w->setVisible(false);
    }
    tpl->addStretch();
    v->addLayout(tpl);
    // The list is captured by value because the local variable is gone when the box is toggled;
    // the widgets it points to belong to the window.
    connect(CheckBox1, &QCheckBox::toggled, this, [templateControls](bool on) {
        for (QWidget *w : templateControls)
            w->setVisible(on);
    });

    DBGrid2 = reportGrid(model_, 2, true);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    v->addWidget(DBGrid2, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    // Like folderChooser, this is a replaceable function. SpeedButton2Click() tests it for being
    // set and takes an empty result as a cancelled choice.
    chooseTemplate = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti katalogą"), QString(),
                                            QStringLiteral("Visi failai (*)"));
    };
    resize(900, 560);
    // The list is calculated here, so the model has to be reloaded afterwards; until then it shows
    // the rows found when it was created.
    buildWithProgress([this](core::WorkProgress &progress) { list_->Ataskaita(&progress); });
    model_->reload();
    focusReportGrid(DBGrid2, {60, 220, 40, 70, 70, 80, 70, 80, 70, 70, 70, 60, 80});
    // Filled last, because the label texts are copied and must already be final; a label changed
    // after this point would not reach the print. The list pointer is borrowed from list_, so
    // print_ is usable only as long as this window exists.
    print_.list = list_.get();
    print_.caption = caption;
    print_.labels = {{1, LabelLaikotarpis->text()},    {105, LabelTpPadalinys->text()},  {106, LabelPadalinys->text()},
                     {107, LabelVairuotojas->text()},  {108, LabelPreke->text()},        {109, LabelPrekiuGrupe->text()},
                     {110, LabelKlientas->text()},     {111, LabelKlientuGrupe->text()}, {112, LabelUzsakymoRusis->text()},
                     {113, LabelAsmuo->text()},        {114, LabelUzsakymai->text()},    {115, LabelForma->text()},
                     {116, LabelVadybininkas->text()}, {117, LabelMarsrutas->text()},    {118, LabelArtikulas->text()}};
}

// Passes the address of the member print_, which remains valid after the constructor, unlike a
// local object would.
void TPoFUzsakPrekesAts::Spausdinti() { printforms::ShowPrintFormList(kGoodsListPrintType, 1, &print_); }

TPoFUzsakPrekesAts::~TPoFUzsakPrekesAts() = default;

// Exports the list under the company heading and with today's date, both read at the moment of the
// click. A standard exception is reported here, because it must not leave a Qt signal handler, and
// the result is then an empty path.
QString TPoFUzsakPrekesAts::sbXLSClick() {
    try {
        return ExportGoodsListToExcel(*list_, core::companyHeadingLine(), core::systemDateText(core::today()));
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

// The name depends on the kind of list and is used both for the file and for the message, so the
// user is told the name that was written. With an empty path no message appears.
QString TPoFUzsakPrekesAts::SpeedButton3Click() {
    const QString name = goodsListCsvName(list_->params().kind);
    const QString path = writeReportCsv(folderChooser, kGlCsvSection, kGlCsvFolderKey, name, [this] {
        return goodsListCsv(*list_, core::companyHeadingLine(), core::systemDateText(core::today()),
                            QLocale().decimalPoint().at(0));
    });
    if (!path.isEmpty())
        core::ShowErrorByCode(41, name);
    return path;
}

// Copies the list into the user's own workbook, with the template's address from Edit1 and the
// starting corner from Edit2. On failure the message is shown and nothing is opened. On success
// the copy is opened, not the file named in Edit1, and its path is returned.
QString TPoFUzsakPrekesAts::SpeedButton1Click() {
    const GoodsListTemplateCopy e =
        CopyGoodsListToTemplate(*list_, Edit1->text(), Edit2->text(), core::session().workFolder, core::today());
    if (!e.ok) {
        core::ShowErrorByCode(0, e.message);
        return QString();
    }
    process::launcher().openFile(e.copy);
    return e.copy;
}

// Puts the chosen file into the address edit with the separators of the platform, so on Windows
// "C:/a/b.xls" becomes "C:\a\b.xls". A cancelled choice keeps the present address.
void TPoFUzsakPrekesAts::SpeedButton2Click() {
    const QString file = chooseTemplate ? chooseTemplate() : QString();
    if (!file.isEmpty())
        Edit1->setText(QDir::toNativeSeparators(file));
}

void registerGoodsListWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TPoFPrekesUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // Only the purchases' and the sales' lists have this dialog.
                              if (r.RequestedWindowKind != 0 && r.RequestedWindowKind != 1)
                                  return nullptr;
                              // Each accepted request creates a new dialog, and the requested
                              // number decides its kind: 0 for purchases, 1 for sales.
                              QWidget *w = new TPoFPrekesUzkl(r.RequestedWindowKind, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    // Orders have a dialog of their own, so the requested kind is not looked at and each request
    // opens another window.
    registry.registerForm(QStringLiteral("TPoFUzsakPrekesUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TPoFUzsakPrekesUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace stock

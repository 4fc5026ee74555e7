/*
 * Describes the list of settlement acts as data for the shared document list code, and implements
 * a query window that previews a filtered selection of acts. Two of the list's columns are
 * calculated from record fields by small functions. On OK the query window turns its controls into
 * parameters, reads the matching acts and hands them, with the chosen form's number, to a
 * replaceable preview function. The registration function at the end makes both reachable by class
 * name.
 */
#include "debts/ui/act_list_windows.h"

#include "core/lookups/reference_lookups.h"
#include "core/open_request.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/document_lists.h"
#include "debts/acts/act_list.h"
#include "debts/ui/settlement_act_window.h"
#include "printforms/form_lists.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace debts {

namespace {

// One client pick number serves both the client and the supplier fields, in the list's tags as
// well as in the query window.
constexpr int kActListClientPick = 10, kActListCategoryPick = 28;

core::DocumentListDef actList() {
    core::DocumentListDef d;
    d.className = QString::fromLatin1(kActListClass);
    d.caption = QStringLiteral("Tarpusavio atsiskaitymo aktai");
    d.table = QStringLiteral("Suder1.db");
    d.initialOrder = QStringLiteral("Numeris");
    core::ListColumn name{QString(), QStringLiteral("Pavadinimas")};
    name.inputs = core::fieldNames({"KlientoKodas"});
    // The values arrive in the order of name.inputs. A null or absent client code gives an empty
    // name without a lookup.
    name.calc = [](const QVariantList &v) -> QVariant {
        if (v.value(0).isNull()) return QString();
        return core::referenceLookups().clientField(v.value(0).toInt(), QStringLiteral("TPav")).trimmed();
    };
    core::ListColumn mark{QString(), QStringLiteral("Požymis")};
    mark.inputs = core::fieldNames({"Trisalis", "SkoluSuderinimas"});
    // Position 0 is Trisalis and position 1 is SkoluSuderinimas, as in mark.inputs, so the two
    // lists must change together. A null flag converts to 0 and counts as not set.
    mark.calc = [](const QVariantList &v) -> QVariant {
        return ActListMark(v.value(0).toInt() != 0, v.value(1).toInt() != 0);
    };
    d.columns = {core::listColumn("Numeris"),
                 core::listColumn("Data"),
                 core::listColumn("AktoNumeris", "Akto Nr."),
                 core::listColumn("TPoz", "Tvirtinta"),
                 core::listColumn("KlientoKodas", "Kodas"),
                 name,
                 mark};
    // The two calculated columns are left out: they have an empty field name, so there is no table
    // field to order by.
    d.orders = core::fieldNames({"Numeris", "Data", "AktoNumeris", "TPoz", "KlientoKodas"});
    d.documentClass = QString::fromLatin1(kSettlementActWindowClass);
    d.fieldTags = {{QStringLiteral("KlientoKodas"), kActListClientPick}, {QStringLiteral("TiekejoKodas"), kActListClientPick}};
    d.closesLookupTables = true;
    return d;
}

}  // namespace

// ---------------------------------------------------------------- query window

TPoFSuderSarUzkl::TPoFSuderSarUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QString::fromLatin1(kActListQueryClass));
    setWindowTitle(QStringLiteral("Tarpusavio atsiskaitymo aktų sąrašas"));
    setProperty("helpContext", 73025);
    // queryGrid hands the outer layout back through this pointer, and the check boxes and rows
    // below are added to it.
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryGrid(&v);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Laikotarpis", 0);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 1);
    EditTiekejas = labelledEdit(grid, "EditTiekejas", "Tiekėjas", 2);
    EditKlientuGrupe = labelledEdit(grid, "EditKlientuGrupe", "Klientų kategorija", 3);
    // The event filter is installed on the box so that its keys pass through the window's own key
    // handling.
    auto box = [&](const char *name, const char *caption) {
        auto *b = new QCheckBox(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->installEventFilter(this);
        v->addWidget(b);
        return b;
    };
    CheckBoxPatvirtinti = box("CheckBoxPatvirtinti", "Tik patvirtinti aktai");
    CheckBoxSuderinimo = box("CheckBoxSuderinimo", "Tik suderinimo aktai");
    CheckBoxTrisaliai = box("CheckBoxTrisaliai", "Tik trišaliai aktai");
    auto *formRow = new QGridLayout;
    formRow->addWidget(new QLabel(QStringLiteral("Dokumentas"), this), 0, 0);
    DokumComboBox = new QComboBox(this);
    DokumComboBox->setObjectName(QStringLiteral("DokumComboBox"));
    DokumComboBox->installEventFilter(this);
    for (const printforms::FormHeader &f : printforms::FormsOfType(core::session().dataFolder, kActListDocumentType)) {
        // formNumbers_ and the combo box are filled in step: entry i of one belongs to entry i of
        // the other. Sorting or inserting items in the combo box alone would make recordOk pick
        // the wrong form.
        formNumbers_ << f.number;
        DokumComboBox->addItem(f.name);
    }
    if (DokumComboBox->count() > 0) DokumComboBox->setCurrentIndex(0);
    formRow->addWidget(DokumComboBox, 0, 1);
    v->addLayout(formRow);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    v->addStretch();
    keys.period = EditLaikotarpis;
    keys.normalizeBlankPeriod = false;
    keys.picks = {{EditKlientas, kActListClientPick}, {EditTiekejas, kActListClientPick}, {EditKlientuGrupe, kActListCategoryPick}};
    keys.ownArrows = DokumComboBox;
    keys.last = DokumComboBox;
    // Called once the controls exist and carry their object names.
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    // The source is handed on by address and belongs to recordOk, which destroys it when it
    // returns.
    preview = [](int formNo, const printforms::PrintSource &source) {
        printforms::ShowPrintPreview(kActListDocumentType, formNo, 1, &source);
    };
}

TPoFSuderSarUzkl::~TPoFSuderSarUzkl() = default;

// Fills p from the controls and returns false when the report must not run. A blank period is
// refused before p is touched; a period that yields no start or no end is refused after the two
// dates have been written, with the other fields still unset.
bool TPoFSuderSarUzkl::parameters(ActListParams *p) {
    if (EditLaikotarpis->text().trimmed().isEmpty()) {
        core::ShowMessageBox(3, QStringLiteral("Nurodykite ataskaitos laikotarpį."));
        EditLaikotarpis->setFocus();
        return false;
    }
    normalizePeriod(EditLaikotarpis, &p->periodFrom, &p->periodTo);
    if (p->periodFrom.isEmpty() || p->periodTo.isEmpty()) return false;
    p->dataFolder = core::session().dataFolder;
    p->clients = EditKlientas->text().trimmed();
    p->suppliers = EditTiekejas->text().trimmed();
    p->categories = EditKlientuGrupe->text().trimmed();
    p->onlyConfirmed = CheckBoxPatvirtinti->isChecked();
    p->onlyReconciliation = CheckBoxSuderinimo->isChecked();
    p->onlyThreeParty = CheckBoxTrisaliai->isChecked();
    return true;
}

// Reads the acts first and then shows them, so the preview works on a finished set of rows.
// Nothing is read when parameters() refuses.
void TPoFSuderSarUzkl::recordOk() {
    ActListParams p;
    if (!parameters(&p)) return;
    ActListPrintSource source;
    source.dataFolder = p.dataFolder;
    // The print source takes the two texts as typed, while the selection in ReadActList uses the
    // trimmed copies in p.
    source.clients = EditKlientas->text();
    source.categories = EditKlientuGrupe->text();
    source.rows = ReadActList(p);
    const int at = DokumComboBox->currentIndex();
    // With forms 3 and 7 listed and the second chosen, index 1 gives form 7. An empty combo box
    // has index -1, and form number 0 is passed.
    preview(at >= 0 && at < formNumbers_.size() ? formNumbers_[at] : 0, source);
}

// Registers the list through its definition and the query window through a factory. The factory
// ignores the open request, since the query takes its input from its own controls.
void registerActListWindows(core::FormRegistry &registry) {
    core::registerDocumentList(registry, actList());
    registry.registerForm(QString::fromLatin1(kActListQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TPoFSuderSarUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts

/*
 * Shows and edits one contract or one order in a window of header fields, tabs and grids. The
 * constructor puts either a ContractModel or an OrderModel behind doc_, build() creates the
 * widgets from a table of fields, and showDocument() copies the document into them. Typed text
 * goes the other way: applyField(), lineText() and planText() convert it, change the document and
 * end in showDocument() again, so derived values are refreshed. The flag showing_ keeps that
 * refresh from being taken for user input, while entered_ holds the last known text of the header
 * edits, which tells a pending entry from a displayed one.
 */
#include "contracts/ui/contract_editor_window.h"

#include "contracts/contract_lookups.h"
#include "contracts/contract_model.h"
#include "contracts/contract_settings.h"
#include "contracts/open_requests.h"
#include "contracts/order_file_import.h"
#include "contracts/order_sheet.h"
#include "contracts/order_settings.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/ui/grid_edit_view.h"
#include "core/dates.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/ui/document_form.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "platform/db/db_types.h"
#include "platform/input/outside_file.h"
#include "printforms/printing.h"
#include "sales/container/invoice_sources.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace contracts {

namespace {

// Of these values only ReadOnly changes how addField() sets up an edit. applyField() chooses the
// conversion by the field's name, so a new date, amount or text field has to be covered by the
// name tests there as well.
enum class Kind { Text, Code, Number, Date, ReadOnly };

// Pages of the editor: the header above, the sums beside it, the tabs.
enum Page { Header = 0, Sums, Plan, Other, Curators, Goods };

// Two decimals with a point whatever the locale: 1.5 gives "1.50" and 0 gives "0.00".
QString emoney(double v) { return QString::number(v, 'f', 2); }
// Code 0 stands for "none chosen" and is shown as an empty edit; applyField() turns an empty edit
// back into 0.
QString ecode(int v) { return v == 0 ? QString() : QString::number(v); }

// The print source of the sales-invoice container: the open contract or order.
class EditorPrintSource : public sales::ContractSource, public sales::OrderSource {
public:
    // Keeps a reference, so the document has to outlive this object.
    explicit EditorPrintSource(ContractDocument &doc) : doc_(doc) {}
    // Builds a new copy of the header and lines at each call, with the codes of person, currency
    // and driver resolved to names through the document's lookups. The one override serves both
    // base classes.
    sales::ContractValues values() const override {
        sales::ContractValues v;
        const ContractHeader &h = doc_.header();
        v.Klientas = h.Klientas;
        v.Data = h.Data;
        v.SutNumeris = h.SutNumeris;
        v.Numeris = QString::number(h.Numeris);
        v.Padalinys = h.Padalinys;
        v.Komentaras = h.Komentaras;
        v.AsmensVardas = doc_.lookups().personName(h.Asmuo);
        v.VZenklas = doc_.lookups().currencySign(h.VKodas);
        v.MTer = h.MTer;
        v.Susumuota = h.Susumuota;
        v.SusumuotaPVM = h.SusumuotaPVM;
        v.SusumuotaViso = h.SusumuotaViso;
        v.NuoData = h.NuoData;
        v.IkiData = h.IkiData;
        v.Vairuotojas = h.Vairuotojas;
        v.VairuotojoPavadinimas = doc_.lookups().driverName(h.Vairuotojas);
        v.TpPadalinys = h.TpPadalinys;
        for (const GoodsLine &l : doc_.lines()) {
            sales::ContractLine c;
            c.PrKodas = l.PrKodas;
            c.Kiekis = l.Kiekis;
            c.Kaina = l.Kaina;
            c.Suma = l.Suma;
            c.Proc = l.Proc;
            // A negative VAT code marks a blank cell in the grid; the print values have no such
            // mark, so -1 is passed on as 0.
            c.PVMKodas = l.PVMKodas < 0 ? 0 : l.PVMKodas;
            c.Projekt = l.Projekt;
            c.Objekt = l.Objekt;
            v.lines << c;
        }
        return v;
    }

private:
    ContractDocument &doc_;
};

// The display text of a header field, looked up by the same case-sensitive name that the field
// table and applyField() use. Renaming a field means changing all three places, and a name not
// found here shows as empty text.
QString headerValue(const ContractHeader &h, const QString &f) {
    if (f == QLatin1String("Numeris")) return QString::number(h.Numeris);
    if (f == QLatin1String("Pakeitimas")) return ecode(h.Pakeitimas);
    if (f == QLatin1String("Data")) return h.Data;
    if (f == QLatin1String("NuoData")) return h.NuoData;
    if (f == QLatin1String("IkiData")) return h.IkiData;
    if (f == QLatin1String("SkaicNuoData")) return h.SkaicNuoData;
    if (f == QLatin1String("SutNumeris")) return h.SutNumeris;
    if (f == QLatin1String("Klientas")) return ecode(h.Klientas);
    if (f == QLatin1String("Rusis")) return ecode(h.Rusis);
    if (f == QLatin1String("Asmuo")) return ecode(h.Asmuo);
    if (f == QLatin1String("tarifas")) return emoney(h.Tarifas);
    if (f == QLatin1String("MTer")) return h.MTer;
    if (f == QLatin1String("Padalinys")) return ecode(h.Padalinys);
    if (f == QLatin1String("Komentaras")) return h.Komentaras;
    // The blank flag keeps "no sum entered" apart from a sum of zero: the first shows nothing, the
    // second "0.00".
    if (f == QLatin1String("VSuma")) return h.VSumaBlank ? QString() : emoney(h.VSuma);
    // Unlike the other codes, currency code 0 is shown as "0" and not as an empty edit.
    if (f == QLatin1String("VKodas")) return QString::number(h.VKodas);
    if (f == QLatin1String("Period")) return ecode(h.Period);
    if (f == QLatin1String("KuriMenesi")) return ecode(h.KuriMenesi);
    if (f == QLatin1String("TpPadalinys")) return ecode(h.TpPadalinys);
    if (f == QLatin1String("Vairuotojas")) return h.Vairuotojas;
    if (f == QLatin1String("NuomPlotas")) return h.NuomPlotas == 0 ? QString() : emoney(h.NuomPlotas);
    if (f == QLatin1String("Proc")) return emoney(h.Proc);
    if (f == QLatin1String("Sutartis")) return ecode(h.Sutartis);
    if (f == QLatin1String("Iniciatorius")) return ecode(h.Iniciatorius);
    if (f == QLatin1String("IniciatorProc")) return emoney(h.IniciatorProc);
    // Field names count from 1 and the arrays from 0: "Kuratorius2" reads Kuratorius[1] and
    // "Kurator2Proc" reads KuratorProc[1].
    for (int k = 0; k < 4; ++k) {
        if (f == QStringLiteral("Kuratorius%1").arg(k + 1)) return ecode(h.Kuratorius[k]);
        if (f == QStringLiteral("Kurator%1Proc").arg(k + 1)) return emoney(h.KuratorProc[k]);
    }
    return QString();
}

}  // namespace

// One row of the field table in build(). The field name is the key of edits_ and names_ and part
// of the widgets' object names; pick is the number of the pick list opened by a key, with 0 for
// none; named asks for a third grid column that shows the name belonging to the code.
struct ContractEditorWindow::Field {
    const char *field;
    const char *caption;
    Kind kind;
    int pick;
    bool named;
    Page page;
};

// The model is created first, because build() reads it for the price decimals. The record is
// opened only after build(), since openStored() may already switch to read-only mode and refresh
// the widgets.
ContractEditorWindow::ContractEditorWindow(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    const ContractRequest r = request.payloadOr<ContractRequest>();
    kind_ = r.ContractKind;
    // The window kind of the request counts only when no ContractRequest came with it; otherwise
    // the payload's own kind stands, even if the two differ.
    if (request.RequestedWindowKind >= 0 && !request.payloadAs<ContractRequest>()) kind_ = request.RequestedWindowKind;
    if (isOrderKind(kind_)) {
        // doc_ takes over ownership, while the typed raw pointer is kept for calls that only this
        // model has. One of order_ and contract_ is set here, and later code tests the pointer to
        // learn which kind of document it has.
        auto m = std::make_unique<OrderModel>(kind_);
        order_ = m.get();
        doc_ = std::move(m);
    } else {
        auto m = std::make_unique<ContractModel>(kind_);
        contract_ = m.get();
        doc_ = std::move(m);
    }
    setObjectName(isOrderKind(kind_) ? QStringLiteral("TPoFUzsakymas") : QStringLiteral("TPoFSutartis"));
    setWindowTitle(ContractEditorTitle(kind_));
    // The order of the calling list is handed over before a record is opened; an empty one leaves
    // the model's own order in place.
    if (!r.ListOrder.isEmpty()) doc_->setOrder(r.ListOrder);
    // Every widget that showDocument() touches without a test has to exist after this call.
    build();
    if (request.NewRecordRequested) {
        doc_->openFirst();
        if (contract_) contract_->NaujaSutartis();
        else order_->NaujasUzsakymas();
    } else if (r.hasRecord) {
        openStored(r.Numeris, r.Pakeitimas);
    } else {
        doc_->openFirst();
    }
    // A kind without any record starts with a new one.
    if (doc_->isEmpty()) {
        if (contract_) contract_->NaujaSutartis();
        else order_->NaujasUzsakymas();
    }
    // Needed in all branches above, as opening or creating a record changes the document but does
    // not by itself fill the edits.
    showDocument();
}

ContractEditorWindow::~ContractEditorWindow() = default;

// The object name set in the constructor, which is also the name the window is registered under in
// registerContractEditors().
QString ContractEditorWindow::recordFormName() const { return objectName(); }

// Creates the widgets once for the window's kind. Those that orders do not have, such as the
// payment plan and the periodic check box, are created for contracts only, so shared code has to
// test their pointers before use.
void ContractEditorWindow::build() {
    const bool orders = isOrderKind(kind_);
    const bool sales = kind_ == kSalesContract || kind_ == kSalesOrder;
    // Sales contracts choose their client from pick list 10; purchase contracts and both kinds of
    // order use 6.
    const int clientPick = orders ? 6 : (sales ? 10 : 6);
    std::vector<Field> fields;
    if (orders) {
        // The order of the rows decides both the place in the grid and the order in which Enter
        // moves through the edits. Fields whose branch in applyField() uses contract_ without a
        // test, such as "NuoData" or "VSuma", must not be added to this list.
        fields = {
            {"Numeris", "Numeris", Kind::ReadOnly, 0, false, Header},
            {"SutNumeris", "Užs. numeris", Kind::Text, 0, false, Header},
            {"Data", "Data", Kind::Date, 0, false, Header},
            {"Klientas", "Klientas", Kind::Code, clientPick, true, Header},
            {"TpPadalinys", "Kliento padal.", Kind::Code, 30, false, Header},
            {"Rusis", "Rūšis", Kind::Code, 27, true, Header},
            {"Asmuo", "Asmuo", Kind::Code, 1, true, Header},
            {"MTer", "Mok. terminas", Kind::Text, 14, false, Header},
            {"Padalinys", "Padalinys", Kind::Code, 16, true, Header},
            {"Vairuotojas", "Vairuotojas", Kind::Text, 29, true, Header},
            {"Komentaras", "Komentaras", Kind::Text, 0, false, Header},
            {"Sutartis", "Sutartis", Kind::Code, 0, false, Header},
            {"VKodas", "Valiuta", Kind::Code, 17, true, Sums},
            {"Proc", "Antkainis", Kind::Number, 0, false, Goods},
        };
    } else {
        // Two positions matter here: "VSuma" has to stay the first Sums field, because its label
        // is fetched later from cell (0, 0), and on the Curators page a code has to be followed
        // directly by its percentage to share a row with it. "Sutartis" is missing because its
        // branch in applyField() needs order_.
        fields = {
            {"Numeris", "Numeris", Kind::ReadOnly, 0, false, Header},
            {"Pakeitimas", "Pakeitimas", Kind::ReadOnly, 0, false, Header},
            {"Data", "Sutarties data", Kind::Date, 0, false, Header},
            {"NuoData", "Galioja nuo", Kind::Date, 0, false, Header},
            {"IkiData", "Galioja iki", Kind::Date, 0, false, Header},
            {"SutNumeris", "Sut. numeris", Kind::Text, 0, false, Header},
            {"Klientas", "Klientas", Kind::Code, clientPick, true, Header},
            {"Rusis", "Rūšis", Kind::Code, 24, true, Header},
            {"Asmuo", "Asmuo", Kind::Code, 1, true, Header},
            {"tarifas", "Baudos tarifas", Kind::Number, 0, false, Header},
            {"MTer", "Mok. terminas", Kind::Text, 14, false, Header},
            {"Padalinys", "Padalinys", Kind::Code, 16, true, Header},
            {"Komentaras", "Komentaras", Kind::Text, 0, false, Header},
            {"VSuma", "Sutarties suma", Kind::Number, 0, false, Sums},
            {"VKodas", "Valiuta", Kind::Code, 17, true, Sums},
            {"SkaicNuoData", "Pradėti nuo", Kind::Date, 0, false, Plan},
            {"Period", "Periodiškumas mėnesiais", Kind::Code, 0, false, Plan},
            {"KuriMenesi", "Pajamų mėnuo periode", Kind::Code, 0, false, Plan},
            {"TpPadalinys", "Kliento padalinys", Kind::Code, 30, false, Other},
            {"Vairuotojas", "Vairuotojas", Kind::Text, 29, true, Other},
            {"NuomPlotas", "Nuomojamas plotas", Kind::Number, 0, false, Other},
            {"Iniciatorius", "Iniciatorius", Kind::Code, 1, true, Curators},
            {"IniciatorProc", "Priedo %", Kind::Number, 0, false, Curators},
            {"Kuratorius1", "Kuratorius1", Kind::Code, 1, true, Curators},
            {"Kurator1Proc", "Priedo %", Kind::Number, 0, false, Curators},
            {"Kuratorius2", "Kuratorius2", Kind::Code, 1, true, Curators},
            {"Kurator2Proc", "Priedo %", Kind::Number, 0, false, Curators},
            {"Kuratorius3", "Kuratorius3", Kind::Code, 1, true, Curators},
            {"Kurator3Proc", "Priedo %", Kind::Number, 0, false, Curators},
            {"Kuratorius4", "Iniciatorius2", Kind::Code, 1, true, Curators},
            {"Kurator4Proc", "Priedo %", Kind::Number, 0, false, Curators},
            {"Proc", "Antkainis", Kind::Number, 0, false, Goods},
        };
    }

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *headerBox = new QWidget(this);
    auto *headerGrid = new QGridLayout(headerBox);
    headerGrid->setContentsMargins(0, 0, 0, 0);
    auto *sumsBox = new QWidget(this);
    auto *sumsGrid = new QGridLayout(sumsBox);
    sumsGrid->setContentsMargins(0, 0, 0, 0);
    top->addWidget(headerBox, 3);
    top->addWidget(sumsBox, 1);
    layout->addLayout(top);

    pages_ = new QTabWidget(this);
    auto *goodsPage = new QWidget(pages_);
    auto *goodsLayout = new QVBoxLayout(goodsPage);
    QWidget *planPage = nullptr, *otherPage = nullptr, *curatorPage = nullptr;
    QGridLayout *planGrid = nullptr, *otherGrid = nullptr, *curatorGrid = nullptr;
    pages_->addTab(goodsPage, QStringLiteral("Prekės, paslaugos"));
    if (!orders) {
        planPage = new QWidget(pages_);
        auto *pl = new QVBoxLayout(planPage);
        periodic_ = new QCheckBox(QStringLiteral("Periodinis"), planPage);
        periodic_->setObjectName(QStringLiteral("DBCheckBoxTipas"));
        pl->addWidget(periodic_);
        planGrid = new QGridLayout;
        pl->addLayout(planGrid);
        // The clicked signal comes from the user's action and not from setChecked(), so the
        // refresh in showDocument() does not start this handler. The periodic flag also decides
        // which plan fields are enabled, hence the full refresh after it.
        connect(periodic_, &QCheckBox::clicked, this, [this](bool on) {
            if (showing_) return;
            contract_->setPeriodic(on);
            afterChange();
        });
        otherPage = new QWidget(pages_);
        otherGrid = new QGridLayout(otherPage);
        curatorPage = new QWidget(pages_);
        curatorGrid = new QGridLayout(curatorPage);
        pages_->addTab(planPage, QStringLiteral("Atsiskaitymas"));
        pages_->addTab(otherPage, QStringLiteral("Kita"));
        pages_->addTab(curatorPage, QStringLiteral("I/K"));
    }

    // The number of fields placed so far, indexed by Page. A seventh page would need a seventh
    // counter here.
    int rows[6] = {0, 0, 0, 0, 0, 0};
    QGridLayout *goodsFieldGrid = new QGridLayout;
    for (const Field &f : fields) {
        QGridLayout *grid = headerGrid;
        QWidget *owner = headerBox;
        int column = 0;
        // A reference, so that the increment at the end of the loop counts for this page alone.
        int &row = rows[f.page];
        switch (f.page) {
        case Header:
            // Header fields stand two to a row, and a field takes three columns for label, edit
            // and name. Field 0 goes to row 0, column 0; field 1 to row 0, column 3; field 2 to
            // row 1, column 0.
            column = (row % 2) * 3;
            break;
        case Sums: grid = sumsGrid; owner = sumsBox; break;
        case Plan: grid = planGrid; owner = planPage; break;
        case Other: grid = otherGrid; owner = otherPage; break;
        case Curators:
            grid = curatorGrid;
            owner = curatorPage;
            // The percentage goes to the right of its person. "Kuratorius1" is the third field of
            // the page, counter 2, and "Kurator1Proc" has counter 3; both halve to grid row 1, in
            // columns 0 and 3.
            column = QByteArray(f.field).endsWith("Proc") ? 3 : 0;
            break;
        case Goods: grid = goodsFieldGrid; owner = goodsPage; break;
        }
        const int gridRow = f.page == Header ? row / 2 : (f.page == Curators ? row / 2 : row);
        addField(f, owner, grid, gridRow, column);
        ++row;
        // Done inside the loop but placed after it, when the number of header rows is known. For
        // orders the edit is created and then hidden.
        if (f.page == Header && QByteArray(f.field) == "Komentaras") {
            // The comment's title is an edit of its own, kept as a setting.
            commentTitle_ = new QLineEdit(ContractSettings().komentaras, headerBox);
            commentTitle_->setObjectName(QStringLiteral("Edit1"));
            if (orders) commentTitle_->hide();
        }
    }
    // Half the field count plus one is always below the last field row. A contract has 13 header
    // fields, the last in row 6, and 13 / 2 + 1 gives row 7; an order has 12, the last in row 5,
    // and also gets row 7.
    if (commentTitle_ && !orders) headerGrid->addWidget(commentTitle_, rows[Header] / 2 + 1, 0);
    settled_ = new QCheckBox(QStringLiteral("Atsiskaityta"), headerBox);
    settled_->setObjectName(QStringLiteral("DBCheckBoxAtsiskaityta"));
    headerGrid->addWidget(settled_, rows[Header] / 2 + 1, 1);
    connect(settled_, &QCheckBox::clicked, this, [this](bool on) {
        if (showing_) return;
        doc_->editHeader().Atsiskaityta = on;
        afterChange();
    });
    viewOnly_ = new QCheckBox(QStringLiteral("Tik peržiūra"), headerBox);
    viewOnly_->setObjectName(QStringLiteral("CheckBoxTikPerziura"));
    // Stays hidden until openStored() opens a contract under the read-only setting.
    viewOnly_->setVisible(false);
    headerGrid->addWidget(viewOnly_, rows[Header] / 2 + 1, 3);
    // This box listens to toggled and not to clicked, so setting it from code switches the mode
    // too.
    connect(viewOnly_, &QCheckBox::toggled, this, [this](bool on) { setReadOnlyMode(on); });
    if (!orders) {
        // The label of "VSuma", the first Sums field. It is kept because showDocument() changes
        // its text between the periodic and the whole contract sum.
        sumCaption_ = qobject_cast<QLabel *>(sumsGrid->itemAtPosition(0, 0)->widget());
        common_ = new QCheckBox(QStringLiteral("Bendra pirkimo ir pardavimo sutartis"), otherPage);
        common_->setObjectName(QStringLiteral("DBCheckBoxPozymisBendra"));
        otherGrid->addWidget(common_, rows[Other], 0, 1, 3);
        connect(common_, &QCheckBox::clicked, this, [this](bool on) {
            if (showing_) return;
            doc_->editHeader().PozymisBendra = on;
            afterChange();
        });
    }
    clientDepartment_ = new QLabel(this);
    clientDepartment_->setObjectName(QStringLiteral("LabelKlientoPadalinys"));
    // On the contract's page cell (0, 3) lies in the row of "TpPadalinys", the first field there,
    // so the department's name appears beside its code. Orders show it in a row of its own under
    // the check boxes.
    if (orders) headerGrid->addWidget(clientDepartment_, rows[Header] / 2 + 2, 0, 1, 3);
    else otherGrid->addWidget(clientDepartment_, 0, 3);

    // Navigation, the save button and the amendment.
    auto *nav = new QHBoxLayout;
    // The position in these two arrays is the number passed to navigate(): 0 first, 1 previous, 2
    // next, 3 last.
    const char *navNames[] = {"SBtn1", "SBtn2", "SBtn3", "SBtn4"};
    const char *navCaptions[] = {"Pirmas įrašas", "Ankstesnis įrašas", "Kitas įrašas", "Paskutinis įrašas"};
    for (int i = 0; i < 4; ++i) {
        QPushButton *b = core::addPlainButton(this, nav, QString::fromUtf8(navCaptions[i]), [this, i] { navigate(i); });
        b->setObjectName(QString::fromLatin1(navNames[i]));
    }
    // Runs the same command as the toolbar's save action; showDocument() shows the button only
    // while there are unsaved changes.
    saveButton_ = core::addPlainButton(this, nav, QStringLiteral("Išsaugoti"), [this] { recordOk(); });
    saveButton_->setObjectName(QStringLiteral("SBtn5"));
    if (!orders) {
        amendButton_ = core::addPlainButton(this, nav, QStringLiteral("Sukurti pakeitimą"), [this] { amend(); });
        amendButton_->setObjectName(QStringLiteral("SBSukurti"));
        amendButton_->setToolTip(QStringLiteral("Sukurti šios sutarties pakeitimą"));
    }
    nav->addStretch(1);
    // A row of its own under the header: beside the sums it squeezed the
    // header's edits on a 1024 pixels wide screen.
    layout->addLayout(nav);

    // The goods grid.
    goodsModel_ = new core::RowsGridModel(this);
    // Both precisions are read once while the window is built, so a later change of the settings
    // does not reach the columns of an open window.
    const int priceDecimals = doc_->priceDecimals();
    const int quantityDecimals = core::companySettings().company.Pr_Kiek;
    // The first text of a column is the key by which the value callback and lineText() recognise
    // it, so the names have to agree in all three places.
    goodsModel_->setColumns({
        {QStringLiteral("PrKodas"), QStringLiteral("Kodas")},
        {QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas"), -1, true},
        {QStringLiteral("Vnt"), QStringLiteral("Vnt"), -1, true},
        {QStringLiteral("Kiekis"), QStringLiteral("Kiekis"), quantityDecimals},
        {QStringLiteral("Kaina"), QStringLiteral("Kaina"), priceDecimals},
        {QStringLiteral("Proc"), QStringLiteral("%"), 2},
        {QStringLiteral("Suma"), QStringLiteral("Suma"), 2},
        {QStringLiteral("PVMKodas"), QStringLiteral("Pvm"), -1, false, 12},
        {QStringLiteral("Projekt"), QStringLiteral("Projektas"), -1, false, 22},
        {QStringLiteral("Objekt"), QStringLiteral("Objektas"), -1, false, 23},
        {QStringLiteral("Padalinys"), QStringLiteral("Padalinys"), -1, false, 16},
    });
    // The callbacks read doc_ at the moment they are called and the model keeps no rows of its
    // own. After a change of the document the grid therefore needs the reload() that
    // showDocument() does.
    goodsModel_->rows = [this] { return int(doc_->lines().size()); };
    goodsModel_->value = [this](int row, const QString &f) -> QVariant {
        const GoodsLine &l = doc_->lines().at(row);
        if (f == QLatin1String("PrKodas")) return ecode(l.PrKodas);
        if (f == QLatin1String("Pavadinimas")) return doc_->goodsName(l.PrKodas);
        if (f == QLatin1String("Vnt")) return doc_->goodsUnit(l.PrKodas);
        if (f == QLatin1String("Kiekis")) return l.Kiekis;
        if (f == QLatin1String("Kaina")) return l.Kaina;
        // A blank percentage gives an empty cell, which is not the same as an entered 0.
        if (f == QLatin1String("Proc")) return l.ProcBlank ? QVariant() : QVariant(l.Proc);
        if (f == QLatin1String("Suma")) return l.Suma;
        // Here 0 is a real VAT code and is shown; only a negative value means blank. The project,
        // object and department below treat 0 as blank instead.
        if (f == QLatin1String("PVMKodas")) return l.PVMKodas < 0 ? QString() : QString::number(l.PVMKodas);
        if (f == QLatin1String("Projekt")) return ecode(l.Projekt);
        if (f == QLatin1String("Objekt")) return ecode(l.Objekt);
        if (f == QLatin1String("Padalinys")) return ecode(l.Padalinys);
        return QVariant();
    };
    goodsModel_->setText = [this](int row, const QString &f, const QString &t) { return lineText(row, f, t); };
    goodsModel_->editable = [this] { return !readOnly_; };
    goodsGrid_ = new core::RowsGridView(goodsModel_, goodsPage);
    goodsGrid_->setObjectName(QStringLiteral("DBGridPrekes"));
    // Returns the index of the new line, or -1 when none may be added. The refresh comes before
    // the return, so the grid already knows the row when it receives the index.
    goodsGrid_->appendRow = [this] {
        if (readOnly_) return -1;
        const int row = doc_->appendLine();
        afterChange();
        return row;
    };
    goodsGrid_->onPickerKey = [this](int row, const QString &f, QChar key) { return goodsKey(row, f, key); };
    goodsGrid_->installEventFilter(this);
    goodsLayout->addWidget(goodsGrid_, 1);
    goodsTotals_ = new QLabel(goodsPage);
    goodsTotals_->setObjectName(QStringLiteral("LabelIsViso"));
    auto *under = new QHBoxLayout;
    under->addWidget(goodsTotals_);
    under->addLayout(goodsFieldGrid);
    if (!orders) {
        // Copies in one direction only, from the goods total to the contract sum; later changes of
        // the lines go through the model's own rules.
        core::addPlainButton(goodsPage, under, QStringLiteral("Sutarties sumą prilyginti prekių sumai"), [this] {
            if (readOnly_) return;
            contract_->equalizeSumToGoods();
            afterChange();
        })->setObjectName(QStringLiteral("ButtonPrilyginti"));
    }
    lineDelete_ = core::addPlainButton(goodsPage, under, QStringLiteral("Pašalinti eilutę"), [this] { deleteLine(); });
    lineDelete_->setObjectName(QStringLiteral("PrekesDelBtn"));
    if (orders) {
        // A cancelled dialog gives an empty path and changes nothing. The dialog starts in the
        // import folder from the order settings.
        auto *fromFile = core::addPlainButton(goodsPage, under, QStringLiteral("Importas iš CSV"), [this] {
            if (readOnly_) return;
            const QString path = QFileDialog::getOpenFileName(
                this, QStringLiteral("Pasirinkti failą"), OrderSettings().importKatalogas,
                QStringLiteral("MS Excel bylos (csv) (*.csv);;Tekstiniai failai (*.txt)"));
            if (!path.isEmpty()) importFile(path);
        });
        fromFile->setObjectName(QStringLiteral("SpeedButton4"));
        auto *toExcel = core::addPlainButton(goodsPage, under, QStringLiteral("Užsakymas į EXCEL"), [this] { sbXLSClick(); });
        toExcel->setObjectName(QStringLiteral("sbXLS"));
    }
    under->addStretch(1);
    goodsLayout->addLayout(under);

    if (!orders) {
        // The instalments of a contract; orders have no plan, so planModel_, planGrid_ and
        // planTotals_ are tested before use in the shared refresh.
        planModel_ = new core::RowsGridModel(this);
        planModel_->setColumns({
            {QStringLiteral("Data"), QStringLiteral("Data")},
            {QStringLiteral("Suma"), QStringLiteral("Suma"), 2},
            {QStringLiteral("Procentas"), QStringLiteral("Procentas"), 2, true},
        });
        planModel_->rows = [this] { return int(doc_->plan().size()); };
        planModel_->value = [this](int row, const QString &f) -> QVariant {
            const PaymentRow &r = doc_->plan().at(row);
            if (f == QLatin1String("Data")) return r.Data;
            if (f == QLatin1String("Suma")) return r.Suma;
            if (f == QLatin1String("Procentas")) return r.ProcentasBlank ? QVariant() : QVariant(r.Procentas);
            return QVariant();
        };
        planModel_->setText = [this](int row, const QString &f, const QString &t) { return planText(row, f, t); };
        // With Tipas set the contract is periodic and its payment rows cannot be edited by hand.
        // The same condition is repeated for adding and deleting rows, as those do not pass
        // through this callback.
        planModel_->editable = [this] { return !readOnly_ && !doc_->header().Tipas; };
        planGrid_ = new core::RowsGridView(planModel_, planPage);
        planGrid_->setObjectName(QStringLiteral("DBGridApmokejimas"));
        planGrid_->appendRow = [this] {
            if (readOnly_ || doc_->header().Tipas) return -1;
            const int row = contract_->appendPayment();
            afterChange();
            return row;
        };
        planPage->layout()->addWidget(planGrid_);
        auto *planUnder = new QHBoxLayout;
        planTotals_ = new QLabel(planPage);
        planTotals_->setObjectName(QStringLiteral("LabelViso"));
        planUnder->addWidget(planTotals_);
        planDelete_ = core::addPlainButton(planPage, planUnder, QStringLiteral("Pašalinti eilutę"), [this] { deletePayment(); });
        planDelete_->setObjectName(QStringLiteral("ApmokejimaiDelBtn"));
        planUnder->addStretch(1);
        // The page's layout was created above as a QVBoxLayout; the cast is needed because
        // layout() returns the base class, which has no addLayout().
        static_cast<QVBoxLayout *>(planPage->layout())->addLayout(planUnder);
    }
    layout->addWidget(pages_, 1);
    resize(820, 560);
}

// Creates the label, the edit and, for a named field, the name label, and enters them in the maps
// through which the rest of the window finds them: edits_ and names_ by field name, fieldOf_ by
// edit. An edit missing from fieldOf_ would be ignored by the event filter and by the save.
QLineEdit *ContractEditorWindow::addField(const Field &f, QWidget *page, QGridLayout *grid, int row, int column) {
    const QString field = QString::fromLatin1(f.field);
    auto *label = new QLabel(QString::fromUtf8(f.caption), page);
    auto *e = new QLineEdit(page);
    e->setObjectName(QStringLiteral("DBEdit") + field);
    label->setBuddy(e);
    grid->addWidget(label, row, column);
    grid->addWidget(e, row, column + 1);
    if (f.named) {
        auto *name = new QLabel(page);
        name->setObjectName(QStringLiteral("Label") + field);
        grid->addWidget(name, row, column + 2);
        names_.insert(field, name);
    }
    if (f.kind == Kind::ReadOnly) e->setReadOnly(true);
    // Read back by pickOnKey(), which thus needs no access to the field table; that table is gone
    // once build() has ended.
    e->setProperty("pickKind", f.pick);
    // The filter is how the window notices entering and leaving an edit and the pick keys.
    e->installEventFilter(this);
    edits_.insert(field, e);
    fieldOf_.insert(e, field);
    // A value written by a pick list while the edit has no focus is taken at once.
    connect(e, &QLineEdit::textChanged, this, [this, e, field] {
        if (!showing_ && !e->hasFocus()) applyField(field, e);
    });
    return e;
}

// Converts the text of one edit and writes it to the document, then refreshes the window. Returns
// false only when the text was refused with a message, which the callers use to keep the focus or
// stop the save. The refresh sets texts while showing_ is true, so it does not lead back into this
// method.
bool ContractEditorWindow::applyField(const QString &field, QLineEdit *e) {
    // Nothing to apply counts as success, otherwise leaving a read-only edit would pull the focus
    // back.
    if (showing_ || e->isReadOnly()) return true;
    // Marks the entry as handled before the refresh at the end. showDocument() leaves a focused
    // edit with pending text alone, so without this an amount typed as "5" would not be rewritten
    // as "5.00".
    entered_.insert(e, e->text());
    const QString text = e->text().trimmed();
    const auto convert = [&] {
        core::ShowTranslatedException(db::DbError(db::ErrorCode::ConvertError, text));
        return false;
    };
    int number = 0;
    double amount = 0;
    // The three name tests sort the fields into dates, amounts and texts. Whatever matches none of
    // them is read as a whole number, with empty text giving 0, so a text field forgotten here
    // would be refused as a bad number.
    const bool isDate = field == QLatin1String("Data") || field.endsWith(QLatin1String("Data"));
    const bool isAmount = field == QLatin1String("tarifas") || field == QLatin1String("VSuma") ||
                          field == QLatin1String("NuomPlotas") || field == QLatin1String("Proc") ||
                          field.endsWith(QLatin1String("Proc"));
    const bool isText = field == QLatin1String("SutNumeris") || field == QLatin1String("MTer") ||
                        field == QLatin1String("Komentaras") || field == QLatin1String("Vairuotojas");
    QString date;
    if (isDate) {
        date = text.isEmpty() ? QString() : core::NormalizeDateText(text);
    } else if (isAmount) {
        if (!text.isEmpty() && !core::parseGridNumber(text, &amount)) return convert();
    } else if (!isText) {
        bool ok = true;
        if (!text.isEmpty()) number = text.toInt(&ok);
        if (!ok) return convert();
    }
    // A new contract's number typed over the proposed one (the setting
    // "Leisti koreguoti numerį"): a number above 0; the save refuses one taken.
    if (field == QLatin1String("Numeris") && number <= 0) return convert();
    // Taken only after the conversions above have succeeded, so a refused text leaves the header
    // as it was.
    ContractHeader &h = doc_->editHeader();
    if (field == QLatin1String("Numeris")) {
        h.Numeris = number;
    } else if (field == QLatin1String("Data")) {
        // Where the model has a setter it is used instead of writing the header field, so that the
        // model can bring dependent values into line. An order has no such setter for its date and
        // stores it directly.
        if (contract_) contract_->setDate(date);
        else h.Data = date;
    } else if (field == QLatin1String("NuoData")) {
        // contract_ is used without a test in this and the other contract-only branches; that
        // holds because the order's field table does not contain these names.
        contract_->setValidFrom(date);
    } else if (field == QLatin1String("IkiData")) {
        contract_->setValidTo(date);
    } else if (field == QLatin1String("SkaicNuoData")) {
        contract_->setBillingStart(date);
    } else if (field == QLatin1String("Klientas")) {
        doc_->setClient(number);
    } else if (field == QLatin1String("TpPadalinys")) {
        doc_->setClientDepartment(number);
    } else if (field == QLatin1String("Rusis")) {
        doc_->setKindCode(number);
    } else if (field == QLatin1String("Period")) {
        contract_->setPeriod(number);
    } else if (field == QLatin1String("KuriMenesi")) {
        contract_->setIncomeMonth(number);
    } else if (field == QLatin1String("VSuma")) {
        contract_->setContractSum(amount);
    } else if (field == QLatin1String("VKodas")) {
        if (contract_) contract_->setCurrency(number);
        else h.VKodas = number;
    } else if (field == QLatin1String("Sutartis")) {
        order_->setContractNumber(number);
    } else if (field == QLatin1String("SutNumeris")) {
        // The paper number and the comment keep their spaces as typed, while the other texts are
        // stored trimmed.
        h.SutNumeris = e->text();
    } else if (field == QLatin1String("MTer")) {
        h.MTer = text;
    } else if (field == QLatin1String("Komentaras")) {
        h.Komentaras = e->text();
    } else if (field == QLatin1String("Vairuotojas")) {
        h.Vairuotojas = text;
    } else if (field == QLatin1String("Asmuo")) {
        h.Asmuo = number;
    } else if (field == QLatin1String("Padalinys")) {
        h.Padalinys = number;
    } else if (field == QLatin1String("tarifas")) {
        h.Tarifas = amount;
    } else if (field == QLatin1String("NuomPlotas")) {
        h.NuomPlotas = amount;
    } else if (field == QLatin1String("Proc")) {
        h.Proc = amount;
    } else if (field == QLatin1String("Iniciatorius")) {
        h.Iniciatorius = number;
    } else if (field == QLatin1String("IniciatorProc")) {
        h.IniciatorProc = amount;
    } else {
        // Both names are built from the same k: "Kurator3Proc" matches at k = 2 and sets
        // KuratorProc[2].
        for (int k = 0; k < 4; ++k) {
            if (field == QStringLiteral("Kuratorius%1").arg(k + 1)) h.Kuratorius[k] = number;
            if (field == QStringLiteral("Kurator%1Proc").arg(k + 1)) h.KuratorProc[k] = amount;
        }
    }
    afterChange();
    return true;
}

// Handles "+" and "*" as requests for a pick list. True means the key is used up and must not
// reach the edit; false lets it be typed as an ordinary character, as in a comment.
bool ContractEditorWindow::pickOnKey(const QString &field, QLineEdit *e, QKeyEvent *k) {
    if (e->isReadOnly() || k->text().isEmpty()) return false;
    const QChar key = k->text().at(0);
    if (key != QLatin1Char('+') && key != QLatin1Char('*')) return false;
    if ((field == QLatin1String("Data")) && key == QLatin1Char('+')) {
        // The edit has the focus at this point, so the new text is not applied at once but when
        // the field is left. Only "Data" has this shortcut, not the other dates.
        e->setText(core::systemDateText(core::today()));
        e->selectAll();
        return true;
    }
    // The contract offered has to be of the order's own side: a sales order lists sales contracts,
    // a purchase order purchase contracts, narrowed by the client code already in the header. The
    // chosen value comes back through PickTarget.
    if (field == QLatin1String("Sutartis") && order_ && key == QLatin1Char('+')) {
        core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
        ContractPickRequest p;
        p.ContractKind = kind_ == kSalesOrder ? kSalesContract : kPurchaseContract;
        p.ClientText = ecode(doc_->header().Klientas);
        r.carry(p);
        r.PickTarget = e;
        core::openDocumentWindow(r);
        return true;
    }
    // Departments belong to a client, so the client is required first and its code is set as the
    // filter before the list opens. The key is used up even when the list is refused, otherwise
    // "+" would end up in the edit.
    if (field == QLatin1String("TpPadalinys")) {
        if (doc_->header().Klientas == 0) {
            core::ShowErrorByCode(0, QStringLiteral("Pirmiau pasirinkite klientą."));
            return true;
        }
        core::pickState().PickFilterValue = QString::number(doc_->header().Klientas);
    }
    const int kind = e->property("pickKind").toInt();
    // Fields without a pick list accept "+" and "*" as text.
    if (kind == 0) return false;
    QChar c = key;
    return core::PickOnKey(kind, e, c);
}

// Pick keys work in the goods code column alone. "+" chooses by goods group, "*" from the stock
// balance without a department, and "-" from the stock balance of the header's department.
bool ContractEditorWindow::goodsKey(int row, const QString &f, QChar key) {
    if (readOnly_) return false;
    if (f != QLatin1String("PrKodas")) return false;
    QChar c = key;
    if (key == QLatin1Char('+')) return core::PickGoodsGroupOnKey(goodsGrid_, c);
    if (key == QLatin1Char('*')) return core::PickStockBalanceOnKey(goodsGrid_, QString(), c);
    if (key == QLatin1Char('-'))
        return core::PickStockBalanceOnKey(goodsGrid_, ecode(doc_->header().Padalinys), c);
    return false;
}

// Takes the text typed in a goods cell; false refuses it. The row is checked against the current
// lines because the grid supplies the index. Changes go through the document's setters, and the
// refresh then shows what else they changed, such as the totals.
bool ContractEditorWindow::lineText(int row, const QString &f, const QString &t) {
    if (readOnly_ || row < 0 || row >= doc_->lines().size()) return false;
    const QString text = t.trimmed();
    double v = 0;
    bool ok = true;
    if (f == QLatin1String("Kiekis") || f == QLatin1String("Kaina") || f == QLatin1String("Proc") ||
        f == QLatin1String("Suma")) {
        // Empty text leaves v at 0, so clearing a quantity, price, percentage or sum enters zero.
        ok = text.isEmpty() || core::parseGridNumber(text, &v);
    } else {
        // An emptied VAT cell becomes -1, the mark for blank, since 0 is a code there; the other
        // codes become 0. Codes pass through a double, which holds each int exactly, so the casts
        // below lose nothing.
        v = text.isEmpty() ? (f == QLatin1String("PVMKodas") ? -1 : 0) : text.toInt(&ok);
    }
    if (!ok) {
        core::ShowTranslatedException(db::DbError(db::ErrorCode::ConvertError, text));
        return false;
    }
    if (f == QLatin1String("PrKodas")) doc_->setLineGoods(row, int(v));
    else if (f == QLatin1String("Kiekis")) doc_->setLineQuantity(row, v);
    else if (f == QLatin1String("Kaina")) doc_->setLinePrice(row, v);
    else if (f == QLatin1String("Proc")) doc_->setLinePercent(row, v);
    else if (f == QLatin1String("Suma")) doc_->setLineSum(row, v);
    else if (f == QLatin1String("PVMKodas")) doc_->setLineVat(row, int(v));
    else if (f == QLatin1String("Projekt")) doc_->setLineProject(row, int(v));
    else if (f == QLatin1String("Objekt")) doc_->setLineObject(row, int(v));
    else if (f == QLatin1String("Padalinys")) doc_->setLineDepartment(row, int(v));
    afterChange();
    return true;
}

// The counterpart of lineText() for the payment plan. An empty date is stored as empty and an
// empty sum as 0; the percentage has no branch here because it is calculated and not typed.
bool ContractEditorWindow::planText(int row, const QString &f, const QString &t) {
    if (readOnly_ || !contract_ || row < 0 || row >= doc_->plan().size()) return false;
    const QString text = t.trimmed();
    if (f == QLatin1String("Data")) {
        contract_->setPaymentDate(row, text.isEmpty() ? QString() : core::NormalizeDateText(text));
    } else if (f == QLatin1String("Suma")) {
        double v = 0;
        if (!text.isEmpty() && !core::parseGridNumber(text, &v)) {
            core::ShowTranslatedException(db::DbError(db::ErrorCode::ConvertError, text));
            return false;
        }
        contract_->setPaymentSum(row, v);
    }
    afterChange();
    return true;
}

// Brings the widgets into line with the document and is called after each change, move or save. It
// must run through to its end: if it returned early, showing_ would stay true and applyField()
// would ignore further input.
void ContractEditorWindow::showDocument() {
    showing_ = true;
    const ContractHeader &h = doc_->header();
    for (auto it = edits_.constBegin(); it != edits_.constEnd(); ++it) {
        // An edit that has the focus and holds text not yet applied is left alone, so a refresh
        // caused elsewhere, for example by a pick list filling another field, does not wipe out
        // half-typed text.
        if (it.value()->hasFocus() && entered_.value(it.value()) != it.value()->text()) continue;
        const QString v = headerValue(h, it.key());
        // Setting an equal text again would still move the cursor to the end and clear the edit's
        // undo history.
        if (it.value()->text() != v) it.value()->setText(v);
        // The displayed text becomes the reference, so leaving the field untouched applies
        // nothing.
        entered_.insert(it.value(), v);
    }
    ContractLookups &look = doc_->lookups();
    // Does nothing when the label was not created, which lets the calls below name fields that
    // orders do not have.
    const auto name = [this](const char *field, const QString &text) {
        if (QLabel *l = names_.value(QString::fromLatin1(field))) l->setText(text);
    };
    if (const auto c = look.client(h.Klientas)) name("Klientas", c->TPav);
    else name("Klientas", QString());
    const auto kindRow = look.kind(isOrderKind(kind_), h.Rusis);
    name("Rusis", kindRow ? kindRow->name : QString());
    name("Asmuo", look.personName(h.Asmuo));
    name("Padalinys", look.departmentName(h.Padalinys));
    name("VKodas", look.currencySign(h.VKodas));
    name("Vairuotojas", look.driverName(h.Vairuotojas));
    name("Iniciatorius", look.personName(h.Iniciatorius));
    for (int k = 0; k < 4; ++k) {
        const QString f = QStringLiteral("Kuratorius%1").arg(k + 1);
        if (QLabel *l = names_.value(f)) l->setText(look.personName(h.Kuratorius[k]));
    }
    clientDepartment_->setText(doc_->clientDepartmentName());
    settled_->setChecked(h.Atsiskaityta);
    if (periodic_) periodic_->setChecked(h.Tipas);
    if (common_) common_->setChecked(h.PozymisBendra);
    goodsTotals_->setText(QStringLiteral("Iš viso   Suma %1   PVM %2   %3")
                              .arg(emoney(h.Susumuota), emoney(h.SusumuotaPVM), emoney(h.SusumuotaViso)));
    if (planTotals_)
        planTotals_->setText(QStringLiteral("Viso %1   %2%")
                                 .arg(emoney(h.SusumuotaApmok), emoney(h.SusumuotaApmokProc)));
    if (sumCaption_) sumCaption_->setText(h.Tipas ? QStringLiteral("Periodinė suma") : QStringLiteral("Sutarties suma"));
    // The client and the paper number change on a first version only.
    const bool first = h.Paskutinis && h.Pakeitimas == 0;
    // First versions are recognised by being the latest and having amendment number 0. As this
    // sets read-only afresh, it has to include readOnly_, or the view-only mode would be lost for
    // these two edits.
    for (const char *f : {"Klientas", "SutNumeris"})
        if (QLineEdit *e = edits_.value(QString::fromLatin1(f))) e->setReadOnly(readOnly_ || !first);
    if (contract_) {
        // The periodic settings and the payment plan exclude each other: with Tipas set the three
        // edits are enabled and the plan grid is disabled, without it the reverse.
        for (const char *f : {"SkaicNuoData", "Period", "KuriMenesi"})
            if (QLineEdit *e = edits_.value(QString::fromLatin1(f))) e->setEnabled(h.Tipas);
        if (planGrid_) planGrid_->setEnabled(!h.Tipas);
        if (amendButton_) amendButton_->setEnabled(contract_->canAmend());
    }
    QLineEdit *numberEdit = edits_.value(QStringLiteral("Numeris"));
    // The number can be typed only in a new record and only if the setting allows it. Both field
    // tables contain "Numeris", so the edit exists for contracts and orders alike.
    numberEdit->setReadOnly(!(doc_->isNew() && ContractSettings().leistiKorNr));
    goodsModel_->reload();
    if (planModel_) planModel_->reload();
    saveButton_->setVisible(doc_->isModified());
    // Cleared before the toolbar is updated, when the last text has been set.
    showing_ = false;
    updateToolbar();
}

// The common end of the handlers that change the document. It refreshes the whole window because
// one entry may alter sums, names and which fields are enabled.
void ContractEditorWindow::afterChange() { showDocument(); }

void ContractEditorWindow::updateToolbar() {
    // Without a toolbar there is nothing to update.
    if (core::RecordToolbar::instance()) core::showToolbarStateOf(this, *this);
}

// Switches the view-only mode on or off. The number and the amendment are left out because they
// have rules of their own, and switching the mode off would otherwise make them editable. The
// closing refresh is required: it locks the client and paper number again where this is not a
// first version.
void ContractEditorWindow::setReadOnlyMode(bool on) {
    readOnly_ = on;
    for (auto it = edits_.constBegin(); it != edits_.constEnd(); ++it)
        if (it.key() != QLatin1String("Numeris") && it.key() != QLatin1String("Pakeitimas")) it.value()->setReadOnly(on);
    // The periodic and common boxes exist for contracts only, hence the test for null.
    for (QCheckBox *b : {settled_, periodic_, common_})
        if (b) b->setEnabled(!on);
    showDocument();
}

// Moves within the list order. The window is refreshed only when the document reports a move;
// otherwise it stays as it is.
void ContractEditorWindow::navigate(int to) {
    bool moved = false;
    switch (to) {
    case 0: moved = doc_->moveFirst(); break;
    case 1: moved = doc_->movePrior(); break;
    case 2: moved = doc_->moveNext(); break;
    case 3: moved = doc_->moveLast(); break;
    }
    if (moved) showDocument();
}

void ContractEditorWindow::amend() {
    // An order has no contract_ and so no amendments. The window is refreshed only if an amendment
    // was made, and then shows it.
    if (contract_ && contract_->SukurtiPakeitima()) showDocument();
}

// Adds the lines of a file to an order. The result is true only when the lines were taken over; a
// file that cannot be read and a file whose content is refused both end with a message and false.
bool ContractEditorWindow::importFile(const QString &path) {
    if (readOnly_ || !order_) return false;
    const input::OutsideFile f = input::ReadOutsideFile(path);
    if (!f.ok()) {
        core::ShowErrorByCode(0, f.messageOr(QStringLiteral("Nepavyko perskaityti failo %1.").arg(path)));
        return false;
    }
    const OrderFileResult r = ImportOrderLines(*doc_, f.bytes);
    // A refusal text means that the whole import was turned down, and the message tells the user
    // so; there is no partial result to show.
    if (!r.refusal.isEmpty()) {
        core::ShowErrorByCode(0, r.refusal + QStringLiteral("\nNieko neimportuota."));
        return false;
    }
    afterChange();
    showDocument();
    return true;
}

// Fills a sheet from the document as it now stands, unsaved changes included, and returns what
// FinishExcel() gives; for a contract the text is empty.
QString ContractEditorWindow::sbXLSClick() {
    if (!order_) return QString();
    excel::Workbook book = core::StartExcel(QStringLiteral("Uzsakymas"));
    fillOrderSheet(book.activeSheet(), *doc_);
    return core::FinishExcel(book, QStringLiteral("PARDUZSAK"));
}

void ContractEditorWindow::deleteLine() {
    if (readOnly_ || doc_->lines().isEmpty()) return;
    // A grid without a current cell gives an invalid index, and there is then no line to ask
    // about.
    const QModelIndex i = goodsGrid_->currentIndex();
    if (!i.isValid()) return;
    if (core::AskByCode(0, QStringLiteral("Ar tikrai norite pašalinti šią prekę?")) != core::Answer::Yes) return;
    doc_->removeLine(i.row());
    afterChange();
}

// Follows deleteLine(), with one more condition: the payment rows of a periodic contract cannot be
// removed by hand.
void ContractEditorWindow::deletePayment() {
    if (readOnly_ || !contract_ || doc_->plan().isEmpty() || doc_->header().Tipas) return;
    const QModelIndex i = planGrid_->currentIndex();
    if (!i.isValid()) return;
    if (core::AskByCode(0, QStringLiteral("Ar tikrai norite pašalinti šį apmokėjimą?")) != core::Answer::Yes) return;
    contract_->removePayment(i.row());
    afterChange();
}

// Watches the header edits. Gaining the focus notes the text, leaving applies it if it differs
// from that note, and key presses go to pickOnKey(). Objects that are not in fieldOf_ pass through
// untouched.
bool ContractEditorWindow::eventFilter(QObject *o, QEvent *ev) {
    if (auto *e = qobject_cast<QLineEdit *>(o)) {
        const QString field = fieldOf_.value(e);
        if (!field.isEmpty()) {
            if (ev->type() == QEvent::FocusIn) {
                // The focus back from a menu or another window is no new entry
                // (its leave applied nothing): what was typed before it is
                // still to be applied.
                const Qt::FocusReason why = static_cast<QFocusEvent *>(ev)->reason();
                if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) entered_.insert(e, e->text());
            } else if (core::leavesField(ev, o)) {
                // Comparing first means that tabbing through the form changes nothing and does not
                // mark the document as modified.
                if (entered_.value(e) != e->text() && !applyField(field, e)) {
                    // The focus is still on its way to another widget during this event, so
                    // setting it now would be undone. The queued call runs once the event is
                    // finished, and is dropped if the edit has been destroyed by then.
                    QMetaObject::invokeMethod(e, [e] { e->setFocus(); }, Qt::QueuedConnection);
                }
            } else if (ev->type() == QEvent::KeyPress) {
                // Returning true stops the key, so the "+" or "*" that opened a list is not typed
                // as well.
                if (pickOnKey(field, e, static_cast<QKeyEvent *>(ev))) return true;
            }
        }
    }
    return QWidget::eventFilter(o, ev);
}

void ContractEditorWindow::keyPressEvent(QKeyEvent *e) {
    // In a grid the arrows and Enter belong to the cells; elsewhere they move between the fields
    // in the order of creation.
    const bool inGrid = qobject_cast<QAbstractItemView *>(focusWidget()) != nullptr;
    if (!inGrid) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Down) {
            focusNextChild();
            return;
        }
        if (e->key() == Qt::Key_Up) {
            focusPreviousChild();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

// ---- record commands

void ContractEditorWindow::recordOk() {
    // The toolbar can start a save without the edit losing its focus, so the text typed last has
    // to be applied here. If it is refused, nothing is saved.
    if (auto *e = qobject_cast<QLineEdit *>(focusWidget()); e && fieldOf_.contains(e) && entered_.value(e) != e->text())
        if (!applyField(fieldOf_.value(e), e)) return;
    // An open cell editor holds text that the document does not have yet, so it is committed
    // before the save.
    core::commitOpenCellEditors(this);
    doc_->Issaugoti();
    // Refreshes whatever the save led to, which also hides the save button when no changes remain.
    showDocument();
}

void ContractEditorWindow::recordNew() {
    // Nothing happens when the model declines a new record, and the focus stays where it was.
    if (doc_->Naujas()) {
        showDocument();
        if (QLineEdit *e = edits_.value(QStringLiteral("Klientas"))) e->setFocus();
    }
}

void ContractEditorWindow::recordCopy() {
    if (doc_->Kopija()) showDocument();
}

void ContractEditorWindow::recordDelete() {
    // After the last record is deleted there is nothing left to show, so the window closes and the
    // refresh is skipped.
    if (!doc_->Pasalinti()) return;
    if (doc_->isEmpty()) {
        core::closeInFrame(this);
        return;
    }
    showDocument();
}

void ContractEditorWindow::recordPrint() {
    // The source and the request live on the stack and refer to the open document, so they are
    // valid only until ShowPrintFormList() returns.
    EditorPrintSource source(*doc_);
    const int sourceKind = isOrderKind(kind_) ? int(sales::InvoiceSourceKind::Order) : int(sales::InvoiceSourceKind::Contract);
    // The source class has two bases, and the request takes a pointer to InvoiceDocumentSource.
    // The cast therefore goes through the base that matches the kind, in step with sourceKind.
    const sales::InvoiceDocumentSource *s = isOrderKind(kind_)
                                                ? static_cast<const sales::InvoiceDocumentSource *>(
                                                      static_cast<const sales::OrderSource *>(&source))
                                                : static_cast<const sales::ContractSource *>(&source);
    sales::InvoicePrintRequest request(sourceKind, s);
    printforms::ShowPrintFormList(3, 1, &request);
}

// The actions this window takes part in at all; whether one of them can be used at the moment is
// decided by toolbarState().
std::array<bool, core::RecordActionCount> ContractEditorWindow::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                              core::ActionSpausdinti});
}

// Copying and printing work from the saved state, so both are off while there are changes, and
// copying also for a new record. After an edit, for example, saving is 1 while copying and
// printing are 0.
core::ToolbarState ContractEditorWindow::toolbarState() const {
    core::ToolbarState s{};
    const bool modified = doc_->isModified();
    s[core::ActionGerai] = modified ? 1 : 0;
    s[core::ActionNaujas] = 1;
    s[core::ActionKopija] = !doc_->isNew() && !modified ? 1 : 0;
    s[core::ActionPasalinti] = 1;
    s[core::ActionSpausdinti] = modified ? 0 : 1;
    return s;
}

void ContractEditorWindow::openStored(int number, int version) {
    doc_->open(number, version);
    // Contracts may open protected against chance edits.
    if (contract_ && ContractSettings().readOnly) {
        // The box becomes visible here so that the user can lift the protection.
        viewOnly_->setVisible(true);
        viewOnly_->setChecked(true);
        // Setting the box already switches the mode when its state changes. The direct call covers
        // a box that was checked before, when no signal comes, and locks the edits for the newly
        // opened contract.
        setReadOnlyMode(true);
    }
}

// Called for a window that is already open. A request for a new record is treated like the
// toolbar's command, and a request without a stored record changes nothing.
void ContractEditorWindow::reopen(const core::OpenRequest &request) {
    if (request.NewRecordRequested) {
        recordNew();
        return;
    }
    // Another stored contract asked for: the changes of this one asked about first.
    const ContractRequest *r = request.payloadAs<ContractRequest>();
    // The question about unsaved changes stands last in the condition, so it is asked only when
    // there really is another record to open.
    if (!r || !r->hasRecord || !doc_->ArGalimaUzdaryti()) return;
    openStored(r->Numeris, r->Pakeitimas);
    showDocument();
}

void ContractEditorWindow::closeEvent(QCloseEvent *e) {
    // Text typed just before closing has not been applied yet; doing so first lets the question
    // about unsaved changes take it into account.
    if (auto *f = qobject_cast<QLineEdit *>(focusWidget()); f && fieldOf_.contains(f) && entered_.value(f) != f->text())
        applyField(fieldOf_.value(f), f);
    // Ignoring the event keeps the window open, and the refresh shows the document as it stands
    // after the question.
    if (!doc_->ArGalimaUzdaryti()) {
        showDocument();
        e->ignore();
        return;
    }
    // The comment's title is kept until the database closes.
    if (commentTitle_ && contract_) ContractSettings().komentaras = commentTitle_->text();
    e->accept();
}

// Both window names create the same class; the constructor tells contract from order by the
// request. The names have to equal the object names set there.
void registerContractEditors(core::FormRegistry &registry) {
    const auto make = [](const core::OpenRequest &r) -> QWidget * { return new ContractEditorWindow(r); };
    core::registerShownForm(registry, QStringLiteral("TPoFSutartis"), core::FormKind::F, make);
    core::registerShownForm(registry, QStringLiteral("TPoFUzsakymas"), core::FormKind::N, make);
}

}  // namespace contracts

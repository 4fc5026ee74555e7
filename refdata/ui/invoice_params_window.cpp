/*
 * Builds a settings window of nine tab pages over one InvoiceParams model. The model is loaded
 * first, then each page is built from helpers that show the current value and write every change
 * straight back to the model, either by a text id or through a plain field. Nothing is stored
 * until the window closes: closeEvent calls FormCloseQuery, which posts pending grid rows, saves
 * the model and keeps the window open if either is refused. Key presses in the helpers' edits and
 * check boxes pass through eventFilter, which opens pick lists and moves the focus.
 */
#include "refdata/ui/invoice_params_window.h"

#include "refdata/open_requests.h"
#include "core/company_settings.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/open_request.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/widgets/pick_list.h"
#include "refdata/ui/settings_registration.h"
#include "refdata/ui/window_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace refdata {
namespace {

// Kinds of pick list, handed to PickOnKey by eventFilter. Zero can't be used as a kind, because it
// means "no pick list" both in addEdit and in the lookup.
constexpr int kDepartmentPicks = 16;
constexpr int kAccountPicks = 4;
constexpr int kBuyerPicks = 10;
constexpr int kPaymentTermPicks = 14;
constexpr int kPaymentMethodPicks = 13;
constexpr int kProjectPicks = 22;
constexpr int kHelpContext = 31030;

// Captions hold Lithuanian letters and are read as UTF-8; the ids are plain ASCII and go through
// fromLatin1.
QString u8(const char *s) { return QString::fromUtf8(s); }

// A page whose content scrolls when the window is small.
QWidget *scrolled(QWidget *content) {
    // The area takes ownership of the content. Being resizable, it stretches the content to the
    // page and scrolls only when the content needs more room than there is.
    auto *area = new QScrollArea;
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

}  // namespace

// The order matters: the page helpers read the model while they build, so load has to come before
// the first page, or the controls would start without the loaded values.
TPardfPar::TPardfPar(const QString &dataFolder, const QString &workFolder, const QString &pdbPath,
                     InvoiceParams::Mode mode, QWidget *parent)
    : QWidget(parent), model_(dataFolder, workFolder, pdbPath, mode) {
    setObjectName(QStringLiteral("PardfPar"));
    setWindowTitle(model_.caption());
    setProperty("helpContext", kHelpContext);
    model_.load();

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->addTab(standardTextsPage(), QStringLiteral("Pastovūs tekst."));
    pages_->addTab(scrolled(salesPage()), QStringLiteral("Parduoda"));
    pages_->addTab(endTextPage(model_.purchaseEndTexts()), QStringLiteral("Perka"));
    pages_->addTab(scrolled(entryPage()), QStringLiteral("Įvedimo formatas"));
    pages_->addTab(scrolled(otherPage()), QStringLiteral("Kiti parametrai"));
    pages_->addTab(contractsPage(), QStringLiteral("Sutartys"));
    pages_->addTab(ordersPage(), QStringLiteral("Užsakymai"));
    pages_->addTab(actsPage(), QStringLiteral("Tarpusavio aktai"));
    pages_->addTab(scrolled(cashRegistersPage()), QStringLiteral("Kasos aparatai"));

    auto *ok = new QPushButton(QStringLiteral("Gerai"), this);
    // The button only closes the window; saving is part of closing. Closing from the title bar
    // therefore saves in the same way, and there is no path that discards the changes.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    auto *top = new QVBoxLayout(this);
    top->addWidget(pages_, 1);
    top->addWidget(ok, 0, Qt::AlignRight);
    resize(960, 680);
}

TPardfPar::~TPardfPar() = default;

// Makes a box tied to the flag `id`. The stored state is set before the connection is made, so
// building the page writes nothing back to the model. The box is also filed under its id, which is
// how checkBox finds it later.
QCheckBox *TPardfPar::check(QVBoxLayout *to, const char *caption, const char *id) {
    const QString key = QString::fromLatin1(id);
    auto *b = new QCheckBox(u8(caption));
    b->setChecked(model_.flag(key));
    connect(b, &QCheckBox::toggled, this, [this, key](bool on) { model_.setFlag(key, on); });
    b->installEventFilter(this);
    checks_.insert(key, b);
    to->addWidget(b);
    return b;
}

// Adds the boxes in list order, which is their order on the page.
void TPardfPar::checks(QVBoxLayout *to, std::initializer_list<CheckItem> items) {
    for (const CheckItem &item : items) check(to, item.caption, item.id);
}

QGroupBox *TPardfPar::checkGroup(const char *title, std::initializer_list<CheckItem> items) {
    auto *box = new QGroupBox(u8(title));
    checks(new QVBoxLayout(box), items);
    return box;
}

// A labelled edit in row `row`, known by `key` to tests and to a refused save.
QLineEdit *TPardfPar::addEdit(QGridLayout *to, int row, const char *caption, QLineEdit *e, const QString &key,
                              int pickKind) {
    e->setObjectName(key);
    e->installEventFilter(this);
    // Only edits with a pick list are entered, so eventFilter gets 0 for the others and skips the
    // pick.
    if (pickKind) pickKinds_.insert(e, pickKind);
    auto *label = new QLabel(u8(caption));
    label->setBuddy(e);
    to->addWidget(label, row, 0);
    to->addWidget(e, row, 1);
    // FormCloseQuery looks here for the edit the model names after a refused save, so `key` must
    // match the name the model uses and be different for each edit.
    edits_.insert(key, e);
    return e;
}

// Ties an edit to a string through a pointer, written on every keystroke. The string must live as
// long as the edit does; the pages pass fields of model_, a member of this window.
QLineEdit *TPardfPar::lineEdit(QGridLayout *to, int row, const char *caption, const QString &name, QString *value,
                               int pickKind) {
    auto *e = new QLineEdit(*value);
    connect(e, &QLineEdit::textChanged, this, [value](const QString &t) { *value = t; });
    return addEdit(to, row, caption, e, name, pickKind);
}

// The counterpart of lineEdit for values the model keeps by id. The id then also serves as the
// object name and as the key in edits_.
QLineEdit *TPardfPar::idEdit(QGridLayout *to, int row, const char *caption, const char *id, int pickKind) {
    const QString key = QString::fromLatin1(id);
    auto *e = new QLineEdit(model_.value(key));
    connect(e, &QLineEdit::textChanged, this, [this, key](const QString &t) { model_.setValue(key, t); });
    return addEdit(to, row, caption, e, key, pickKind);
}

// Makes exclusive buttons whose ids are their positions in `items`, so `set` receives an index. If
// `current` is outside the list, no button starts checked.
QGroupBox *TPardfPar::radioGroup(const char *title, const QStringList &items, int current,
                                 std::function<void(int)> set) {
    auto *box = new QGroupBox(u8(title));
    auto *l = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items[i]);
        r->setChecked(i == current);
        group->addButton(r, i);
        l->addWidget(r);
    }
    // One change toggles two buttons. Going from the first to the third reports id 0 off and id 2
    // on, and only the second report reaches `set`, as set(2).
    connect(group, &QButtonGroup::idToggled, this, [set](int id, bool on) {
        if (on) set(id);
    });
    return box;
}

// The first page joins an editable grid of standard texts with flags about payments. The grid
// posts a row when it is left, through rowExit.
QWidget *TPardfPar::standardTextsPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    standardTexts_ = new core::GridEditView(&model_.standardTexts(), page);
    standardTexts_->setObjectName(QStringLiteral("DBGrid1"));
    standardTexts_->rowExit = [this](int) { return model_.postStandardText(); };
    // Leaving the code posts the row, so a code that exists is told at once.
    standardTexts_->columnExitCheck = [this](int, int column) { return column != 0 || model_.postStandardText(); };
    standardTexts_->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(standardTexts_, 1);
    l->addWidget(checkGroup(" Elektroninių pavedimų mokėjimo paskirtis ", {
        {"  Komentaras", "Pirkimai/EM_komentaras"},
        {"  Išlaidų straipsnis", "Pirkimai/EM_istraipsnis"},
        {"  Faktūros data", "Pirkimai/EM_faktdata"},
        {"  Faktūros apmokama suma", "Pirkimai/EM_faktsuma"}
    }));
    auto *pay = new QVBoxLayout;
    checks(pay, {
        {"Mokėjimai pagal nurodytą skolos sąskaitą", "Pirkimai/MokPagalSkolosSask"},
        {"Mokėjime per banką formuoti dvigubą korespondenciją", "Pirkimai/MokDvigubaBuh"},
        {"Mokėjimų ir įplaukų buhalterija pagal padalinius", "Pirkimai/MokPagalPadalinius"},
        {"Mokėjimų neigiamas sumas rašyti pagal kooresponduojančias sąskaitas", "Pirkimai/MokNeigSumos"},
        {"Mokėjimai ir įplaukos pagal projektus,objektus,išl.straipsnius", "Pirkimai/MokPagalProjektus"},
        {"Avansai su faktūromis dengiami pagal sutartis", "Pirkimai/AvansaiPagalSutartis"}
    });
    l->addLayout(pay);
    // The payment comment belongs to the other modules only.
    auto *g = new QGridLayout;
    QLineEdit *comment = idEdit(g, 0, "Mokėjimo komentaras", "MokPavedim/MokKomentaras");
    const bool other = model_.mode() == InvoiceParams::Mode::Other;
    // In the other mode the edit is hidden, not left out, so its value is still loaded and kept.
    // The label has to be hidden separately; addEdit doesn't return it, so it is fetched from its
    // place in the layout.
    comment->setVisible(other);
    if (auto *label = qobject_cast<QLabel *>(g->itemAtPosition(0, 0)->widget())) label->setVisible(other);
    l->addLayout(g);
    return page;
}

// Serves both the sales and the purchase texts. The object name is chosen by comparing addresses,
// so `grid` has to be the model's own grid for the sales name to be given.
QWidget *TPardfPar::endTextPage(core::GridEditModel &grid) {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    auto *view = new core::GridEditView(&grid, page);
    view->setObjectName(&grid == &model_.salesEndTexts() ? QStringLiteral("DBGridParduoda")
                                                          : QStringLiteral("DBGridPerka"));
    view->horizontalHeader()->setStretchLastSection(true);
    // Rows are one text line plus 8 pixels high; a font height of 16 gives rows of 24.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    l->addWidget(view, 1);
    return page;
}

// The longest page. Most options are flags tied by id, while a few live in fields of the model and
// are connected by hand.
QWidget *TPardfPar::salesPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->addWidget(new QLabel(QStringLiteral("Faktūros pabaigos tekstai")));
    auto *texts = endTextPage(model_.salesEndTexts());
    // Keeps about six rows in view inside the scrolling page. With a font height of 16 this is 6 *
    // 24 + 16 = 160 pixels.
    texts->setMinimumHeight(6 * (texts->fontMetrics().height() + 8) + 16);
    l->addWidget(texts);
    check(l, "Tvirtinant pardavimo faktūrą, neperspėti,kad prekė parduodama žemiau savikainos.",
          "FAKTURA_NUO/NeperspetiApieSavik");
    check(l, "Užrašant pardavimo faktūrą, neperspėti kad toks numeris jau yra, o automatiškai pakeisti numerį į kitą.",
          "FAKTURA_NUO/NeperspetiApieNr");
    // Connected by hand because this option is a field of the model, and check works only with
    // ids.
    auto *shortage = new QCheckBox(QStringLiteral(
        "Tvirtinant pardavimo faktūrą, neperspėti, kad trūksta prekės, o automatiškai užrašyti kiekį, koks yra likutyje."));
    shortage->setObjectName(QStringLiteral("CheckBoxLikutis"));
    shortage->setChecked(model_.noShortageWarning);
    connect(shortage, &QCheckBox::toggled, this, [this](bool on) { model_.noShortageWarning = on; });
    l->addWidget(shortage);
    checks(l, {
        {"Pardavimo faktūroje kaina su PVM", "FAKTURA_NUO/PardavimasSuPVM"},
        {"Pardavimo faktūroje prie prekės nuolaidos pridėti kliento kortelėje nurodytą nuolaidą",
         "FAKTURA_NUO/KlientPrekNuolaida"},
        {"Biudžetinėj įmonėj pardavimo faktūroje skaičiuoja pajamas ir sąnaudas", "FAKTURA_NUO/Biudzetpajam"},
        {"Pardavimo faktūroje paskaičiuoti prekės galiojimo datą. (Faktūros data + Prekės galiojimo laikas - 1)",
         "FAKTURA_NUO/SkaiciuotiGdata"},
        {" Faktūroje tik vienas padalinys", "FAKTURA_NUO/DokPadalVienas"},
        {"Skaičiuoti prekių svorius", "FAKTURA_NUO/PrekesSvoris"},
        {"Užrašant pard.faktūrą, susumuoti vienodas prekes", "FAKTURA_NUO/PardFaktSumuoti"},
        {"Projektą ir objektą kontroliuoti pagal padalinį", "FAKTURA_NUO/ProjektPagalPadalini"},
        {"Įplaukos ir suderinimo aktai pagal dokumento Nr.", "FAKTURA_NUO/IplaukosPagalDokumentoNr"},
        {"Faktūroje spausdinti sumas pagal grupes", "FAKTURA/GrupiuSuma"},
        {"Pardavimo faktūros prekinėje eilutėje nespausdinti nulinių kiekių, kainų ir sumų",
         "FAKTURA/NulinisKiekis"},
        {"Neleisti patvirtinti pardavimo faktrūros, jei jos suma lygi 0 .", "FAKTURA/NeleistiTvirtNulinKiekis"},
        {"Pardavimo grąžinime perspėti,jei yra skolų suderinimo aktas", "FAKTURA/PardGrazPerspetiSuder"},
        {"PVM skaičiuoti nuo bendros dokumento sumos", "FAKTURA/PVMNuoBendrosSumos"},
        {"Grąžinimo faktūrose palikti prekines eilute su nuliniais kiekiais", "FAKTURA/GrazinimeNulinKiekiai"},
        {" Grąžinimo faktūras spausdinti su minusu.", "FAKTURA_NUO/GrazinimaiSuMinusu"},
        {" Spausdinti prekės kodą", "FAKTURA_NUO/Kodas"},
        {" Spausdinti nulinį PVM tarifą", "PVM/NulPVM"},
        {"Faktūroje rodyti skolos mygtuką", "SYSTEM/SKOLOSM"}
    });
    auto *blank = new QCheckBox(QStringLiteral(" Sąskaita ant mažo blanko"));
    blank->setObjectName(QStringLiteral("CheckBoxBlankP"));
    blank->setChecked(model_.smallBlank);
    connect(blank, &QCheckBox::toggled, this, [this](bool on) { model_.smallBlank = on; });
    l->addWidget(blank);
    // Also a plain field, but filed under an id so that checkBox can find it like the boxes made
    // by check.
    checks_.insert(QStringLiteral("FAKTURA_NUO/BlankP"), blank);
    auto *g = new QGridLayout;
    lineEdit(g, 0, "Prekės kiekis", QStringLiteral("PardPrekesKiekis"), &model_.goodsQuantity);
    auto *line = new QSpinBox;
    line->setObjectName(QStringLiteral("SpinEditE1"));
    // The line is stored as text. Empty or non-numeric text reads as 0, and a larger number such
    // as 1200 is shown as 999. As the connection comes after setValue, the stored text stays
    // unchanged until the user changes the number.
    line->setRange(0, 999);
    line->setValue(model_.printFromLine.toInt());
    connect(line, &QSpinBox::valueChanged, this, [this](int v) { model_.printFromLine = QString::number(v); });
    g->addWidget(new QLabel(QStringLiteral("PVM sąskaita faktūra spausdinti nuo eilutės")), 1, 0);
    g->addWidget(line, 1, 1);
    lineEdit(g, 2, "Egzempliorių skaičius ", QStringLiteral("Faktsk"), &model_.copies);
    l->addLayout(g);
    l->addWidget(radioGroup("Sąskaita išanks.mokėjimui", {QStringLiteral("Spausdinti PVM suma"),
                                                          QStringLiteral("Neišskirti PVM")},
                            model_.prepaymentVat ? 0 : 1, [this](int i) { model_.prepaymentVat = i == 0; }));
    l->addStretch();
    return page;
}

// Lays out a two-column page: the fields to skip at the left across three rows, and the entry
// form, the decimals and the two methods beside them.
QWidget *TPardfPar::entryPage() {
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto *skip = checkGroup(" Vedimo metu praleisti ", {
        {"  Faktūros datą", "FAKTURA_NUO/FakturosData"},
        {"  Pirkėją", "FAKTURA_NUO/Pirkejas"},
        {"  Mokėjimo terminą", "FAKTURA_NUO/Mterminas"},
        {"  Padalinį", "FAKTURA_NUO/Padalin"},
        {"  Kontaktą", "FAKTURA_NUO/Kontaktas"},
        {"  Mūsų asmenį", "FAKTURA_NUO/Masmuo"},
        {"  Komentarą", "FAKTURA_NUO/Koment"},
        {"  Kainoraštį", "FAKTURA_NUO/Kainorastis"},
        {"  Dokumento Nr.", "FAKTURA_NUO/DokumentoNr"},
        {"  Antkainį/nuolaidą", "FAKTURA_NUO/AntkainNuolaida"},
        {"  Prekės pastaba", "FAKTURA_NUO/PrekTekstas"},
        {"  Prekės galiojimo data", "FAKTURA_NUO/GaliojimoData"},
        {"  Dėžių skaičius", "FAKTURA_NUO/Dezes"},
        {"  Projektas", "FAKTURA_NUO/Projektas"},
        {"  Objektas", "FAKTURA_NUO/Objektas"}
    });
    // Hidden but still loaded, so its stored flag isn't lost. The lookup works only after
    // checkGroup has filed the box.
    checkBox(QStringLiteral("FAKTURA_NUO/GaliojimoData"))->setVisible(false);
    grid->addWidget(skip, 0, 0, 3, 1);

    auto *form = new QComboBox;
    form->setObjectName(QStringLiteral("ComboBoxIvedimoForma"));
    form->addItems({QStringLiteral("Kiekis-kaina-suma"), QStringLiteral("Suma"), QStringLiteral("Kiekis-kaina-%-suma"),
                    QStringLiteral("Artikulas-kiekis-kaina-suma")});
    // The position in the list is what gets stored, so the order of the entries must not change: 2
    // means "Kiekis-kaina-%-suma". Missing or non-numeric text reads as 0, the first form.
    form->setCurrentIndex(model_.value(QStringLiteral("FAKTURA_NUO/Ivedimo_forma")).toInt());
    connect(form, &QComboBox::currentIndexChanged, this,
            [this](int i) { model_.setValue(QStringLiteral("FAKTURA_NUO/Ivedimo_forma"), QString::number(i)); });
    auto *formBox = new QGroupBox(QStringLiteral("Prekės įvedimo forma"));
    (new QVBoxLayout(formBox))->addWidget(form);
    grid->addWidget(formBox, 0, 1);

    auto *dec = new QGroupBox;
    auto *dl = new QGridLayout(dec);
    lineEdit(dl, 0, "Pirkimo kaina ženklų po kabl.", QStringLiteral("Pirk_Kain"), &model_.purchasePriceDecimals);
    lineEdit(dl, 1, "Pardav.kaina ženklų po kabl.", QStringLiteral("Pard_Kain"), &model_.salePriceDecimals);
    lineEdit(dl, 2, "Prekės kiekis ženklų po kabl.", QStringLiteral("Pr_Kiek"), &model_.quantityDecimals);
    lineEdit(dl, 3, "Prekės svoris ženklų po kabl.", QStringLiteral("Svoris_Decm"), &model_.weightDecimals);
    grid->addWidget(dec, 1, 1);

    auto *methods = new QHBoxLayout;
    // Here too the button's position is the stored value, from 0 to 2 for the write-off method, so
    // new choices can only go at the end.
    methods->addWidget(radioGroup(" Savikainos nurašymas ",
                                  {QStringLiteral("Nuolatinis FIFO"), QStringLiteral("Pagal kortelės savikaina"),
                                   QStringLiteral("Periodinis FIFO")},
                                  model_.writeOffMethod, [this](int i) { model_.writeOffMethod = i; }));
    methods->addWidget(radioGroup(" Antkainis/nuolaida  ",
                                  {QStringLiteral("  Nuo pard.kainos"), QStringLiteral("  Nuo sumos")},
                                  model_.surchargeBase, [this](int i) { model_.surchargeBase = i; }));
    grid->addLayout(methods, 2, 1);
    // The empty row below takes the spare height, which keeps the groups together at the top.
    grid->setRowStretch(3, 1);
    return page;
}

// Mixes edits tied to fields with edits tied to ids in one grid. Those with a pick kind also offer
// a pick list on the keyboard.
QWidget *TPardfPar::otherPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    auto *g = new QGridLayout;
    // Counts up with each edit, so a new one can be put in anywhere without renumbering the rest.
    int row = 0;
    lineEdit(g, row++, "Pirkimų padalinys", QStringLiteral("Pirkim"), &model_.purchaseDepartment, kDepartmentPicks);
    lineEdit(g, row++, "Pardavimų padalinys", QStringLiteral("Pard"), &model_.salesDepartment, kDepartmentPicks);
    lineEdit(g, row++, "Pardavimų grąžinimų pajamavimo padalinys", QStringLiteral("PardGraz"),
             &model_.returnDepartment, kDepartmentPicks);
    lineEdit(g, row++, "Pirkimų ir mokėjimų projektas", QStringLiteral("Projektas"), &model_.purchaseProject,
             kProjectPicks);
    idEdit(g, row++, "Mokėjimo dvigubos koresp.debeto sąskaita", "Pirkimai/MokDvigubaDsask", kAccountPicks);
    lineEdit(g, row++, "Paskutinis pard.faktūros numeris", QStringLiteral("PardFakturosNr"), &model_.invoiceNumber);
    idEdit(g, row++, "Pard.dokumento serija", "FAKTURA_Nr/PardDokSerija");
    lineEdit(g, row++, "Nr.", QStringLiteral("PardDokNr"), &model_.documentNumber);
    idEdit(g, row++, "Pardavimų pirkėjas", "FAKTURA_NUO/PardavimuPirkejas", kBuyerPicks);
    idEdit(g, row++, "Pardavimų mokėjimo terminas", "FAKTURA_NUO/PardavimuMokTerm", kPaymentTermPicks);
    idEdit(g, row++, "Pardavimų kasos Nr.", "FAKTURA_NUO/PardavimuKasosID");
    lineEdit(g, row++, "DB kopijos darymo intervalas ", QStringLiteral("Lauk1"), &model_.backupDays);
    idEdit(g, row++, "Kaupiklio likučių failas", "FAKTURA_NUO/KaupiklioLikuciai");
    idEdit(g, row++, "RKeeper prrogramos importo failo adresas", "FAKTURA/RKeeper_Adresas");
    idEdit(g, row++, "Brūkšninio kodo paslaugos kodas", "FAKTURA_NUO/BarKodoPaslauga");
    l->addLayout(g);
    auto *range = new QGroupBox(
        QStringLiteral("Prekės kodo intervalas grupėje (jei įmonės filialai atskirai koduoja prekes):"));
    auto *rl = new QGridLayout(range);
    lineEdit(rl, 0, "nuo", QStringLiteral("Nuo"), &model_.goodsCodeFrom);
    lineEdit(rl, 1, "iki", QStringLiteral("Iki"), &model_.goodsCodeTo);
    l->addWidget(range);
    auto *inner = new QComboBox;
    inner->setObjectName(QStringLiteral("ComboBoxVidinio"));
    inner->addItems({QStringLiteral("Su PVM"), QStringLiteral("Be PVM")});
    // Stored as the list position, 0 for the first entry and 1 for the second, with missing text
    // read as 0.
    inner->setCurrentIndex(model_.value(QStringLiteral("Padalinys/VidinioPardKainaSuPVM")).toInt());
    connect(inner, &QComboBox::currentIndexChanged, this, [this](int i) {
        model_.setValue(QStringLiteral("Padalinys/VidinioPardKainaSuPVM"), QString::number(i));
    });
    auto *il = new QHBoxLayout;
    il->addWidget(new QLabel(QStringLiteral("Vidinio jud.pard.kaina")));
    il->addWidget(inner);
    il->addStretch();
    l->addLayout(il);
    checks(l, {
        {"Siunčiant faktūras, formuoti brūkšninį kodą", "FAKTURA_NUO/BarKodas"},
        {"TLK", "Pirkimai/TLKPozymis"},
        {"Mokėjimų išlaidų straipsnis = skolos sąskaita", "Pirkimai/PanevezioTLK"},
        {"  Išlaidų straipsniai", "Pirkimai/IslaiduStraipsniai"},
        {"Pirkimai pajamuojami pardavimo kaina", "Pirkimai/PirkimaiPardKaina"},
        {"Daliniai pirkimų avansai be dvigub.koresp.", "Pirkimai/PirkAvansBeKoresp"},
        {"Avansai su pirkimais dengiami pagal išlaidų straipsnius", "Pirkimai/AvansaiPagalIstraip"},
        {"Neleisti patvirtinti pirkimo faktūros, jei toks tiekėjo faktūros numeris jau yra",
         "Pirkimai/NeleistTvirtJeiTFaktNRYra"},
        {"Pajamų orderiai spausdinami ant blankų,kuriuose sumoje žodžiu nėra pažymėta EUR ir ct",
         "PajamuOrderio/SumaBeLt"}
    });
    // check returns the box, so its visibility can be set at once. In the sales mode the flag is
    // kept but can't be changed here.
    check(l, "Kasos išlaidų orderio suma gavau žodžiais spausdinti kompiuteriu", "Pirkimai/OrdSumaGavau")
        ->setVisible(model_.mode() == InvoiceParams::Mode::Other);
    l->addStretch();
    return page;
}

// Contract options that depend on one another: line boxes follow their main boxes, and the number
// range follows its switch.
QWidget *TPardfPar::contractsPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->addWidget(checkGroup(" Sutarties numeris ", {{"Pardavimo faktūroje", "SUTARTYS/PARDAVIME"},
                                                    {"Pardavimo faktūros eilutėje", "SUTARTYS/PARDAVIMOEILUTEJE"},
                                                    {"Pirkimo faktūroje", "SUTARTYS/PIRKIME"},
                                                    {"Pirkimo faktūros eilutėje", "SUTARTYS/PIRKIMOEILUTEJE"}}));
    // A line box is usable only while its main box is on; turning that off clears it.
    auto follow = [this](QCheckBox *main, QCheckBox *line, void (InvoiceParams::*set)(bool)) {
        // Sets only the starting state. A line flag stored as on stays on here even if its main
        // box is off; it is cleared only when the user turns the main box off.
        line->setEnabled(main->isChecked());
        // This runs after the handler made in check, which has already set the flag by id. With
        // both boxes on, turning the main one off calls the setter with false, then unchecks the
        // line box, whose own handler stores its flag as off, and then disables it.
        connect(main, &QCheckBox::toggled, this, [this, line, set](bool on) {
            (model_.*set)(on);
            if (!on) line->setChecked(false);
            line->setEnabled(on);
        });
    };
    // Both boxes are looked up by id, so this must come after the group that makes them.
    follow(checkBox(QStringLiteral("SUTARTYS/PARDAVIME")), checkBox(QStringLiteral("SUTARTYS/PARDAVIMOEILUTEJE")),
           &InvoiceParams::setContractSales);
    follow(checkBox(QStringLiteral("SUTARTYS/PIRKIME")), checkBox(QStringLiteral("SUTARTYS/PIRKIMOEILUTEJE")),
           &InvoiceParams::setContractPurchases);
    l->addWidget(checkGroup(" Perkelti iš sutarties prekes ", {{"Pardavimo faktūroje", "SUTARTYS/PARDAVIMEPERKELTI"},
                                                               {"Pirkimo faktūroje", "SUTARTYS/PIRKIMEPERKELTI"}}));
    auto *g = new QGridLayout;
    QLineEdit *comment = idEdit(g, 0, "Faktūros komentaras", "SUTARTYS/FAKTUROS_KOMENTARAS");
    auto *old = new QPushButton(QStringLiteral("Nustatyti seną"));
    // Setting the text counts as an edit, so the handler made in idEdit passes it to the model.
    // The words in brackets are written as they stand. The edit is the context of the connection,
    // which therefore ends with it.
    connect(old, &QPushButton::clicked, comment,
            [comment] { comment->setText(QStringLiteral("Pagal [Data] sutartį Nr. [Numeris]")); });
    g->addWidget(old, 0, 2);
    l->addLayout(g);
    auto *interval = new QVBoxLayout;
    QCheckBox *on = check(interval, "Pardavimo sutarčių numerių intervalas", "SUTARTYS/NrIntervalas");
    auto *rg = new QGridLayout;
    QLineEdit *from = lineEdit(rg, 0, "Nuo", QStringLiteral("NrIntervalas1"), &model_.contractFrom);
    QLineEdit *to = lineEdit(rg, 1, "Iki", QStringLiteral("NrIntervalas2"), &model_.contractTo);
    // Shows or hides both edits with their labels, which are reached through column 0 of the grid.
    // The same function serves the starting state and later toggles. Hiding leaves the typed
    // numbers in the model.
    auto showRange = [from, to, rg](bool visible) {
        from->setVisible(visible);
        to->setVisible(visible);
        for (int r = 0; r < 2; ++r) rg->itemAtPosition(r, 0)->widget()->setVisible(visible);
    };
    showRange(on->isChecked());
    connect(on, &QCheckBox::toggled, this, showRange);
    interval->addLayout(rg);
    l->addLayout(interval);
    l->addStretch();
    return page;
}

// The order options are independent of one another, so unlike the contract boxes they need no
// extra connections.
QWidget *TPardfPar::ordersPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->addWidget(checkGroup(" Užsakymo laukas ", {{"Pardavimo faktūroje", "UZSAKYMAI/PARDAVIME"},
                                                  {"Pirkimo faktūroje", "UZSAKYMAI/PIRKIME"}}));
    l->addWidget(checkGroup(" Perkelti iš užsakymo prekes ", {{"Pardavimo faktūroje", "UZSAKYMAI/PARDAVIMEPERKELTI"},
                                                              {"Pirkimo faktūroje", "UZSAKYMAI/PIRKIMEPERKELTI"}}));
    auto *g = new QGridLayout;
    idEdit(g, 0, "Faktūros komentaras", "UZSAKYMAI/FAKTUROS_KOMENTARAS");
    g->addWidget(new QPushButton(QStringLiteral("Nustatyti seną")), 0, 2);  // no action, as it always was
    l->addLayout(g);
    // The order number interval is kept but not shown.
    auto *hidden = new QWidget(page);
    // Built with the usual helpers, so the controls are bound to the model like visible ones;
    // hiding their parent hides them together.
    auto *hv = new QVBoxLayout(hidden);
    check(hv, "Užsakymų numerių intervalas", "SUTARTYS/NrIntervalasU");
    auto *hg = new QGridLayout;
    lineEdit(hg, 0, "Nuo", QStringLiteral("NrIntervalasU1"), &model_.orderFrom);
    lineEdit(hg, 1, "Iki", QStringLiteral("NrIntervalasU2"), &model_.orderTo);
    hv->addLayout(hg);
    hidden->setVisible(false);
    l->addStretch();
    return page;
}

// A fixed grid of four rows, where the row number is the index into model_.actNames. The row
// titles must keep that order: row 2, "Mokėjimas", edits actNames[2].
QWidget *TPardfPar::actsPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->addWidget(new QLabel(QStringLiteral("Pirminių dokumentų sutrumpinimai")));
    actGrid_ = new QTableWidget(4, 1, page);
    actGrid_->setObjectName(QStringLiteral("StringGrid1"));
    actGrid_->setHorizontalHeaderLabels({QStringLiteral("Pavadinimas")});
    actGrid_->setVerticalHeaderLabels({QStringLiteral("Pirkimo faktūra (sąskaita)"), QStringLiteral("Pardavimo faktūra"),
                                       QStringLiteral("Mokėjimas"), QStringLiteral("Įplauka")});
    actGrid_->horizontalHeader()->setStretchLastSection(true);
    // The cells are filled before the connection is made, so filling them doesn't write back to
    // the model.
    for (int i = 0; i < 4; ++i) actGrid_->setItem(i, 0, new QTableWidgetItem(model_.actNames[i]));
    connect(actGrid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Guards the array, which is used here for four entries.
        if (item->row() >= 0 && item->row() < 4) model_.actNames[item->row()] = item->text();
    });
    l->addWidget(actGrid_, 1);
    return page;
}

// Puts the register type and its settings above a grid of registers whose rows are posted on
// leaving, like the standard texts.
QWidget *TPardfPar::cashRegistersPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    top->addWidget(radioGroup("Kasos aparatai",
                              {QStringLiteral("Datecs 500T"), QStringLiteral("POS SA97"), QStringLiteral("Euro 2000T"),
                               QStringLiteral("Datecs "), QStringLiteral("Vilkasa POS"),
                               QStringLiteral("Datecs FP550 (FP1000)")},
                              model_.value(QStringLiteral("FAKTURA_NUO/KasosAparatas")).toInt(), [this](int i) {
                                  // The position of the chosen register is stored as text, so
                                  // existing entries must keep their places. Missing text reads as
                                  // 0 and selects the first one.
                                  model_.setValue(QStringLiteral("FAKTURA_NUO/KasosAparatas"), QString::number(i));
                              }));
    auto *g = new QGridLayout;
    int row = 0;
    idEdit(g, row++, "Kasos aparato portas", "FAKTURA_NUO/PossaCom");
    // Left empty, the register programs' folder is the one shown greyed.
    idEdit(g, row++, "Čekių failo katalogas", "FAKTURA/DATECS_CEKIAI_DIR")
        ->setPlaceholderText(QDir::toNativeSeparators(core::defaultRegisterFolder()));
    lineEdit(g, row++, "PVM kodas (% tame sk.)", QStringLiteral("DATECS_PVM"), &model_.vatCode);
    idEdit(g, row++, "Gryni per kasą", "FAKTURA/DATECS_Grynais", kPaymentMethodPicks);
    idEdit(g, row++, "Pinigai kelyje", "FAKTURA/DATECS_Kortele", kPaymentMethodPicks);
    idEdit(g, row++, "Išankst.apmok.kortelės", "FAKTURA/DATECS_MokKortele", kPaymentMethodPicks);
    // After six edits `row` is 6, the first free row, and it takes the spare height.
    g->setRowStretch(row, 1);
    top->addLayout(g, 1);
    l->addLayout(top);
    cashRegisters_ = new core::GridEditView(&model_.cashRegisters(), page);
    cashRegisters_->setObjectName(QStringLiteral("DBGridKasos"));
    cashRegisters_->rowExit = [this](int) { return model_.postCashRegister(); };
    cashRegisters_->horizontalHeader()->setStretchLastSection(true);
    cashRegisters_->setMinimumHeight(160);
    l->addWidget(cashRegisters_, 1);
    return page;
}

// Tells whether the window may close, saving on the way. Once a save has succeeded, later calls
// return true without saving again.
bool TPardfPar::FormCloseQuery() {
    if (saved_) return true;
    // A pending grid row is written first; a refused one keeps the window.
    if (!model_.postStandardText() || !model_.postCashRegister()) return false;
    if (!model_.save()) {
        // The model names the refused edit by its key. If the name isn't in edits_, the lookup
        // gives null and the window just stays open.
        if (QLineEdit *e = edits_.value(model_.refusedEdit())) {
            // isAncestorOf looks through all levels, so it also finds edits inside the scroll
            // areas. The page is brought forward before the focus is set, because the edit may be
            // on a hidden one.
            for (int i = 0; i < pages_->count(); ++i)
                if (pages_->widget(i)->isAncestorOf(e)) pages_->setCurrentIndex(i);
            e->setFocus();
        }
        return false;
    }
    saved_ = true;
    return true;
}

// An empty initialiser makes every entry false, so the window offers no record actions.
std::array<bool, core::RecordActionCount> TPardfPar::offeredActions() const { return {}; }

core::ToolbarState TPardfPar::toolbarState() const { return core::ToolbarState{}; }

// A refused save ignores the event, which keeps the window open with the values as typed.
void TPardfPar::closeEvent(QCloseEvent *event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

// The pick list gets the key first and the focus movement second, so a key that opens a list isn't
// also used to move on. Keys neither of them takes go to the control as usual.
bool TPardfPar::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // A widget without an entry gives 0, which skips the pick. Only line edits are ever
        // entered, so the cast to QWidget is valid.
        if (const int kind = pickKinds_.value(watched)) {
            if (core::PickOnKey(kind, static_cast<QWidget *>(watched), k)) return true;
        }
        if (moveFocusOnKey(this, k)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The folders come from the session at the moment of opening. The request's switch selects the
// mode, which decides whether the options for the other modules are visible.
void registerInvoiceParamsWindow(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TPardfPar"), core::FormKind::F, [](const core::OpenRequest &request) {
        const core::SessionState &s = core::session();
        return new TPardfPar(s.dataFolder, s.workFolder, s.pdbPath,
                             request.payloadOr<InvoiceParametersRequest>().SalesParametersSwitch ? InvoiceParams::Mode::Sales : InvoiceParams::Mode::Other);
    });
}

}  // namespace refdata

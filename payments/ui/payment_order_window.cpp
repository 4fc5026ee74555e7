/*
 * Shows one payment order on three tab pages, lets the user correct it, and prints it. The
 * constructor builds the controls, then fill() puts a set of values into them and remembers that
 * set in filled_; values() goes the other way, laying the editable controls over filled_. Printing
 * and the stored forms both work from values(), so they see the corrections and not the data as
 * first received. The event filter drives keyboard movement and starts the two table lookups when
 * their edits are left.
 */
#include "payments/ui/payment_order_window.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "payments/container/payment_containers.h"
#include "payments/open_requests.h"
#include "payments/print/text_page.h"
#include "payments/ui/canvas_print.h"
#include "payments/ui/document_window_parts.h"
#include "platform/db/table.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace payments {

namespace {

// The object name equals the member name, as with the other controls here; it is plain ASCII, so
// Latin-1 decoding is enough, while visible texts go through utf8().
QLabel *poLabel(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QRadioButton *poRadio(QWidget *parent, const char *name, const char *text) {
    auto *b = new QRadioButton(utf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Zero-based index of the "Mokėjimo nurodymas" tab. It follows the order of the addTab calls in
// the constructor, so a page inserted before that one would make bilingualActive() answer for the
// wrong tab.
constexpr int kBilingualPage = 2;

}  // namespace

// Everything is created before the first fill(), which dereferences the control pointers without
// checking them. A control added here also needs a line in fill() and, if the user can change it,
// one in values(); otherwise it stays empty or its correction is lost in printing.
TMpaved::TMpaved(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Mpaved"));
    setWindowTitle(utf8("Mokėjimo pavedimas"));
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl, 1);

    // ---- "Pagrindinė informacija"
    auto *p1 = new QWidget;
    auto *g1 = new QGridLayout(p1);
    Edit1 = namedEdit(p1, "Edit1", true);
    putCaptioned(g1, "MOKĖJIMO PAVEDIMAS Nr.", Edit1, 0, 0);
    Label2 = poLabel(p1, "Label2");
    g1->addWidget(Label2, 0, 2);
    Label35 = poLabel(p1, "Label35");
    Label4 = poLabel(p1, "Label4");
    g1->addWidget(new QLabel(utf8("Mokėtojas :")), 1, 0);
    g1->addWidget(Label35, 1, 1);
    g1->addWidget(Label4, 1, 2);
    Label6 = poLabel(p1, "Label6");
    Label7 = poLabel(p1, "Label7");
    Label9 = poLabel(p1, "Label9");
    Label10 = poLabel(p1, "Label10");
    // Hidden and left out of the layout, yet fill() still sets its text. Label19 on the
    // recipient's side is handled the same way.
    Label10->setVisible(false);
    RichEdit1 = namedEdit(p1, "RichEdit1", true);
    Label13 = poLabel(p1, "Label13");
    g1->addWidget(Label6, 2, 0, 1, 2);
    g1->addWidget(Label9, 2, 2);
    g1->addWidget(Label7, 3, 0, 1, 2);
    g1->addWidget(RichEdit1, 3, 2);
    g1->addWidget(Label13, 3, 3);
    Label36 = poLabel(p1, "Label36");
    Label15 = poLabel(p1, "Label15");
    g1->addWidget(new QLabel(utf8("Gavėjas      :")), 4, 0);
    g1->addWidget(Label36, 4, 1);
    g1->addWidget(Label15, 4, 2);
    Label16 = poLabel(p1, "Label16");
    Label17 = poLabel(p1, "Label17");
    Label18 = poLabel(p1, "Label18");
    Label19 = poLabel(p1, "Label19");
    Label19->setVisible(false);
    RichEdit2 = namedEdit(p1, "RichEdit2", true);
    g1->addWidget(Label16, 5, 0, 1, 2);
    g1->addWidget(Label18, 5, 2);
    g1->addWidget(Label17, 6, 0, 1, 2);
    g1->addWidget(RichEdit2, 6, 2);
    Label21 = poLabel(p1, "Label21");
    Label22 = poLabel(p1, "Label22");
    g1->addWidget(Label21, 7, 0, 1, 4);
    g1->addWidget(Label22, 8, 0, 1, 4);
    g1->addWidget(new QLabel(utf8("Mokėjimo paskirtis. Prekių dokumentų datos, numeriai:")), 9, 0, 1, 4);
    Edit3 = namedEdit(p1, "Edit3");
    Edit4 = namedEdit(p1, "Edit4");
    Edit5 = namedEdit(p1, "Edit5");
    Edit7 = namedEdit(p1, "Edit7");
    // The limit cuts texts set by code as well as typed ones. A line of 95 characters passed in by
    // fill() is held as its first 80, and values() then returns those 80.
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit7}) e->setMaxLength(80);
    g1->addWidget(Edit3, 10, 0, 1, 4);
    g1->addWidget(Edit4, 11, 0, 1, 4);
    g1->addWidget(Edit5, 12, 0, 1, 4);
    g1->addWidget(Edit7, 13, 0, 1, 4);
    Edit6 = namedEdit(p1, "Edit6");
    putCaptioned(g1, "Įmokos kodas", Edit6, 14, 0);
    PageControl->addTab(p1, utf8("Pagrindinė informacija"));

    // ---- "Papildoma informacija"
    auto *p2 = new QWidget;
    auto *g2 = new QGridLayout(p2);
    // Next free grid row of this page. The row lambda advances it by itself; the blocks after the
    // lambda calls advance it by hand, so a new block must do the same or it lands on top of its
    // neighbour.
    int r = 0;
    // Takes the address of each member pointer so that it can create the edit and store it in one
    // go. The name serves as both object name and visible caption. Two pairs fill one grid row:
    // caption in column 0, edit in 1, caption in 2, edit in 3.
    auto row = [&](std::initializer_list<std::pair<const char *, QLineEdit **>> edits) {
        int c = 0;
        for (const auto &[name, target] : edits) {
            *target = namedEdit(p2, name);
            g2->addWidget(new QLabel(QString::fromLatin1(name)), r, c++);
            g2->addWidget(*target, r, c++);
        }
        ++r;
    };
    row({{"EMokPav", &EMokPav}, {"EMokGatve", &EMokGatve}});
    row({{"EMokMiestas", &EMokMiestas}, {"EMokSalis", &EMokSalis}});
    row({{"EMokAS", &EMokAS}, {"EMokBPav", &EMokBPav}});
    row({{"EMokBAdr", &EMokBAdr}, {"EMokBSWIFT", &EMokBSWIFT}});
    row({{"EGavPav", &EGavPav}, {"EGavGatve", &EGavGatve}});
    row({{"EGavMiestas", &EGavMiestas}, {"EGavSalis", &EGavSalis}});
    row({{"EGavAS", &EGavAS}, {"EGavBPav", &EGavBPav}});
    row({{"EGavBKodas", &EGavBKodas}, {"EGavBSWIFT", &EGavBSWIFT}});
    row({{"EGavBGatve", &EGavBGatve}, {"EGavBMiestas", &EGavBMiestas}});
    row({{"EGavBSalis", &EGavBSalis}, {"Edit2", &Edit2}});
    row({{"EKorBPav", &EKorBPav}, {"EKorBGatve", &EKorBGatve}});
    row({{"EKorBMiestas", &EKorBMiestas}, {"EKorBSalis", &EKorBSalis}});
    row({{"EKorBSWIFT", &EKorBSWIFT}, {"EKorBAS", &EKorBAS}});
    // Adding the buttons to the box's layout moves them from p2 to the box. Qt makes radio buttons
    // with the same parent exclusive, so this move keeps the three groups independent; left on p2,
    // all seven would form one group and a choice of charges would clear the chosen type.
    auto group = [&](const char *title, std::initializer_list<QRadioButton *> buttons) {
        auto *box = new QGroupBox(utf8(title), p2);
        auto *l = new QVBoxLayout(box);
        for (QRadioButton *b : buttons) l->addWidget(b);
        return box;
    };
    RButtonPapr = poRadio(p2, "RButtonPapr", "Paprastas");
    RButtonSkubus = poRadio(p2, "RButtonSkubus", "Skubus");
    RButtonLSkubus = poRadio(p2, "RButtonLSkubus", "Labai skubus");
    RButtonMBM = poRadio(p2, "RButtonMBM", "mokėtojui");
    RButtonMBG = poRadio(p2, "RButtonMBG", "gavėjui");
    RButtonGBM = poRadio(p2, "RButtonGBM", "mokėtojui");
    RButtonGBG = poRadio(p2, "RButtonGBG", "gavėjui");
    g2->addWidget(group(" Tipas ", {RButtonPapr, RButtonSkubus, RButtonLSkubus}), r, 0, 1, 2);
    g2->addWidget(group(" Mokėtojo banko mokesčiai ", {RButtonMBM, RButtonMBG}), r, 2);
    g2->addWidget(group(" Gavėjo banko mokesčiai ", {RButtonGBM, RButtonGBG}), r, 3);
    ++r;
    CheckBoxPhone = new QCheckBox(utf8("telefonu"), p2);
    CheckBoxPhone->setObjectName(QStringLiteral("CheckBoxPhone"));
    CheckBoxTelex = new QCheckBox(utf8("teleksu"), p2);
    CheckBoxTelex->setObjectName(QStringLiteral("CheckBoxTelex"));
    ETelefonas = namedEdit(p2, "ETelefonas");
    ETelex = namedEdit(p2, "ETelex");
    g2->addWidget(CheckBoxPhone, r, 0);
    g2->addWidget(ETelefonas, r, 1);
    g2->addWidget(CheckBoxTelex, r, 2);
    g2->addWidget(ETelex, r, 3);
    ++r;
    Memo1 = new QPlainTextEdit(p2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    g2->addWidget(new QLabel(utf8("Mokėjimo ypatumai")), r, 0);
    g2->addWidget(Memo1, r, 1, 1, 3);
    PageControl->addTab(p2, utf8("Papildoma informacija"));

    // ---- "Mokėjimo nurodymas"
    auto *p3 = new QWidget;
    auto *g3 = new QGridLayout(p3);
    Edit8 = namedEdit(p3, "Edit8");
    Edit9 = namedEdit(p3, "Edit9");
    putCaptioned(g3, "Mokėjimo nurodymas Nr.", Edit8, 0, 0);
    putCaptioned(g3, "Data", Edit9, 0, 2);
    // These two buttons have the box as parent from the start, so they are exclusive between
    // themselves and separate from the type buttons on the second page. The pages carry separate
    // values too: urgent here, urgency there, and nothing in this window keeps them in step.
    auto *types = new QGroupBox(utf8("Tipas"), p3);
    types->setObjectName(QStringLiteral("RadioGroup1"));
    auto *tl = new QHBoxLayout(types);
    RadioGroup1Paprastas = poRadio(types, "RadioGroup1Paprastas", "Paprastas");
    RadioGroup1Skubus = poRadio(types, "RadioGroup1Skubus", "Skubus");
    tl->addWidget(RadioGroup1Paprastas);
    tl->addWidget(RadioGroup1Skubus);
    g3->addWidget(types, 1, 0, 1, 4);
    Edit10 = namedEdit(p3, "Edit10");
    Edit22 = namedEdit(p3, "Edit22");
    Edit23 = namedEdit(p3, "Edit23");
    Edit24 = namedEdit(p3, "Edit24");
    putCaptioned(g3, "Sąskaitos Nr.", Edit10, 2, 0);
    putCaptioned(g3, "Pavadinimas", Edit22, 2, 2);
    putCaptioned(g3, "Asm.kodas/Registr.Nr.", Edit23, 3, 0);
    putCaptioned(g3, "Mokėjo kredito įstaiga", Edit24, 3, 2);
    Edit11 = namedEdit(p3, "Edit11");
    Edit18 = namedEdit(p3, "Edit18");
    Edit12 = namedEdit(p3, "Edit12");
    Edit13 = namedEdit(p3, "Edit13");
    putCaptioned(g3, "Sąskaitos Nr.", Edit11, 4, 0);
    putCaptioned(g3, "Pavadinimas", Edit18, 4, 2);
    putCaptioned(g3, "Asm.kodas/Registr.Nr. ", Edit12, 5, 0);
    putCaptioned(g3, "Gavėjo kredito įstaiga", Edit13, 5, 2);
    Edit19 = namedEdit(p3, "Edit19");
    Edit20 = namedEdit(p3, "Edit20");
    Edit21 = namedEdit(p3, "Edit21");
    putCaptioned(g3, "Suma skaitmenimis", Edit19, 6, 0);
    putCaptioned(g3, "Valiutos kodas", Edit20, 6, 2);
    putCaptioned(g3, "Įmokos kodas", Edit21, 7, 0);
    RichEdit3 = new QPlainTextEdit(p3);
    RichEdit3->setObjectName(QStringLiteral("RichEdit3"));
    RichEdit3->setMaximumHeight(60);
    putCaptioned(g3, "Suma žodžiais", RichEdit3, 8, 0);
    Edit14 = namedEdit(p3, "Edit14");
    Edit15 = namedEdit(p3, "Edit15");
    Edit16 = namedEdit(p3, "Edit16");
    Edit17 = namedEdit(p3, "Edit17");
    putCaptioned(g3, "Mokėjimo paskirtis", Edit14, 9, 0);
    // The same limit as for the four purpose lines on the first page. The two sets of edits are
    // filled and read separately, so a correction on one page does not show on the other.
    for (QLineEdit *e : {Edit14, Edit15, Edit16, Edit17}) e->setMaxLength(80);
    g3->addWidget(Edit15, 10, 1, 1, 3);
    g3->addWidget(Edit16, 11, 1, 1, 3);
    g3->addWidget(Edit17, 12, 1, 1, 3);
    PageControl->addTab(p3, utf8("Mokėjimo nurodymas"));

    Button1 = new QPushButton(utf8("Vartotojo dokumentai"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Button1, 0, Qt::AlignLeft);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // Runs after the pages were added to the tab widget, because p1, p2 and p3 are created without
    // a parent and findChildren reaches their edits only once they belong to this window. The two
    // QPlainTextEdit boxes are not matched, so Enter and the arrow keys keep their usual meaning
    // inside them.
    for (QLineEdit *e : findChildren<QLineEdit *>()) e->installEventFilter(this);
    fill(PaymentOrderValuesOf(request.payloadOr<PaymentOrderRequest>().data, core::session().dataFolder));
    resize(780, 600);
}

// Overwrites every control, so corrections made since the last call are gone. filled_ keeps the
// whole set, including what has no control, such as copies and data, for values() and reopen() to
// use later.
void TMpaved::fill(const PaymentOrderValues &v) {
    filled_ = v;
    Edit1->setText(v.Edit1);
    Label2->setText(v.Label2);
    Label35->setText(v.Label35);
    Label4->setText(v.Label4);
    Label6->setText(v.Label6);
    Label7->setText(v.Label7);
    Label9->setText(v.Label9);
    Label10->setText(v.Label10);
    RichEdit1->setText(v.RichEdit1);
    Label13->setText(v.Label13);
    Label36->setText(v.Label36);
    Label15->setText(v.Label15);
    Label16->setText(v.Label16);
    Label17->setText(v.Label17);
    Label18->setText(v.Label18);
    Label19->setText(v.Label19);
    RichEdit2->setText(v.RichEdit2);
    Label21->setText(v.Label21);
    Label22->setText(v.Label22);
    Edit3->setText(v.Edit3);
    Edit4->setText(v.Edit4);
    Edit5->setText(v.Edit5);
    Edit7->setText(v.Edit7);
    Edit6->setText(v.Edit6);
    // Despite its name the list also covers the third page, from Edit8 on. The pairs tie each edit
    // to its own value, so their order does not matter.
    const QList<std::pair<QLineEdit *, QString>> page2{
        {EMokPav, v.EMokPav},       {EMokGatve, v.EMokGatve},   {EMokMiestas, v.EMokMiestas},
        {EMokSalis, v.EMokSalis},   {EMokAS, v.EMokAS},         {EMokBPav, v.EMokBPav},
        {EMokBAdr, v.EMokBAdr},     {EMokBSWIFT, v.EMokBSWIFT}, {EGavPav, v.EGavPav},
        {EGavGatve, v.EGavGatve},   {EGavMiestas, v.EGavMiestas}, {EGavSalis, v.EGavSalis},
        {EGavAS, v.EGavAS},         {EGavBPav, v.EGavBPav},     {EGavBKodas, v.EGavBKodas},
        {EGavBSWIFT, v.EGavBSWIFT}, {EGavBGatve, v.EGavBGatve}, {EGavBMiestas, v.EGavBMiestas},
        {EGavBSalis, v.EGavBSalis}, {Edit2, v.Edit2},           {EKorBPav, v.EKorBPav},
        {EKorBGatve, v.EKorBGatve}, {EKorBMiestas, v.EKorBMiestas}, {EKorBSalis, v.EKorBSalis},
        {EKorBSWIFT, v.EKorBSWIFT}, {EKorBAS, v.EKorBAS},       {ETelefonas, v.ETelefonas},
        {ETelex, v.ETelex},         {Edit8, v.Edit8},           {Edit9, v.Edit9},
        {Edit10, v.Edit10},         {Edit22, v.Edit22},         {Edit23, v.Edit23},
        {Edit24, v.Edit24},         {Edit11, v.Edit11},         {Edit18, v.Edit18},
        {Edit12, v.Edit12},         {Edit13, v.Edit13},         {Edit19, v.Edit19},
        {Edit20, v.Edit20},         {Edit21, v.Edit21},         {Edit14, v.Edit14},
        {Edit15, v.Edit15},         {Edit16, v.Edit16},         {Edit17, v.Edit17},
    };
    for (const auto &[edit, text] : page2) edit->setText(text);
    (v.urgency == 2 ? RButtonLSkubus : v.urgency == 1 ? RButtonSkubus : RButtonPapr)->setChecked(true);
    (v.payerChargesToPayer ? RButtonMBM : RButtonMBG)->setChecked(true);
    (v.recipientChargesToRecipient ? RButtonGBG : RButtonGBM)->setChecked(true);
    // The radio buttons above are only ever switched on: checking one clears the others in its
    // group. Check boxes have no such partner and must be set both ways, or a tick from the
    // previous order would remain.
    CheckBoxPhone->setChecked(v.phone);
    CheckBoxTelex->setChecked(v.telex);
    Memo1->setPlainText(v.Memo1);
    (v.urgent ? RadioGroup1Skubus : RadioGroup1Paprastas)->setChecked(true);
    RichEdit3->setPlainText(v.RichEdit3);
}

// Compares the request with the data of the last fill, not with the controls, so typed corrections
// do not count as a difference. When the data are equal nothing is touched; otherwise the values
// are derived anew and replace everything shown.
void TMpaved::reopen(const core::OpenRequest &request) {
    const PaymentOrderData data = request.payloadOr<PaymentOrderRequest>().data;
    if (!(data == filled_.data)) fill(PaymentOrderValuesOf(data, core::session().dataFolder));
}

// Starts from a copy of filled_ because the labels, RichEdit1, RichEdit2, copies and data are not
// read back from controls; they keep what the last fill() brought. The assignments below then
// replace the fields the user may have changed.
PaymentOrderValues TMpaved::values() const {
    PaymentOrderValues v = filled_;
    v.Edit1 = Edit1->text();
    v.Edit3 = Edit3->text();
    v.Edit4 = Edit4->text();
    v.Edit5 = Edit5->text();
    v.Edit7 = Edit7->text();
    v.Edit6 = Edit6->text();
    v.EMokPav = EMokPav->text();
    v.EMokGatve = EMokGatve->text();
    v.EMokMiestas = EMokMiestas->text();
    v.EMokSalis = EMokSalis->text();
    v.EMokAS = EMokAS->text();
    v.EMokBPav = EMokBPav->text();
    v.EMokBAdr = EMokBAdr->text();
    v.EMokBSWIFT = EMokBSWIFT->text();
    v.EGavPav = EGavPav->text();
    v.EGavGatve = EGavGatve->text();
    v.EGavMiestas = EGavMiestas->text();
    v.EGavSalis = EGavSalis->text();
    v.EGavAS = EGavAS->text();
    v.EGavBPav = EGavBPav->text();
    v.EGavBKodas = EGavBKodas->text();
    v.EGavBSWIFT = EGavBSWIFT->text();
    v.EGavBGatve = EGavBGatve->text();
    v.EGavBMiestas = EGavBMiestas->text();
    v.EGavBSalis = EGavBSalis->text();
    v.Edit2 = Edit2->text();
    v.EKorBPav = EKorBPav->text();
    v.EKorBGatve = EKorBGatve->text();
    v.EKorBMiestas = EKorBMiestas->text();
    v.EKorBSalis = EKorBSalis->text();
    v.EKorBSWIFT = EKorBSWIFT->text();
    v.EKorBAS = EKorBAS->text();
    // The reverse of the choice in fill(). Since fill() shows every number other than 1 and 2 as
    // "Paprastas", an urgency of 5 would come back from here as 0.
    v.urgency = RButtonLSkubus->isChecked() ? 2 : RButtonSkubus->isChecked() ? 1 : 0;
    // One button of each pair is enough, as the other is its opposite. Mind the sides: the payer's
    // flag is true for the first button of its group, the recipient's for the second.
    v.payerChargesToPayer = RButtonMBM->isChecked();
    v.recipientChargesToRecipient = RButtonGBG->isChecked();
    v.phone = CheckBoxPhone->isChecked();
    v.telex = CheckBoxTelex->isChecked();
    v.ETelefonas = ETelefonas->text();
    v.ETelex = ETelex->text();
    v.Memo1 = Memo1->toPlainText();
    v.Edit8 = Edit8->text();
    v.Edit9 = Edit9->text();
    v.urgent = RadioGroup1Skubus->isChecked();
    v.Edit10 = Edit10->text();
    v.Edit22 = Edit22->text();
    v.Edit23 = Edit23->text();
    v.Edit24 = Edit24->text();
    v.Edit11 = Edit11->text();
    v.Edit18 = Edit18->text();
    v.Edit12 = Edit12->text();
    v.Edit13 = Edit13->text();
    v.Edit19 = Edit19->text();
    v.Edit20 = Edit20->text();
    v.Edit21 = Edit21->text();
    v.RichEdit3 = RichEdit3->toPlainText();
    v.Edit14 = Edit14->text();
    v.Edit15 = Edit15->text();
    v.Edit16 = Edit16->text();
    v.Edit17 = Edit17->text();
    return v;
}

bool TMpaved::bilingualActive() const { return PageControl->currentIndex() == kBilingualPage; }

// Prints the order as a list of one. If its account is refused, lastPrint is replaced by an empty
// description, so it never keeps the pages of an earlier print.
void TMpaved::PrintPaymentOrder() { lastPrint = PrintPaymentOrders({values()}, bilingualActive(), printPdfPath); }

// Works in two passes: all accounts are checked first, with a message for each refusal, and then
// the accepted orders are drawn in one job. With three orders of which the second is refused, fit
// holds the first and third, and the job draws those two.
core::PageDescription PrintPaymentOrders(const QList<PaymentOrderValues> &orders, bool bilingual,
                                         const QString &pdfPath) {
    // Pointers into the caller's list, which avoids copying the large value sets. They stay valid
    // because orders is not changed during the call.
    QList<const PaymentOrderValues *> fit;
    for (const PaymentOrderValues &v : orders) {
        if (const std::optional<QString> refusal = PaymentOrderAccountRefusal(v, bilingual))
            core::ShowErrorByCode(0, *refusal);
        else
            fit << &v;
    }
    // Leaves before a print job is started, both for an empty input list and when every order was
    // refused.
    if (fit.isEmpty()) return {};
    // The lambda captures by reference, so it may be used only while this function is still
    // running.
    return PrintCanvasJob(
        [&](printforms::Canvas &c, const TextPage &page, const std::function<void()> &newPage) {
            for (qsizetype i = 0; i < fit.size(); ++i) {
                // Asked for between orders, not before the first: with three orders it is called
                // here ahead of the second and the third. DrawPaymentOrders receives the same
                // callback for the sheets it needs within one order.
                if (i > 0) newPage();
                DrawPaymentOrders(c, page, *fit[i], bilingual, fit[i]->copies, newPage);
            }
        },
        pdfPath);
}

// The source is a snapshot of the controls taken at the click. It is a local object passed by
// address, so the pointer must not be kept after ShowPrintFormList returns.
void TMpaved::Button1Click() {
    const PaymentOrderSource source(values());
    printforms::ShowPrintFormList(kPaymentOrderDocumentType, source.values.copies, &source);
}

// Looks the payment code up in the imokos table and puts the found text into Edit4, the second
// purpose line. An empty or unknown code leaves Edit4 alone. A known one overwrites it each time
// the edit is left, including text typed there by hand.
void TMpaved::Edit6Exit() {
    const QString code = Edit6->text().trimmed();
    if (code.isEmpty()) return;
    db::Table t(core::session().dataFolder, QString::fromLatin1(ddf::imokos::table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.findKey({code})) Edit4->setText(t.fieldByPos(1).asString());
}

// Fills the correspondent bank's name, address and SWIFT edits from the banks table by the code in
// Edit2. An empty or unknown code changes nothing, and the account in EKorBAS is never touched,
// since it is not taken from the table.
void TMpaved::Edit2Exit() {
    const QString code = Edit2->text().trimmed();
    if (code.isEmpty()) return;
    db::Table t(core::session().dataFolder, QString::fromLatin1(ddf::banks::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({code})) return;
    EKorBPav->setText(t.field(ddf::banks::BankInfo).asString());
    EKorBGatve->setText(t.field(ddf::banks::Adresas).asString());
    EKorBMiestas->setText(t.field(ddf::banks::Miestas).asString());
    EKorBSalis->setText(t.field(ddf::banks::Salis).asString());
    EKorBSWIFT->setText(t.field(ddf::banks::BankSwift).asString());
}

std::array<bool, core::RecordActionCount> TMpaved::offeredActions() const {
    return core::offeredOnly({core::ActionSpausdinti});
}

core::ToolbarState TMpaved::toolbarState() const { return core::availableOnly({core::ActionSpausdinti}); }

// The pick keys are tested first, then the movement keys, and last the leaving of a field, which
// starts a lookup. The cast gives null for an object that is not a line edit, and the key handling
// is then skipped.
bool TMpaved::eventFilter(QObject *o, QEvent *e) {
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (e->type() == QEvent::KeyPress && edit) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Compares the typed text and not the key code, so plus and star work from the main keys
        // and the keypad alike. In these two edits they go to the pick list; in the others they
        // are typed as usual.
        if ((edit == Edit6 || edit == Edit2) && (k->text() == QLatin1String("+") || k->text() == QLatin1String("*")))
            return core::PickOnKey(edit == Edit6 ? 25 : 19, edit, k);
        const bool forward = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down;
        const bool back = k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up;
        // Enter and Down move to the next control, Escape and Up to the previous one. Returning
        // true swallows the key, so the edit does not handle it as well.
        if (forward || back) {
            focusNextPrevChild(forward);
            return true;
        }
    }
    // The result of the lookup does not stop the event: it goes on to the base class, which lets
    // the edit carry out its own handling of losing the field.
    if (core::leavesField(e, o)) {
        if (edit == Edit6) Edit6Exit();
        else if (edit == Edit2) Edit2Exit();
    }
    return QWidget::eventFilter(o, e);
}

// Ties the class name to a factory. The lambda captures nothing and builds a new window from each
// request it is called with; showWindow places it in the given area before the pointer is
// returned.
void registerPaymentOrderWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TMpaved"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TMpaved(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments

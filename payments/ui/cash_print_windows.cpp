/*
 * Fills two cash order forms from the payload of an open request, lets the user correct their
 * texts and prints what the widgets show at that moment. The widgets hold the working copy:
 * order() and form() read them back into plain values just before printing. The receipt is then
 * placed by positions looked up under the session's pdbPath and drawn from the placed result,
 * while the expense order is turned into print values for a fixed drawing. Both end in
 * PrintCanvasJob and keep the pages in lastPrint. Neither window writes the corrected texts back
 * to a record.
 */
#include "payments/ui/cash_print_windows.h"

#include "core/company_settings.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/window_parts.h"
#include "payments/container/payment_containers.h"
#include "payments/open_requests.h"
#include "payments/print/text_page.h"
#include "payments/ui/canvas_print.h"
#include "payments/ui/document_window_parts.h"
#include "printforms/printing.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace payments {

namespace {

// The object name repeats the member's name, so a label can be found among the window's children
// by that name.
QLabel *cpLabel(QWidget *parent, const char *name, const QString &text = QString()) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Enter and Down to the next edit, Escape and Up to the previous one.
bool cpStep(const QList<QWidget *> &order, QObject *o, QEvent *e) {
    // The type is tested first because only a key press may be cast to QKeyEvent; other events
    // stop at the left side of the &&.
    return e->type() == QEvent::KeyPress && stepThroughHeader(order, o, static_cast<QKeyEvent *>(e), [] {});
}

}  // namespace

// ---------------------------------------------------------------- TfrmKasosOrd

TfrmKasosOrd::TfrmKasosOrd(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmKasosOrd"));
    setWindowTitle(utf8("Kasos orderis"));
    const CashReceiptOrder o = request.payloadOr<CashReceiptOrderRequest>().order;
    auto *g = new QGridLayout(this);
    // Goes into Label12 and Label25 for display only; order() does not read those two labels back.
    const QString sign = core::companySettings().currencySign;
    lblImone = cpLabel(this, "lblImone", o.lblImone);
    g->addWidget(lblImone, 0, 0, 1, 4);
    // Captions made without a parent pass to the window when the grid takes them in, so they need
    // no member and no delete.
    g->addWidget(new QLabel(utf8("KASOS PAJAMŲ ORDERIS Nr.")), 1, 0);
    LabelSerija = cpLabel(this, "LabelSerija", o.LabelSerija);
    LabelNumeris = cpLabel(this, "LabelNumeris", o.LabelNumeris);
    g->addWidget(LabelSerija, 1, 1);
    g->addWidget(LabelNumeris, 1, 2);
    lblMetai = cpLabel(this, "lblMetai", o.lblMetai);
    lblMenuo = cpLabel(this, "lblMenuo", o.lblMenuo);
    lblDiena = cpLabel(this, "lblDiena", o.lblDiena);
    g->addWidget(lblMetai, 2, 0);
    g->addWidget(lblMenuo, 2, 1);
    g->addWidget(lblDiena, 2, 2);
    lblSask = cpLabel(this, "lblSask", o.lblSask);
    g->addWidget(lblSask, 3, 0);
    ebAASifras = namedEdit(this, "ebAASifras");
    ebTPSifras = namedEdit(this, "ebTPSifras");
    g->addWidget(ebAASifras, 3, 1);
    lblLt = cpLabel(this, "lblLt", o.lblLt);
    lblct = cpLabel(this, "lblct", o.lblct);
    Label12 = cpLabel(this, "Label12", sign);
    auto *sum = new QHBoxLayout;
    sum->addWidget(lblLt);
    sum->addWidget(Label12);
    sum->addWidget(lblct);
    sum->addWidget(new QLabel(QStringLiteral("ct")));
    g->addLayout(sum, 3, 2);
    g->addWidget(ebTPSifras, 3, 3);
    ebMoketojas = namedEdit(this, "ebMoketojas");
    ebMoketojas1 = namedEdit(this, "ebMoketojas1");
    ebPagrindas = namedEdit(this, "ebPagrindas");
    ebPagrindas1 = namedEdit(this, "ebPagrindas1");
    ebPriedelis = namedEdit(this, "ebPriedelis");
    ebPriedelis1 = namedEdit(this, "ebPriedelis1");
    ebBuhalteris = namedEdit(this, "ebBuhalteris");
    ebKasininkas = namedEdit(this, "ebKasininkas");
    putCaptioned(g, "Priimta iš", ebMoketojas, 4, 0);
    g->addWidget(ebMoketojas1, 5, 1, 1, 3);
    putCaptioned(g, "Pagrindas:", ebPagrindas, 6, 0);
    g->addWidget(ebPagrindas1, 7, 1, 1, 3);
    lblSZLt1 = cpLabel(this, "lblSZLt1", o.lblSZLt1);
    lblSZct = cpLabel(this, "lblSZct", o.lblSZct);
    Label25 = cpLabel(this, "Label25", sign);
    auto *words = new QHBoxLayout;
    words->addWidget(lblSZLt1, 1);
    words->addWidget(Label25);
    words->addWidget(lblSZct);
    words->addWidget(new QLabel(QStringLiteral("ct")));
    g->addLayout(words, 8, 0, 1, 4);
    putCaptioned(g, "Priedėlis:", ebPriedelis, 9, 0);
    g->addWidget(ebPriedelis1, 10, 1, 1, 3);
    putCaptioned(g, "Vyriausiasis buhalteris", ebBuhalteris, 11, 0);
    putCaptioned(g, "Kasininkas", ebKasininkas, 12, 0);
    ebMoketojas->setText(o.ebMoketojas);
    ebMoketojas1->setText(o.ebMoketojas1);
    ebPagrindas->setText(o.ebPagrindas);
    ebPagrindas1->setText(o.ebPagrindas1);
    ebPriedelis->setText(o.ebPriedelis);
    ebPriedelis1->setText(o.ebPriedelis1);
    ebBuhalteris->setText(o.ebBuhalteris);
    ebKasininkas->setText(o.ebKasininkas);
    ebAASifras->setText(o.ebAASifras);
    ebTPSifras->setText(o.ebTPSifras);
    // The path of the Enter and arrow keys, which is not the reading order of the grid: ebTPSifras
    // comes second though it stands in the last column. The amounts and the date are labels and so
    // are not part of it.
    order_ = {ebAASifras, ebTPSifras, ebMoketojas, ebMoketojas1, ebPagrindas, ebPagrindas1,
              ebPriedelis, ebPriedelis1, ebBuhalteris, ebKasininkas};
    for (QWidget *w : order_) w->installEventFilter(this);
    resize(640, 420);
}

void TfrmKasosOrd::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // The zero timer runs once the event loop is reached again, after showing has finished its own
    // focus handling, which could otherwise move the focus elsewhere. With the edit as context,
    // the call is dropped if the edit is destroyed first. This happens on each show event, not
    // just the first.
    QTimer::singleShot(0, ebAASifras, [this] { ebAASifras->setFocus(); });
}

// The reverse of the constructor. A field added to the order has to be handled in both places, or
// it would be shown and then print empty. The values come from the widgets and not from the
// request, so the user's corrections are printed.
CashReceiptOrder TfrmKasosOrd::order() const {
    CashReceiptOrder o;
    o.lblImone = lblImone->text();
    o.LabelSerija = LabelSerija->text();
    o.LabelNumeris = LabelNumeris->text();
    o.lblMetai = lblMetai->text();
    o.lblMenuo = lblMenuo->text();
    o.lblDiena = lblDiena->text();
    o.lblSask = lblSask->text();
    o.ebAASifras = ebAASifras->text();
    o.ebTPSifras = ebTPSifras->text();
    o.lblLt = lblLt->text();
    o.lblct = lblct->text();
    o.ebMoketojas = ebMoketojas->text();
    o.ebMoketojas1 = ebMoketojas1->text();
    o.ebPagrindas = ebPagrindas->text();
    o.ebPagrindas1 = ebPagrindas1->text();
    o.lblSZLt1 = lblSZLt1->text();
    o.lblSZct = lblSZct->text();
    o.ebPriedelis = ebPriedelis->text();
    o.ebPriedelis1 = ebPriedelis1->text();
    o.ebBuhalteris = ebBuhalteris->text();
    o.ebKasininkas = ebKasininkas->text();
    return o;
}

// Asks first, then works out the positions, and only then starts a print job. A No or failed
// positions therefore leave no empty job behind, and lastPrint keeps the pages of the print
// before.
void TfrmKasosOrd::PrintCashReceiptOrder() {
    if (!core::AskYesNo(utf8("Spausdinti Kasos Orderį?"))) return;
    const QString pdb = core::session().pdbPath;
    // order() is read here, at the time of printing, and the placed result is kept in lastPlaced,
    // which the drawing below reads.
    const PositionsResult placed = PlaceCashReceiptOrder(pdb, order(), &lastPlaced);
    if (placed != PositionsResult::Done) {
        core::ShowMessageBox(2, PositionsFailureText(placed, pdb));
        return;
    }
    lastPrint = PrintCanvasJob(
        [&](printforms::Canvas &c, const TextPage &page, const std::function<void()> &) {
            // The factor is 1/25.4, the inches in a millimetre. At 600 dpi this gives about 23.62
            // dots per millimetre, so 10 mm become about 236 dots.
            const double dotsPerMm = page.dpi * 0.0393700787;
            // One scale serves both directions, since the page carries a single resolution.
            DrawCashReceiptOrder(c, lastPlaced, dotsPerMm, dotsPerMm,
                                 PrintFontTextHeight(page, 10, CashReceiptHeightSample()));
        },
        printPdfPath);
}

// OK only closes the window; the corrected texts are not stored and are gone unless they were
// printed.
void TfrmKasosOrd::recordOk() { core::closeInFrame(this); }

// Names the same two actions as toolbarState, so each button offered here is also available. A new
// action has to be added to both lists.
std::array<bool, core::RecordActionCount> TfrmKasosOrd::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionSpausdinti});
}

core::ToolbarState TfrmKasosOrd::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionSpausdinti});
}

bool TfrmKasosOrd::eventFilter(QObject *o, QEvent *e) {
    // True swallows the key, so the edit does not handle a key that has already moved the focus.
    if (cpStep(order_, o, e)) return true;
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- TfIslOrd

TfIslOrd::TfIslOrd(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fIslOrd"));
    setWindowTitle(utf8("Kasos išlaidų orderis"));
    auto *g = new QGridLayout(this);
    LabelImone = cpLabel(this, "LabelImone", core::companySettings().companyTitle);
    g->addWidget(LabelImone, 0, 0, 1, 4);
    EditNr = namedEdit(this, "EditNr");
    putCaptioned(g, "Kasos išlaidų orderis &Nr. :", EditNr, 1, 0);
    // Left empty here; fill gives it the date text.
    LabelData = cpLabel(this, "LabelData");
    g->addWidget(new QLabel(utf8("Data :")), 1, 2);
    g->addWidget(LabelData, 1, 3);
    EditKsask = namedEdit(this, "EditKsask");
    EditAsfras = namedEdit(this, "EditAsfras");
    EditSuma = namedEdit(this, "EditSuma", true);
    EditPsifras = namedEdit(this, "EditPsifras");
    g->addWidget(new QLabel(utf8("Korespondentinė\nsąskaita,subsąsk.")), 2, 0);
    g->addWidget(new QLabel(utf8("Analitinės apskai-\ntos šifras")), 2, 1);
    g->addWidget(new QLabel(utf8("Suma")), 2, 2);
    g->addWidget(new QLabel(utf8("Tikslinės paskir-\nties šifras")), 2, 3);
    g->addWidget(EditKsask, 3, 0);
    g->addWidget(EditAsfras, 3, 1);
    g->addWidget(EditSuma, 3, 2);
    g->addWidget(EditPsifras, 3, 3);
    EditGavejas = namedEdit(this, "EditGavejas");
    EditPagrindas = namedEdit(this, "EditPagrindas");
    EditPagrindas2 = namedEdit(this, "EditPagrindas2");
    EditPagrindas3 = namedEdit(this, "EditPagrindas3");
    EditPagrindas4 = namedEdit(this, "EditPagrindas4");
    EditPriedelis = namedEdit(this, "EditPriedelis");
    EditPagal = namedEdit(this, "EditPagal");
    putCaptioned(g, "&Išduoti : ", EditGavejas, 4, 0);
    putCaptioned(g, "&Pagrindas : ", EditPagrindas, 5, 0);
    g->addWidget(EditPagrindas2, 6, 1, 1, 3);
    g->addWidget(EditPagrindas3, 7, 1, 1, 3);
    g->addWidget(EditPagrindas4, 8, 1, 1, 3);
    putCaptioned(g, "P&riedėlis : ", EditPriedelis, 9, 0);
    putCaptioned(g, "Paga&l : ", EditPagal, 10, 0);
    SpeedButton1 = new QPushButton(utf8("Vartotojo dokumentai"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    g->addWidget(SpeedButton1, 11, 0);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    // EditSuma is left out, so Enter goes from EditAsfras straight to EditPsifras.
    order_ = {EditNr, EditKsask, EditAsfras, EditPsifras, EditGavejas, EditPagrindas, EditPagrindas2,
              EditPagrindas3, EditPagrindas4, EditPriedelis, EditPagal};
    for (QWidget *w : order_) w->installEventFilter(this);
    // Has to follow the creation of the widgets, since fill writes to them directly.
    fill(request.payloadOr<PaymentOrderRequest>().data);
    resize(680, 440);
}

// Replaces the whole form, including what the user has typed. The computed form stays in filled_,
// where reopen compares against it and form() takes it as a base.
void TfIslOrd::fill(const PaymentOrderData &data) {
    filled_ = CashExpenseFormOf(data, core::session().dataFolder);
    const CashExpenseForm &f = filled_;
    EditNr->setText(f.EditNr);
    LabelData->setText(f.LabelData);
    EditKsask->setText(f.EditKsask);
    EditSuma->setText(f.EditSuma);
    // This edit, EditPsifras and EditPriedelis get nothing from the computed form. They are
    // cleared so that entries typed for an earlier order do not stay on the next one.
    EditAsfras->clear();
    EditPsifras->clear();
    EditGavejas->setText(f.EditGavejas);
    EditPagrindas->setText(f.EditPagrindas);
    EditPagrindas2->setText(f.EditPagrindas2);
    EditPagrindas3->setText(f.EditPagrindas3);
    EditPagrindas4->setText(f.EditPagrindas4);
    EditPriedelis->clear();
    EditPagal->setText(f.EditPagal);
}

void TfIslOrd::reopen(const core::OpenRequest &request) {
    const PaymentOrderData data = request.payloadOr<PaymentOrderRequest>().data;
    // The same payment opened again keeps the user's corrections. The comparison uses the data of
    // the last fill and not the edits, so a changed text alone does not cause a refill, while
    // different data overwrites all corrections.
    if (!(data == filled_.data)) fill(data);
}

CashExpenseForm TfIslOrd::form() const {
    // Starts from the filled form so that parts without a widget, such as data, keep their values;
    // the texts are then replaced by what the edits hold now.
    CashExpenseForm f = filled_;
    f.EditNr = EditNr->text();
    f.LabelData = LabelData->text();
    f.EditKsask = EditKsask->text();
    f.EditSuma = EditSuma->text();
    f.EditAsfras = EditAsfras->text();
    f.EditPsifras = EditPsifras->text();
    f.EditGavejas = EditGavejas->text();
    f.EditPagrindas = EditPagrindas->text();
    f.EditPagrindas2 = EditPagrindas2->text();
    f.EditPagrindas3 = EditPagrindas3->text();
    f.EditPagrindas4 = EditPagrindas4->text();
    f.EditPriedelis = EditPriedelis->text();
    f.EditPagal = EditPagal->text();
    return f;
}

void TfIslOrd::PrintCashExpenseOrder() {
    // The values are ready before the job begins, so the callback only draws. Unlike the receipt,
    // this print asks no question first.
    const CashExpensePrint values = CashExpensePrintOf(form(), core::session().dataFolder);
    lastPrint = PrintCanvasJob(
        [&](printforms::Canvas &c, const TextPage &page, const std::function<void()> &) {
            DrawCashExpenseOrder(c, page, values);
        },
        printPdfPath);
}

void TfIslOrd::SpeedButton1Click() {
    // The source holds the form as it is at the click. It lives on this call's stack, so the
    // pointer passed on is good only until this method returns.
    const CashExpenseFormSource source(form());
    printforms::ShowPrintFormList(kCashExpenseDocumentType, 1, &source);
}

// Printing is the one action offered, matching toolbarState; the window has no OK of its own.
std::array<bool, core::RecordActionCount> TfIslOrd::offeredActions() const {
    return core::offeredOnly({core::ActionSpausdinti});
}

core::ToolbarState TfIslOrd::toolbarState() const { return core::availableOnly({core::ActionSpausdinti}); }

bool TfIslOrd::eventFilter(QObject *o, QEvent *e) {
    if (cpStep(order_, o, e)) return true;
    return QWidget::eventFilter(o, e);
}

// Both windows are registered under their class names, the strings by which the registry knows
// them. The factories pass the request to the constructor, which fills the form before showWindow
// puts it in the area.
void registerCashPrintWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmKasosOrd"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TfrmKasosOrd(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfIslOrd"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TfIslOrd(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments

/*
 * Registers and runs the windows for defining and computing the VAT declaration. The period window
 * normalises what was typed and sends it in an open request; the registered factory then builds
 * the declaration window, shows it and starts the computation. The result stays in that window as
 * the one copy that the grid displays, hand corrections change and printing reads. Grid rows are
 * matched to result lines by index, and a flag tells the window's own writes to the grid from the
 * user's.
 */
#include "tax/ui/declaration_windows.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "printforms/printing.h"
#include "tax/amount_texts.h"
#include "tax/indicators/fin_container.h"
#include "tax/open_requests.h"
#include "core/ui/mdi_area.h"
#include "tax/vat/declaration_definition.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tax {

namespace {

// The class names here and in cardDef are the same strings the windows are registered under at the
// end, so they have to change together.
core::DictionaryListDef listDef() {
    core::DictionaryListDef s;
    s.className = QStringLiteral("TfPVMdeklaAp");
    s.caption = QStringLiteral("PVM deklaracijos apibrėžimas");
    s.cardClass = QStringLiteral("TfPVMdeklaEil");
    s.table = QLatin1String(kDeclarationTable);
    s.columns = {{QStringLiteral("EilNr"), QStringLiteral("EilNr")}, {QStringLiteral("Tekstas"), QStringLiteral("Tekstas")}};
    s.orders = {QStringLiteral("EilNr"), QStringLiteral("EilNr")};
    // Given as a function, so the description is made when it is asked for and not while the
    // definition is being put together.
    s.description = [] { return DeclarationLineDescription(); };
    s.offersCopy = false;
    return s;
}

core::DictionaryCardDef cardDef() {
    core::DictionaryCardDef d;
    d.className = QStringLiteral("TfPVMdeklaEil");
    d.caption = QStringLiteral("PVM deklaracijos eilutė");
    d.newCaption = QStringLiteral("PVM deklaracijos eilutė - nauja");
    d.description = [] { return DeclarationLineDescription(); };
    using K = core::CardControl::Kind;
    d.controls = {{K::Edit, QStringLiteral("EilNr"), QStringLiteral("Eil.Nr.")},
                  {K::Edit, QStringLiteral("Tekstas"), QStringLiteral("Tekstas")},
                  {K::Edit, QStringLiteral("Formule1"), QStringLiteral("Apmokestinamos sumos formulė")},
                  {K::Edit, QStringLiteral("Formule2"), QStringLiteral("PVM sumos formulė")}};
    // The radio needs captions and a first value besides the three fields the other controls are
    // given, so it is built separately and appended last.
    core::CardControl type;
    type.kind = K::Radio;
    type.field = QStringLiteral("Tipas");
    type.label = QStringLiteral("Tipas");
    type.items = declarationTypeCaptions();
    type.firstValue = 1;
    d.controls.append(type);
    d.pendingQuestion = 2;
    return d;
}

// '+' or '*' in a formula edit opens the picker of the line's type; the
// key is typed only where the type has none (sum lines).
class FormulaPickKeys : public QObject {
public:
    // The card is the parent and deletes the filter, so callers need not keep the pointer and
    // card_ does not outlive its window. Both formula edits must already exist in the card.
    explicit FormulaPickKeys(core::DictionaryCardWindow *card) : QObject(card), card_(card) {
        for (const char *f : {"Formule1", "Formule2"}) card->edit(QLatin1String(f))->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Comparing the typed text instead of the key code catches the main keyboard and the
        // numeric keypad alike.
        if (k->text() != u"+" && k->text() != u"*") return false;
        // The type is read from the card's model at each such key press, not remembered from when
        // the card opened. A blank or non-numeric type reads as 0.
        const int kind = declarationFormulaPickKind(card_->model().text(QStringLiteral("Tipas")).toInt());
        if (kind == 0) return false;
        QChar key = k->text().at(0);
        core::PickOnKey(kind, static_cast<QWidget *>(o), key);
        // Swallows the key whatever the picker did, so the edit does not insert the character
        // itself.
        return true;
    }

private:
    core::DictionaryCardWindow *card_;
};


QString amountText(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 0) : QString(); }

}  // namespace

TfPVMdeklaUzkl::TfPVMdeklaUzkl(QWidget *parent) : QWidget(parent), edit_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TfPVMdeklaUzkl"));
    setWindowTitle(QStringLiteral("PVM deklaracija"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Ataskaitinis &laikotarpis"), this);
    label->setBuddy(edit_);
    edit_->setObjectName(QStringLiteral("Edit1"));
    // The filter sees keys before the edit does, which is how Enter and '+' are taken over below.
    edit_->installEventFilter(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addStretch();
}

bool TfPVMdeklaUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == edit_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Qt tells the main Enter key (Key_Return) from the keypad one (Key_Enter); both confirm
        // the period.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            recordOk();
            return true;
        }
        if (k->text() == u"+") {
            QChar key = u'+';
            core::PickPeriodOnKey(edit_, &key);
            // A key the picker has set to null counts as used up and stops here; otherwise the '+'
            // goes on to the edit as ordinary text.
            return key.isNull();
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfPVMdeklaUzkl::recordOk() {
    QString text = edit_->text(), from, to;
    core::NormalizePeriodEdit(&text, &from, &to);
    // The normalised text is put back, so the user sees the period the declaration is opened for.
    edit_->setText(text);
    core::OpenRequest r(QStringLiteral("TfPVMdekla"));
    DeclarationRequest p;
    p.periodText = text;
    p.periodStart = from;
    p.periodEnd = to;
    // The TfPVMdekla factory below reads the payload back as DeclarationRequest, so both ends must
    // keep to that type.
    r.carry(p);
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

std::array<bool, core::RecordActionCount> TfPVMdeklaUzkl::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TfPVMdeklaUzkl::toolbarState() const { return {1, 0, 0, 0, 0, 0, 0, 0}; }

// Builds the window with an empty grid and computes nothing; the figures appear once compute() is
// called.
TfPVMdekla::TfPVMdekla(const DeclarationPeriod &period, QWidget *parent)
    : QWidget(parent), period_(period), label_(new QLabel(this)), grid_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("TfPVMdekla"));
    setWindowTitle(QStringLiteral("PVM deklaracija"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    label_->setObjectName(QStringLiteral("LabelLaikotarpis"));
    label_->setText(QStringLiteral("Ataskaitinis laikotarpis: ") + period.periodText);
    layout->addWidget(label_);
    grid_->setColumnCount(4);
    grid_->setHorizontalHeaderLabels({core::FieldCaption("EilNr"), QStringLiteral("Tekstas"),
                                      QStringLiteral("Apmokest.suma"), QStringLiteral("PVM suma")});
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 36);
    grid_->setColumnWidth(2, 94);
    grid_->setColumnWidth(3, 81);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(grid_);
    // This signal also fires when the program itself changes a cell, hence the filling_ flag
    // around such writes.
    connect(grid_, &QTableWidget::cellChanged, this, &TfPVMdekla::cellEdited);
}

void TfPVMdekla::compute(core::WorkProgress *progress) {
    // Stored before anything is shown, because editing and printing both work on result_.
    result_ = ComputeDeclaration(period_, progress);
    // A missing code is reported but does not stop the work: the lines that were computed are
    // still shown.
    if (!result_.missingVatCode.isEmpty()) core::ShowErrorByCode(7, result_.missingVatCode);
    // A new company has no declaration lines: an empty grid would say nothing.
    if (result_.lines.empty() && !result_.cancelled)
        core::ShowErrorByCode(0,
                              QStringLiteral("PVM deklaracijos apibrėžimas tuščias: užpildykite jį pardavimų meniu "
                                             "„Žodynai“ → „PVM deklaracijos apibrėžimas“."),
                              core::MessageKind::Information);
    show(result_);
}

// This overload hides QWidget::show() within the class, so the window itself is made visible
// through core::showWindow.
void TfPVMdekla::show(const DeclarationResult &r) {
    // Without the flag, setting an item would reach cellEdited and be saved as if the user had
    // typed it.
    filling_ = true;
    grid_->setRowCount(int(r.lines.size()));
    for (int i = 0; i < int(r.lines.size()); ++i) {
        const DeclarationLine &l = r.lines[size_t(i)];
        // Row i shows lines[i], and cellEdited relies on that to find its line. Sorting the grid
        // or leaving out rows would send corrections to the wrong line.
        const QString texts[] = {QString::number(l.EilNr), l.Tekstas, amountText(l.Suma1), amountText(l.Suma2)};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // The line number and the text are locked; cellEdited ignores these two columns as
            // well.
            if (c < 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            else item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The grid takes ownership of the item and deletes the one it replaces.
            grid_->setItem(i, c, item);
        }
    }
    filling_ = false;
}

void TfPVMdekla::cellEdited(int row, int column) {
    if (filling_ || column < 2 || row < 0 || row >= int(result_.lines.size())) return;
    DeclarationLine &l = result_.lines[size_t(row)];
    bool ok = false;
    const QString text = grid_->item(row, column)->text();
    const double v = numberOfText(text, &ok);
    std::optional<double> amount;
    // Amounts within 0.009 of zero count as none: typing 0 or 0.005 clears the amount, while 0.01
    // and -5 are kept. The absolute value lets negative corrections through.
    if (ok && std::fabs(v) > 0.009) amount = v;
    // Unreadable text is refused and the old amount put back, with the flag set so that the
    // restoring write does not return here. A blank cell passes this test and clears the amount.
    if (!ok && !text.trimmed().isEmpty()) {
        core::ShowErrorByCode(5, text);
        filling_ = true;
        grid_->item(row, column)->setText(amountText(column == 2 ? l.Suma1 : l.Suma2));
        filling_ = false;
        return;
    }
    (column == 2 ? l.Suma1 : l.Suma2) = amount;
    // Both amounts of the line are saved whichever was edited, after result_ has been updated. The
    // cell keeps the text as typed; rounding to whole numbers comes with the next fill.
    SaveDeclarationAmounts(l.EilNr, l.Suma1, l.Suma2);
}

// Passes the live result, so hand corrections are printed. The pointer is good only as long as
// this window exists.
void TfPVMdekla::recordPrint() { printforms::ShowPrintFormList(kIndicatorDocumentType, 1, &result_); }

std::array<bool, core::RecordActionCount> TfPVMdekla::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfPVMdekla::toolbarState() const { return {0, 0, 0, 0, 1, 0, 0, 0}; }

void registerDeclarationWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfPVMdeklaAp"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new core::DictionaryListWindow(listDef(), r, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfPVMdeklaEil"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new core::DictionaryCardWindow(cardDef(), r);
                              // Goes after the card's construction, because the filter attaches
                              // itself to the card's finished edits.
                              new FormulaPickKeys(w);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfPVMdeklaUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfPVMdeklaUzkl;
                              // Set here because this window's constructor does not do it, unlike
                              // that of TfPVMdekla.
                              w->setAttribute(Qt::WA_DeleteOnClose);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfPVMdekla"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              const DeclarationRequest p = r.payloadOr<DeclarationRequest>();
                              auto *w = new TfPVMdekla({p.periodText, p.periodStart, p.periodEnd});
                              // The window is shown before the computation starts, and the factory
                              // returns it only when compute() is done. The progress object is
                              // local and lives just for that call.
                              core::showWindow(w, area, {}, true);
                              core::ProgressWindowProgress progress;
                              w->compute(&progress);
                              return w;
                          });
}

}  // namespace tax

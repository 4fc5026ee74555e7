/*
 * Shows one sale price change operation in a window with a goods grid and a postings grid, prints
 * it as a text list, and registers the window with the list of operations. The edits and both
 * grids work on one PriceChangeModel: input goes to the model first, then showModel redraws the
 * window from it. Saving, starting a new operation and closing first push the text still being
 * typed into the model, because the test for unsaved changes reads only the model.
 */
#include "sales/ui/price_change_windows.h"

#include "core/asks.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/pickers.h"
#include "platform/db/date_text.h"
#include "sales/pricechange/price_change.h"
#include "stock/lot.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace sales {

namespace {

QString pcwU(const char *s) { return QString::fromUtf8(s); }
// Fixed notation without digit grouping, the same in any locale: 1234.5 with 2 decimals gives
// 1234.50.
QString pcwNumber(double v, int decimals) { return QString::number(v, 'f', decimals); }

}  // namespace

// Builds the widgets and ties them to the model through lambdas. These hold a reference to the
// model object itself, so model_ must not be replaced while the window lives; a new operation is
// started inside the same object.
TfKainKeitimas::TfKainKeitimas(const core::OpenRequest &request, QWidget *parent)
    : core::DocumentForm(parent), model_(std::make_unique<PriceChangeModel>()),
      caption_(pcwU("Pardavimo kainų keitimas")) {
    setObjectName(QStringLiteral("fKainKeitimas"));
    // The window frees itself once a close is accepted, so pointers to it end there.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption_);
    PriceChangeModel &m = *model_;
    DBEditNr = addEdit("DBEditNr", pcwU("&Nr."), [this, &m] {
        m.setNumber(core::editNumber(DBEditNr));
        showModel();
        return true;
    });
    DBEditData = addEdit("DBEditData", pcwU("&Data"), [this] { return dateLeft(); });
    // The filter lets eventFilter see the focus leave the date even when its text was not edited.
    DBEditData->installEventFilter(this);
    CheckBox1 = addBox("CheckBox1", pcwU("  P&atvirtinti"), [this, &m](bool on) {
        m.setConfirm(on);
        showModel();
    });

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    // Read once and copied into the cell lambda, since this local ends with the constructor; the
    // window keeps these decimals until it is closed.
    const stock::Formats f = stock::Formats::company();
    linesModel_ = new core::RowsGridModel(this);
    linesModel_->rows = [&m] { return int(m.lines().size()); };
    linesModel_->editable = [&m] { return m.editable() && !m.readOnly(); };
    linesModel_->value = [&m, f](int row, const QString &field) -> QVariant {
        if (row < 0 || row >= m.lines().size()) return {};
        const PriceChangeLine &l = m.lines().at(row);
        // Line number 0 marks a row that has no goods yet, so its quantities and prices stay empty
        // instead of showing zeros. The code cell is let through: with code 0 it is empty too,
        // while a numbered line with code 0 shows 0.
        if (l.EilNr == 0 && field != QLatin1String("Prkodas")) return {};
        if (field == QLatin1String("Prkodas")) return l.Prkodas == 0 && l.EilNr == 0 ? QVariant() : QVariant(l.Prkodas);
        if (field == QLatin1String("Pavadinimas")) return l.Pavadinimas;
        if (field == QLatin1String("Mvnt.")) return l.Mvnt;
        if (field == QLatin1String("Kiekis")) return pcwNumber(l.Kiekis, f.quantityDecimals);
        if (field == QLatin1String("SenaKaina")) return pcwNumber(l.SenaKaina, f.salePriceDecimals);
        if (field == QLatin1String("NaujaKaina")) return pcwNumber(l.NaujaKaina, f.salePriceDecimals);
        // A missing difference gives an empty cell, whereas a difference of zero shows as 0.00.
        if (field == QLatin1String("Skirtumas")) return l.Skirtumas ? pcwNumber(*l.Skirtumas, 2) : QString();
        return {};
    };
    // Takes typed text for the goods code and the new price only; any other column gives false, as
    // does text that does not parse, and the model is then left as it was.
    linesModel_->setText = [this, &m](int row, const QString &field, const QString &text) {
        if (row < 0 || row >= m.lines().size()) return false;
        if (field == QLatin1String("Prkodas")) {
            bool ok = false;
            // Spaces around the code are allowed, but the rest must be a whole number: " 15 "
            // gives 15, while "15a", "1.5" and empty text bring notice 6.
            const int code = text.trimmed().toInt(&ok);
            if (!ok) {
                core::promptAnswers().show(core::Ask::notice(6, text));
                return false;
            }
            m.setGoods(row, code);
        } else if (field == QLatin1String("NaujaKaina")) {
            double v = 0;
            if (!core::typedAmount(core::promptAnswers(), text, &v)) return false;
            m.setNewPrice(row, v);
        } else {
            return false;
        }
        // The redraw waits for the event loop, so the grid is not reloaded while it is still
        // handing over this edit. With the window as context, the call is dropped if the window is
        // gone by then.
        QTimer::singleShot(0, this, [this] { showModel(); });
        return true;
    };
    // The first strings are the keys compared in the value, text and picker lambdas, so a key
    // renamed here must be renamed there too; an unknown key shows an empty cell and refuses text.
    linesModel_->setColumns({{"Prkodas", pcwU("Kodas"), -1, false, 0},
                             {"Pavadinimas", pcwU("Pavadinimas"), -1, true},
                             {"Mvnt.", pcwU("Mvnt."), -1, true},
                             {"Kiekis", pcwU("Kiekis"), -1, true},
                             {"SenaKaina", pcwU("Sena kaina"), -1, true},
                             {"NaujaKaina", pcwU("Nauja kaina")},
                             {"Skirtumas", pcwU("Skirtumas"), -1, true}});
    Grid1 = new core::RowsGridView(linesModel_, pages_);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Gives the new row's index, or -1 when the operation may not be changed and no row was added.
    Grid1->appendRow = [&m] {
        if (!m.editable() || m.readOnly()) return -1;
        return m.appendLine();
    };
    // A plus typed in the goods code column opens the goods group pick for Grid1. Other keys,
    // other columns and a read-only operation give false.
    Grid1->onPickerKey = [this, &m](int, const QString &field, QChar key) {
        if (field != QLatin1String("Prkodas") || key != u'+' || m.readOnly()) return false;
        QChar k = key;
        core::PickGoodsGroupOnKey(Grid1, k);
        return true;
    };
    Grid1->onEscape = [this] { DBEditData->setFocus(); };

    accountsModel_ = new core::RowsGridModel(this);
    accountsModel_->rows = [&m] { return int(m.postings().rows.size()); };
    accountsModel_->editable = [] { return false; };
    accountsModel_->value = [&m](int row, const QString &field) -> QVariant {
        if (row < 0 || row >= m.postings().rows.size()) return {};
        const PriceChangePosting &p = m.postings().rows.at(row);
        if (field == QLatin1String("Bsask")) return p.BSask;
        // The posting holds just the account; its name is looked up in the model whenever the cell
        // is drawn.
        if (field == QLatin1String("Turinys")) return m.accountName(p.BSask);
        if (field == QLatin1String("Dsuma")) return pcwNumber(p.Dsuma, 2);
        if (field == QLatin1String("Ksuma")) return pcwNumber(p.Ksuma, 2);
        return {};
    };
    accountsModel_->setColumns({{"Bsask", pcwU("Bsask"), -1, true},
                                {"Turinys", pcwU("Turinys"), -1, true},
                                {"Dsuma", pcwU("Dsuma"), -1, true},
                                {"Ksuma", pcwU("Ksuma"), -1, true}});
    Grid2 = new core::RowsGridView(accountsModel_, pages_);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    pages_->addTab(Grid1, pcwU("Prekės"));
    pages_->addTab(Grid2, pcwU("Sąskaitos"));
    mainLayout()->addWidget(pages_, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(pcwU("Iš viso:"), this));
    EditSuma = new QLineEdit(this);
    EditSuma->setObjectName(QStringLiteral("DBEditSuma"));
    EditSuma->setReadOnly(true);
    EditSuma->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(EditSuma);
    PrekesDelBtn = new QPushButton(QStringLiteral("-"), this);
    PrekesDelBtn->setObjectName(QStringLiteral("PrekesDelBtn"));
    PrekesDelBtn->setToolTip(pcwU("Pašalinti eilutę"));
    // The button must not take the focus: a click would move it out of the grid, and the focus
    // handler below would disable the button before the click was complete.
    PrekesDelBtn->setFocusPolicy(Qt::NoFocus);
    PrekesDelBtn->setAutoDefault(false);
    connect(PrekesDelBtn, &QPushButton::clicked, this, [this] { PrekesDelBtnClick(); });
    bottom->addWidget(PrekesDelBtn);
    bottom->addStretch();
    mainLayout()->addLayout(bottom);
    // The line delete follows the grid's focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!PrekesDelBtn) return;
        // An open cell editor is a descendant of the grid, so editing a cell counts as being in
        // it. A null widget, as when the application loses the focus, disables the button.
        const bool inGrid = now && (now == Grid1 || Grid1->isAncestorOf(now));
        PrekesDelBtn->setEnabled(inGrid && !model_->readOnly() && model_->editable());
    });
    PrekesDelBtn->setEnabled(false);
    resize(760, 520);

    // Opened alone (no operation to show) it shows none and takes nothing;
    // "Naujas" starts one.
    if (request.NewRecordRequested) {
        // A request for a new record wins over a document number given along with it.
        m.NewOperation();
    } else if (request.DocumentToOpen > 0) {
        m.ShowOperation(request.DocumentToOpen);
    }
    showModel();
}

TfKainKeitimas::~TfKainKeitimas() = default;

// Redraws the edits, the tick, the total and both grids from the model, and is called after each
// change to it. The loading flag is up meanwhile, so that eventFilter does not take a focus change
// during the redraw for the user leaving the date.
void TfKainKeitimas::showModel() {
    loading = true;
    const PriceChangeModel &m = *model_;
    setWindowTitle(m.isNew() ? caption_ + QStringLiteral(" - nauja") : caption_);
    // A number of 0 or less means none was given and shows as an empty edit.
    core::setEditText(DBEditNr, m.header().Nr > 0 ? QString::number(m.header().Nr) : QString());
    core::setEditText(DBEditData, m.header().Data);
    const bool ro = m.readOnly() || !m.editable();
    DBEditNr->setReadOnly(ro);
    DBEditData->setReadOnly(ro);
    CheckBox1->setChecked(m.confirmTicked());
    CheckBox1->setEnabled(m.editable() && m.confirmEnabled());
    EditSuma->setText(pcwNumber(m.header().Suma, 2));
    linesModel_->reload();
    accountsModel_->reload();
    loading = false;
    // Comes last because the save and print buttons depend on whether the model has changes.
    refreshToolbar();
}

// Hands the typed date to the model along with a progress window that lives until this method
// returns. The window is redrawn whether the date was taken or not, and the result tells the
// caller which.
bool TfKainKeitimas::dateLeft() {
    core::ProgressWindowProgress progress;
    const bool ok = model_->leaveDate(DBEditData->text(), core::promptAnswers(), &progress);
    showModel();
    return ok;
}

bool TfKainKeitimas::eventFilter(QObject *o, QEvent *e) {
    // A new operation gathers its lines when the date is left, typed over or not;
    // not when the focus left because the window is closing (the gathering's
    // progress window would let its frame delete it midway).
    if (o == DBEditData && e->type() == QEvent::FocusOut && !loading && model_->isNew() &&
        model_->gatherPending() && !editChanged(DBEditData)) {
        // The work is put off until the focus change is finished. By then the window may be hidden
        // or the lines gathered already, so both conditions are tested again.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && model_->gatherPending()) dateLeft();
        });
    }
    return core::DocumentForm::eventFilter(o, e);
}

void TfKainKeitimas::PrekesDelBtnClick() {
    const int row = Grid1->currentIndex().row();
    // The row is -1 when the grid has no current cell.
    if (row < 0 || row >= model_->lines().size() || model_->readOnly()) return;
    if (core::promptAnswers().answer(core::Ask::question(7)) != core::Answer::Yes) return;
    model_->removeLine(row);
    showModel();
    // The question took the focus away; giving it back to the grid also lets the focus handler
    // enable the button again.
    Grid1->setFocus();
}

void TfKainKeitimas::recordOk() {
    // A refused edit stops the save, so that the operation is not written without the value still
    // on screen.
    if (!leaveFocusedEdit()) return;
    PriceChangeModel &m = *model_;
    if (!m.editable() || m.readOnly() || !m.changed()) return;
    const PriceChangeSaveResult r = m.Uzrasyti(core::promptAnswers());
    // Redrawn after a failed save as well, since the model may have changed on the way; the table
    // is reported as written only after a successful one.
    showModel();
    if (r.saved) core::noteTableWritten(QStringLiteral("KainKeitimas1.db"));
}

void TfKainKeitimas::recordNew() {
    if (!leaveFocusedEdit()) return;
    // Unsaved changes are settled before the model is reused, because NewOperation starts over in
    // the same object.
    if (!canClose()) return;
    model_->NewOperation();
    showModel();
    // The lines of a new operation are gathered when the date is left, so the user starts there.
    DBEditData->setFocus();
}

void TfKainKeitimas::recordDelete() {
    if (!model_->Pasalinti(core::promptAnswers())) {
        showModel();
        return;
    }
    core::noteTableWritten(QStringLiteral("KainKeitimas1.db"));
    // When the deletion leaves no operation to edit, the window closes; discard_ keeps closeEvent
    // from asking about changes to a deleted operation.
    if (!model_->editable()) {
        discard_ = true;
        core::closeWithFrame(this);
        return;
    }
    showModel();
}

void TfKainKeitimas::recordPrint() { PrintPriceChange(*model_); }

void TfKainKeitimas::recordCancel() {
    // Must be set before closing, otherwise closeEvent would ask about the changes being dropped.
    discard_ = true;
    core::closeWithFrame(this);
}

std::array<bool, core::RecordActionCount> TfKainKeitimas::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionPasalinti] = a[core::ActionSpausdinti] =
        a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TfKainKeitimas::toolbarState() const {
    core::ToolbarState s{};
    // Save and print exclude each other: with unsaved changes save is 1 and print 0, without them
    // the reverse, so the toolbar offers printing only for what is already stored.
    const bool changed = model_->changed() && model_->editable();
    s[core::ActionGerai] = changed ? 1 : 0;
    s[core::ActionNaujas] = s[core::ActionPasalinti] = s[core::ActionNutraukti] = 1;
    s[core::ActionSpausdinti] = changed ? 0 : 1;
    return s;
}

// Question 2 for unsaved changes: "Taip" saves (closing only after a save),
// "Ne" drops them, "Atsisakyti" stays.
bool TfKainKeitimas::canClose() {
    PriceChangeModel &m = *model_;
    // A new operation that nobody has touched is dropped without a question.
    if (!m.changed() || !m.editable() || m.isUntouchedNew()) return true;
    const core::Answers answers = core::promptAnswers();
    switch (answers.answer(core::Ask::question(2))) {
    case core::Answer::Yes: {
        const bool saved = m.Uzrasyti(answers).saved;
        showModel();
        if (saved) core::noteTableWritten(QStringLiteral("KainKeitimas1.db"));
        // A save that was refused gives false, so the window stays open with the changes still in
        // it.
        return saved;
    }
    case core::Answer::No:
        m.discard();
        return true;
    default:
        return false;
    }
}

void TfKainKeitimas::closeEvent(QCloseEvent *e) {
    if (!discard_) {
        // The focused edit goes into the model before canClose looks for changes; otherwise a
        // value typed just before closing would go unnoticed.
        leaveFocusedEdit();
        if (!canClose()) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

// ---------------------------------------------------------------- printout

core::PageDescription PrintPriceChange(const PriceChangeModel &m, const QString &pdfPath) {
    const stock::Formats f = stock::Formats::company();
    return core::PrintTextOutput(QStringLiteral("KainKeit"), pdfPath, [&](core::TextListPrinter &p) {
        // Set before begin, so that the head is in place when the first page starts.
        p.pageHead = [&m](core::TextListPrinter &t) {
            t.text(0, core::companyHeadingLine());
            t.text(170, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(2);
            t.text(50, pcwU("Pardavimo kainų keitimo operacija Nr.") + QString::number(m.header().Nr), true, 12);
            t.skipLines(1);
            // The model's date is text and must have this exact shape, such as 2024.03.05;
            // anything else gives an invalid date.
            const QDate date = QDate::fromString(m.header().Data, QStringLiteral("yyyy.MM.dd"));
            t.text(75, core::DateToLithuanianText(date), false, 10);
            t.skipLines(1);
            t.text(0, db::dateToText(core::today()));
            t.skipLines(1);
            // The inner borders match the column positions below: the name, for instance, lies
            // between 20 and 85, with its title at 40. Moving a column means changing the border,
            // the title and the row text together.
            t.frame(200, 3, {20, 85, 100, 125, 150, 175});
            t.skipLines(1);
            const std::pair<double, const char *> titles[] = {{4, "Kodas"},       {40, "Pavadinimas"},
                                                              {87, "Mvnt."},      {107, "Kiekis"},
                                                              {129, "Sena kaina"}, {153, "Nauja kaina"},
                                                              {179, "Skirtumas"}};
            for (const auto &[x, title] : titles) t.text(x, pcwU(title));
            t.skipLines(2);
        };
        // Nothing is drawn when the printer could not be started.
        if (!p.begin(5)) return;
        for (const PriceChangeLine &l : m.lines()) {
            if (l.EilNr == 0) continue;  // a blank row the grid added, never given a goods code
            // Room is asked for before the first cell, so that a line is not split between two
            // pages.
            p.ensureRoom(5);
            p.text(0, core::PadNumberLeft(QString::number(l.Prkodas), 9));
            // The name is cut to 44 characters to keep it out of the unit column.
            p.text(20, l.Pavadinimas.left(44));
            p.text(90, l.Mvnt);
            p.text(100, core::PadNumberLeft(pcwNumber(l.Kiekis, f.quantityDecimals), 12));
            p.text(125, core::PadNumberLeft(pcwNumber(l.SenaKaina, f.salePriceDecimals), 12));
            p.text(150, core::PadNumberLeft(pcwNumber(l.NaujaKaina, f.salePriceDecimals), 12));
            // A missing difference is printed as twelve spaces, the width given to an amount.
            p.text(175, l.Skirtumas ? core::TextListPrinter::amount(*l.Skirtumas, 12) : QString(12, QLatin1Char(' ')));
            p.skipLines(1);
        }
        p.skipLines(1);
        p.text(150, QStringLiteral("Iš viso :  "));
        p.text(175, core::TextListPrinter::amount(m.header().Suma, 12));
        p.end();
    });
}

// ---------------------------------------------------------------- registry

void registerPriceChangeWindows(core::FormRegistry &registry) {
    // The window is registered under its class name and frees itself on closing, so the returned
    // pointer is good only until then.
    registry.registerForm(QStringLiteral("TfKainKeitimas"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TfKainKeitimas(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    core::DocumentListDef d;
    d.className = QStringLiteral("TfKainKeitimSar");
    d.caption = pcwU("Pardavimo kainų keitimai");
    // The same table name is passed to noteTableWritten after a save or deletion; the two must
    // stay equal for a notice to concern this list.
    d.table = QStringLiteral("KainKeitimas1.db");
    d.initialOrder = QStringLiteral("Nr");
    d.columns = {core::listColumn("Nr"), core::listColumn("Data"), core::listColumn("Tpoz"),
                 core::listColumn("Suma")};
    d.orders = core::fieldNames({"Nr", "Data"});
    // Must equal the name the form is registered under above, as it ties the list's rows to that
    // window.
    d.documentClass = QStringLiteral("TfKainKeitimas");
    core::registerDocumentList(registry, d);
}

}  // namespace sales

/*
 * Runs the editing windows for write-off and transfer documents of low-value assets, and registers
 * them together with their document lists. Header handlers copy the typed text into the document
 * and let it check the value, then showModel repaints the widgets from the document, which holds
 * the real state. A subclass constructor has to call addNumberAndHolder, add its own edits, call
 * addRest and finish with apply, because the first repaint touches all those widgets. Grid input
 * goes the same way, while editedLine_ keeps the number of the line being worked on until it is
 * left, saved or dropped.
 */
#include "lowvalue/ui/document_windows.h"

#include "core/asks.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/ui/own_layout_print.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/pickers.h"
#include "ddf/names.h"
#include "documents/document_error.h"
#include "lowvalue/code_names.h"
#include "lowvalue/printouts.h"
#include "lowvalue/transfer_document.h"
#include "lowvalue/write_off_document.h"
#include "printforms/canvas.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QColor>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace lowvalue {

namespace {

// The captions are narrow literals with Lithuanian letters, so they are decoded as UTF-8 and this
// source has to be stored in that encoding.
QString dwU(const char *s) { return QString::fromUtf8(s); }

// Zero stands for no code and shows as an empty cell, while 12 gives "12".
QString dwCode(int code) { return code ? QString::number(code) : QString(); }

// The line grid's model: the lines whose value is below 0.01 drawn in bold red.
class AssetLinesModel : public core::RowsGridModel {
public:
    AssetLinesModel(AssetDocument &d, QObject *parent) : core::RowsGridModel(parent), d_(d) {}
    QVariant data(const QModelIndex &index, int role) const override {
        // The row is checked against the document because a view can still ask about an index made
        // before lines were removed. Unmarked lines and all other roles fall through to the base
        // model.
        if ((role == Qt::ForegroundRole || role == Qt::FontRole) && index.isValid() &&
            index.row() < d_.lines().size() && AssetDocument::lineMarked(d_.lines().at(index.row()))) {
            if (role == Qt::ForegroundRole) return QColor(Qt::red);
            // Only the weight is set on this font, so the family and size still come from the view
            // when Qt combines the two.
            QFont f;
            f.setBold(true);
            return f;
        }
        return core::RowsGridModel::data(index, role);
    }

private:
    AssetDocument &d_;
};

}  // namespace

// The grid takes what the batch picker chooses: the card into its column
// and, with no holder in the header, the holder into the line.
class AssetLinesGrid : public core::RowsGridView {
public:
    AssetLinesGrid(AssetDocumentWindow &w, core::RowsGridModel *model, QWidget *parent)
        : core::RowsGridView(model, parent), w_(w) {}

    // Pkodas and MatAts are accepted although neither window has such a column, because
    // setFieldValue can store them in the line itself. Without this answer a picker that asks
    // first would have nowhere to put the holder.
    bool hasField(const QString &field) const override {
        for (const core::RowsGridColumn &c : rowsModel()->columns())
            if (c.field.compare(field, Qt::CaseInsensitive) == 0) return true;
        return field == QLatin1String("Pkodas") || field == QLatin1String("MatAts");
    }
    void setFieldValue(const QString &field, const QVariant &value) override {
        const int row = currentIndex().row();
        AssetDocument &d = w_.document();
        if (row < 0 || row >= d.lines().size()) return;
        // This is a copy, so a change to it reaches the document only through setLine. A card goes
        // through cardEntered instead, by line number, and the copy is then used only for its Nr.
        AssetLine l = d.lines().at(row);
        if (field == QLatin1String("KortNr")) {
            d.cardEntered(l.Nr, value.toString());
        } else if (field == QLatin1String("Pkodas") || field == QLatin1String("MatAts")) {
            (field == QLatin1String("Pkodas") ? l.Pkodas : l.MatAts) = value.toString().trimmed().toInt();
            d.setLine(l);
        }
        w_.editedLine_ = l.Nr;
        w_.showModel();
    }
    // Moves to the quantity cell of the same row, the next thing to type once a card is chosen.
    // The column is found by its field name, so the columns can be reordered without touching
    // this.
    void columnExit() override {
        const int row = currentIndex().row();
        for (int c = 0; c < rowsModel()->columns().size(); ++c)
            if (rowsModel()->columns().at(c).field == QLatin1String("Kiekis")) {
                setCurrentIndex(rowsModel()->index(row, c));
                setFocus();
                return;
            }
    }

protected:
    void keyPressEvent(QKeyEvent *e) override {
        // Insert fills the document with balances unless a cell is being edited, when the key is
        // left to the base grid. On a read-only document the key is swallowed without effect.
        // editedLine_ is cleared because the lines now come from the fill and none of them is half
        // typed.
        if (e->key() == Qt::Key_Insert && state() != QAbstractItemView::EditingState) {
            if (!w_.document().readOnly()) {
                w_.document().fillWithBalances();
                w_.editedLine_ = 0;
                w_.showModel();
            }
            return;
        }
        core::RowsGridView::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent *e) override {
        core::RowsGridView::focusInEvent(e);
        // An empty grid of an editable document starts its first line.
        AssetDocument &d = w_.document();
        if (!d.readOnly() && d.lines().isEmpty()) {
            d.appendLine();
            // The model must know the new row before it can be made current. editedLine_ stays
            // untouched, so a first line in which nothing is entered is not treated as one being
            // worked on.
            rowsModel()->reload();
            setCurrentIndex(rowsModel()->index(0, 0));
        }
    }

private:
    AssetDocumentWindow &w_;
};

// ---------------------------------------------------------------- frame

AssetDocumentWindow::AssetDocumentWindow(std::unique_ptr<AssetDocument> document, const QString &caption,
                                         QWidget *parent)
    : core::DocumentForm(parent), document_(std::move(document)) {
    setWindowTitle(caption);
}

AssetDocumentWindow::~AssetDocumentWindow() = default;

core::RowsGridView *AssetDocumentWindow::linesGrid() const { return grid_; }

// Repaints before passing the result on, so the user sees what the exit check made of the text,
// such as a completed date or a looked-up name, even when the value was refused.
bool AssetDocumentWindow::leave(bool ok) {
    showModel();
    return ok;
}

// Names are kept by card number because the grid asks for them whenever it paints. A card that is
// not found is stored with an empty name too, so it does not cause a new lookup for each repaint.
QString AssetDocumentWindow::cardName(const QString &card) {
    if (card.isEmpty()) return QString();
    auto it = cardNames_.constFind(card);
    if (it != cardNames_.constEnd()) return *it;
    const std::optional<CardRow> c = document_->names().card(card);
    const QString name = c ? c->Pavad : QString();
    cardNames_.insert(card, name);
    return name;
}

// The handlers capture the document itself through the reference d, not the local variable, so
// they stay valid after this method returns as long as document_ is not replaced. Each one stores
// the text before running the matching exit check, and marks the document modified even if the
// check refuses the value.
void AssetDocumentWindow::addNumberAndHolder(const QString &departmentCaption, const QString &personCaption) {
    AssetDocument &d = *document_;
    EditNr = addEdit("EditNr", dwU("Dok.Nr"));
    EditNr->setReadOnly(true);
    EditFakt = addEdit("EditFakt", dwU("Faktūros Nr"), [this, &d] {
        d.faktNrText = EditFakt->text().trimmed();
        d.setModified();
        return leave(true);
    });
    EditData = addEdit("EditData", dwU("Data"), [this, &d] {
        d.date = EditData->text();
        const bool ok = d.dateExit();
        d.setModified();
        return leave(ok);
    });
    breakRow();
    EditPad = addEdit("EditPad", departmentCaption, [this, &d] {
        d.departmentText = EditPad->text();
        const bool ok = d.departmentExit();
        d.setModified();
        return leave(ok);
    }, 16);
    LabelPad = addLabel("LabelPad");
    EditAsm = addEdit("EditAsm", personCaption, [this, &d] {
        d.personText = EditAsm->text();
        const bool ok = d.personExit();
        d.setModified();
        return leave(ok);
    }, 1);
    LabelAsm = addLabel("LabelAsm");
}

// Adds the part both windows share below their own header edits: confirmation box, total, buttons,
// and the pages with lines and accounts. The columns come from the subclass, and fields that are
// not handled here are passed to ownValue and setOwn.
void AssetDocumentWindow::addRest(const QList<core::RowsGridColumn> &columns, const QString &printFormsCaption) {
    AssetDocument &d = *document_;
    breakRow();
    Box1 = addBox("Box1", dwU("Patvirtintas"), [this, &d](bool on) {
        d.confirmBox = on;
        d.setModified();
        showModel();
    });
    EditSuma = addEdit("EditSuma", dwU("Iš viso Suma"));
    EditSuma->setReadOnly(true);
    breakRow();
    auto *buttons = new QHBoxLayout;
    auto button = [&](QPushButton *&b, const char *name, const char *caption, std::function<void()> clicked) {
        b = new QPushButton(dwU(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        // A click does not take the focus away from the edit being typed in, so its exit handler
        // does not run by itself. That is why recordOk and moveTo begin with leaveFocusedEdit.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, std::move(clicked));
        buttons->addWidget(b);
    };
    button(FirstBtn, "FirstBtn", "Pirmas įrašas", [this] { moveTo(0); });
    button(PriorBtn, "PriorBtn", "Ankstesnis įrašas", [this] { moveTo(1); });
    button(NextBtn, "NextBtn", "Kitas įrašas", [this] { moveTo(2); });
    button(LastBtn, "LastBtn", "Paskutinis įrašas", [this] { moveTo(3); });
    button(DelBtn, "DelBtn", "Pašalinti dokumento eilutę", [this, &d] {
        const int row = grid_->currentIndex().row();
        if (row < 0 || row >= d.lines().size()) return;
        // deleteLine may refuse, so the mark is cleared only when the line is gone. The
        // currentRowChanged handler below then has no working line left to check.
        if (d.deleteLine(d.lines().at(row).Nr)) editedLine_ = 0;
        showModel();
    });
    button(SaveBtn, "SaveBtn", "Išsaugoti", [this] { recordOk(); });
    button(AllBtn, "AllBtn", "Nurašyti visus likučius", [this, &d] {
        d.takeAllBalances();
        showModel();
    });
    button(FormsBtn, "FormsBtn", "Atsargų nurašymo dokumentai",
           [this] { printforms::ShowPrintFormList(printFormType(), 1, document_.get()); });
    FormsBtn->setToolTip(printFormsCaption);
    buttons->addStretch();
    mainLayout()->addLayout(buttons);
    InsertLabel = new QLabel(dwU("INSERT - visos  kortelės"), this);
    InsertLabel->setObjectName(QStringLiteral("InsertLabel"));
    mainLayout()->addWidget(InsertLabel);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    linesModel_ = new AssetLinesModel(d, this);
    // The model keeps no lines of its own: its callbacks read the document at the moment of the
    // call. After the document changes, reload tells the view to ask again.
    linesModel_->rows = [&d] { return int(d.lines().size()); };
    linesModel_->editable = [&d] { return !d.readOnly(); };
    linesModel_->value = [this, &d](int row, const QString &field) -> QVariant {
        if (row < 0 || row >= d.lines().size()) return {};
        const AssetLine &l = d.lines().at(row);
        const Formats &f = d.formats();
        if (field == QLatin1String("KortNr")) return l.KortNr;
        if (field == QLatin1String("Pavadinimas")) return cardName(l.KortNr);
        // Price, balance and sum stay blank until the line has a card, and a zero quantity is
        // blank as well, so a line just started shows empty cells and not a row of zeros.
        if (field == QLatin1String("Kaina")) return l.KortNr.isEmpty() ? QString() : f.priceText(l.Kaina);
        if (field == QLatin1String("LKiekis")) return l.KortNr.isEmpty() ? QString() : f.quantityText(l.LKiekis);
        if (field == QLatin1String("Kiekis")) return l.Kiekis == 0 ? QString() : f.quantityText(l.Kiekis);
        if (field == QLatin1String("Suma")) return l.KortNr.isEmpty() ? QString() : Formats::amountText(l.Suma);
        return ownValue(l, field);
    };
    // Returns whether the text was taken. The line is marked as being worked on before the text is
    // judged, so a refused entry still leaves it to be checked when the user moves away. Own
    // fields are changed in the copy l, which is dropped if setOwn refuses, so the document stays
    // as it was.
    linesModel_->setText = [this, &d](int row, const QString &field, const QString &text) {
        if (row < 0 || row >= d.lines().size()) return false;
        AssetLine l = d.lines().at(row);
        editedLine_ = l.Nr;
        if (field == QLatin1String("KortNr")) {
            d.cardEntered(l.Nr, text);
        } else if (field == QLatin1String("Kiekis")) {
            double q = 0;
            if (!core::typedAmount(d.answers, text, &q)) return false;
            if (!d.quantityEntered(l.Nr, q)) grid_->setFocus();
        } else if (setOwn(l, field, text)) {
            d.setLine(l);
        } else {
            return false;
        }
        // This runs while the grid is committing a cell, and showModel reloads that same model.
        // The repaint therefore waits until control is back in the event loop.
        QTimer::singleShot(0, this, [this] { showModel(); });
        return true;
    };
    linesModel_->setColumns(columns);
    grid_ = new AssetLinesGrid(*this, linesModel_, pages_);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // Gives the row index of the new line, or -1 when the document is read-only. Index and line
    // number are different things: with three lines present the new row is 3, while editedLine_
    // takes whatever number appendLine returned.
    grid_->appendRow = [this, &d] {
        if (d.readOnly()) return -1;
        editedLine_ = d.appendLine();
        return int(d.lines().size()) - 1;
    };
    // The picker opens on + or * in the card column of an editable document. Returning false
    // leaves the key to the grid as ordinary input. The chosen card comes back through
    // setFieldValue.
    grid_->onPickerKey = [this, &d](int row, const QString &field, QChar key) {
        if (field != QLatin1String("KortNr") || (key != u'+' && key != u'*') || d.readOnly()) return false;
        if (row < 0) return false;
        QString until;
        // Only a write-off carries a valid-until date, so the cast decides whether there is one to
        // pass. For a transfer, until stays empty.
        if (auto *w = dynamic_cast<WriteOffDocument *>(&d)) until = w->validUntil.trimmed();
        QChar k = key;
        core::PickLowValueAssetOnKey(grid_, d.departmentText.trimmed(), d.personText.trimmed(), d.date, until, k);
        return true;
    };
    grid_->onEscape = [this] { EditFakt->setFocus(); };
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &d](const QModelIndex &, const QModelIndex &previous) {
                // After a deletion the previous index may lie beyond the last line, so it is
                // checked before use. Only the line being worked on is examined further; moving
                // between finished lines costs nothing.
                if (!previous.isValid() || previous.row() >= d.lines().size()) return;
                const int nr = d.lines().at(previous.row()).Nr;
                if (nr != editedLine_) return;
                editedLine_ = 0;
                // The line left: without a quantity it goes.
                QTimer::singleShot(0, this, [this, &d, nr] {
                    const qsizetype before = d.lines().size();
                    d.leaveLine(nr);
                    if (d.lines().size() != before) showModel();
                });
            });

    accountsModel_ = new core::RowsGridModel(this);
    accountsModel_->rows = [&d] { return int(d.accountLines().size()); };
    accountsModel_->editable = [] { return false; };
    accountsModel_->value = [&d](int row, const QString &field) -> QVariant {
        if (row < 0 || row >= d.accountLines().size()) return {};
        const AccountLine &a = d.accountLines().at(row);
        if (field == QLatin1String("Sask")) return a.Sask;
        if (field == QLatin1String("SasPav")) return a.SasPav;
        // A zero side is left blank, so an account with only a debit shows nothing under credit.
        if (field == QLatin1String("SumaD")) return a.SumaD != 0 ? Formats::amountText(a.SumaD) : QString();
        if (field == QLatin1String("SumaK")) return a.SumaK != 0 ? Formats::amountText(a.SumaK) : QString();
        return {};
    };
    accountsModel_->setColumns({{"Sask", dwU("Sąskaita"), -1, true},
                                {"SasPav", dwU("Pavadinimas"), -1, true},
                                {"SumaD", dwU("Debetas"), -1, true},
                                {"SumaK", dwU("Kreditas"), -1, true}});
    accountsGrid_ = new core::RowsGridView(accountsModel_, pages_);
    accountsGrid_->setObjectName(QStringLiteral("DBGrid2"));
    // The order of the tabs matters: showModel and focusFailure address the lines as page 0 and
    // the accounts as page 1.
    pages_->addTab(grid_, dwU("Prekė"));
    pages_->addTab(accountsGrid_, dwU("Sąskaitos"));
    mainLayout()->addWidget(pages_, 1);
    resize(860, 560);
}

// A copy needs both flags and a positive number: with 15 it loads document 15 and then copies it.
// A new request without the copy flag starts a blank document even if 15 is given, and so does any
// number of zero or less. The copy flag alone just opens document 15. This is called from the
// subclass constructors, because showModel calls showOwn, which reaches the subclass version only
// once its own part is being constructed.
void AssetDocumentWindow::apply(const core::OpenRequest &r) {
    AssetDocument &d = *document_;
    bool shown = false;
    if (r.NewRecordRequested && r.CopyRequested && r.DocumentToOpen > 0) {
        shown = d.showDocument(r.DocumentToOpen) && d.copyDocument();
    } else if (r.NewRecordRequested || r.DocumentToOpen <= 0) {
        shown = d.newDocument();
    } else {
        shown = d.showDocument(r.DocumentToOpen);
    }
    if (!shown) {
        // The document is gone: the window closes.
        discard_ = true;
        // The close is put off because apply may be running in a constructor, before the window
        // has been placed in its frame. With discard_ set, closeEvent does not offer to save a
        // document that was not loaded.
        QTimer::singleShot(0, this, [this] { core::closeWithFrame(this); });
        return;
    }
    editedLine_ = 0;
    showModel();
}

// Copies the whole state of the document into the widgets, so it can be called after any change
// without knowing what changed. loading stays true throughout, since filling widgets such as Box1
// can emit the same signals as a user's input. showOwn must not return early in a way that skips
// clearing it, for example by throwing.
void AssetDocumentWindow::showModel() {
    loading = true;
    AssetDocument &d = *document_;
    const bool ro = d.readOnly();
    core::setEditText(EditNr, QString::number(d.number));
    core::setEditText(EditFakt, d.faktNrText);
    core::setEditText(EditData, d.date);
    core::setEditText(EditPad, d.departmentText);
    core::setEditText(EditAsm, d.personText);
    LabelPad->setText(d.departmentName);
    LabelAsm->setText(d.personName);
    for (QLineEdit *e : {EditFakt, EditData, EditPad, EditAsm}) e->setReadOnly(ro);
    Box1->setChecked(d.confirmBox);
    Box1->setEnabled(!ro);
    core::setEditText(EditSuma, Formats::amountText(d.total));
    FirstBtn->setEnabled(!d.atFirst);
    PriorBtn->setEnabled(!d.atFirst);
    NextBtn->setEnabled(!d.atLast);
    LastBtn->setEnabled(!d.atLast);
    DelBtn->setEnabled(!ro);
    AllBtn->setVisible(d.writeOffAllShown && !ro);
    // The same condition guards recordOk and the OK entry in toolbarState. The three have to stay
    // in step, or a button would be enabled that does nothing.
    SaveBtn->setEnabled(d.modified && !ro);
    showOwn(ro);
    // The accounts can be seen only while the document is read-only. When it becomes editable the
    // page disappears, so the window goes back to the lines.
    pages_->setTabVisible(1, ro);
    if (!ro && pages_->currentIndex() == 1) pages_->setCurrentIndex(0);
    linesModel_->reload();
    accountsModel_->reload();
    loading = false;
    refreshToolbar();
}

// These defaults serve a window whose columns are all handled in addRest, as those of the
// write-off are: an unknown field shows blank and refuses input.
QVariant AssetDocumentWindow::ownValue(const AssetLine &, const QString &) const { return {}; }
bool AssetDocumentWindow::setOwn(AssetLine &, const QString &, const QString &) { return false; }

// Puts the cursor where the last save failed, as told by the document's focus value. A positive
// line number means a cell in the grid, anything else a header field.
void AssetDocumentWindow::focusFailure() {
    const SaveFocus &f = document_->focus;
    if (f.line > 0) {
        pages_->setCurrentIndex(0);
        // The row is searched by line number, because the number need not match the position in
        // the grid. If the line or its column is not found, the focus stays where it was.
        for (int row = 0; row < document_->lines().size(); ++row)
            if (document_->lines().at(row).Nr == f.line)
                for (int c = 0; c < linesModel_->columns().size(); ++c)
                    if (linesModel_->columns().at(c).field == f.field) {
                        grid_->setCurrentIndex(linesModel_->index(row, c));
                        grid_->setFocus();
                        return;
                    }
        return;
    }
    // The map covers the header fields of both windows, for example Asmuo2 leads to EditKom2,
    // which exists in the write-off only. The values must equal the names given to addEdit, so
    // renaming an edit means changing the entry here.
    const QHash<QString, QString> edits{{QStringLiteral("Data"), QStringLiteral("EditData")},
                                        {QStringLiteral("FaktNr"), QStringLiteral("EditFakt")},
                                        {QStringLiteral("Padalinys"), QStringLiteral("EditPad")},
                                        {QStringLiteral("Asmuo"), QStringLiteral("EditAsm")},
                                        {QStringLiteral("GPadalinys"), QStringLiteral("EditGPad")},
                                        {QStringLiteral("GAsmuo"), QStringLiteral("EditGAsm")},
                                        {QStringLiteral("Priezastis"), QStringLiteral("EditPriez")},
                                        {QStringLiteral("Galioja"), QStringLiteral("EditGal")},
                                        {QStringLiteral("Asmuo1"), QStringLiteral("EditKom1")},
                                        {QStringLiteral("Asmuo2"), QStringLiteral("EditKom2")},
                                        {QStringLiteral("Asmuo3"), QStringLiteral("EditKom3")}};
    if (auto *e = findChild<QLineEdit *>(edits.value(f.field))) e->setFocus();
}

// The order matters: the focused edit is brought into the document first, since its exit may be
// what makes the document modified. Only then is it tested whether there is anything to save.
void AssetDocumentWindow::recordOk() {
    if (!leaveFocusedEdit()) return;
    AssetDocument &d = *document_;
    if (d.readOnly() || !d.modified) return;
    // The line still being worked on is finished before the save, because no row change has done
    // it yet. leaveLine can remove it when it has no quantity, so it does not reach save half
    // filled.
    if (editedLine_) {
        d.leaveLine(editedLine_);
        editedLine_ = 0;
    }
    const bool saved = d.save();
    // The repaint comes before focusFailure so that the grid has the current rows when a cell is
    // looked up in it.
    showModel();
    if (!saved) focusFailure();
    else EditFakt->setFocus();
}

void AssetDocumentWindow::recordNew() {
    if (!leaveFocusedEdit()) return;
    // If no new document is started, the present lines are still there, so the mark of the working
    // line is kept. It is cleared only when another document has taken their place.
    if (!document_->newDocument()) {
        showModel();
        return;
    }
    editedLine_ = 0;
    showModel();
    EditFakt->setFocus();
}

void AssetDocumentWindow::recordCopy() {
    if (!leaveFocusedEdit()) return;
    // Follows the same course as recordNew, with the shown document as the source of the new one.
    if (!document_->copyDocument()) {
        showModel();
        return;
    }
    editedLine_ = 0;
    showModel();
    EditFakt->setFocus();
}

// Closes the window only if the document was removed and remove also asks for closing through its
// flag. discard_ is set first so that closeEvent does not offer to save what was just deleted. In
// all other cases the window stays and shows the document's present state.
void AssetDocumentWindow::recordDelete() {
    bool close = false;
    const bool done = document_->remove(&close);
    if (done && close) {
        discard_ = true;
        core::closeWithFrame(this);
        return;
    }
    showModel();
}

void AssetDocumentWindow::recordPrint() { printDocument(); }

void AssetDocumentWindow::recordNext() {}

// Does not drop changes by itself: closing goes through closeEvent, which still offers to save
// them.
void AssetDocumentWindow::recordCancel() { core::closeWithFrame(this); }

// The numbers 0 to 3 come from the first, prior, next and last buttons and are cast directly, so
// DocumentMove has to keep that order. A failed move with empty set closes the window without a
// save offer; a failed move without it stays and repaints.
void AssetDocumentWindow::moveTo(int move) {
    if (!leaveFocusedEdit()) return;
    bool empty = false;
    if (!document_->move(DocumentMove(move), &empty) && empty) {
        discard_ = true;
        core::closeWithFrame(this);
        return;
    }
    editedLine_ = 0;
    showModel();
}

std::array<bool, core::RecordActionCount> AssetDocumentWindow::offeredActions() const {
    // The braces set every entry to false, so an action not named below, such as next, is not
    // offered.
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionKopija] = a[core::ActionPasalinti] =
        a[core::ActionSpausdinti] = a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState AssetDocumentWindow::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = document_->modified && !document_->readOnly() ? 1 : 0;
    s[core::ActionNaujas] = s[core::ActionKopija] = s[core::ActionPasalinti] = s[core::ActionSpausdinti] =
        s[core::ActionNutraukti] = 1;
    return s;
}

// The focused edit is taken in first, so that text just typed counts in the save offer. Its result
// is not used, and offerSave alone decides: false keeps the window open and repaints it. With
// discard_ set both steps are skipped.
void AssetDocumentWindow::closeEvent(QCloseEvent *e) {
    if (!discard_) {
        leaveFocusedEdit();
        if (!document_->offerSave(true)) {
            showModel();
            e->ignore();
            return;
        }
    }
    e->accept();
}

namespace {

// A document's printout in the preview, from which it is printed; the window
// draws the document as it stands, unsaved lines included.
template <typename D, typename Draw>
void dwPrint(QWidget *owner, D &doc, Draw draw, const QString &caption) {
    // The document is captured by reference and read when the drawing runs, so it has to outlive
    // the preview.
    core::PreviewOwnLayout(QStringLiteral("Rozarera"), [&doc, draw](QPainter *painter, int width, int dpi,
                                                                    const std::function<void()> &newPage) {
        core::PageDescription record;
        const std::unique_ptr<printforms::Canvas> canvas = printforms::MakePainterCanvas(painter, &record, true);
        // The record must start a page whenever the painter does: here for the first page, and in
        // the callback after each newPage. If either call were missing, the description would no
        // longer match the pages drawn.
        record.beginPage();
        PrintoutPage page;
        // The width in dots is spread over 210 mm, the width of an A4 page, so 2480 dots give
        // about 11.8 per millimetre. The font is 10 points at 72 points to the inch: at 300 dpi
        // that is 41.67, rounded to 42 pixels.
        page.dotsPerMm = width / 210.0;
        page.fontPixels = int(std::lround(10.0 * dpi / 72.0));
        page.fontName = core::companySettings().printFontName;
        draw(*canvas, page, doc, [&] {
            newPage();
            record.beginPage();
        });
        return record;
    }, owner, caption);
}

}  // namespace

// ---------------------------------------------------------------- write-off

TFrmTTNurDo1::TFrmTTNurDo1(const core::OpenRequest &request, QWidget *parent)
    : AssetDocumentWindow(std::make_unique<WriteOffDocument>(), dwU("Nurašymas.Dokumentas"), parent) {
    setObjectName(QStringLiteral("FrmTTNurDo1"));
    WriteOffDocument &d = writeOff();
    addNumberAndHolder(dwU("Padalinys"), dwU("Asmuo"));
    EditPriez = addEdit("EditPriez", dwU("Priežastis"), [this, &d] {
        d.reasonText = EditPriez->text();
        const bool ok = d.reasonExit();
        d.setModified();
        return leave(ok);
    }, 46);
    LabelPriez = addLabel("LabelPriez");
    EditGal = addEdit("EditGal", dwU("Galioja"), [this, &d] {
        d.validUntil = EditGal->text();
        const bool ok = d.validUntilExit();
        d.setModified();
        return leave(ok);
    });
    EditKoment = addEdit("EditKoment", dwU("Komentaras"), [this, &d] {
        d.comment = EditKoment->text();
        d.setModified();
        return leave(true);
    });
    breakRow();
    addLabel("LabelKomisija", dwU("Komisija :"));
    breakRow();
    // Makes EditKom1 to EditKom3 with their labels, the names focusFailure looks for. The index is
    // captured by value, so each handler keeps its own member of the commission after the loop has
    // moved on.
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "EditKom" + QByteArray::number(i + 1);
        EditKom[i] = addEdit(name.constData(), QString::number(i + 1), [this, &d, i] {
            d.commission[i] = EditKom[i]->text();
            const bool ok = d.commissionExit(i);
            d.setModified();
            return leave(ok);
        }, 1);
        const QByteArray label = "LabelKom" + QByteArray::number(i + 1);
        LabelKom[i] = addLabel(label.constData());
    }
    addRest({{"KortNr", dwU("Kort.Nr")},
             {"Pavadinimas", dwU("Pavadinimas"), -1, true},
             {"Kaina", dwU("Kaina"), -1, true},
             {"LKiekis", dwU("Likutis"), -1, true},
             {"Kiekis", dwU("Kiekis")},
             {"Suma", dwU("Suma"), -1, true}},
            dwU("Trump.turto nurašymo aktas"));
    // Has to be the last step: it loads the document and repaints, which uses the edits made above
    // and the grid from addRest.
    apply(request);
}

// The cast is unchecked and relies on the constructor having passed a WriteOffDocument to the base
// class.
WriteOffDocument &TFrmTTNurDo1::writeOff() const { return static_cast<WriteOffDocument &>(*document_); }

// Unsaved changes are settled before another document is loaded into the same window. If offerSave
// returns false, the request is dropped and the present document stays.
void TFrmTTNurDo1::reopen(const core::OpenRequest &request) {
    if (!document_->offerSave(true)) return;
    apply(request);
}

// Runs inside showModel while loading is true, and fills the edits that the shared frame does not
// know about.
void TFrmTTNurDo1::showOwn(bool ro) {
    WriteOffDocument &d = writeOff();
    core::setEditText(EditPriez, d.reasonText);
    LabelPriez->setText(d.reasonName);
    core::setEditText(EditGal, d.validUntil);
    core::setEditText(EditKoment, d.comment);
    for (int i = 0; i < 3; ++i) {
        core::setEditText(EditKom[i], d.commission[i]);
        LabelKom[i]->setText(d.commissionNames[i]);
        EditKom[i]->setReadOnly(ro);
    }
    for (QLineEdit *e : {EditPriez, EditGal, EditKoment}) e->setReadOnly(ro);
}

void TFrmTTNurDo1::printDocument() { dwPrint(this, writeOff(), DrawWriteOffPrintout, dwU("TT.Nurašymas")); }

// Handed to ShowPrintFormList by the forms button. The transfer window returns a different number,
// so each window asks for its own forms.
int TFrmTTNurDo1::printFormType() const { return 79; }

// ---------------------------------------------------------------- transfer

TfrmTTVidDok::TfrmTTVidDok(const core::OpenRequest &request, QWidget *parent)
    : AssetDocumentWindow(std::make_unique<TransferDocument>(), dwU("TT.Vidinis perdavimas."), parent) {
    setObjectName(QStringLiteral("frmTTVidDok"));
    TransferDocument &d = transfer();
    addNumberAndHolder(dwU("Perdavė: Padalinys"), dwU("Asmuo"));
    EditGPad = addEdit("EditGPad", dwU("Gavo: Padalinys"), [this, &d] {
        d.receivingDepartmentText = EditGPad->text();
        const bool ok = d.receivingDepartmentExit();
        d.setModified();
        return leave(ok);
    }, 16);
    LabelGPad = addLabel("LabelGPad");
    EditGAsm = addEdit("EditGAsm", dwU("Asmuo"), [this, &d] {
        d.receivingPersonText = EditGAsm->text();
        const bool ok = d.receivingPersonExit();
        d.setModified();
        return leave(ok);
    }, 1);
    LabelGAsm = addLabel("LabelGAsm");
    // The columns after Suma exist only here and are served by ownValue and setOwn. A field added
    // to this list needs a branch in both, otherwise it shows blank and refuses what is typed.
    addRest({{"KortNr", dwU("Kort.Nr")},
             {"Pavadinimas", dwU("Pavadinimas"), -1, true},
             {"Kaina", dwU("Kaina"), -1, true},
             {"LKiekis", dwU("Likutis"), -1, true},
             {"Kiekis", dwU("Kiekis")},
             {"Suma", dwU("Suma"), -1, true},
             {"GPkodas", dwU("Gavo padal."), -1, false, 16},
             {"GMatAts", dwU("gavo mat.ats."), -1, false, 1},
             {"GKlase", dwU("Klasė"), -1, false, 44},
             {"GRusys", dwU("Rūsys"), -1, false, 50},
             {"GPriezastis", dwU("Priežast."), -1, false, 47},
             {"PrData", dwU("Pr.data")},
             {"PabData", dwU("Pab.data")}},
            dwU("Trump.turto vidinio perdavimo aktas"));
    apply(request);
}

TransferDocument &TfrmTTVidDok::transfer() const { return static_cast<TransferDocument &>(*document_); }

void TfrmTTVidDok::reopen(const core::OpenRequest &request) {
    if (!document_->offerSave(true)) return;
    apply(request);
}

void TfrmTTVidDok::showOwn(bool ro) {
    TransferDocument &d = transfer();
    core::setEditText(EditGPad, d.receivingDepartmentText);
    core::setEditText(EditGAsm, d.receivingPersonText);
    LabelGPad->setText(d.receivingDepartmentName);
    LabelGAsm->setText(d.receivingPersonName);
    EditGPad->setReadOnly(ro);
    EditGAsm->setReadOnly(ro);
}

QVariant TfrmTTVidDok::ownValue(const AssetLine &l, const QString &field) const {
    if (field == QLatin1String("GPkodas")) return dwCode(l.GPkodas);
    if (field == QLatin1String("GMatAts")) return dwCode(l.GMatAts);
    if (field == QLatin1String("GKlase")) return l.GKlase;
    if (field == QLatin1String("GRusys")) return dwCode(l.GRusys);
    if (field == QLatin1String("GPriezastis")) return dwCode(l.GPriezastis);
    if (field == QLatin1String("PrData")) return l.PrData;
    if (field == QLatin1String("PabData")) return l.PabData;
    return {};
}

// Works on the caller's copy of the line and returns false when the text is refused, after which
// the caller does not store the copy. A refused code or date also leaves the old value in its
// field, because the assignment comes after the check.
bool TfrmTTVidDok::setOwn(AssetLine &l, const QString &field, const QString &text) {
    const QString t = text.trimmed();
    auto code = [&](int &to) {
        const std::optional<int> c = codeOf(t);
        if (!c) {
            document_->answers.show(core::Ask::refusal(3, t));
            return false;
        }
        to = *c;
        return true;
    };
    auto date = [&](QString &to) {
        // An empty cell is valid and clears the date. Other text must expand to a full date, and
        // it is the expanded form that gets stored, not the typed one.
        if (t.isEmpty()) {
            to.clear();
            return true;
        }
        const std::optional<QString> full = core::ExpandTypedDate(t);
        if (!full) {
            document_->answers.show(core::Ask::refusal(18, t));
            return false;
        }
        to = *full;
        return true;
    };
    if (field == QLatin1String("GPkodas")) return code(l.GPkodas);
    if (field == QLatin1String("GMatAts")) return code(l.GMatAts);
    if (field == QLatin1String("GRusys")) return code(l.GRusys);
    if (field == QLatin1String("GPriezastis")) return code(l.GPriezastis);
    // The class is kept as trimmed text and is not checked here, unlike the numeric codes around
    // it.
    if (field == QLatin1String("GKlase")) {
        l.GKlase = t;
        return true;
    }
    if (field == QLatin1String("PrData")) return date(l.PrData);
    if (field == QLatin1String("PabData")) return date(l.PabData);
    return false;
}

void TfrmTTVidDok::printDocument() { dwPrint(this, transfer(), DrawTransferPrintout, dwU("TT.Vidinis perdavimas")); }

int TfrmTTVidDok::printFormType() const { return 80; }

// ---------------------------------------------------------------- lists

namespace {

// The department name of a list row, read once per code.
core::ListMarkRule departmentNames() {
    // The returned rule outlives this function and may be copied, so the names sit behind a shared
    // pointer that all copies use. An unknown code is stored with an empty name and is not looked
    // up again. Code 0 returns before any reading.
    auto cache = std::make_shared<QHash<int, QString>>();
    return [cache](const QVariantList &inputs, const core::PaymentTermTypes &) -> QString {
        const int code = inputs.value(0).toInt();
        if (code == 0) return QString();
        auto it = cache->constFind(code);
        if (it != cache->constEnd()) return *it;
        CodeNames names(core::session().dataFolder);
        const QString name = names.department(code).value_or(QString());
        cache->insert(code, name);
        return name;
    };
}

core::DocumentListDef documentList(const char *cls, const char *caption, const char *header, const char *lines,
                                   const char *document) {
    core::DocumentListDef d;
    d.className = QString::fromLatin1(cls);
    d.caption = dwU(caption);
    d.table = QString::fromLatin1(header);
    d.initialOrder = QStringLiteral("DokNr");
    d.columns = {core::listColumn("DokNr", "Dok.Nr"), core::listColumn("FaktNr", "Faktūros Nr"),
                 core::listColumn("FaktD", "Data"),   core::listColumn("TPoz", "Patv"),
                 core::listColumn("Pkodas", "Padal."), core::markColumn("Pavadinimas"),
                 core::listColumn("MatAts", "Mat.ats"), core::listColumn("Suma")};
    d.orders = core::fieldNames({"DokNr", "FaktNr", "FaktD", "TPoz"});
    d.documentClass = QString::fromLatin1(document);
    // The rule receives the values of these fields in this order, and departmentNames takes the
    // first one as the department code.
    d.markInputs = {QStringLiteral("Pkodas")};
    d.mark = departmentNames();
    d.copies = true;
    d.closes = true;
    // The table names are turned into strings that the deletion callback captures by value, so it
    // does not depend on this function's parameters when it runs later.
    const QString headerTable = QString::fromLatin1(header), linesTable = QString::fromLatin1(lines);
    d.deleteDocument = [headerTable, linesTable](const QVariantMap &row) {
        const core::Answers answers = core::promptAnswers();
        // A confirmed document is refused before any question is asked. The value is trimmed and
        // raised to upper case first, so " t " counts as confirmed just like "T".
        if (row.value(QStringLiteral("TPoz")).toString().trimmed().toUpper() == QLatin1String("T")) {
            answers.show(core::Ask::notice(0, confirmedNoDeleteText()));
            return;
        }
        if (answers.answer(core::Ask::question(0, deleteDocumentQuestion())) != core::Answer::Yes) return;
        try {
            Batches(core::session().dataFolder)
                .DeleteDocumentRows(row.value(QStringLiteral("DokNr")).toInt(), headerTable, linesTable);
            // Comes after the deletion, so the change is announced only if no exception was
            // thrown. A database error skips it and is shown to the user instead.
            core::noteTableWritten(headerTable);
        } catch (const db::DbError &e) {
            answers.show(documents::SaveFailureAsk(e));
        }
    };
    return d;
}

template <typename W>
void dwRegister(core::FormRegistry &registry, const char *name) {
    registry.registerForm(QString::fromLatin1(name), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // Each call creates a new window, whose constructor has already
                              // loaded the document before it is shown. If the document was not
                              // found, the window is still shown here and closes from its timer.
                              auto *w = new W(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace

void registerDocumentWindows(core::FormRegistry &registry) {
    dwRegister<TFrmTTNurDo1>(registry, "TFrmTTNurDo1");
    dwRegister<TfrmTTVidDok>(registry, "TfrmTTVidDok");
    // The last argument names the form that opens a row of the list, so it must be spelled exactly
    // like the name registered above, including the capital F that the transfer form lacks.
    core::registerDocumentList(registry, documentList("TfrmNursar", "TT.Nurašymas.Dokumentai", "TTnur1.db",
                                                      "TTnur2.db", "TFrmTTNurDo1"));
    core::registerDocumentList(registry, documentList("TfrmVidsar", "TT. Vidinis perdavimas.", "TTVid1.db",
                                                      "TTVid2.db", "TfrmTTVidDok"));
}

}  // namespace lowvalue

/*
 * Builds the stock balance import form and runs the import from it. The constructor lays out the
 * boxes and sets the tab order, which the key handling in eventFilter then follows from box to
 * box. Text stays in the edits as typed until ButtonImpClick copies it into a StockBalanceOptions,
 * passes that to ImportStockBalances and turns the result into one message or none. The window
 * closes itself only after a run that wrote something, so after a refusal the entries are still
 * there to correct.
 */
#include "exchange/ui/stock_balance_window.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "exchange/imports/stock_balance_import.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

// Connections and the default file dialog are set last, when the widgets they use exist.
// chooseFile is a plain member, so a caller may replace it after construction and
// SpeedButton1Click will use the replacement.
TfAtsarguLikImp::TfAtsarguLikImp(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fAtsarguLikImp"));
    setWindowTitle(QStringLiteral("Atsargų likučių importas iš EXCEL"));
    auto *form = new QFormLayout;
    Edit1 = filteredEdit("Edit1");
    form->addRow(QStringLiteral("Padalinys"), Edit1);
    EditData = filteredEdit("EditData");
    form->addRow(QStringLiteral("Data"), EditData);
    Edit3 = filteredEdit("Edit3");
    form->addRow(QStringLiteral("Tiekėjas"), Edit3);
    auto *fileRow = new QHBoxLayout;
    EditFailas = filteredEdit("EditFailas");
    SpeedButton1 = browseButton("SpeedButton1");
    // Without focus the browse button is passed over by Tab and by the Enter and Down steps, so
    // the file box leads straight to the layout choice.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    fileRow->addWidget(EditFailas, 1);
    fileRow->addWidget(SpeedButton1);
    form->addRow(QStringLiteral("Importuojamo failo adresas"), fileRow);
    RadioGroup1 = new QGroupBox(QStringLiteral("EXCEL-io forma"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *radios = new QVBoxLayout(RadioGroup1);
    first_ = new QRadioButton(QStringLiteral("Kodas-Pavadinimas-Mvnt-Kaina-Kiekis-Suma"), RadioGroup1);
    second_ = new QRadioButton(QStringLiteral("Kodas-Pavadinimas-Mvnt-Kiekis-Kaina-Suma"), RadioGroup1);
    // The radio buttons need the filter too, otherwise Enter and Esc would not step through them
    // as they do through the boxes.
    first_->installEventFilter(this);
    second_->installEventFilter(this);
    // One layout is checked from the start, so ButtonImpClick can tell the choice from second_
    // alone.
    first_->setChecked(true);
    radios->addWidget(first_);
    radios->addWidget(second_);
    ButtonImp = makeImportButton();
    ButtonImp->setObjectName(QStringLiteral("ButtonImp"));
    // The wait label takes the place of the import button during a run; both sit in the same row
    // and ButtonImpClick shows one while the other is hidden.
    Label5 = namedLabel("Label5", "Prašom palaukti....");
    Label5->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(RadioGroup1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonImp);
    buttons->addWidget(Label5);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    resize(520, 300);
    // focusNextChild and focusPreviousChild walk this chain, so the order here is also the order
    // of Enter and Esc. Seven widgets give six pairs, and the i + 1 bound stops before reading
    // past the last one. A new input box has to be added here to take its place in the walk.
    QWidget *order[] = {Edit1, EditData, Edit3, EditFailas, first_, second_, ButtonImp};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("MS Excel bylos (*.xls *.xlsx)"), nullptr,
                                            QFileDialog::ReadOnly);
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ButtonImp, &QPushButton::clicked, this, [this] { ButtonImpClick(); });
}

TfAtsarguLikImp::~TfAtsarguLikImp() = default;

// Order matters: the date is tidied when its box is left, then the pick lists get the key, and
// only a key they did not take can move the focus. Returning true swallows the key; what is not
// handled goes on to ImportWindow.
bool TfAtsarguLikImp::eventFilter(QObject *o, QEvent *e) {
    if (o == EditData && core::leavesField(e, o)) EditDataExit();
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == Edit1 && core::PickOnKey(16, Edit1, k)) return true;
        if (o == Edit3 && core::PickOnKey(6, Edit3, k)) return true;
        // Enter or Down to the next box, Esc or Up back.
        // The layout's items keep their arrows.
        const bool radio = o == first_ || o == second_;
        // Keys of the numeric pad carry KeypadModifier, so its Enter counts as a plain one. With
        // Shift, Ctrl or Alt held the key is left alone.
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || (k->key() == Qt::Key_Down && !radio)) {
                focusNextChild();
                return true;
            }
            if (k->key() == Qt::Key_Escape || (k->key() == Qt::Key_Up && !radio)) {
                focusPreviousChild();
                return true;
            }
        }
    }
    return ImportWindow::eventFilter(o, e);
}

// Replaces the typed date by the form AcceptTypedDate returns. A blank box stays blank, and text
// it does not accept stays as typed, without a message here.
void TfAtsarguLikImp::EditDataExit() {
    const QString typed = EditData->text().trimmed();
    if (typed.isEmpty()) return;
    if (const std::optional<QString> d = core::AcceptTypedDate(typed)) EditData->setText(*d);
}

// The dialog starts in the folder of the file already entered, or in the root when the box is
// empty. A cancelled dialog, or an unset chooseFile, gives an empty string and the old path is
// kept.
void TfAtsarguLikImp::SpeedButton1Click() {
    const QString current = EditFailas->text();
    const QString chosen = chooseFile ? chooseFile(current.isEmpty() ? QStringLiteral("/") : QFileInfo(current).absolutePath())
                                      : QString();
    if (!chosen.isEmpty()) EditFailas->setText(chosen);
}

// Runs one import and reports it. The outcomes are tested in a fixed order: nothing done or
// cancelled ends silently, then a refusal of the file itself, then refused rows, and only what
// passes all of these gets the finishing message.
void TfAtsarguLikImp::ButtonImpClick() {
    StockBalanceOptions o;
    o.department = Edit1->text();
    o.date = EditData->text();
    o.supplier = Edit3->text();
    o.layout = second_->isChecked() ? 1 : 0;
    o.beforeCommit = beforeCommit;
    // Without a file name the click does nothing, and the button is still in its place because the
    // swap comes after this test.
    if (EditFailas->text().trimmed().isEmpty()) return;
    // A hidden button cannot be clicked again while the import is running.
    ButtonImp->hide();
    Label5->show();
    StockBalanceResult r;
    {
        // The progress object lives in its own block so that it is gone before any message is
        // shown. o.progress points at it and must not be used after the block.
        core::ProgressWindowProgress progress;
        o.progress = &progress;
        r = ImportStockBalances(dataFolder_, EditFailas->text(), o);
    }
    ButtonImp->show();
    Label5->hide();
    keepReport(r.report);
    if (r.nothing || r.cancelled) return;
    if (ShowFileRefusal(r.fileErrorCode, r.stop)) return;
    if (r.report.anyRefused()) {
        QStringList lines = r.report.errorLines();
        // Long error lists are cut to keep the message readable: of 27 lines the first 20 are
        // shown, followed by "... ir dar 7".
        if (lines.size() > 20) {
            const qsizetype more = lines.size() - 20;
            lines = lines.mid(0, 20);
            lines << QStringLiteral("... ir dar %1").arg(more);
        }
        core::ShowErrorByCode(0, lines.join(QLatin1Char('\n')) + r.report.finishingText());
        return;
    }
    core::ShowErrorByCode(35, r.report.finishingText());
    // A run that passed the checks but wrote no rows leaves the window open.
    if (r.written()) close();
}

// The class name registered here is the same text recordFormName returns. The factory makes the
// window without a parent and hands it over as an ImportWindow.
void registerStockBalanceWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfAtsarguLikImp"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfAtsarguLikImp(data, pdb); });
}

}  // namespace exchange

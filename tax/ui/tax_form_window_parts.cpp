/*
 * Holds the steps that tax-form windows share: building their controls, tidying period and date
 * fields, and finishing a written form or CSV file. The builders give the controls to the owner
 * window and set object names, by which the window can find them later. Edit fields built here
 * send their events to the owner's eventFilter, which passes them on to PeriodEditEvent() and
 * FilledDateEvent(). The output functions tell the user the outcome themselves, so callers need no
 * message of their own.
 */
#include "tax/ui/tax_form_window_parts.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/widgets/period_keys.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"
#include "platform/process/launcher.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tax {

QString TaxFormOutputFolder(const QString &typed) {
    const QString folder = typed.trimmed();
    // The empty text is tested apart because QDir takes an empty path as the current directory,
    // which exists. An empty result means the error has already been shown and the caller should
    // stop.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        core::ShowErrorByCode(42);
        return QString();
    }
    return core::AddTrailingBackslash(folder);
}

// The result tells whether the form was written, not whether the filler opened: a missing program,
// a refusal and a failed start all return true. The message in files is shown for success and
// failure alike. With direct set, nothing is offered after it.
bool HandOverTaxForm(const TaxFormFiles &files, bool direct, const QString &settingsSection) {
    core::ShowErrorByCode(0, files.message);
    if (files.status != TaxFormFiles::Status::Written) return false;
    if (direct) return true;
    const ini::IniFile pdb(core::session().pdbPath);
    QString program = pdb.readString(settingsSection, QStringLiteral("FormFiller"), QLatin1String(kFormFillerProgram));
    // The default given to readString() serves a missing key; this line serves a key that is there
    // but blank.
    if (program.trimmed().isEmpty()) program = QLatin1String(kFormFillerProgram);
    // Offered only when it is there: on this system the filler is seldom
    // installed, and a start that fails after "Taip" says less.
    if (!process::launcher().programAvailable(program.trimmed())) {
        core::ShowErrorByCode(0, QStringLiteral("Abbyy FormFiller 2.0 programa (%1) neįdiegta: suformuotą bylą "
                                                "atidarykite deklaravimo programa.")
                                     .arg(program.trimmed()),
                              core::MessageKind::Information);
        return true;
    }
    if (core::prompter().ask(core::catalogueCaption(),
                             QStringLiteral("Ar atidaryti suformuotą bylą su Abbyy FormFiller 2.0 programa ?")) !=
        core::Answer::Yes)
        return true;
    QString message;
    if (!StartFormFiller(program, files.target, &message))
        core::ShowErrorByCode(0, message);
    return true;
}

void SaveTaxFormCsv(const QString &path, const QByteArray &bytes) {
    // Whole or not at all: an older file stays when the write fails.
    if (!output::writeFile(path, bytes)) {
        core::ShowErrorByCode(core::kMsgFileNotWritten, path);
        return;
    }
    core::ShowErrorByCode(41, path);
}

bool PeriodEditEvent(QLineEdit *edit, QEvent *e, QString *start, QString *end) {
    // Compared by text, so the plus of the main keys and of the number pad both count.
    // PickPeriodOnKey() clears key when it has used it, and the true returned then keeps the "+"
    // out of the field. The bounds are not passed to it; they follow when the field loses focus.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->text() == u"+") {
        QChar key = u'+';
        core::PickPeriodOnKey(edit, &key);
        return key.isNull();
    }
    // An empty field is left as it is, and start and end keep their earlier values.
    if (e->type() == QEvent::FocusOut && !edit->text().trimmed().isEmpty()) {
        QString text = edit->text();
        core::NormalizePeriodEdit(&text, start, end);
        edit->setText(text);
    }
    // A focus-out has to go on to the edit, which does its own work on it, such as hiding the
    // cursor.
    return false;
}

void FilledDateEvent(QLineEdit *edit, QEvent *e) {
    if (e->type() == QEvent::FocusOut && !edit->text().trimmed().isEmpty())
        edit->setText(core::NormalizeDateText(edit->text()));
}

// Lays out three parts from left to right: the form, the invoice choice and an empty button column
// that the caller fills through AddPanelButton(). The form layout is handed back too, so a window
// can add rows of its own.
SelectionPanel BuildSelectionPanel(QWidget *owner, QBoxLayout *top) {
    SelectionPanel s;
    auto *panel = new QHBoxLayout;
    s.form = new QFormLayout;
    const auto lineEdit = [&](const char *name, const QString &label) {
        auto *e = new QLineEdit(owner);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(owner);
        s.form->addRow(label, e);
        return e;
    };
    s.period = lineEdit("EditLaikotarpis", QStringLiteral("Laikotarpis"));
    s.filled = lineEdit("EditData", QStringLiteral("Pildymo data"));
    s.folder = lineEdit("EditFailas", QStringLiteral("Failų katalogas"));
    s.terminal = new QCheckBox(QStringLiteral("Terminal Serveris"), owner);
    s.terminal->setObjectName(QStringLiteral("CheckBox2"));
    s.form->addRow(s.terminal);
    panel->addLayout(s.form);
    auto *box = new QGroupBox(QStringLiteral("Faktūros"), owner);
    box->setObjectName(QStringLiteral("RadioGroup2"));
    auto *bl = new QVBoxLayout(box);
    s.invoices = new QButtonGroup(box);
    const QStringList choices = {QStringLiteral("Tik patvirtintos"), QStringLiteral("Nepatvirtintos"), QStringLiteral("Visos")};
    for (int i = 0; i < choices.size(); ++i) {
        auto *b = new QRadioButton(choices[i], box);
        // The position becomes the id that checkedId() returns: 0 confirmed, 1 unconfirmed, 2 all.
        // Reordering the texts would change what selectRows() is asked for.
        s.invoices->addButton(b, i);
        bl->addWidget(b);
    }
    // Without a first choice checkedId() would give -1.
    s.invoices->button(0)->setChecked(true);
    panel->addWidget(box);
    s.buttons = new QVBoxLayout;
    panel->addLayout(s.buttons);
    top->addLayout(panel);
    return s;
}

QPushButton *AddPanelButton(QWidget *owner, QBoxLayout *into, const char *name, const QString &text) {
    auto *b = new QPushButton(text, owner);
    b->setObjectName(QLatin1String(name));
    into->addWidget(b);
    return b;
}

// The number of titles sets the number of columns, so stretchColumn must be an index below it. The
// grid starts without rows.
QTableWidget *BuildSelectionGrid(QWidget *owner, QBoxLayout *top, const QStringList &titles, int stretchColumn) {
    auto *grid = new QTableWidget(owner);
    grid->setObjectName(QStringLiteral("SMDBGrid1"));
    grid->setColumnCount(int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    top->addWidget(grid);
    return grid;
}

// The total is returned and the button comes back through recount, which must not be null. The
// button is not connected here; the caller does that.
QLineEdit *BuildSelectionTotal(QWidget *owner, QBoxLayout *top, QPushButton **recount) {
    auto *bottom = new QHBoxLayout;
    auto *form = new QFormLayout;
    auto *total = new QLineEdit(owner);
    total->setObjectName(QStringLiteral("Edit1"));
    total->setReadOnly(true);
    form->addRow(QStringLiteral("Iš viso:"), total);
    bottom->addLayout(form);
    *recount = new QPushButton(QStringLiteral("Σ"), owner);
    (*recount)->setObjectName(QStringLiteral("SpeedButton9"));
    (*recount)->setToolTip(QStringLiteral("Perskaičiuoti faktūrų skaičių"));
    bottom->addWidget(*recount);
    top->addLayout(bottom);
    return total;
}

}  // namespace tax

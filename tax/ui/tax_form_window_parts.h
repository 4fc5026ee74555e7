// What the tax-form selection windows (the registers, FR0564, FR0471) share:
// the output folder check, the hand-over of a written form, the CSV file and
// the period edit's keys.
#pragma once

#include "tax/forms/invoice_form_xml.h"
#include "core/ui/widgets_forward.h"

#include <QByteArray>
#include <QString>

class QEvent;

namespace tax {

// The folder typed with a separator at its end; empty, after message 42,
// when it does not exist.
QString TaxFormOutputFolder(const QString &typed);
// Shows the writer's message and, unless direct, asks whether to open the
// file with the form filler (the program named in the section's setting
// "FormFiller") and starts it. True when the files were written.
bool HandOverTaxForm(const TaxFormFiles &files, bool direct, const QString &settingsSection);
// Writes the CSV file and says so (message 41), or names the file not written.
void SaveTaxFormCsv(const QString &path, const QByteArray &bytes);
// The period edit: "+" opens the period picker, leaving it normalises the
// text into start and end. True when the event was the edit's own.
bool PeriodEditEvent(QLineEdit *edit, QEvent *e, QString *start, QString *end);
// The filling-date edit normalised on leaving.
void FilledDateEvent(QLineEdit *edit, QEvent *e);

// The top panel of the FR0564 and FR0471 windows: the period, filling date
// and folder edits (the owner filters their events), "Terminal Serveris",
// the "Faktūros" choice and a column for the buttons; the form takes more rows.
struct SelectionPanel {
    QLineEdit *period = nullptr;
    QLineEdit *filled = nullptr;
    QLineEdit *folder = nullptr;
    QCheckBox *terminal = nullptr;
    QButtonGroup *invoices = nullptr;
    QFormLayout *form = nullptr;
    QBoxLayout *buttons = nullptr;
};
SelectionPanel BuildSelectionPanel(QWidget *owner, QBoxLayout *top);
QPushButton *AddPanelButton(QWidget *owner, QBoxLayout *into, const char *name, const QString &text);
// The selection grid with its titles, the one column stretched.
QTableWidget *BuildSelectionGrid(QWidget *owner, QBoxLayout *top, const QStringList &titles, int stretchColumn);
// "Iš viso:" with its read-only total and the recount button.
QLineEdit *BuildSelectionTotal(QWidget *owner, QBoxLayout *top, QPushButton **recount);

}  // namespace tax

// Numbers of a sales invoice: the check of a new invoice's number with the
// next free one, the proposed invoice and document numbers (the .pdb counters
// read fresh and raised under the file's lock) and the move of an unsaved
// invoice to a blank form's number.
#pragma once

#include "core/asks.h"
#include "documents/forward.h"

#include <QString>

namespace sales {

struct NumberCheck {
    int number = 0;      // the invoice number after the check
    QString editText;    // what the number edit shows
    bool lineFound = true;  // false: the save does not go on
    bool focusEdit = false; // the number edit takes the focus
};

// The check of a new invoice's number (messages 3 and 4 shown through
// `answers`; message 4 only when warnTaken). A text that is not a whole
// number gives back previousNumber; a taken number gives the next free one:
// up to nine numbers after it, else the last stored number + 1.
NumberCheck CheckInvoiceNumber(const QString &dataFolder, const QString &editText, int previousNumber,
                               bool warnTaken, const core::Answers &answers = core::promptAnswers());

// The invoice numbers: FaktNr of pard1.db.
documents::NumberSeries invoiceNumberSeries(const QString &dataFolder);
bool invoiceExists(const QString &dataFolder, int number);
// The first free number after a taken one, by the rule above.
int nextFreeInvoiceNumber(const QString &dataFolder, int taken);

// A new invoice's number: the .pdb counter FAKTURA_Nr/PardFakturosNr + 1,
// read from the file (not the copy loaded at open), or pardsask.db Faktnr + 1
// when that counter is -1 or useSettingsCounter is false.
int ProposeInvoiceNumber(const QString &dataFolder, const QString &pdbPath, bool useSettingsCounter = true);

// The document number of a new invoice: the series of param.db 106 and its
// last number + 1 padded to Pav2; with FAKTURA_Nr/PardDokNr not -1 that
// counter is raised in the .pdb under its lock at once and gives the number
// after PardDokSerija instead. Empty when neither applies.
QString ProposeDocumentNumber(const QString &dataFolder, const QString &pdbPath);

// Inside the save's transaction: the document number of a new document
// taken from its series (param.db 106 of that series gets Lauk2 = the
// number; DokumentNr.db the series' Numeris when the number is larger).
void KeepDocumentSeries(const QString &dataFolder, const QString &documentNumber);

enum class BlankNumberResult {
    Kept,   // 0 or the same number: nothing to do
    Moved,  // the header and its lines, account lines and advances moved
    Taken,  // another invoice has the blank number: nothing moved
};

// Moves the invoice `current` to `blank` in one transaction: pard1.db, every
// pard2.db, pard3.db and pard5.db row. Shows message 4 when the number is
// taken. An invoice not stored yet only changes its number (Moved).
BlankNumberResult TakeBlankNumber(const QString &dataFolder, int current, int blank);

}  // namespace sales

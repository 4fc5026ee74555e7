// The line buffer of the operation card: the entry lines being edited, kept
// in memory by the card's model (nothing else reads them), and their totals.
#pragma once

#include <QList>
#include <QString>

namespace ledger {

// Grid columns of the buffer, by index.
enum LineColumn {
    ColBsask = 0,
    ColPkod,
    ColSapav,
    ColDsuma,
    ColKsuma,
    ColProjekt,
    ColObjekt,
    LineColumnCount
};

struct BufferLine {
    QString Bsask;
    QString Pkod;     // department code as typed digits; empty for none
    QString Sapav;    // account name, shown only; "Klaida!" for an unknown account
    double Dsuma = 0;
    double Ksuma = 0;
    int Sapoz = 0;    // side of a template line: 1 debit, otherwise credit
    double Proc = 0;  // percentage of a template line, until used once
    QString Form;     // entry mark: "D", "K", "=" or a template's amount text
    QString Projekt;  // project and object codes as digits; empty for none
    QString Objekt;

    bool operator==(const BufferLine &) const = default;
};

using LineBuffer = QList<BufferLine>;

struct LineTotals {
    double debit = 0;
    double credit = 0;
    double difference() const { return debit - credit; }
};

LineTotals sumLines(const LineBuffer &lines);

// "Iš viso ": both totals "0.00" padded on the left to 13, run together.
QString totalsText(const LineTotals &t);
// "Skirtumas": debit minus credit, "0.00".
QString differenceText(const LineTotals &t);
// True when the totals are equal as "0.00" texts.
bool totalsBalance(const LineTotals &t);

}  // namespace ledger

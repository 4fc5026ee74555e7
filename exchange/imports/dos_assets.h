// "IT (DOS)" programos duomenų importas (TfrmImportITDOS, hub import item 4):
// asset cards with their opening values, departments and responsible persons
// from three "~"-separated files of the older DOS fixed-asset program, read in
// its Lithuanian letters. Each file is read and checked whole, then written
// in one transaction: a value the table cannot take writes nothing of that
// file and stops the run. Cards, departments and persons already there are
// listed and skipped; a card's account pair not among the classes makes one
// new class.
#pragma once

#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace exchange {

// The fields of a line: cut at every "~", the first 25 kept.
QStringList splitDosAssetLine(const QString &line);
// A month yyyymm as its first day "yyyy.mm.01"; empty unless it has exactly six characters.
QString dosAssetMonth(const QString &yyyymm);

struct DosAssetFiles {
    // Full paths; an empty one is not imported.
    QString cards, departments, persons;
    QString balanceDate;  // "Likučių data", the cards' KortData
    bool cardsOn = false;  // the cards' row ticked: the date is checked even without a file
};

struct DosAssetImportResult {
    QString refusal;     // the balance date refused: nothing read
    QString error;       // the run stopped (a file unread, a value refused): that file wrote nothing
    QStringList errors;  // "Klaidos": rows skipped, classes made
    QStringList lines;   // "Pradiniai duomenys": the lines of the last file read
    int cards = 0, classes = 0, departments = 0, persons = 0;
};

inline constexpr char kDosAssetsDone[] = "Duomenų importavimas baigtas.";

DosAssetImportResult ImportDosAssets(const QString &dataFolder, const DosAssetFiles &files,
                                     core::WorkProgress *progress = nullptr,
                                     const std::function<void()> &beforeCommit = {});

}  // namespace exchange

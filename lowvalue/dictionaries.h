// The dictionaries of low-value assets without windows: the kinds with their
// service life (TTRusys, edited in one grid, TfrmTTrusys), the reasons of
// acquisition (TTPrezas rows with Poz 0, TfrmTTpriez) and the accounting
// classes with their three accounts (ttklases, the list TfrmTTKlases and the
// card TfrmTTKlasNauj on the dictionary frame).
#pragma once

#include "core/asks.h"
#include "core/dictionary/dictionary_card_model.h"
#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace lowvalue {

// The kinds' grid: "Gerai" drops a new row without a code, rounds the life to
// one decimal and writes all; a repeated code shows message 32 and keeps
// every edit.
class KindsDictionary {
public:
    explicit KindsDictionary(const QString &dataFolder);
    ~KindsDictionary();
    core::GridEditModel &grid() { return *grid_; }
    core::Answers answers;
    bool save();
    // The row deleted after question 7, written at once with the other edits.
    bool deleteRow(int row);

private:
    QString folder_;
    std::unique_ptr<core::GridEditModel> grid_;
};

// The reasons' grid: two rows of one code stop the save with "Pasikartuojantis
// įrašas. Pajamos " and the code; a failed write shows "Klaidingai įvesti
// duomenys!" and keeps the edits.
class ReasonsDictionary {
public:
    explicit ReasonsDictionary(const QString &dataFolder);
    ~ReasonsDictionary();
    core::GridEditModel &grid() { return *grid_; }
    core::Answers answers;
    bool save();
    // After "Pašalinti šį įrašą?": the deletion stays pending until "Gerai".
    bool deleteRow(int row);

private:
    QString folder_;
    std::unique_ptr<core::GridEditModel> grid_;
};

// The classes: their description and the in-use check over the batches,
// the opening balances, the purchase links and the transfer lines.
core::DictionaryDescription classDescription();
bool classInUse(const QString &dataFolder, const QString &klase);
// "Negalima pašalinti šio įrašo!" with its two further lines.
QString classInUseText();
// The numbers of the cards whose batches name the class, in the order of
// the card index, at most `most`.
QStringList cardsOfClass(const QString &dataFolder, const QString &klase, int most);

}  // namespace lowvalue

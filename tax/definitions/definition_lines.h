// The lines of one report definition and the model of its line editors
// (TFinrodg for the indicators, TfAtask for the user reports): a line shown
// or entered anew, its changed state, and its save in one write transaction
// that keeps the user's values when it fails.
#pragma once

#include "tax/definitions/definition_store.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tax {

struct DefinitionLine {
    int Numeris = 0;
    QString Tekstas;
    QString Kodas;
    QString Saskaita;
    std::array<QString, 4> Saskait;  // Saskait2 .. Saskait5 (user reports)
    QString Tipas;
    QString Apval;
    QString SpPoz;
    QString Kodai;  // indicators
    QString EilNr;  // user reports
};

// The line table of a definition in the open database's data folder, read in
// Numeris order (a definition is a short list the user keeps).
class DefinitionLines {
public:
    DefinitionLines(DefinitionFamily family, QChar code);

    QString table() const { return table_; }
    DefinitionFamily family() const { return family_; }
    std::vector<DefinitionLine> read() const;
    std::optional<DefinitionLine> find(int numeris) const;
    // A new line (replacing empty) or the line numbered *replacing, which
    // takes the new number. DbError(KeyViolation) when the number is another
    // line's; nothing is written then.
    void save(const DefinitionLine &line, std::optional<int> replacing);
    void remove(int numeris);

private:
    DefinitionFamily family_;
    QString folder_;
    QString table_;
};

// The lines of a line table of the family in the folder, in Numeris order;
// none when the table is missing.
std::vector<DefinitionLine> ReadDefinitionLines(const QString &folder, const QString &table, DefinitionFamily family);

// The choices of the editors: item positions of the radio groups.
int tipasItem(const QString &tipas);  // "1".."5" -> 0..4; anything else 0
QString tipasCode(int item);          // 0..4 -> "1".."5"
// "2" or empty 0, "0" 1, "S" 2, "T" 3 (user reports only); any other value
// leaves the current item.
int apvalItem(const QString &apval, DefinitionFamily family, int current);
QString apvalCode(int item);          // "2", "0", "S", "T"
int spPozItem(const QString &spPoz);  // "N" 2, "R" 1, else 0
QString spPozCode(int item);          // "", "R", "N"

// The maximum caption length of an indicator line.
inline constexpr int kIndicatorCaptionLength = 58;

class LineEditorModel {
public:
    LineEditorModel(DefinitionFamily family, QChar code, const QString &definitionName);

    DefinitionFamily family() const { return lines_.family(); }
    const DefinitionLines &lines() const { return lines_; }

    // What the edits and the radio groups show.
    DefinitionLine values;
    QString numberText;  // Edit1 as typed
    int tipas = 0;
    int apval = 0;
    int spPoz = 0;

    // Shows the stored line; false when there is none (nothing changes).
    bool show(int numeris);
    // A new line: "Naujas" empties the number, text, formula and code (the
    // indicators keep Kodai and the choices; the user reports propose the last
    // number + 1 and keep only the choices); "Kopija" keeps the line shown.
    void startNew(bool copy);
    // A text or a choice changed by the user.
    void markChanged() { modified_ = true; }
    bool modified() const { return modified_; }
    bool newLine() const { return newLine_; }
    // The number of the line shown (before its edits); none while new.
    std::optional<int> shownNumber() const { return shown_; }
    QString caption() const;

    enum class NumberCheck { Ok, NotNumber, Exists };
    // Leaving the number of a new line: a whole number no line has.
    NumberCheck checkNumber() const;

    // Writes the line in one transaction. A refused save throws the
    // engine's DbError; the values and the changed state stay as they were.
    void save();

    enum class Move { First, Previous, Next, Last };
    // The number of the line to move to; none past the ends.
    std::optional<int> neighbour(Move move) const;

private:
    DefinitionLines lines_;
    QString name_;
    std::optional<int> shown_;
    bool modified_ = false;
    bool newLine_ = false;
};

}  // namespace tax

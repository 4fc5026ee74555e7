// The codes a document stores that its window looks up when their field is
// left (departments, clients, employees, accounts, projects, objects). A
// code the look-up did not find stays typed, and "Gerai" could store it: the
// save looks each one up again inside its checks and refuses the first
// unknown one with the message the window gives on leaving the field, naming
// the field so that the window puts the focus there. Each distinct code is
// looked up once, however many lines carry it.
#pragma once

#include "core/asks.h"

#include <QList>
#include <QString>

#include <optional>

namespace documents {

enum class CodeKind { Department, Client, Employee, Account, Project, Object };

// Where a code stands: the field's name in the document's model and, for a
// line's field, the line's key (-1: the header). No field: nowhere.
struct CodePlace {
    QString field;
    int line = -1;
    bool isEmpty() const { return field.isEmpty(); }
    bool operator==(const CodePlace &o) const { return field == o.field && line == o.line; }
};

struct UnknownCode {
    core::Ask message;  // the window's: 7 "Kodo ... nėra žodynuose!", 8 for an account
    CodePlace place;
};

// What a code is refused with where its window says something else than the
// catalogue's message 7 (8 for an account). `unknown`, when given, is the
// whole text said of a code its dictionary lacks. A code field left empty
// or given 0 (00, -0) holds none, and none is looked up nowhere (an account
// left empty is: no chart holds it): `none`, when given, makes the code one
// the document must have, such a field refused with it.
struct CodeTexts {
    QString unknown;
    QString none;
};

// A code as typed into its field: its number, none for a text that is no
// whole number (such a code no dictionary holds).
std::optional<int> TypedCode(const QString &typed);
// A field's text that names no code: empty or blanks, or 0 (00, -0). Such a
// field holds none, and a document stores none for it.
bool NoCodeTyped(const QString &typed);
// The code as a document holds it: none (empty) for 0, as for nothing typed.
QString CodeOrNone(const QString &typed);

class StoredCodes {
public:
    // A numeric code as its field holds it: `typed` is the text the message
    // names (the number when empty). `mark` is the refusal's mark, what
    // stopping at the code means to the save.
    void add(CodeKind kind, int code, const CodePlace &place, const QString &typed = QString(), int mark = 0,
             const CodeTexts &texts = {});
    // The code typed into a field: its number, or none found for a text
    // that is no whole number.
    void addTyped(CodeKind kind, const QString &typed, const CodePlace &place, int mark = 0,
                  const CodeTexts &texts = {});
    void addAccount(const QString &account, const CodePlace &place, int mark = 0, const CodeTexts &texts = {});
    bool isEmpty() const { return codes_.isEmpty(); }

    // The first code in the order added that its dictionary lacks.
    std::optional<UnknownCode> firstUnknown(const QString &dataFolder) const;
    // Every code its dictionary lacks, in the order added (for a check that
    // names all of them).
    QList<UnknownCode> allUnknown(const QString &dataFolder) const;
    // Inside the save's write transaction, before it writes: the codes its
    // checks passed, looked up again. A question may have waited since the
    // checks while another station deleted one; from here on no station can
    // until the write ends. The first one gone: the save rolls back and
    // refuses with it as its checks would have. Outside a write transaction
    // it throws std::logic_error.
    std::optional<UnknownCode> firstGoneInWrite(const QString &dataFolder) const;

private:
    struct Code {
        CodeKind kind;
        std::optional<int> number;  // none: a typed text that is no number
        QString text;               // the account, or the typed text
        CodePlace place;
        int mark;
        CodeTexts texts;
        bool empty;  // nothing given, or 0: none
    };
    QList<UnknownCode> unknown(const QString &dataFolder, bool all) const;
    QList<Code> codes_;
};

// Inside a save's checks: refuses at the first unknown code found before
// (`unknown`), and keeps where it stands in *at (emptied when none). True
// when it refused.
bool refuseUnknownCode(core::Checks &c, const std::optional<UnknownCode> &unknown, CodePlace *at);

}  // namespace documents

// A company whose returns were stored under the code "G" while "G" is
// another payment term (before the return term rule, a company without a
// return term stored its returns under "G"; where "G" is its own cash or
// normal term, every reader took those returns as that term): the update
// gives it a return term and moves the stored returns onto it.
#pragma once

#include <QString>
#include <QStringList>

namespace maintenance {

// The version of the structure from which on a company's returns stand
// under a return term.
inline constexpr char kReturnTermsVersion[] = "4.48.037";

// Where the code "G", read as the payment terms' rule reads codes, is a term
// of another type: the return term is the first one of the terms, or one
// added under a free code ("GR", ...; "Grąžinimas", type "G"); every stored
// return (a sales or purchase return, Tipas "G") under "G" and a purchase
// return's purchase book entry under it are moved onto it. Runs inside the
// caller's write; returns the lines the update's log shows (none when
// nothing changed). Run again, it changes nothing.
QStringList MoveReturnsOntoAReturnTerm(const QString &dataFolder);

}  // namespace maintenance

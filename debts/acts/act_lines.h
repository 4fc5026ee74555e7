// The rows of a settlement act: one open document of the client with the
// amount the act covers of it (SudAktas), and one account row of the act's
// operation (Sudsask). Kinds: 1 purchase invoice and 4 advance receipt on
// the credit side, 2 sales invoice and 3 advance payment on the debit side.
#pragma once

#include <QString>

#include <optional>

namespace debts {

struct ActLine {
    int Nr = 0;
    int Tipas = 0;
    QString FaktNr;   // the number as shown
    qint64 SaskNr = 0;  // the internal number
    int PKodas = 0;
    QString Data;
    double DSuma = 0, KSuma = 0;
    // Empty when nothing is covered.
    std::optional<double> DApmSuma, KApmSuma;
    QString Bsask;
    int VKodas = 0;
    double VSuma = 0;
    std::optional<double> VApmSuma;
    double VKursas = 0;

    bool debitSide() const { return Tipas == 2 || Tipas == 3; }
    // The open amount and the covered amount of the row's own side.
    double open() const { return debitSide() ? DSuma : KSuma; }
    std::optional<double> covered() const { return debitSide() ? DApmSuma : KApmSuma; }
    double coveredOrZero() const { return covered().value_or(0); }
    bool hasCovered(double limit = 0.001) const;
    // The document's own rate; a stored 0 counts as 1.
    double rate() const { return VKursas == 0 ? 1 : VKursas; }
};

struct ActAccountRow {
    QString Saskaita;
    int Tipas = 1;  // 1 debit, 2 credit
    int Padalinys = 0;
    double Dsuma = 0, Ksuma = 0;
    QString Tekstas;  // on credit rows the settlement account
    QString Pavadinimas;
};

// The table order of the act's rows: kind, date, internal number.
bool actLineBefore(const ActLine &a, const ActLine &b);

}  // namespace debts

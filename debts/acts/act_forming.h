// Settlement acts formed from a client debt summary (TfSuderAktFormav
// without its window): the clients with a balance at the summary's period
// start, each printed as a reconciliation act through container type 5.
#pragma once

#include <QString>

#include <vector>

namespace debts {

class DebtSummary;

struct FormingClient {
    qint64 TpKodas = 0;
    QString TPav;
    double Debetas = 0, Kreditas = 0;
    bool Formuoti = true;
};

// The summary's clients in its order: the openings of their rows summed,
// positive to the debit and the rest to the credit; a client whose two sums
// are both at most 0.001 is left out.
std::vector<FormingClient> FormingClients(const DebtSummary &summary);

}  // namespace debts

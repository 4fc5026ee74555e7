// The purpose text of a payment order, built from the payment's comment, its
// client's debt account and its paid-document lines.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace bank {

// The parts of the purpose ("Elektroninių pavedimų mokėjimo paskirtis" of the
// sales-invoice parameters, and the supplier payment forming's KlientKort).
struct PurposeSettings {
    bool debtAccountName = false;  // EkstraPavedimai / KlientKort
    bool comment = true;           // EM_komentaras
    bool expenseItem = false;      // EM_istraipsnis
    bool invoiceDate = true;       // EM_faktdata
    bool invoiceSum = true;        // EM_faktsuma
};

// One paid-document line of the payment (mok2.db) or receipt (ipl2.db), in key order.
struct PurposeLine {
    QString Tfaktnr;
    QDate FaktD;
    double Suma = 0;
    QString MPoz;  // "M": a standing payment by code
    QString Istraipsnis;
};

// A standing payment (pastmok.db) as the purpose takes it.
struct StandingPayment {
    QString Turinys;
    QString Imoka;
};

struct PurposeInput {
    QString accountName;  // SaPav of the client's debt account; empty when none
    QString comment;      // the payment's tekstas
    QList<PurposeLine> lines;
    // The standing payment (or receipt) of that code, when it exists.
    std::function<std::optional<StandingPayment>(const QString &code)> standing;
};

struct Purpose {
    QString text;  // at most 255 characters
    QString code;  // the payment code of the last standing line found
};

Purpose MokejimoPaskirtis(const PurposeSettings &settings, const PurposeInput &input);

}  // namespace bank

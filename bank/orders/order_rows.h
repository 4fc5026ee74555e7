// The rows of the electronic payment-order window as its writers, lists and
// printing take them, and the company values an export carries.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace bank {

// What a row was selected from: the window opens the payment or the receipt;
// the lists print client data only for rows with a client.
enum class OrderRowKind { Payment = 0, Receipt = 1, EmployeePayment = 2, EmployeeReceipt = 3 };

inline bool isReceiptRow(OrderRowKind k) { return k == OrderRowKind::Receipt || k == OrderRowKind::EmployeeReceipt; }
inline bool isEmployeeRow(OrderRowKind k) {
    return k == OrderRowKind::EmployeePayment || k == OrderRowKind::EmployeeReceipt;
}

struct OrderRow {
    int Nr = 0;  // the row's place in the work table (0: not stored yet)
    qint64 MNum = 0;
    QDate MData;
    qint64 TpKodas = 0;  // the employee code for a payment to an employee
    int Vkodas = 0;
    double Suma = 0;
    QString ASask;
    QString BankoKodas;
    QString Bankas;
    bool Formuoti = true;
    bool Tarptaut = false;
    QString Paskirtis;
    QString Tvirtinti;
    QString MKodas;
    QString Tipas = QStringLiteral("Paprastas");
    QString PNum;
    QString Mokesciai = QStringLiteral("siuntėjo");
    QString Tpav;
    QString Ikodas;
    // Looked up for display and the writers.
    QString VZenklas;
    QString Adresas;
    OrderRowKind kind = OrderRowKind::Payment;
};

// The company values of one export: loaded at database open (name, code)
// and the active tab's "A/S" and "B/k" labels.
struct OrderCompany {
    QString name;
    QString code;
    QString account;
    QString bankCode;
};

// A bank of banks.db as the international layouts read it.
struct BankRecord {
    QString swift;
    QString address;
    QString city;
    QString country;
};

using BankDirectory = QHash<QString, BankRecord>;

// The bank of that code, when the directory holds it (codes compared trimmed).
std::optional<BankRecord> findBank(const BankDirectory &banks, const QString &code);

}  // namespace bank

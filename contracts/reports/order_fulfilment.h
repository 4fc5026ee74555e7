// The order fulfilment summary (TfUzsakVykdymoAtask): per goods, what the
// orders of a period asked for against what the confirmed invoices naming
// each order delivered, in three forms and optional groups; the sheet
// "UzsakVykd".
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace contracts {

struct OrderFulfilmentParams {
    QString from, to;  // "yyyy.mm.dd"
    // Code lists: one code, codes separated by ',' or ';', ranges "a-b".
    QString clients, categories, goods, goodsGroups, departments, kinds, orders;
    int form = 0;  // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    int side = 0;  // 0 sales, 1 purchase orders
    // "", "Grupė", "Klientas", "Kliento kategorija", "Užsakymas",
    // "Užsakymo rūšis", "Padalinys", "Klientas(Kliento padalinys)"
    QString grouping;
    bool amountsInCurrency = false;  // "Sumos valiuta"
};

struct OrderFulfilmentRow {
    QString Kodas, Pavadinimas, Mvnt;
    std::optional<double> Kaina, UzsakKiekis, UzsakSuma, Kiekis, Suma, Skirtumas;
    int goods = 0;  // the goods of a goods or goods header row
};

struct OrderFulfilment {
    QList<OrderFulfilmentRow> rows;
    bool cutShort = false;
};

OrderFulfilment BuildOrderFulfilment(const QString &dataFolder, const OrderFulfilmentParams &params,
                                     core::WorkProgress *progress = nullptr);

// The grid's columns: titles and the cells of a row as shown.
QStringList orderFulfilmentTitles();
QStringList orderFulfilmentCells(const OrderFulfilmentRow &row, int side);

struct OrderFulfilmentLabels {
    QString caption, period, department, client, goods, group;
};
// The sheet "Užsakymai": labels in rows 1-4, the titles in row 5, the rows
// from row 6, each value under its title.
void fillOrderFulfilmentSheet(excel::Sheet &sheet, const OrderFulfilment &report, int side,
                              const OrderFulfilmentLabels &labels);

}  // namespace contracts

// The contract list (TPoFSutartSarAts): the contract or order headers that
// match the query's choices, one row per contract or per version, optionally
// grouped by client category, city, agent or currency with group totals;
// the workbook "SutSar".
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace contracts {

struct ContractListRequest;

struct ContractListRow {
    // A heading row carries the group's code in Klientas and its name in
    // TPav; a total row only VSuma and Plotas; an empty row follows a total.
    enum class Kind { Contract, Heading, Total, Empty };
    Kind kind = Kind::Contract;
    int PirkPard = 0;
    qint64 Numeris = 0;
    int Pakeitimas = 0;
    QString SutNumeris, Data, NuoData, IkiData;
    QString Klientas;  // the client code, or the group's code
    QString TPav;
    double VSuma = 0, Plotas = 0;
    QString Zenklas;
    int Rusis = 0, Asmuo = 0, Padalinys = 0;
    // For the printed form: the contract's other fields as shown.
    QString MTer, Komentaras, Period, KuriMenesi, SkaicNuoData, personName;
    double tarifas = 0, Proc = 0, Susumuota = 0, SusumuotaPVM = 0, SusumuotaViso = 0;
    bool Atsiskaityta = false, Tipas = false;
};

struct ContractListReport {
    QList<ContractListRow> rows;
    bool grouped = false;
    int recordCount = 0;  // the contract rows listed
    // Sums of the listed contracts as stored, whatever their currencies.
    double totalSum = 0, totalArea = 0;
    bool cutShort = false;
};

// "from-to", "nuo from", "iki to" or empty.
QString LaikotarpisText(const QString &from, const QString &to);

// Throws core::ConvertError for a typed date that is no date.
ContractListReport BuildContractList(const QString &dataFolder, const ContractListRequest &request,
                                     core::WorkProgress *progress = nullptr);

// The grid's columns: field names and titles; orders mode has no version
// and validity columns and titles the own number "Užsak. numeris".
struct ContractListColumn {
    QString field, title;
};
QList<ContractListColumn> contractListColumns(bool contractsMode);
// A row's cell under the column's field, as shown.
QString contractListCell(const ContractListRow &row, const QString &field);

// The sheet: company and date in rows 1-2, the caption in F2, the titles in
// row 3, the rows from row 4 (each value under its title; a grouped list
// adds the areas), the record count under them in column F.
void fillContractListSheet(excel::Sheet &sheet, const ContractListReport &report,
                           const QList<ContractListColumn> &columns, const QString &caption,
                           const QString &countText);

}  // namespace contracts

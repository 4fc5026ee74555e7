// The goods lists' queries: what a query dialog hands to the list window
// (TPrekiuSarasoParametrai) turned into one bound SQLite statement per list
// kind (bought goods, sold goods, ordered goods), with the group key the
// list is grouped by and the dictionary that names its groups. Every
// criterion is bound; a numeric list that does not read as numbers is a
// conversion error.
#pragma once

#include "core/text_helpers.h"

#include <QString>
#include <QStringList>

namespace stock {

enum class GoodsListKind { Purchases = 0, Sales = 1, Orders = 2 };

struct TPrekiuSarasoParametrai {
    GoodsListKind kind = GoodsListKind::Purchases;
    QString periodFrom, periodTo;  // yyyy.mm.dd
    // Criteria as typed (value lists), named after the dialogs' edits.
    QString EditKlientas, EditKlientuGrupe, EditPreke, EditPrekiuGrupe, EditAsmuo, EditPadalinys, EditPVMKodas,
        EditVairuotojas, EditTiekejoPadalinys, EditTerminas, EditProjektas, EditObjektas, EditSutartis,
        EditSutartiesNr, EditUzsakymas, EditArtikulas, EditMatAts, EditMarsrutas, EditVadybininkas, EditNuomKodas,
        EditSutartiesRusis, EditValiuta;
    int form = 0;  // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    QString formText;
    QString grouping, sort;  // items of the dialog's lists; empty: none
    int categorySource = 0;  // 0 "kliento", 1 "padalinio"
    int agentSource = 0;     // 0 "kliento", 1 "sutarties"
    int ordersSide = 0;      // 0 "Pardavimo" (PirkPard 2), 1 "Pirkimo" (3)
    bool subDepartments = false;  // "Pridėti  pagr.padalinio poskyrius"
    bool unconfirmed = false;     // " Faktūros ": "Nepatvirtintos"
    bool inCurrency = false;      // "Sumos valiuta"
    bool withoutReturns = false;  // "Be grąžinimų"
    int purchasePrice = 0;        // 0 "Savikaina", 1 "Pirkimo kaina"
    bool supplierInvoiceNumbers = false;  // "Tiek.fakt.numeris" (purchases)
};

// A dictionary that names codes: table, key field, name field and a
// condition whose '?' takes the caller's value (entries of the report
// filters' caption table).
struct CaptionKind {
    const char *table, *key, *name, *condition;
};
// Entries 0 to 18; null past the end.
const CaptionKind *FilterCaptionKind(int entry);

struct GoodsListGroup {
    QString key, key2;           // result columns; key empty: not grouped
    int names = -1, names2 = -1;  // FilterCaptionKind entries; -1: none
    QString grouping;            // the grouping in force ("Valiuta" in currency)
};

struct GoodsListQuery {
    core::SqlLines sql;
    GoodsListGroup group;
    QString periodLabel;    // from-to
    QString captionSuffix;  // "  - ( term )" for a purchase payment term
    // Purchases: the contract-kind range (EditVairuotojas), applied row by row.
    bool contractKinds = false;
    qint64 contractKindFrom = 0, contractKindTo = 32760;
    // Purchases and sales where no criterion, grouping or order names a
    // field of the payment terms, clients or goods: the same lines without
    // those joined to every line (their columns NULL), for a reader that
    // looks them up once a value by the statements below, each joining the
    // line's head (HeadRow) or line (LineRow) as `sql` would (":r" the row).
    // Empty otherwise.
    core::SqlLines lookupSql;
    QString termLookup, clientLookup, goodsLookup;
};

// core::ConvertError for a numeric list that does not read as numbers. The
// statement names the folder's tables as attached now: build it while the
// query that runs it exists.
GoodsListQuery BuildPurchaseQuery(const QString &dataFolder, const TPrekiuSarasoParametrai &p);
GoodsListQuery BuildSalesQuery(const QString &dataFolder, const TPrekiuSarasoParametrai &p);
GoodsListQuery BuildOrderQuery(const QString &dataFolder, const TPrekiuSarasoParametrai &p);
GoodsListQuery BuildGoodsListQuery(const QString &dataFolder, const TPrekiuSarasoParametrai &p);

}  // namespace stock

/*
 * Lays out the work tables of production documents and recipes, makes them, and fills two of them.
 * Each Create function passes one layout to recreate, which puts a new table in the caller's
 * pointer. FillProductionList and LoadBaseRecipe then write rows whose values go by position, so
 * the order of fields in a layout is a contract with the code that fills it. Recipe data is read
 * from the data folder by BaseRecipeLines and written to the folder of the work table. Nothing is
 * kept here between calls; the tables belong to the callers.
 */
#include "production/work_tables.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "production/lot_plan.h"
#include "production/production_document.h"
#include "production/production_helpers.h"

namespace production {

namespace {

using documents::WorkField;
using FT = db::FieldType;

QString wtLatin(const char *name) { return QString::fromLatin1(name); }

// The index takes the name of its field, so a field passed here must not also name a secondary
// index of the same table.
db::IndexDef primaryOn(const char *field) {
    db::IndexDef i;
    i.name = wtLatin(field);
    i.fields = {wtLatin(field)};
    i.primary = true;
    i.unique = true;
    return i;
}

// The fields are split at ';' in sort order, with no trimming, so no blanks may stand around the
// semicolons: "PrKodas;EilNr" sorts by PrKodas first and by EilNr within it. Text keys ignore
// case. Unless unique is passed, rows with equal keys are accepted.
db::IndexDef secondary(const char *name, const QString &fields, bool unique = false) {
    db::IndexDef i;
    i.name = wtLatin(name);
    i.fields = fields.split(QLatin1Char(';'));
    i.unique = unique;
    i.caseInsensitive = true;
    return i;
}

// Replaces whatever the caller's pointer holds, so references to the earlier WorkTable are dead
// after the call. If making the new one throws, the pointer stays empty rather than going back to
// the old table.
void recreate(WorkTablePtr &table, const QString &workFolder, const QString &name, const db::TableDef &def) {
    table.reset();  // the earlier buffer goes before its successor is made
    table = std::make_unique<documents::WorkTable>(workFolder, name, def);
}

}  // namespace

// KPrKodas is unique, so a line whose PrKodas already stands in the table breaks the key; code
// that adds products has to look for the existing line first.
db::TableDef productLinesLayout() {
    db::TableDef def;
    def.fields = {WorkField("Nr", FT::AutoInc),        WorkField("PrKodas", FT::Integer),
                  WorkField("PrPavad", FT::Alpha, 50), WorkField("PrKiekis", FT::Number),
                  WorkField("PrVnt", FT::Alpha, 3),    WorkField("Suma", FT::Number),
                  WorkField("Kaina", FT::Number),      WorkField("Sask", FT::Alpha, 10),
                  WorkField("ReceptData", FT::Date)};
    // A product once in a document.
    def.indexes = {documents::WorkKey(), secondary("KPrKodas", QStringLiteral("PrKodas"), true)};
    return def;
}

// GSask is not unique: an account may stand on several lines, each with its own SumaD and SumaK,
// and EilNr tells them apart.
db::TableDef accountLinesLayout() {
    db::TableDef def;
    def.fields = {WorkField("EilNr", FT::AutoInc), WorkField("Sask", FT::Alpha, 10), WorkField("SasPav", FT::Alpha, 50),
                  WorkField("SumaD", FT::Number),  WorkField("SumaK", FT::Number),   WorkField("SaPoz", FT::Integer)};
    def.indexes = {primaryOn("EilNr"), secondary("GSask", QStringLiteral("Sask"))};
    return def;
}

// KPrKodas brings the rows of one product together in EilNr order. As EilNr is unique, the two
// fields after it never change that order.
db::TableDef lotWorkLayout() {
    db::TableDef def;
    def.fields = {WorkField("EilNr", FT::AutoInc),  WorkField("PrKodas", FT::Integer),
                  WorkField("PrKaina", FT::Number), WorkField("PrKiekis", FT::Number),
                  WorkField("Pardkie", FT::Number), WorkField("Pardsum", FT::Number),
                  WorkField("Suma", FT::Number),    WorkField("Faktnr", FT::Integer),
                  WorkField("FaktEilNr", FT::Integer), WorkField("Dtipas", FT::Integer),
                  WorkField("data", FT::Date),      WorkField("PKodas", FT::Integer),
                  WorkField("DNum", FT::Integer),   WorkField("EilNr1", FT::Integer),
                  WorkField("Dtipas2", FT::Integer), WorkField("Pavadinimas", FT::Alpha, 50)};
    def.indexes = {primaryOn("EilNr"), secondary("KPrKodas", QStringLiteral("PrKodas;EilNr;Faktnr;FaktEilNr"))};
    return def;
}

// One row ties a material (PrKodas) to the product it goes into (GamPrKod), and the indexes serve
// the different groupings of these rows. KPrSask and KGamSask hold the same two accounts in
// opposite order, so rows can be walked by either account first. KPrKod1 puts equal prices of a
// material side by side, whatever product they are for.
db::TableDef materialPlanLayout() {
    db::TableDef def;
    def.fields = {WorkField("EilNr", FT::AutoInc),    WorkField("GamPrKod", FT::Integer),
                  WorkField("PrKodas", FT::Integer),  WorkField("PrPavad", FT::Alpha, 43),
                  WorkField("PrKaina", FT::Number),   WorkField("PrKiekis", FT::Number),
                  WorkField("PrSuma", FT::Number),    WorkField("PrSask", FT::Alpha, 10),
                  WorkField("GamSask", FT::Alpha, 10), WorkField("RecKiek", FT::Number),
                  WorkField("Pardsum", FT::Number),   WorkField("Faktnr", FT::Integer),
                  WorkField("FaktEilNr", FT::Integer), WorkField("Dtipas", FT::Integer)};
    def.indexes = {primaryOn("EilNr"), secondary("KGamKod", QStringLiteral("GamPrKod;PrKodas")),
                   secondary("KPrSask", QStringLiteral("PrSask;GamSask")),
                   secondary("KGamSask", QStringLiteral("GamSask;PrSask")),
                   secondary("KPrKod1", QStringLiteral("PrKodas;PrKaina;GamPrKod"))};
    return def;
}

// The two secondary indexes mirror each other, so the pairs can be read by SaskD or by SaskK
// first. Neither is unique, so the table itself does not merge repeated pairs.
db::TableDef postingPairsLayout() {
    db::TableDef def;
    def.fields = {WorkField("EilNr", FT::AutoInc), WorkField("SaskD", FT::Alpha, 10), WorkField("SaskK", FT::Alpha, 10),
                  WorkField("Suma", FT::Number)};
    def.indexes = {primaryOn("EilNr"), secondary("G1Sask", QStringLiteral("SaskD;SaskK")),
                   secondary("G2Sask", QStringLiteral("SaskK;SaskD"))};
    return def;
}

// Kodas is text because it holds a material's number on Poz 0 lines and an account on Poz 1 lines.
// Materials therefore sort as text within a product: "10" comes before "9". LoadBaseRecipe appends
// by position, so a field added or moved here must be matched there.
db::TableDef recipeLinesLayout() {
    db::TableDef def;
    def.fields = {WorkField("Fiktiv", FT::AutoInc),        WorkField("GamPrKod", FT::Integer),
                  WorkField("Poz", FT::Integer),           WorkField("Kodas", FT::Alpha, 10),
                  WorkField("Pavadinimas", FT::Alpha, 50), WorkField("Mat", FT::Alpha, 3),
                  WorkField("Kiekis", FT::Number),         WorkField("Kiekis1", FT::Number)};
    // GamPr: a product's material lines before its cost lines.
    def.indexes = {primaryOn("Fiktiv"), secondary("GamPr", QStringLiteral("GamPrKod;Poz;Kodas")),
                   secondary("Kodas", QStringLiteral("Poz;Kodas"))};
    return def;
}

// Kodas is an integer here, unlike in the recipe lines, so it can hold material numbers but not
// accounts, and it sorts by value.
db::TableDef shortageLayout() {
    db::TableDef def;
    def.fields = {WorkField("Fiktiv", FT::AutoInc), WorkField("GamPrKod", FT::Integer), WorkField("Kodas", FT::Integer),
                  WorkField("Pavadinimas", FT::Alpha, 50), WorkField("Kiekis", FT::Number)};
    def.indexes = {primaryOn("Fiktiv"), secondary("TGamPr", QStringLiteral("GamPrKod;Kodas")),
                   secondary("TKodas", QStringLiteral("Kodas"))};
    return def;
}

// The primary key TfaktNr is a plain integer, not a counter: the rows must bring their own
// numbers, each of them different. The field order is the one FillProductionList writes.
db::TableDef productionListLayout() {
    db::TableDef def;
    def.fields = {WorkField("TfaktNr", FT::Integer),  WorkField("FaktNr", FT::Integer),   WorkField("FaktD", FT::Date),
                  WorkField("TPOZ", FT::Alpha, 1),    WorkField("Iskur", FT::Integer),    WorkField("PKodas", FT::Integer),
                  WorkField("TPKodas", FT::Integer),  WorkField("DVieta", FT::Integer),   WorkField("PFAKTNR", FT::Alpha, 15),
                  WorkField("Matats", FT::Integer),   WorkField("Suma", FT::Number),      WorkField("ASuma", FT::Number),
                  WorkField("PadPav", FT::Alpha, 50)};
    def.indexes = {primaryOn("TfaktNr"),
                   secondary("FaktN", QStringLiteral("FaktNr")),
                   secondary("FaktD", QStringLiteral("FaktD")),
                   secondary("G_PadKod", QStringLiteral("Iskur")),
                   secondary("GPad_Pav", QStringLiteral("PadPav")),
                   secondary("GTPoz", QStringLiteral("TPOZ"))};
    return def;
}

// This and the functions below differ only in the layout they pass on; f is the folder and n the
// table's name. Calling one again for the same pointer discards the table it held.
void CreateProductLinesTable(WorkTablePtr &t, const QString &f, const QString &n) { recreate(t, f, n, productLinesLayout()); }
void CreateAccountLinesTable(WorkTablePtr &t, const QString &f, const QString &n) { recreate(t, f, n, accountLinesLayout()); }
void CreateLotWorkTable(WorkTablePtr &t, const QString &f, const QString &n) { recreate(t, f, n, lotWorkLayout()); }
void CreateMaterialPlanTable(WorkTablePtr &t, const QString &f, const QString &n) { recreate(t, f, n, materialPlanLayout()); }
void CreatePostingPairsTable(WorkTablePtr &t, const QString &f, const QString &n) { recreate(t, f, n, postingPairsLayout()); }
void CreateRecipeLinesTable(WorkTablePtr &t, const QString &f, const QString &n) { recreate(t, f, n, recipeLinesLayout()); }
void CreateShortageTable(WorkTablePtr &t, const QString &f, const QString &n) { recreate(t, f, n, shortageLayout()); }

// Makes the table only; its rows come from FillProductionList, which expects this layout.
void CreateProductionListTable(WorkTablePtr &t, const QString &f, const QString &n) {
    recreate(t, f, n, productionListLayout());
}

// Collects the whole list first and hands it over in one replace, so the call can be repeated to
// refresh the list.
void FillProductionList(documents::WorkTable &list, const QString &dataFolder) {
    QList<QVariantList> rows;
    // The thirteen values follow the fields of productionListLayout one for one. A missing date
    // goes in as a null value, not as an empty text, because FaktD is a date field.
    for (const ProductionListRow &r : productionDocumentList(dataFolder))
        rows << QVariantList{r.TfaktNr, r.FaktNr,  r.FaktD.isEmpty() ? QVariant() : QVariant(r.FaktD),
                             r.TPoz,    r.Iskur,   r.PKodas,
                             r.TPKodas, r.DVieta,  r.PFaktNr,
                             r.Matats,  r.Suma,    r.ASuma,
                             r.PadPav};
    list.replace(rows);
}

// Removes a product's material and cost lines alike, since Poz is not in the condition; the blocks
// of other products stay. It starts no transaction of its own, so a caller that refills the block
// should hold one around both steps, as LoadBaseRecipe does.
void DeleteRecipeBlock(documents::WorkTable &recipe, int product) {
    db::Query q(recipe.folder());
    const db::SqlTable t(recipe.folder(), recipe.name(), QStringLiteral("t"));
    // The alias t written here must stay the same as the one given to the SqlTable above.
    q.prepare(QStringLiteral("DELETE FROM %1 AS t WHERE %2")
                  .arg(t.sqlName(), t.where(QStringLiteral("GamPrKod"), QStringLiteral("="), QStringLiteral(":p"))));
    q.bind(QStringLiteral("p"), product);
    q.exec();
}

// Returns the materials (Poz 0, code in MedzKod) followed by the costs (Poz 1, account in Sask),
// each group ordered by its code. Poz tells which of the two code fields is filled. A product with
// neither gives an empty vector.
std::vector<PlanRecipeLine> BaseRecipeLines(const QString &dataFolder, int product) {
    namespace R = ddf::Gamrecpt;
    namespace C = ddf::RecpSask;
    namespace G = ddf::prekes;
    const QString format = productionQuantityFormat();
    std::vector<PlanRecipeLine> lines;
    // This 1 stands only when the product has no material rows, so that a recipe of costs alone
    // still gets a batch.
    double batch = 1;
    {
        db::Query q(dataFolder);
        const db::SqlTable r(dataFolder, wtLatin(R::table_), QStringLiteral("r"));
        const db::SqlTable g(dataFolder, wtLatin(G::table_), QStringLiteral("g"));
        // The left join keeps a material that has no product card; its name and unit then come out
        // empty. All ten texts go in through one arg call, so a percent sign within a name is not
        // taken for a later marker. The value(0) to value(4) calls below rely on the order of the
        // selected fields.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 LEFT JOIN %7 ON %8 WHERE %9 ORDER BY %10")
                      .arg(r.field(wtLatin(R::MedzKod)), r.field(wtLatin(R::MedzKiek)), r.field(wtLatin(R::Kiekis)),
                           g.field(wtLatin(G::PrPav)), g.field(wtLatin(G::Vienet)), r.from(), g.from(),
                           g.where(wtLatin(G::PrKodas), QStringLiteral("="), r.field(wtLatin(R::MedzKod))),
                           r.where(wtLatin(R::GamPrKod), QStringLiteral("="), QStringLiteral(":p")),
                           r.key(wtLatin(R::MedzKod))));
        q.bind(QStringLiteral("p"), product);
        bool first = true;
        for (q.exec(); !q.eof(); q.next()) {
            // One batch for the whole product: its first row's.
            if (first) batch = q.value(2).toDouble();
            first = false;
            PlanRecipeLine l;
            l.GamPrKod = product;
            l.Poz = 0;
            l.MedzKod = q.value(0).toInt();
            l.Pavadinimas = TrimBlanks(q.value(3).toString());
            l.Mat = q.value(4).toString();
            l.Kiekis = RoundToFormat(q.value(1).toDouble(), format);
            lines.push_back(l);
        }
    }
    {
        db::Query q(dataFolder);
        const db::SqlTable c(dataFolder, wtLatin(C::table_), QStringLiteral("c"));
        const db::SqlTable s(dataFolder, wtLatin(ddf::SASK::table_), QStringLiteral("s"));
        // An account missing from the SASK table still gives its cost line, with an empty name.
        q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 LEFT JOIN %5 ON %6 WHERE %7 ORDER BY %8")
                      .arg(c.field(wtLatin(C::Sask)), c.field(wtLatin(C::Suma)), s.field(wtLatin(ddf::SASK::SAPAV)), c.from(), s.from(),
                           s.where(wtLatin(ddf::SASK::BSASK), QStringLiteral("="), c.field(wtLatin(C::Sask))),
                           c.where(wtLatin(C::GamPrKod), QStringLiteral("="), QStringLiteral(":p")), c.key(wtLatin(C::Sask))));
        q.bind(QStringLiteral("p"), product);
        for (q.exec(); !q.eof(); q.next()) {
            PlanRecipeLine l;
            l.GamPrKod = product;
            l.Poz = 1;
            l.Sask = q.value(0).toString();
            l.Pavadinimas = TrimBlanks(q.value(2).toString());
            l.Kiekis = RoundToFormat(q.value(1).toDouble(), format);
            lines.push_back(l);
        }
    }
    const double batchRounded = RoundToFormat(batch, format);
    // Done after both queries so that cost lines get the batch too. With materials 12 (Kiekis 100)
    // and 15 (Kiekis 50), the order by MedzKod makes 12 the first row, and every line gets 100.
    for (PlanRecipeLine &l : lines) l.Kiekis1 = batchRounded;
    return lines;
}

// Replaces the product's block in the work table with its base recipe, dropping any changes made
// to that block. A product without a base recipe ends with no lines.
void LoadBaseRecipe(documents::WorkTable &recipe, const QString &dataFolder, int product) {
    const std::vector<PlanRecipeLine> lines = BaseRecipeLines(dataFolder, product);
    // Deletion and appends share one transaction, committed only after the last line, so the old
    // block and the new one change places together. The recipe is read before it starts.
    db::Transaction tr{db::Transaction::Deferred{}};
    DeleteRecipeBlock(recipe, product);
    db::Table t(recipe.folder(), recipe.name());
    t.open();
    // The values follow recipeLinesLayout, the empty first one leaving Fiktiv to its counter.
    // Material 120 is stored with Poz 0 and Kodas "120"; a cost line has Poz 1, its account in
    // Kodas and a null unit.
    for (const PlanRecipeLine &l : lines)
        t.appendRecord({QVariant(), product, l.Poz, l.Poz == 0 ? QString::number(l.MedzKod) : l.Sask, l.Pavadinimas,
                        l.Poz == 0 ? QVariant(l.Mat) : QVariant(), l.Kiekis, l.Kiekis1});
    t.close();
    tr.commit();
}

}  // namespace production

/*
 * Describes the small code lists as data: table, key, columns, variant, and export and delete
 * settings. makeLists assembles the descriptions once through a few helpers, smallCodeLists keeps
 * them, and findSmallCodeList gives out pointers into that list by class name. Several of the
 * fields set here steer SmallCodeListModel, so a list's behaviour is mostly changed in its
 * description. Two separate look-ups read the database: whether a ledger line uses a code, and
 * which object code comes next.
 */
#include "refdata/small_code_lists.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "refdata/model_helpers.h"

#include <utility>

namespace refdata {

namespace {

using K = core::GridEditColumn::Kind;
using V = SmallListVariant;

// Suits identifiers and file names. Captions and column titles hold Lithuanian letters such as "ž"
// and go through fromUtf8 instead, because reading their bytes as Latin-1 would garble them.
QString listName(const char *name) { return QString::fromLatin1(name); }

// A maxLength of 0 is what columns without a stated length get, such as the integer codes.
core::GridEditColumn column(const char *field, const char *title, K kind = K::Text, int maxLength = 0) {
    core::GridEditColumn c;
    c.field = listName(field);
    c.title = QString::fromUtf8(title);
    c.kind = kind;
    c.maxLength = maxLength;
    return c;
}

SmallCodeList member(const char *className, const char *caption, const char *table, V variant,
                     QList<core::GridEditColumn> columns) {
    SmallCodeList l;
    l.className = listName(className);
    l.caption = QString::fromUtf8(caption);
    l.table = listName(table);
    // The first column is the key, so it must lead the list, and the list must not be empty. This
    // has to be read before the columns are moved away below.
    l.keyField = columns.first().field;
    l.variant = variant;
    l.columns = std::move(columns);
    return l;
}

// Takes the description by value and returns the changed one, so it can be wrapped around member()
// inside an initializer. The widths a and b belong to the key and the second column.
SmallCodeList withExport(SmallCodeList l, double a, double b, const char *file) {
    l.exportWidthA = a;
    l.exportWidthB = b;
    l.exportFile = listName(file);
    return l;
}

QList<SmallCodeList> makeLists() {
    // Built apart from its list because column() has no parameter for decimals.
    core::GridEditColumn rate = column(ddf::Akcizai::AkcizoTarifas, "Tarifas", K::Number);
    rate.decimals = 2;
    SmallCodeList projects = withExport(
        member("TfProjekt", "Projektai", ddf::projekt::table_, V::Editor,
               {column(ddf::projekt::Kodas, "Kodas", K::Integer), column(ddf::projekt::Pavadinimas, "Pavadinimas", K::Text, 60)}),
        6, 30, "Projektai");
    // Besides the printout, this flag makes SmallCodeListModel::deleteRow look for the code in the
    // ledger and refuse to delete one in use.
    projects.printable = true;
    SmallCodeList objects = withExport(
        member("TfObjekt", "Objektai", ddf::objekt::table_, V::Editor,
               {column(ddf::objekt::Kodas, "Kodas", K::Integer), column(ddf::objekt::Pavadinimas, "Pavadinimas", K::Text, 60)}),
        6, 30, "Objektai");
    objects.printable = true;
    // SmallCodeListModel::accountsKnown recognises this list by its table and reads the account by
    // field name, so the AkcizoBsask column has to stay among the columns.
    SmallCodeList excise = member("TfAkcizai", "Akcizai", ddf::Akcizai::table_, V::SaveAndClose,
                                  {column(ddf::Akcizai::akcizokodas, "Kodas", K::Text, 9),
                                   column(ddf::Akcizai::turinys, "Turinys", K::Text, 50), rate,
                                   column(ddf::Akcizai::AkcizoBsask, "Sąskaita", K::Text, 10)});
    // Makes the model clear the grid's required fields, so that a row with an empty code can be
    // saved.
    excise.postsEmptyKey = true;
    SmallCodeList series = member("TfDokumentuNr", "Pardavimo dokumentų numeriai", ddf::DokumentNr::table_,
                                  V::SaveAndClose,
                                  {column(ddf::DokumentNr::Serija, "Serija", K::Text, 10),
                                   column(ddf::DokumentNr::Numeris, "Paskutinis numeris", K::Integer),
                                   column(ddf::DokumentNr::turinys, "Komentaras", K::Text, 30)});
    // The series is the key here, and with this flag a row may leave it empty.
    series.postsEmptyKey = true;
    SmallCodeList expenses = member("TIslaidos", "Papildomos išlaidos", ddf::Islaidos::table_, V::Plain,
                                    {column(ddf::Islaidos::Kodas, "Kodas", K::Text, 10),
                                     column(ddf::Islaidos::Turinys, "Turinys", K::Text, 40),
                                     column(ddf::Islaidos::Bsask, "Kredit.sąsk", K::Text, 10),
                                     column(ddf::Islaidos::PVM, "PVM", K::Integer)});
    expenses.geraiPostsAndCloses = true;
    SmallCodeList categories =
        member("TPoFPirkTiekKat", "Klientų kategorijos", ddf::pirktiekkat::table_, V::Editor,
               {column(ddf::pirktiekkat::Kodas, "Kodas", K::Integer),
                column(ddf::pirktiekkat::Pavadinimas, "Pavadinimas", K::Text, 40),
                column(ddf::pirktiekkat::Kainorastis, "Kainoraštis", K::Integer)});
    // The only list here whose deletes wait: deleteRow just takes the row out of the grid, and the
    // table changes at the next save.
    categories.deleteWaitsForSave = true;
    SmallCodeList drivers = member("TfVairuotojai", "Vairuotojai", ddf::Vairuotojai::table_, V::Editor,
                                   {column(ddf::Vairuotojai::Kodas, "Kodas", K::Text, 4),
                                    column(ddf::Vairuotojai::Pavarde, "Pavardė, vardas", K::Text, 30),
                                    column(ddf::Vairuotojai::Transportas, "Transportas", K::Text, 20),
                                    column(ddf::Vairuotojai::Numeris, "Numeris", K::Text, 10),
                                    column(ddf::Vairuotojai::AsmensKodas, "Asmens kodas", K::Text, 11)});
    drivers.postsEmptyKey = true;
    drivers.exportFile = listName("VAIRUOT");
    // Filling these widths makes ExportSmallCodeList write all five columns under their grid
    // titles instead of just code and name. They match the columns by position, so a new column
    // needs a width here to be exported.
    drivers.exportWidths = {6, 30, 20, 10, 15};
    // Lists that need flags or extra fields are prepared above; the others are built in place.
    return {
        withExport(member("TfMiestai", "Miestai", ddf::miestai::table_, V::Editor,
                          {column(ddf::miestai::kodas, "Kodas", K::Integer), column(ddf::miestai::pavad, "Pavadinimas", K::Text, 30)}),
                   6, 30, "Miestai"),
        projects,
        objects,
        member("TfMarsrutai", "Maršrutai", ddf::Marsrutai::table_, V::SaveAndClose,
               {column(ddf::Marsrutai::Marsrutas, "Kodas", K::Text, 10), column(ddf::Marsrutai::turinys, "Turinys", K::Text, 30)}),
        excise,
        member("TfAtsNurPriez", "Atsargų nurašymo priežastys", ddf::NurasPriez::table_, V::SaveAndClose,
               {column(ddf::NurasPriez::kodas, "Kodas", K::Integer), column(ddf::NurasPriez::pavad, "Turinys", K::Text, 80),
                column(ddf::NurasPriez::Bsask, "Deb.sąsk.", K::Text, 10)}),
        expenses,
        withExport(member("TfVPkodai", "Viešujų pirkimų kodai", ddf::VPkodai::table_, V::Plain,
                          {column(ddf::VPkodai::kodas, ddf::VPkodai::kodas, K::Text, 20),
                           column(ddf::VPkodai::pavadinimas, ddf::VPkodai::pavadinimas, K::Text, 100)}),
                   10, 60, "VPkodai"),
        series,
        member("TfImokos", "Mokesčių, rinkliavų ir kitų įmokų kodai", ddf::imokos::table_, V::Plain,
               {column(ddf::imokos::Kodas, "Kodas", K::Text, 10), column(ddf::imokos::Tekstas, "Tekstas", K::Text, 100)}),
        categories,
        drivers,
    };
}

}  // namespace

const QList<SmallCodeList> &smallCodeLists() {
    // Built on the first call and constant afterwards, so the pointers from findSmallCodeList stay
    // valid until the program ends.
    static const QList<SmallCodeList> lists = makeLists();
    return lists;
}

const SmallCodeList *findSmallCodeList(const QString &className) {
    for (const SmallCodeList &l : smallCodeLists())
        if (l.className == className) return &l;
    // Names are compared exactly, including case; a caller must be ready for a null pointer when
    // no list matches.
    return nullptr;
}

bool codeUsedInLedger(const QString &folder, LedgerCodeField field, const QString &code) {
    const QString column = listName(field == LedgerCodeField::Project ? ddf::buh2::Projekt : ddf::buh2::Objekt);
    db::Query q(folder);
    // An identifier cannot be bound as a parameter, so the column name is placed in the text; it
    // is one of two constants, while the code itself is bound. LIMIT 1 is enough because only the
    // existence of a line matters.
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE \"%2\" = ? LIMIT 1")
                  .arg(db::Folder::sqlName(folder, listName(ddf::buh2::table_)), column));
    // An empty code would match ledger lines that hold an empty text, so deleteRow asks only about
    // codes that are not empty.
    q.bind(1, code.trimmed());
    q.exec();
    // Not being at the end straight after exec means that a matching line was found.
    return !q.eof();
}

// Uses the same helper as nextPriceListCode: after a last code of 14 it gives 15.
int nextObjectCode(const QString &folder) {
    return int(NextCodeAfterLast(folder, ddf::objekt::table_, ddf::objekt::Kodas));
}

}  // namespace refdata

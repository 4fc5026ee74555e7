/*
 * Reads the list of settlement acts and prints it. ActListSql turns the filters into SQL lines
 * with positional binds, ReadActList runs them and copies the columns by index, and
 * TSuderSarContainer turns the finished rows, handed over in a print source, into slots of a form.
 * The select list and the reading indexes form a pair, as do the slot numbers of the container and
 * those of the variables menu; change them together.
 */
#include "debts/acts/act_list.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"

namespace debts {

namespace {

QString actListField(const char *name) { return QString::fromLatin1(name); }

}  // namespace

core::SqlLines ActListSql(const ActListParams &p) {
    namespace S1 = ddf::Suder1;
    // The alias must stay suder1, because the select list and several conditions spell it out.
    const db::SqlTable a(p.dataFolder, actListField(S1::table_), QStringLiteral("suder1"));
    core::SqlLines s;
    // ReadActList takes these columns by position, 0 for Numeris to 10 for SkoluData, so a new
    // column belongs at the end or the indexes there must move.
    s.lines << QStringLiteral("SELECT suder1.Numeris, suder1.Data, suder1.AktoNumeris, suder1.TPoz, suder1.KlientoKodas, "
                              "suder1.Asmuo, suder1.KlientoAsmuo, suder1.TiekejoKodas, suder1.SkoluSuderinimas, "
                              "suder1.Trisalis, suder1.SkoluData");
    s.lines << QStringLiteral(" FROM ") + a.from();
    // The client table is joined only for a category filter, the one condition that needs a column
    // from it.
    const bool byCategory = !p.categories.trimmed().isEmpty();
    if (byCategory) {
        const db::SqlTable c(p.dataFolder, actListField(ddf::Pirktiek::table_), QStringLiteral("pirktiek"));
        s.lines << QStringLiteral(" LEFT JOIN %1 ON %2")
                       .arg(c.from(), c.where(actListField(ddf::Pirktiek::Tpkodas), QStringLiteral("="),
                                              a.field(actListField(S1::KlientoKodas))));
    }
    // Both ends included: an act of the end day is listed.
    // The condition compares the key column and the field, each from and to.
    const QString period = a.between(actListField(S1::Data), QStringLiteral("?"), QStringLiteral("?"));
    s.lines << QStringLiteral(" WHERE ") + period;
    // The period condition may hold more than one pair of marks, so the pairs are counted: four
    // marks give two rounds, binding from, to, from, to. Binds go by position, so these must be
    // added before those of the list conditions that follow in the text.
    for (int i = 0; i < period.count(QLatin1Char('?')) / 2; ++i) s.binds << p.periodFrom << p.periodTo;
    core::AppendValueListCondition(QStringLiteral("suder1.KlientoKodas"), p.clients, {}, &s);
    core::AppendValueListCondition(QStringLiteral("suder1.TiekejoKodas"), p.suppliers, {}, &s);
    if (byCategory) core::AppendValueListCondition(QStringLiteral("pirktiek.PtKat"), p.categories, {}, &s);
    if (p.onlyConfirmed) s.lines << QStringLiteral(" and suder1.TPoz = 'T'");
    if (p.onlyReconciliation) s.lines << QStringLiteral(" and suder1.SkoluSuderinimas = 1");
    if (p.onlyThreeParty) s.lines << QStringLiteral(" and suder1.Trisalis = 1");
    // Acts of the same day are ordered by number.
    s.lines << QStringLiteral(" ORDER BY %1, %2").arg(a.key(actListField(S1::Data)), a.key(actListField(S1::Numeris)));
    return s;
}

std::vector<ActListRow> ReadActList(const ActListParams &p) {
    std::vector<ActListRow> out;
    db::Query q(p.dataFolder);
    core::PrepareWithBinds(q, ActListSql(p));
    for (q.exec(); !q.eof(); q.next()) {
        ActListRow r;
        r.Numeris = int(q.integer(0));
        r.Data = q.value(1).toString();
        r.AktoNumeris = q.value(2).toString();
        r.TPoz = q.value(3).toString();
        r.KlientoKodas = int(q.integer(4));
        r.Asmuo = q.value(5).toString();
        r.KlientoAsmuo = q.value(6).toString();
        // A null supplier is recorded separately, since the plain integer beside it cannot express
        // "none".
        r.hasSupplier = !q.value(7).isNull();
        r.TiekejoKodas = int(q.integer(7));
        r.SkoluSuderinimas = q.value(8).toInt() != 0;
        r.Trisalis = q.value(9).toInt() != 0;
        r.SkoluData = q.value(10).toString();
        out.push_back(std::move(r));
    }
    return out;
}

// Reconciliation wins when both flags are set; with neither, the mark is empty.
QString ActListMark(bool threeParty, bool reconciliation) {
    if (reconciliation) return QStringLiteral("Suderinimas");
    return threeParty ? QStringLiteral("Trišalis") : QString();
}

TSuderSarContainer::TSuderSarContainer() : Container(Kind::Detail) {}

void TSuderSarContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *s = dynamic_cast<const ActListPrintSource *>(source);
    // Leaves before the client table is opened, so this path has nothing to close. The company's
    // values are already set by then.
    if (!s) return;
    printforms::VariableFillers fill(s->dataFolder);
    fill.OpenClientVariablesTable();
    setSlot(69, s->clients);
    setSlot(70, s->categories);
    // The supplier's values from the same client table, by key.
    db::Table clients(s->dataFolder, actListField(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    // Slots 100 to 105 carry the same client fields here as in the settlement act's own container.
    static const std::pair<int, const char *> supplierFields[] = {
        {100, ddf::Pirktiek::Ikodas}, {101, ddf::Pirktiek::Kontakt}, {102, ddf::Pirktiek::Adres},
        {103, ddf::Pirktiek::Gatve},  {104, ddf::Pirktiek::Telef},   {105, ddf::Pirktiek::Fax},
    };
    for (const ActListRow &a : s->rows) {
        printforms::TEilute &row = rows().AddRow();
        fill.AddClientValues(row, a.KlientoKodas);
        // The client's and the supplier's values come from the same kind of record, so the
        // supplier is looked up through a separate table object. Without a supplier, with kNoCode
        // or with an unknown code, the row simply lacks these slots.
        if (a.hasSupplier && a.TiekejoKodas != printforms::kNoCode && clients.findKey({a.TiekejoKodas}))
            for (const auto &[slotNo, field] : supplierFields)
                row.AddValue(slotNo, clients.field(actListField(field)).asString().trimmed());
        row.AddValue(41, QString::number(a.Numeris));
        row.AddValue(42, a.Data);
        row.AddValue(43, a.AktoNumeris);
        row.AddValue(44, a.Asmuo);
        row.AddValue(45, a.TPoz);
        // A flag prints as "taip" or as nothing; there is no word for no.
        row.AddValue(46, a.SkoluSuderinimas ? QStringLiteral("taip") : QString());
        row.AddValue(47, a.Trisalis ? QStringLiteral("taip") : QString());
        row.AddValue(48, a.SkoluData);
    }
    fill.CloseClientVariablesTable();
}

printforms::VariablesMenus actListVariablesMenus() {
    struct Entry {
        int slot;
        const char *caption;
        const char *submenu;
    };
    static const Entry head[] = {{69, "Klientas", nullptr}, {70, "Klientų kategorija", nullptr}};
    static const Entry detail[] = {
        {41, "Numeris", nullptr},
        {42, "Data", nullptr},
        {43, "Akto numeris", nullptr},
        {44, "Asmuo", nullptr},
        {45, "Patvirtinta", nullptr},
        {46, "Skolų suderinimas", nullptr},
        {47, "Trišalis", nullptr},
        {48, "Skolų data", nullptr},
        {60, "Kodas", "Tiekėjo duomenys"},
        {61, "Pavadinimas", "Tiekėjo duomenys"},
        {100, "Įmonės kodas", "Tiekėjo duomenys"},
        {101, "Kontaktas", "Tiekėjo duomenys"},
        {102, "Miestas/šalis", "Tiekėjo duomenys"},
        {103, "Gatvė", "Tiekėjo duomenys"},
        {104, "Telefonas", "Tiekėjo duomenys"},
        {105, "Faksas", "Tiekėjo duomenys"},
    };
    printforms::VariablesMenus m;
    // The second text puts the submenu name before the caption, which keeps the supplier's "Kodas"
    // distinct from other codes.
    auto add = [](QList<printforms::VariableItem> &menu, const Entry &e) {
        const QString caption = QString::fromUtf8(e.caption);
        menu << printforms::VariableItem{
            caption, e.submenu ? QString::fromUtf8(e.submenu) + QStringLiteral(": ") + caption : caption, e.slot};
    };
    for (const Entry &e : head) add(m.header, e);
    for (const Entry &e : detail) add(m.rows, e);
    // The company is the same for the whole list and so belongs to the header. The buyer differs
    // from act to act, and its values are added per row, so that group goes to the end of the row
    // menu.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    printforms::InsertSharedGroup(m.rows, int(m.rows.size()), printforms::SharedGroup::Buyer);
    return m;
}

void registerActListPrinting() {
    // Each call of the factory gives a new, empty container; the menus, by contrast, are built
    // once, at registration.
    printforms::RegisterContainer(kActListDocumentType, [] { return std::make_unique<TSuderSarContainer>(); });
    printforms::RegisterVariablesMenus(kActListDocumentType, actListVariablesMenus());
}

}  // namespace debts

/*
 * Turns the operation held by the card's model into numbered slots and rows that a print form can
 * refer to, and offers the same slot numbers as captioned variables. Registration ties both to one
 * document type. While copying, the codes of all lines are collected first, their names are read
 * with one query per code table, and only then are the header slots and the rows filled. A slot
 * number is the only link between the copied values and the menus, so the two must change
 * together.
 */
#include "ledger/operation_print.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "ledger/operation_card.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "printforms/fillers.h"

#include <QHash>
#include <QSet>

namespace ledger {

namespace {

// Rounding can leave a negative zero, for example from -0.001, which would print as "-0.00". The
// comparison with 0 catches it and gives "0.00".
QString slotAmount(double v) {
    const double r = core::RoundToDecimals(2, v);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

// The names (second field) of the codes found in a code table: one read.
QHash<QString, QString> namesOf(const QString &folder, const char *table, const char *codeField,
                                const char *nameField, const QSet<QString> &codes) {
    // Keys are the code as a plain integer text, so "07" and "7" share the entry "7"; nameOf()
    // normalises the same way before it looks up. Texts that are no integer, the empty one
    // included, are left out of the query and get no name.
    QHash<QString, QString> out;
    QVariantList values;
    for (const QString &c : codes) {
        bool ok = false;
        const int n = c.toInt(&ok);
        if (ok)
            values << n;
    }
    // With no codes the IN list would be empty and the query pointless.
    if (values.isEmpty())
        return out;
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                  .arg(QLatin1String(codeField), QLatin1String(nameField), db::Folder::sqlName(folder, table),
                       marks.join(u',')));
    // Bind positions count from 1 and follow the question marks made above, one for each value.
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bind(int(i) + 1, values.at(i));
    q.exec();
    for (; !q.eof(); q.next())
        out.insert(QString::number(q.value(0).toInt()), q.value(1).toString());
    return out;
}

// Gives an empty name both for a text that is no integer and for a code the table does not have.
QString nameOf(const QHash<QString, QString> &names, const QString &code) {
    bool ok = false;
    const int n = code.toInt(&ok);
    return ok ? names.value(QString::number(n)) : QString();
}

}  // namespace

TBuhOpContainer::TBuhOpContainer() : Container(Kind::Detail) {}

void TBuhOpContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *card = dynamic_cast<const OperationCardModel *>(source);
    if (!card)
        return;
    printforms::SetCompanyVariables(*this);
    setSlot(60, card->numberText);
    setSlot(61, card->registrationDateText);
    setSlot(62, card->dateText);
    setSlot(63, card->commentText);
    setSlot(64, card->referenceText);

    const QString folder = card->dataFolder();
    // Sets keep a code repeated on many lines from being queried more than once.
    QSet<QString> depts, projects, objects;
    for (const BufferLine &l : card->lines) {
        depts << l.Pkod;
        projects << l.Projekt;
        objects << l.Objekt;
    }
    const auto deptNames = namesOf(folder, ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava, depts);
    const auto projectNames =
        namesOf(folder, ddf::projekt::table_, ddf::projekt::Kodas, ddf::projekt::Pavadinimas, projects);
    const auto objectNames =
        namesOf(folder, ddf::objekt::table_, ddf::objekt::Kodas, ddf::objekt::Pavadinimas, objects);

    // The header shows the project and object of the first line only, whatever the other lines
    // carry. Without lines slots 65 to 68 are not set here.
    if (!card->lines.isEmpty()) {
        const BufferLine &first = card->lines.first();
        setSlot(65, first.Projekt);
        setSlot(66, nameOf(projectNames, first.Projekt));
        setSlot(67, first.Objekt);
        setSlot(68, nameOf(objectNames, first.Objekt));
    }

    // The totals add the unrounded line amounts and are rounded once, in slotAmount(). Unlike the
    // amounts in the rows, a zero total prints as "0.00".
    double debit = 0, credit = 0;
    for (const BufferLine &l : card->lines) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(75, l.Bsask);
        row.AddValue(76, l.Sapav);
        row.AddValue(74, l.Pkod);
        row.AddValue(87, nameOf(deptNames, l.Pkod));
        row.AddValue(86, l.Projekt);
        row.AddValue(88, nameOf(projectNames, l.Projekt));
        row.AddValue(81, l.Objekt);
        row.AddValue(82, nameOf(objectNames, l.Objekt));
        // An amount the line does not have prints empty, not "0.00".
        row.AddValue(83, l.Dsuma != 0 ? slotAmount(l.Dsuma) : QString());
        row.AddValue(84, l.Ksuma != 0 ? slotAmount(l.Ksuma) : QString());
        debit += l.Dsuma;
        credit += l.Ksuma;
    }
    setSlot(91, slotAmount(debit));
    setSlot(92, slotAmount(credit));
}

// Each slot listed here is one that Kopijuoti() fills: the header items through setSlot(), the row
// items through AddValue(). An item with another number would have no value from there.
printforms::VariablesMenus operationVariablesMenus() {
    const auto item = [](const char *caption, int slot) {
        const QString c = QString::fromUtf8(caption);
        return printforms::VariableItem{c, c, slot};
    };
    printforms::VariablesMenus m;
    m.header = {item("Operacijos numeris", 60),   item("Registravimo data", 61),
                item("Operacijos data", 62),      item("Komentaras", 63),
                item("Dokumento numeris", 64),    item("Debeto suma iš viso", 91),
                item("Kredito suma iš viso", 92), item("Pirmas projektas", 65),
                item("Projekto pavadinimas", 66), item("Pirmas objektas", 67),
                item("Objekto pavadinimas", 68)};
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {item("Sąskaita", 75),           item("Sąskaitos pavadinimas", 76), item("Padalinys", 74),
              item("Padalinio pavadimas", 87), item("Projektas", 86),             item("Projekto pavadinimas", 88),
              item("Objektas", 81),            item("Objekto pavadinimas", 82),   item("Debeto suma", 83),
              item("Kredito suma", 84)};
    return m;
}

void registerOperationPrinting() {
    // The factory makes a new container on each call, so no slots or rows carry over from one to
    // the next.
    printforms::RegisterContainer(kOperationDocumentType, [] { return std::make_unique<TBuhOpContainer>(); });
    printforms::RegisterVariablesMenus(kOperationDocumentType, operationVariablesMenus());
}

}  // namespace ledger

/*
 * Fills the slots and rows of three printouts from a write-off, a transfer or a card view, and
 * registers the menus that name those slots for the designer. Each Kopijuoti casts its source to
 * the model it knows, sets the header slots and adds one row per line or movement; the two acts
 * then set totals summed along the way. The slot number is the link between a value set here and
 * its menu item, so both must change together. Numbers are reused with other meanings: 101 is the
 * document number on the acts but the price on the card.
 */
#include "lowvalue/containers.h"

#include "core/amount_words.h"
#include "core/clock.h"
#include "core/dates.h"
#include "documents/currency_words.h"
#include "lowvalue/card_view.h"
#include "lowvalue/code_names.h"
#include "lowvalue/transfer_document.h"
#include "lowvalue/write_off_document.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace lowvalue {

namespace {

QString ctT(const char *n) { return QString::fromLatin1(n); }

// The card's values of a row (70 to 73, 85); none for an unknown card.
void ctCard(printforms::TEilute &row, CodeNames &names, const QString &card) {
    // The number goes in before the look-up, so a row with an unknown card still shows it and only
    // 71 to 73 and 85 stay unset.
    row.AddValue(70, card);
    const std::optional<CardRow> c = names.card(card);
    if (!c) return;
    row.AddValue(71, c->Pavad);
    row.AddValue(72, c->Artikulas);
    row.AddValue(73, c->Matvnt);
    // A goods code of 0 means none and prints blank instead of "0".
    row.AddValue(85, c->Prkodas ? QString::number(c->Prkodas) : QString());
}

// Slots 101 to 104 and 111 of an act.
void ctDocument(printforms::Container &c, const AssetDocument &d) {
    c.setSlot(101, QString::number(d.number));
    c.setSlot(102, d.faktNrText);
    c.setSlot(103, d.date);
    // The date is kept as text. When it does not parse, slot 104 is blank while 103 still shows
    // the text as it stands.
    const QDate when = core::DateTextToDate(d.date);
    c.setSlot(104, when.isValid() ? core::DateToLithuanianText(when) : QString());
    c.setSlot(111, core::systemDateText(core::today()));
    // The document's own department and person are filled here too, for both acts. The codes are
    // taken from the text fields, trimmed, and the names from the fields beside them, so no
    // look-up is made.
    c.setSlot(74, d.departmentText.trimmed());
    c.setSlot(75, d.departmentName);
    c.setSlot(140, d.personText.trimmed());
    c.setSlot(141, d.personName);
}

// The totals 139, 81, 82, 83 over the rows.
void ctTotals(printforms::Container &c, const QString &folder, double quantity, double value) {
    c.setSlot(139, Formats::amountText(quantity));
    c.setSlot(81, core::AmountInWords(QStringLiteral("."), QString(), quantity));
    c.setSlot(82, Formats::amountText(value));
    // The sum has been added up in a double, so it goes through Formats::amount before it is put
    // into words. Slots 82 and 83 start from the same value and must be kept in step.
    c.setSlot(83, documents::AmountWords(documents::CurrencyWordsOf(folder, 0), Formats::amount(value)));
}

// Without a group the caption serves as the group as well: ctItem("Kiekis", 122) has "Kiekis" for
// both. The texts are read as UTF-8 because the captions hold Lithuanian letters.
printforms::VariableItem ctItem(const char *caption, int slot, const char *group = nullptr) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, group ? QString::fromUtf8(group) : c, slot};
}

// The shared groups of TfrmDok_TTbendra.
QList<printforms::VariableItem> ctCardGroup() {
    return {ctItem("Kortelės Nr.", 70, "Kortelės duomenys"), ctItem("Pavadinimas", 71, "Kortelės duomenys"),
            ctItem("Pap.charakteristika", 72, "Kortelės duomenys"), ctItem("Mat.vnt", 73, "Kortelės duomenys"),
            ctItem("Prekes kodas", 85, "Kortelės duomenys")};
}
QList<printforms::VariableItem> ctDepartmentGroup() {
    return {ctItem("Kodas", 74, "Padalinio duomenys"), ctItem("Pavadinimas", 75, "Padalinio duomenys")};
}
QList<printforms::VariableItem> ctPersonGroup() {
    // The group text ends with a space in both items; change it in one and they no longer carry
    // the same group name.
    return {ctItem("Kodas", 140, "Materialiai atsakingas asmuo "),
            ctItem("Pavardė, vardas", 141, "Materialiai atsakingas asmuo ")};
}

}  // namespace

// ---------------------------------------------------------------- 79

TTTDokNuContainer::TTTDokNuContainer() : Container(Kind::Detail) {}

void TTTDokNuContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *d = dynamic_cast<const WriteOffDocument *>(source);
    // A null source or one of another type leaves the container as it was, before any slot is set.
    if (!d) return;
    auto &doc = const_cast<WriteOffDocument &>(*d);
    printforms::SetCompanyVariables(*this);
    ctDocument(*this, doc);
    // Member i takes slots 105 + 2i and 106 + 2i: the first gets 105 and 106, the third 109 and
    // 110. These are the pairs the three commission groups of the header menu name.
    for (int i = 0; i < 3; ++i) {
        setSlot(105 + 2 * i, doc.commission[i].trimmed());
        setSlot(106 + 2 * i, doc.commissionNames[i]);
    }
    setSlot(112, doc.reasonText.trimmed());
    setSlot(113, doc.reasonName);
    setSlot(114, doc.comment);
    const Formats &f = doc.formats();
    CodeNames &names = doc.names();
    double quantity = 0, value = 0;
    int n = 0;
    if (doc.readOnly()) {
        // A confirmed write-off prints the batches it took from.
        const QString folder = doc.dataFolder();
        db::Query q(folder);
        const db::SqlTable m(folder, ctT("TTnur4.db"), QStringLiteral("m"));
        const db::SqlTable b(folder, ctT("ttkort.db"), QStringLiteral("b"));
        // The batch is joined on KortNr and KortEil together; on KortNr alone a movement would
        // repeat for each batch of its card. The LEFT JOIN keeps a movement that finds no batch,
        // with a blank start date. The first arg call fills %1 to %9 and the second %10 to %13, so
        // a new column means renumbering both.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 LEFT JOIN %8 ON %9 AND %10 WHERE %11 ORDER BY %12, %13")
                      .arg(m.field(QStringLiteral("KortNr")), m.field(QStringLiteral("Tsask")),
                           m.field(QStringLiteral("Kiekis")), m.field(QStringLiteral("Kaina")),
                           m.field(QStringLiteral("Suma")), b.field(QStringLiteral("PrData")), m.from(), b.from(),
                           b.where(QStringLiteral("KortNr"), QStringLiteral("="), m.field(QStringLiteral("KortNr"))))
                      .arg(b.where(QStringLiteral("KortEil"), QStringLiteral("="), m.field(QStringLiteral("KortEil"))),
                           m.where(QStringLiteral("DNum"), QStringLiteral("="), QStringLiteral(":doc")),
                           m.key(QStringLiteral("DNum")), m.addedOrder()));
        q.bind(QStringLiteral("doc"), doc.number);
        q.exec();
        struct Moved {
            QString card, account, start;
            double quantity, price, value;
        };
        // The movements are collected and the query closed before any row is built, because the
        // loop below makes a card look-up of its own for each of them.
        QList<Moved> moved;
        // Moved lists its strings before its numbers, so column 5, the start date, is taken ahead
        // of columns 2 to 4.
        for (; !q.eof(); q.next())
            moved << Moved{q.value(0).toString(), q.value(1).toString(), q.value(5).toString(), q.value(2).toDouble(),
                           q.value(3).toDouble(), q.value(4).toDouble()};
        q.close();
        for (const Moved &mv : moved) {
            printforms::TEilute &row = rows().AddRow();
            // The running number counts printed rows. A card whose write-off drew on two batches
            // has two movements and so takes two numbers.
            row.AddValue(121, QString::number(++n));
            row.AddValue(70, mv.card);
            row.AddValue(125, doc.reasonText.trimmed());
            row.AddValue(126, doc.reasonName);
            row.AddValue(128, mv.account);
            // An unknown card keeps its number, account and amounts, and only its descriptive
            // slots stay unset.
            if (const std::optional<CardRow> c = names.card(mv.card)) {
                row.AddValue(71, c->Pavad);
                row.AddValue(72, c->Artikulas);
                row.AddValue(73, c->Matvnt);
                row.AddValue(85, c->Prkodas ? QString::number(c->Prkodas) : QString());
            }
            row.AddValue(122, f.quantityText(mv.quantity));
            row.AddValue(123, f.priceText(mv.price));
            row.AddValue(124, Formats::amountText(mv.value));
            row.AddValue(129, mv.start);
            // The totals add the numbers themselves, not the formatted texts, so the rounding of
            // the printed rows does not build up in them.
            quantity += mv.quantity;
            value += mv.value;
        }
    } else {
        // An unconfirmed write-off prints one row per document line, not per batch. The account
        // (128) and the batch start date (129) are set only in the branch above, so they stay
        // unset here.
        for (const AssetLine &l : doc.lines()) {
            printforms::TEilute &row = rows().AddRow();
            row.AddValue(121, QString::number(++n));
            ctCard(row, names, l.KortNr);
            row.AddValue(122, f.quantityText(l.Kiekis));
            row.AddValue(123, f.priceText(l.Kaina));
            row.AddValue(124, Formats::amountText(l.Suma));
            // The reason belongs to the whole document, so the same code and name repeat on every
            // row, besides slots 112 and 113 of the header.
            row.AddValue(125, doc.reasonText.trimmed());
            row.AddValue(126, doc.reasonName);
            quantity += l.Kiekis;
            value += l.Suma;
        }
    }
    ctTotals(*this, doc.dataFolder(), quantity, value);
}

// ---------------------------------------------------------------- 80

TTTDokViContainer::TTTDokViContainer() : Container(Kind::Detail) {}

void TTTDokViContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *d = dynamic_cast<const TransferDocument *>(source);
    // Any source but a transfer document leaves the container unfilled.
    if (!d) return;
    auto &doc = const_cast<TransferDocument &>(*d);
    printforms::SetCompanyVariables(*this);
    ctDocument(*this, doc);
    // The receiving side has its own slots, 142 to 145, next to the sending side that ctDocument
    // puts in 74, 75, 140 and 141.
    setSlot(142, doc.receivingDepartmentText.trimmed());
    setSlot(143, doc.receivingDepartmentName);
    setSlot(144, doc.receivingPersonText.trimmed());
    setSlot(145, doc.receivingPersonName);
    const Formats &f = doc.formats();
    double quantity = 0, value = 0;
    int n = 0;
    for (const AssetLine &l : doc.lines()) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(121, QString::number(++n));
        ctCard(row, doc.names(), l.KortNr);
        row.AddValue(122, f.quantityText(l.Kiekis));
        row.AddValue(123, f.priceText(l.Kaina));
        row.AddValue(124, Formats::amountText(l.Suma));
        // A receiver given on the line wins over the one in the header: with department 5 in the
        // header, a line with GPkodas 7 prints 7 and a line with 0 prints 5.
        row.AddValue(87, l.GPkodas ? QString::number(l.GPkodas) : doc.receivingDepartmentText.trimmed());
        // The person falls back separately from the department, so a line may print its own
        // department with the person of the header.
        row.AddValue(88, l.GMatAts ? QString::number(l.GMatAts) : doc.receivingPersonText.trimmed());
        quantity += l.Kiekis;
        value += l.Suma;
    }
    ctTotals(*this, doc.dataFolder(), quantity, value);
}

// ---------------------------------------------------------------- 81

TTTKortelContainer::TTTKortelContainer() : Container(Kind::Detail) {}

void TTTKortelContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *v = dynamic_cast<const CardView *>(source);
    if (!v) return;
    // The name look-ups departmentName and personName are non-const members, so the const of the
    // source is dropped to reach them. The rest of the view is only read.
    auto &view = const_cast<CardView &>(*v);
    printforms::SetCompanyVariables(*this);
    const Formats &f = view.formats();
    setSlot(70, view.KortNr);
    setSlot(71, view.Pavad);
    setSlot(72, view.Artikulas);
    setSlot(73, view.Matvnt);
    setSlot(85, view.PrKodas);
    setSlot(101, f.priceText(view.Kaina));
    setSlot(102, view.Klase);
    setSlot(103, view.Sask);
    setSlot(104, view.Fondas);
    setSlot(105, view.PirkimoData);
    setSlot(106, view.PabaigosData);
    // Kind 0 stands for no kind and prints blank.
    setSlot(107, view.Rusys ? QString::number(view.Rusys) : QString());
    setSlot(108, f.quantityText(view.leftQuantity));
    setSlot(109, Formats::amountText(view.leftValue));
    // The supplier and receipt texts are made once, since they fill the header slots 136 to 138
    // and are repeated on every movement row in 131 to 133.
    const QString supplier = view.supplier ? QString::number(view.supplier) : QString();
    const QString receipt = view.receiptDocument ? QString::number(view.receiptDocument) : QString();
    setSlot(136, supplier);
    setSlot(137, view.supplierName);
    setSlot(138, receipt);
    int n = 0;
    // Turns a code into text with 0 as blank, for the columns where 0 means that nothing was
    // given.
    const auto code = [](int c) { return c ? QString::number(c) : QString(); };
    // The rows follow the order the view holds at this moment, so a sortBy() made before printing
    // decides both their order and their running numbers.
    for (const CardMovement &m : view.movements()) {
        printforms::TEilute &row = rows().AddRow();
        // The running number is in 150 here, not in 121 as on the acts, because 121 holds the
        // receiving person on this printout.
        row.AddValue(150, QString::number(++n));
        // The kind is printed without the code helper: 0 is a real kind, the opening balance, and
        // must not turn blank.
        row.AddValue(111, QString::number(m.DTipas));
        row.AddValue(112, m.Data);
        row.AddValue(113, code(m.DNum));
        row.AddValue(114, code(m.Pkodas));
        // The names are asked for on every row, also when the code is 0; a code without a name
        // gives an empty text.
        row.AddValue(115, view.departmentName(m.Pkodas));
        row.AddValue(116, code(m.matats));
        row.AddValue(117, view.personName(m.matats));
        row.AddValue(119, code(m.GPkodas));
        row.AddValue(120, view.departmentName(m.GPkodas));
        row.AddValue(121, code(m.Gmatats));
        row.AddValue(122, view.personName(m.Gmatats));
        row.AddValue(124, f.quantityText(m.Kiekis));
        row.AddValue(125, Formats::amountText(m.Suma));
        row.AddValue(126, m.Klase);
        row.AddValue(127, code(m.Rusys));
        row.AddValue(128, code(m.Priezastis));
        row.AddValue(129, m.Prdata);
        row.AddValue(130, m.Pabdata);
        row.AddValue(131, supplier);
        row.AddValue(132, view.supplierName);
        row.AddValue(133, receipt);
        // The letter goes beside the number of the same kind, so a purchase has 1 in slot 111 and
        // "P" here.
        row.AddValue(134, movementLetter(m.DTipas));
    }
}

// ---------------------------------------------------------------- registration

void registerLowValueContainers() {
    // Each factory call makes a new container, so the slots and rows of one printout do not carry
    // over into the next.
    printforms::RegisterContainer(kWriteOffActType, [] { return std::make_unique<TTTDokNuContainer>(); });
    printforms::RegisterContainer(kTransferActType, [] { return std::make_unique<TTTDokViContainer>(); });
    printforms::RegisterContainer(kCardPrintType, [] { return std::make_unique<TTTKortelContainer>(); });

    // The header of both acts: their own items, the shared groups placed as
    // TfrmDok_TTbendra lends them.
    const QList<printforms::VariableItem> ownHead{
        ctItem("Dokumento Nr", 101),
        ctItem("Faktūros Nr", 102),
        ctItem("Sutrumpinta data", 103),
        ctItem("Pilna data", 104),
        ctItem("Kodas", 105, "Komisija / Materialiai atsakingas asmuo 1"),
        ctItem("Pavardė, vardas", 106, "Komisija / Materialiai atsakingas asmuo 1"),
        ctItem("Kodas", 107, "Komisija / Materialiai atsakingas asmuo 2"),
        ctItem("Pavardė, vardas", 108, "Komisija / Materialiai atsakingas asmuo 2"),
        ctItem("Kodas", 109, "Komisija / Materialiai atsakingas asmuo 3"),
        ctItem("Pavardė, vardas", 110, "Komisija / Materialiai atsakingas asmuo 3"),
        ctItem("Spausdinimo data", 111),
        ctItem("Kodas", 112, "Priežastis"),
        ctItem("Pavadinimas", 113, "Priežastis"),
        ctItem("Komentaras", 114)};
    // Builds the common header of an act: own items 101 to 104, department, person, totals, then
    // the remaining own items from 105 on. The split at 4 counts entries of ownHead, so an item
    // put among the first four shifts it.
    auto header = [&](bool writeOff) {
        QList<printforms::VariableItem> h;
        h << ownHead.mid(0, 4) << ctDepartmentGroup() << ctPersonGroup() << ctItem("Bendras kiekis ", 139)
          << ctItem("Bendras kiekis žodžiais", 81);
        // The two acts offer the same totals; only the order of the sum in figures and in words
        // differs.
        if (writeOff)
            h << ctItem("Bendra suma žodžiais", 83) << ctItem("Bendra suma", 82);
        else
            h << ctItem("Bendra suma", 82) << ctItem("Bendra suma žodžiais", 83);
        h << ownHead.mid(4);
        // The company group goes in last, at position 0, so it stands ahead of everything gathered
        // above.
        printforms::InsertSharedGroup(h, 0, printforms::SharedGroup::Company);
        return h;
    };

    printforms::VariablesMenus writeOff;
    writeOff.header = header(true);
    writeOff.rows = ctCardGroup();
    // Slots 125 and 126 are the row copies of the reason in 112 and 113. Slots 128 and 129 have
    // values only on a confirmed write-off.
    writeOff.rows << ctItem(" Eil. Nr.", 121) << ctItem("Kiekis", 122) << ctItem("Kaina", 123) << ctItem("Suma", 124)
                  << ctItem("Kodas", 125, "Priežastis") << ctItem("Pavadinimas", 126, "Priežastis")
                  << ctItem("Sąskaita", 128) << ctItem("Atidavimo data", 129);
    printforms::RegisterVariablesMenus(kWriteOffActType, writeOff);

    printforms::VariablesMenus transfer;
    transfer.header = header(false);
    // The receiver items are added after the common header, so the shared part keeps its order on
    // both acts.
    transfer.header << ctItem("Kodas", 142, "Padalinio(gavėjo) duomenys")
                    << ctItem("Pavadinimas", 143, "Padalinio(gavėjo) duomenys") << ctItem("Kodas", 144, "Asmuo(gavėjas)")
                    << ctItem("Vardas,pavardė", 145, "Asmuo(gavėjas)");
    transfer.rows = ctCardGroup();
    // Slots 87 and 88 carry codes only; the names of the receiver are in the header slots 143 and
    // 145.
    transfer.rows << ctItem(" Eil. Nr.", 121) << ctItem("Kiekis", 122) << ctItem("Kaina", 123) << ctItem("Suma", 124)
                  << ctItem("Padalinio(gavėjo) kodas", 87) << ctItem("Asmuo (gavėjas) ", 88);
    printforms::RegisterVariablesMenus(kTransferActType, transfer);

    printforms::VariablesMenus card;
    card.header = ctCardGroup();
    card.header << ctItem("Kaina", 101) << ctItem("Klasė", 102) << ctItem("Sąskaita", 103) << ctItem("Fondas", 104)
                << ctItem("Pirkimo data", 105) << ctItem("Pabaigos data", 106) << ctItem("Rūšis", 107)
                << ctItem("Kiekis", 108, "Likutis") << ctItem("Suma", 109, "Likutis")
                << ctItem("Tiekėjo kodas", 136, "Tiekėjas") << ctItem("Tiekėjo pavadinimas", 137, "Tiekėjas")
                << ctItem("Dokumento Nr.", 138, "Tiekėjas");
    // Position 0 again puts the company group first, here ahead of the card group.
    printforms::InsertSharedGroup(card.header, 0, printforms::SharedGroup::Company);
    // The items match the AddValue calls of TTTKortelContainer. The supplier has row slots 131 to
    // 133 here and header slots 136 to 138 above, with the same three values in both.
    card.rows = {ctItem("Tipas", 111),
                 ctItem("Data", 112),
                 ctItem("Dokumento numeris", 113),
                 ctItem("Padalinio kodas (perdavėjo)", 114, "Perdavejo duomenys"),
                 ctItem("Pad.pavadinimas (perdavėjo)", 115, "Perdavejo duomenys"),
                 ctItem("MAA kodas (perdavėjo)", 116, "Perdavejo duomenys"),
                 ctItem("Vardas, pavardė(perdavėjo)", 117, "Perdavejo duomenys"),
                 ctItem("Padalinio kodas (priimančiojo)", 119, "Priimančiojo duomenys"),
                 ctItem("Padalinio pavadinimas(priimančiojo)", 120, "Priimančiojo duomenys"),
                 ctItem("MAA kodas (priimančiojo)", 121, "Priimančiojo duomenys"),
                 ctItem("Vardas,pavardė (priimančiojo)", 122, "Priimančiojo duomenys"),
                 ctItem("Kiekis", 124),
                 ctItem("Suma", 125),
                 ctItem("Klasė", 126),
                 ctItem("Rūšis", 127),
                 ctItem("Priežastis", 128),
                 ctItem("Pradinė data", 129),
                 ctItem("Pab.data", 130),
                 ctItem("Kodas", 131, "Tiekėjas"),
                 ctItem("Pavadinimas", 132, "Tiekėjas"),
                 ctItem("Dokumentas", 133, "Tiekėjas"),
                 ctItem("Tipas raide", 134)};
    printforms::RegisterVariablesMenus(kCardPrintType, card);
}

}  // namespace lowvalue

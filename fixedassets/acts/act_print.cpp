/*
 * Turns an act held by ActModel into print-form data and into a spreadsheet. The three act
 * containers set the company variables, cast the print source to ActModel, then copy header values
 * into numbered slots and act lines into rows. The put-into-service and write-off forms also read
 * card values by inventory number and look up names through CodeNames. registerActPrinting ties
 * document types to container factories and to menus of slot numbers, so a slot changed in a
 * container has to change in its menu too. WriteOffWorkbook is a separate path that writes cells
 * straight from the same model.
 */
#include "fixedassets/acts/act_print.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "ddf/names.h"
#include "fixedassets/acts/act_model.h"
#include "fixedassets/acts/handover_act.h"
#include "fixedassets/card_print.h"
#include "fixedassets/print_types.h"
#include "fixedassets/routines.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace fixedassets {

namespace {

namespace AP = ddf::AMORT;

// Field names are decoded as Latin-1, so a name with characters outside that set would come out
// altered.
QString printField(const char *f) { return QString::fromLatin1(f); }

// A null amount prints as "0.00", not as a blank; 12.5 prints as "12.50". The fixed two decimals
// carry no thousands separator.
QString printAmount(const QVariant &v) { return QString::number(v.isNull() ? 0.0 : v.toDouble(), 'f', 2); }

// Unlike printAmount, a null here gives an empty text, so a missing date or name stays blank.
QString printText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// The head every act fills alike: date, number, place, approver, members.
void actHead(printforms::Container &c, const ActModel &act, int accountantSlot, int firstPositionSlot) {
    c.setSlot(101, act.headerText("Data"));
    c.setSlot(102, act.headerText("ID"));
    c.setSlot(103, act.headerText("Vieta"));
    c.setSlot(104, act.headerText("Pareigos"));
    c.setSlot(105, act.personName(act.header("Tvirtino")));
    c.setSlot(106, act.headerText("TvirtData"));
    const char *members[] = {"Komisija1", "Komisija2", "Komisija3"};
    // Names go to slots 111 to 113 and positions to three slots counted from firstPositionSlot.
    // The put-into-service form passes 128, giving 128 to 130, because its rows stop at 127 before
    // resuming at 132. The write-off and sale rows use 128 and 129 themselves, so those forms pass
    // 130 and get 130 to 132.
    for (int i = 0; i < 3; ++i) {
        c.setSlot(111 + i, act.personName(act.header(members[i])));
        c.setSlot(firstPositionSlot + i, act.personPosition(act.header(members[i])));
    }
    c.setSlot(accountantSlot, act.personName(act.header("Buhalter")));
}

// Code and name joined by two spaces, for example "12  Store". A null code gives an empty text; a
// code whose name is not found still prints, followed by the two spaces.
QString departmentLine(const ActModel &act) {
    const QVariant code = act.header("Padal");
    if (code.isNull()) return QString();
    return code.toString() + QStringLiteral("  ") + act.departmentName(code);
}

// The numbers as texts, in line order with duplicates and blanks kept. The same text form is used
// later to find the card of a line.
QStringList lineNumbers(const ActModel &act) {
    QStringList out;
    for (int i = 0; i < act.lineCount(); ++i) out << act.lineValue(i, "InvNr").toString();
    return out;
}

// Names of the codes of one dictionary met in the rows (few: one read each).
class CodeNames {
public:
    // Keeps a reference to the act and the bare pointers of the names, so the act and those
    // strings must outlive this object. The containers build it as a local next to their row loop.
    CodeNames(const ActModel &act, const char *table, const char *key, const char *name)
        : act_(act), table_(table), key_(key), name_(name) {}
    // Answers from the cache and queries on the first meeting of a code. An empty answer is cached
    // too, so a code missing from the dictionary is also read once. The cache lives as long as the
    // object, which is why it is built before the row loop and not inside it.
    QString operator()(const QVariant &code) {
        if (code.isNull()) return QString();
        const QString k = code.toString();
        auto it = cache_.find(k);
        if (it == cache_.end()) it = cache_.insert(k, lookup(code));
        return *it;
    }

private:
    // Reads the name field of the row whose key equals the code. The code is bound as a parameter
    // in its original type, while the table and field names come from the constructor and become
    // part of the SQL text.
    QString lookup(const QVariant &code) const {
        db::Query q(act_.folder());
        const db::SqlTable t(act_.folder(), printField(table_), QStringLiteral("t"));
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(t.field(printField(name_)), t.from(), t.where(printField(key_), QStringLiteral("="), QStringLiteral(":k"))));
        q.bind(QStringLiteral("k"), code);
        q.exec();
        // An empty text stands both for no matching row and for a row with an empty name; callers
        // cannot tell the two apart.
        return q.eof() ? QString() : q.value(0).toString();
    }
    const ActModel &act_;
    const char *table_, *key_, *name_;
    QHash<QString, QString> cache_;
};

}  // namespace

// Pads with spaces on the left to at least ten characters: 1234.5 becomes "   1234.50". A longer
// number is not cut, it just widens the text.
QString ActTotalText(double value) { return QString::asprintf("%10.2f", value); }

void TITEksplAktContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *act = dynamic_cast<const ActModel *>(source);
    // A null source or one of another type leaves the company variables set and the act's slots
    // and rows unfilled.
    if (!act) return;
    actHead(*this, *act, 119, 128);
    // Just the first of the three totals is used here, the act's value; slots 108 and 109 hold the
    // comment and the responsible person on this form, not sums.
    setSlot(107, ActTotalText(act->totals()[0]));
    setSlot(108, act->headerText("Koment"));
    setSlot(109, act->personName(act->header("MatAtsk")));
    setSlot(131, departmentLine(*act));
    // The supplier code and the document number are not taken from the act lines but from the
    // cards, fetched in one call for the whole act before the loop.
    const QHash<QString, core::RowValues> cards =
        ReadCardsByNumber(act->folder(), lineNumbers(*act), {printField(AP::TieKodas), printField(AP::SaskFakt)});
    CodeNames suppliers(*act, ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas, ddf::Pirktiek::TPav);
    for (int i = 0; i < act->lineCount(); ++i) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(121, printText(act->lineValue(i, "Pos")));
        row.AddValue(122, printText(act->lineValue(i, "Pavadinimas")));
        row.AddValue(123, printText(act->lineValue(i, "PirkData")));
        row.AddValue(124, printText(act->lineValue(i, "EksplData")));
        row.AddValue(125, printAmount(act->lineValue(i, "PradVerte")));
        row.AddValue(126, printAmount(act->lineValue(i, "LikvVerte")));
        row.AddValue(127, printText(act->lineValue(i, "InvNr")));
        const auto card = cards.constFind(act->lineValue(i, "InvNr").toString());
        // A line without a card keeps the cells already added from the act itself and gets no
        // cells 132 to 134.
        if (card == cards.constEnd()) continue;
        const QVariant supplier = card->value(printField(AP::TieKodas));
        row.AddValue(132, printText(supplier));
        const QString name = suppliers(supplier);
        // The supplier's code in 132 is added even when its name is unknown; the name cell 133 is
        // added only when there is a name to show.
        if (!supplier.isNull() && !name.isEmpty()) row.AddValue(133, name);
        row.AddValue(134, printText(card->value(printField(AP::SaskFakt))));
    }
}

void TITNurasAktContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *act = dynamic_cast<const ActModel *>(source);
    if (!act) return;
    actHead(*this, *act, 119, 130);
    const std::array<double, 3> t = act->totals();
    // The totals come as value, depreciation and residual value, so t[0], t[1] and t[2] land in
    // slots 107, 108 and 109.
    for (int i = 0; i < 3; ++i) setSlot(107 + i, ActTotalText(t[size_t(i)]));
    setSlot(110, act->headerText("Priezastis"));
    setSlot(133, departmentLine(*act));
    // This act's header spells the responsible person's field Matatsk, where the put-into-service
    // act has MatAtsk.
    setSlot(134, act->personName(act->header("Matatsk")));
    // These four card fields feed cells 136 to 143. The department and person in the rows are thus
    // those of each card and may differ from the ones in the act's header slots 133 and 134.
    const QHash<QString, core::RowValues> cards = ReadCardsByNumber(
        act->folder(), lineNumbers(*act),
        {printField(AP::GamIslMetai), printField(AP::Padal), printField(AP::MatAtsk), printField(AP::Klase)});
    CodeNames departments(*act, ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava);
    CodeNames persons(*act, ddf::asmenys::table_, ddf::asmenys::Kodas, ddf::asmenys::Pava);
    CodeNames assetAccounts(*act, ddf::klases::table_, ddf::klases::klaseid, ddf::klases::TurtoSask);
    CodeNames depreciationAccounts(*act, ddf::klases::table_, ddf::klases::klaseid, ddf::klases::NusdSask);
    // Looks up the class id by itself: the answer is non-empty exactly when the class row exists
    // with a filled id, which makes this an existence test for the account cells below.
    CodeNames classes(*act, ddf::klases::table_, ddf::klases::klaseid, ddf::klases::klaseid);
    for (int i = 0; i < act->lineCount(); ++i) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(121, printText(act->lineValue(i, "Pos")));
        row.AddValue(122, printText(act->lineValue(i, "InvNr")));
        row.AddValue(123, printText(act->lineValue(i, "Pavadinimas")));
        row.AddValue(124, printText(act->lineValue(i, "PirkData")));
        row.AddValue(125, printText(act->lineValue(i, "LikvData")));
        row.AddValue(126, printAmount(act->lineValue(i, "PradVerte")));
        row.AddValue(127, printAmount(act->lineValue(i, "NusdvSuma")));
        row.AddValue(128, printAmount(act->lineValue(i, "LikvVerte")));
        // The line stores a reason code; the form shows its name. Slot 110 above is the header's
        // own reason text, a separate value.
        row.AddValue(129, act->reasonName(act->lineValue(i, "Priezastis")));
        const auto card = cards.constFind(act->lineValue(i, "InvNr").toString());
        // With no card the row ends at cell 129, and the next line goes on as usual.
        if (card == cards.constEnd()) continue;
        row.AddValue(136, printText(card->value(printField(AP::GamIslMetai))));
        const QVariant department = card->value(printField(AP::Padal));
        row.AddValue(138, printText(department));
        row.AddValue(139, departments(department));
        const QVariant person = card->value(printField(AP::MatAtsk));
        row.AddValue(137, printText(person));
        row.AddValue(143, persons(person));
        const QVariant klase = card->value(printField(AP::Klase));
        // A null class, or one missing from the dictionary, leaves cells 140 and 141 out
        // altogether. For a known class both are added, even if an account is empty.
        if (!klase.isNull() && !classes(klase).isEmpty()) {
            row.AddValue(140, assetAccounts(klase));
            row.AddValue(141, depreciationAccounts(klase));
        }
    }
}

// Follows the write-off form's slot layout but reads no cards itself: row cells come from the act
// lines, with PardData and PardVerte in the places of LikvData and LikvVerte.
void TITPardAktContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *act = dynamic_cast<const ActModel *>(source);
    if (!act) return;
    actHead(*this, *act, 119, 130);
    const std::array<double, 3> t = act->totals();
    setSlot(107, ActTotalText(t[0]));
    // The sale totals are value, depreciation and sale value, in that order, so slot 109 has a
    // different meaning here than on the write-off form.
    setSlot(108, ActTotalText(t[1]));
    setSlot(109, ActTotalText(t[2]));
    setSlot(110, act->headerText("Priezastis"));
    setSlot(133, departmentLine(*act));
    setSlot(134, act->personName(act->header("Matatsk")));
    for (int i = 0; i < act->lineCount(); ++i) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(121, printText(act->lineValue(i, "Pos")));
        row.AddValue(122, printText(act->lineValue(i, "InvNr")));
        row.AddValue(123, printText(act->lineValue(i, "Pavadinimas")));
        row.AddValue(124, printText(act->lineValue(i, "PirkData")));
        row.AddValue(125, printText(act->lineValue(i, "PardData")));
        row.AddValue(126, printAmount(act->lineValue(i, "PradVerte")));
        row.AddValue(127, printAmount(act->lineValue(i, "NusdvSuma")));
        row.AddValue(128, printAmount(act->lineValue(i, "PardVerte")));
        row.AddValue(129, act->reasonName(act->lineValue(i, "Priezastis")));
    }
}

// Ignores the source, so the company variables are the only values this container sets, whatever
// act or card it is given.
void TITAktasContainer::Kopijuoti(const printforms::PrintSource *) { printforms::SetCompanyVariables(*this); }

// Builds the sheet from top to bottom: approval block and title in rows 1 to 4, headings in row 6,
// act lines from row 7, then totals and signatures placed relative to the last line.
excel::Workbook WriteOffWorkbook(const ActModel &act, const QString &companyName) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Nurasymas"));
    excel::Sheet &s = book.activeSheet();
    for (int c = 1; c <= 9; ++c) s.setColumnWidth(c, 10);
    s.setColumnWidth(1, 2);
    s.setColumnWidth(2, 8);
    s.setColumnWidth(3, 30);
    s.setColumnWidth(6, 13);
    s.setColumnWidth(7, 14);
    s.setColumnWidth(8, 13);
    s.setText("A1", companyName);
    s.setText("F1", QStringLiteral("TVIRTINU"));
    s.setText("F2", act.headerText("Pareigos"));
    s.setText("F3", act.personName(act.header("Tvirtino")));
    s.setText("F4", QStringLiteral("Tvirtinimo data: ") + act.headerText("TvirtData"));
    s.setText("A3", QStringLiteral("Ilgalaikio turto nurašymo aktas - ") + act.headerText("ID"));
    const QDate date = db::textToDate(act.headerText("Data"));
    // The date is written out in words form by the core helper; text that does not parse as a date
    // leaves A4 empty.
    s.setText("A4", date.isValid() ? core::DateToLithuanianText(date) : QString());
    // Values in the base currency.
    const QString in = QStringLiteral(",") + core::companySettings().currencySign;
    const QStringList heads{QStringLiteral("Eil.Nr."),        QStringLiteral("Inv.Nr."),       QStringLiteral("Pavadinimas"),
                            QStringLiteral("Pirk.Data"),      QStringLiteral("Nuraš.data"),    QStringLiteral("Prad.Vertė") + in,
                            QStringLiteral("Nusid.Suma") + in, QStringLiteral("Likv.Vertė") + in, QStringLiteral("Priežastis")};
    for (int c = 0; c < 9; ++c) s.setText(6, c + 1, heads.at(c));
    s.setVerticalAlignment("A6:I6", excel::VerticalAlignment::Center);
    s.setBorders("A6:I6", excel::Outline);
    s.setRowHeight(6, 25);
    s.setBold("A1:I6");
    // r moves down with each line and ends on the first free row, the base for what follows. With
    // three lines, rows 7 to 9 are filled, the totals stand in row 10, the reason in 12, the
    // members from 16 and the accountant in 21. With no lines the totals land in row 7.
    int r = 7;
    for (int i = 0; i < act.lineCount(); ++i, ++r) {
        // Numbers the rows 1, 2, 3 by their place in the act, while the printed form shows the
        // stored Pos, which can have gaps after a line is removed.
        s.setNumber(r, 1, i + 1);
        s.setText(r, 2, printText(act.lineValue(i, "InvNr")));
        s.setText(r, 3, printText(act.lineValue(i, "Pavadinimas")));
        s.setText(r, 4, printText(act.lineValue(i, "PirkData")));
        s.setText(r, 5, printText(act.lineValue(i, "LikvData")));
        // A null amount converts to 0, so the cell is filled with zero as on the printed form.
        s.setNumber(r, 6, act.lineValue(i, "PradVerte").toDouble());
        s.setNumber(r, 7, act.lineValue(i, "NusdvSuma").toDouble());
        // Passes up to 15 significant digits, so 12.345 goes over as "12.345"; the two decimals
        // come from the number format set below, not from rounding here.
        s.setValue(r, 8, QString::number(act.lineValue(i, "LikvVerte").toDouble(), 'g', 15));
        s.setText(r, 9, printText(act.lineValue(i, "Priezastis")));
        s.setNumberFormat(excel::Range(r, 6, r, 8), QStringLiteral("0.00"));
    }
    const std::array<double, 3> t = act.totals();
    s.setText(r, 5, QStringLiteral("Iš viso:"));
    // The padding of ActTotalText is trimmed off: "   1234.50" is handed over as "1234.50". The
    // three totals fall in columns F to H, under the amounts they sum.
    for (int c = 0; c < 3; ++c) s.setValue(r, 6 + c, ActTotalText(t[size_t(c)]).trimmed());
    s.setNumberFormat(excel::Range(r, 6, r, 8), QStringLiteral("0.00"));
    s.setBold(excel::Range(r, 5, r, 8));
    s.setText(r + 2, 1, QStringLiteral("Nurašymo priežastis: ") + act.headerText("Priezastis"));
    s.setText(r + 4, 1, QStringLiteral("Komisijos nariai: "));
    const QString line(25, u'_');
    const char *members[] = {"Komisija1", "Komisija2", "Komisija3"};
    for (int i = 0; i < 3; ++i) {
        const QString name = act.personName(act.header(members[i]));
        // A third member without a name is left out, while the first two get a numbered signature
        // line even when blank. The rows are fixed at r + 6, r + 8 and r + 10, so leaving one out
        // moves nothing below it.
        if (i == 2 && name.trimmed().isEmpty()) continue;
        s.setText(r + 6 + 2 * i, 1, QStringLiteral("%1. ").arg(i + 1) + name + line);
    }
    s.setText(r + 11, 5, QStringLiteral("Vyr. finansininkas(ė)  ") + act.personName(act.header("Buhalter")) + line);
    return book;
}

// Registers five document types, each with a factory that makes a new container per call and with
// its menus. The blocks each have their own m, so no item of one type leaks into the next.
void registerActPrinting() {
    const auto v = [](const char *caption, int slot, const char *sub = nullptr) { return printVariable(caption, slot, sub); };
    // Mirrors the member loop of actHead: for 130 the items run 111, 130, 112, 131, 113, 132, a
    // surname and then a position for each member. The argument must equal the firstPositionSlot
    // the container passes.
    const auto members = [&](int firstPosition) {
        QList<printforms::VariableItem> items;
        for (int i = 0; i < 3; ++i) {
            items << printforms::VariableItem{QStringLiteral("%1- asis narys.Pavardė").arg(i + 1), QStringLiteral("Komisijos nariai"), 111 + i};
            items << printforms::VariableItem{QStringLiteral("%1- asis narys.Pareigos").arg(i + 1), QStringLiteral("Komisijos nariai"),
                                              firstPosition + i};
        }
        return items;
    };
    // Slots 101 to 106 as filled by actHead, shared by the put-into-service, write-off and sale
    // menus. A change here reaches those three.
    const QList<printforms::VariableItem> head{v("Data", 101), v("Nr.", 102), v("Vieta", 103), v("Pareigos", 104),
                                               v("Tvirtino", 105), v("Tvirtinimo data", 106)};
    {
        printforms::VariablesMenus m;
        m.header = head;
        // The position slots start at 128 and the department is 131 on this form, against 130 and
        // 133 on the write-off and sale forms.
        m.header << v("Iš viso, Lt", 107) << v("Komentaras", 108) << v("Materialiai ats. asmuo", 109) << members(128)
                 << v("Buhalteris", 119) << v("Padalinys", 131);
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        m.rows = {v("* Eil. Nr.", 121),      v("Pavadinimas", 122),     v("Pirk. data", 123),
                  v("Ekspl. data", 124),     v("Prad. vertė, Lt", 125), v("Likv. vertė, Lt", 126),
                  v("Inv. Nr.", 127),        v("Kodas", 132, "Tiekėjas"), v("Pavadinimas", 133, "Tiekėjas"),
                  v("Dokumento Nr.", 134)};
        printforms::RegisterContainer(kServiceActDocumentType, [] { return std::make_unique<TITEksplAktContainer>(); });
        printforms::RegisterVariablesMenus(kServiceActDocumentType, m);
    }
    // Items 136 to 143 depend on the line's card and print nothing when it is gone; 140 and 141
    // need a known class as well.
    const QList<printforms::VariableItem> writeOffRows{
        v("* Eil. Nr.", 121),       v("Inv. Nr.", 122),        v("Pavadinimas", 123),     v("Pirk. data", 124),
        v("Nuraš. data", 125),      v("Prad. vertė, Lt", 126), v("Nusd. suma, Lt", 127), v("Likv. vertė, Lt", 128),
        v("Priežastis", 129),       v("Pagaminimo metai", 136), v("Kodas", 138, "Padalinys"),
        v("Pavadinimas", 139, "Padalinys"), v("Kodas", 137, "Asmuo"), v("Pavardė", 143, "Asmuo"),
        v("Turto sąskaita", 140),   v("Nusidėvėjimo sąskaita", 141)};
    {
        printforms::VariablesMenus m;
        m.header = head;
        m.header << v("Prad. vertė, Lt", 107) << v("Nusd. suma, Lt", 108) << v("Likv. vertė, Lt", 109)
                 << v("Nurašymo priežastis", 110) << members(130) << v("Buhalteris", 119) << v("Padalinys", 133)
                 << v("Mat.ats.asmuo", 134);
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        m.rows = writeOffRows;
        printforms::RegisterContainer(kWriteOffActDocumentType, [] { return std::make_unique<TITNurasAktContainer>(); });
        printforms::RegisterVariablesMenus(kWriteOffActDocumentType, m);
    }
    {
        printforms::VariablesMenus m;
        m.header = head;
        // The header slots match the write-off menu one for one; captions differ where 109 is the
        // sale value and 110 the reason for the sale.
        m.header << v("Prad. vertė, Lt", 107) << v("Nusd. suma, Lt", 108) << v("Pard. vertė, Lt", 109)
                 << v("Pardavimomo priežastis", 110) << members(130) << v("Buhalteris", 119) << v("Padalinys", 133)
                 << v("Mat.ats.asmuo", 134);
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        // Stops at 129, since the sale container adds no card-based cells.
        m.rows = {v("* Eil. Nr.", 121),      v("Inv. Nr.", 122),       v("Pavadinimas", 123),
                  v("Pirk. data", 124),      v("Pard. data", 125),     v("Prad. vertė, Lt", 126),
                  v("Nusd. suma, Lt", 127), v("Pard. vertė, Lt", 128), v("Priežastis", 129)};
        printforms::RegisterContainer(kSaleActDocumentType, [] { return std::make_unique<TITPardAktContainer>(); });
        printforms::RegisterVariablesMenus(kSaleActDocumentType, m);
    }
    {
        printforms::VariablesMenus m;
        m.header = {v("Pilna data", 1), v("Sutrumpinta data", 27), v("Faktūros numeris", 0), v("Komentaras", 67)};
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        m.rows = {v("Suma be PVM", 56), v("Suma su PVM", 46), v("Antkainis/nuolaida", 53)};
        m.rows << cardVariableItems();
        printforms::RegisterContainer(kActDocumentType, [] { return std::make_unique<TITAktasContainer>(); });
        printforms::RegisterVariablesMenus(kActDocumentType, m);
    }
    {
        printforms::VariablesMenus m;
        // One entry per header variable. A null sub means no subgroup; a given one separates equal
        // captions, as with "Sąskaita", which is slot 104 under "Debetas" and 106 under
        // "Kreditas".
        const struct {
            const char *caption;
            int slot;
            const char *sub;
        } entries[] = {{"Akto numeris", 100, nullptr}, {"Įmonės vadovas", 101, nullptr}, {"Akto data", 102, nullptr},
                     {"Cechas, skyrius, baras, linija", 103, nullptr}, {"Sąskaita", 104, "Debetas"},
                     {"Anal. apsk. kodas", 105, "Debetas"}, {"Sąskaita", 106, "Kreditas"},
                     {"Anal. apsk. kodas", 107, "Kreditas"}, {"Pirminė vertė", 108, nullptr},
                     {"Inventorinis numeris", 109, nullptr}, {"Išlaidų kodas", 110, nullptr},
                     {"Amort. atsk. normos kodas", 111, nullptr}, {"Visiškam atstatymui", 112, nullptr},
                     {"Kapit. remontui", 113, nullptr}, {"Įsakymu", 114, nullptr}, {"Potvarkiu", 115, nullptr},
                     {"Nr.", 116, nullptr}, {"Data", 117, "Apžiūra"}, {"Tekstas", 118, "Apžiūra"},
                     {"Priimamas (perduodamas) ekspl.", 119, nullptr}, {"Priėmimo (perdavimo) metu ...", 120, nullptr},
                     {"Susidėvėjimo suma, Lt", 121, nullptr}, {"Pasas", 122, nullptr}, {"Brėžinys", 123, nullptr},
                     {"Nr.", 124, nullptr}, {"Rūšis", 125, "Įrengimas"}, {"Kodas", 126, "Įrengimas"},
                     {"Išleidimo metai", 127, nullptr}, {"Atidavimo naudojimui data", 128, nullptr},
                     {"Mokėjimo už pagrind...", 129, nullptr}, {"Įsigijimo (finansavimo) šaltinis", 130, nullptr},
                     {"Pataisos koeficientas", 131, nullptr}, {"Trumpa objekto charakteristika", 132, nullptr},
                     {"Tech. sąlygoms atitinka", 141, nullptr}, {"Tech. sąlygoms neatitinka", 142, nullptr},
                     {"Tekstas", 143, nullptr}, {"Ne reikalinga", 144, nullptr}, {"Reikalinga", 145, nullptr},
                     {"Tekstas", 146, nullptr}, {"Bandymo rezultatai", 147, nullptr},
                     {"Komisijos sprendimas", 148, nullptr}, {"Priedai", 149, nullptr},
                     {"Priėmė (pareigos)", 161, nullptr}, {"Priėmė (pavardė)", 162, nullptr},
                     {"Perdavė (pareigos)", 163, nullptr}, {"Perdavė (pavardė)", 164, nullptr},
                     {"Tekstas", 165, "Buhalterijos pažyma"}, {"Data", 166, "Buhalterijos pažyma"}};
        for (const auto &s : entries) m.header << v(s.caption, s.slot, s.sub);
        const char *ordinal[] = {"1-ojo", "2-ojo", "3-ojo", "4-ojo", "5-ojo"};
        // Fills the range 151 to 160 that the table above leaves open between 149 and 161: member
        // i has the position in 151 + 2i and the surname in 152 + 2i, so the third member gets 155
        // and 156. A sixth member would run into slot 161.
        for (int i = 0; i < 5; ++i) {
            m.header << printforms::VariableItem{QString::fromUtf8(ordinal[i]) + QStringLiteral(" nario pareigos"),
                                                 QStringLiteral("Komisija"), 151 + 2 * i};
            m.header << printforms::VariableItem{QString::fromUtf8(ordinal[i]) + QStringLiteral(" nario pavardė"),
                                                 QStringLiteral("Komisija"), 152 + 2 * i};
        }
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        printforms::RegisterContainer(kTransferActDocumentType, [] { return std::make_unique<TITPerdavContainer>(); });
        printforms::RegisterVariablesMenus(kTransferActDocumentType, m);
    }
}

}  // namespace fixedassets

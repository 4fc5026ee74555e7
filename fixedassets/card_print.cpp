/*
 * Fills the numbered slots of the fixed-asset print containers and registers the menus that offer
 * those slots by caption. The card and register containers cast the source to the model they
 * expect and write formatted texts to header slots or rows; the run's container takes only the
 * company variables. registerCardPrinting ties each document type to a container factory and its
 * menus. Only the slot number links a menu item to the value copied, so both places have to change
 * together. CardVariables is a lookup for printed rows: open it once, put each row's card, then
 * close it.
 */
#include "fixedassets/card_print.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "fixedassets/card_model.h"
#include "fixedassets/element_register.h"
#include "fixedassets/print_types.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace fixedassets {

namespace {

namespace P = ddf::AMORT;

// A field's plain text: numbers as their digits (1500, 1234.5), dates as stored.
QString plainText(const QVariant &v) {
    // A null has to be caught first, as a null of type double would otherwise print as 0. Fifteen
    // significant digits hide the binary noise of a double, so 0.1 + 0.2 prints as 0.3; nothing is
    // rounded to cents here.
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString mark(bool on) { return on ? QStringLiteral("[X]") : QStringLiteral("[ ]"); }

printforms::VariableItem item(const char *caption, int slot, const char *submenu = nullptr) {
    return printVariable(caption, slot, submenu);
}

}  // namespace

// The captions are UTF-8 literals with Lithuanian letters, hence fromUtf8. Only a null submenu
// falls back to the caption; an empty string would stay an empty hint.
printforms::VariableItem printVariable(const char *caption, int slot, const char *submenu) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, submenu ? QString::fromUtf8(submenu) : c, slot};
}

QList<printforms::VariableItem> cardVariableItems() {
    // The order is the slot order: caption i belongs to slot 30 + i and must match field i in
    // OpenITCardTables. "Pirkimo data" has index 6 in both lists and so slot 36. The last caption,
    // slot 50, is the location's name, which comes from the join and not from the field list.
    const char *captions[] = {"Inv. numeris", "Pavadinimas", "Data", "Tech. charakteristika", "Turto grupė",
                              "Tiekėjas", "Pirkimo data", "Eksploatacijos pradžios data", "Likvidavimo data",
                              "Prad. vertė", "Prad. nusid.", "Likv. vertė", "Atsk. norma per metus",
                              "Apdrausta vertė", "Amortizacinis šifras", "Klasė", "Padalinys", "Asmens kodas",
                              "Buvimo vietos kodas", "Paskut.naud.metai", "Buvimo vieta"};
    QList<printforms::VariableItem> items;
    // The bound is a literal, so a caption added above is left out until it is raised too.
    for (int i = 0; i < 21; ++i) items << item(captions[i], 30 + i, "Kortelės duomenys");
    return items;
}

void CardVariables::OpenITCardTables(const QString &folder) {
    // Clearing first lets the same object be opened again for another folder without keeping the
    // old cards.
    cards_.clear();
    const Sql s{folder};
    // InvNr has to stay first, because the first text becomes the lookup key.
    const char *fields[] = {P::InvNr,      P::Pavadinimas, P::KortData,  P::TechDuomenys, P::TurtoGrupe,
                            P::TieKodas,   P::PirkData,    P::EksplData, P::LikvData,     P::PradVerte,
                            P::PradNusdv,  P::LikvVerte,   P::AmNorma,   P::ApdrVerte,    P::AmSifras,
                            P::Klase,      P::Padal,       P::MatAtsk,   P::ITVieta,      P::PaskNaudData};
    QStringList columns;
    for (const char *f : fields) columns << QStringLiteral("a.") + L(f);
    db::Query q(folder);
    // The left join keeps a card whose location code is empty or unknown; an inner join would lose
    // the whole card. The joined name follows the 20 card columns, so it is read as column 20.
    q.exec(QStringLiteral("SELECT %1, v.%2 FROM %3 a LEFT JOIN %4 v ON v.%5 = a.%6")
               .arg(columns.join(u','), L(ddf::itvietos::pavadinimas), s.table(P::table_),
                    s.table(ddf::itvietos::table_), s.key(ddf::itvietos::table_, ddf::itvietos::id), L(P::ITVieta)));
    for (; !q.eof(); q.next()) {
        QStringList texts;
        for (int i = 0; i < 20; ++i) texts << plainText(q.value(i));
        // The location's name; null when the card has none or it is not found.
        texts << (q.value(20).isNull() ? QString() : q.value(20).toString());
        // Text 21 is a flag and is not printed. It tells a location found with an empty name from
        // no location at all, since both leave text 20 empty.
        texts << (q.value(20).isNull() ? QStringLiteral("0") : QStringLiteral("1"));
        // The key is the number as stored, untrimmed, so lookups must use the same spelling. If
        // two rows had one number, the later one read would replace the earlier.
        cards_.insert(texts.first(), texts);
    }
    open_ = true;
}

void CardVariables::PutITCardVariables(printforms::TEilute &row, const QString &invNr) const {
    if (!open_ || invNr.isEmpty()) return;
    const auto it = cards_.constFind(invNr);
    if (it == cards_.constEnd()) return;
    for (int i = 0; i < 20; ++i) row.AddValue(30 + i, it->at(i));
    // Without a location name slot 50 is left unset, not written as an empty text.
    if (it->at(21) == QLatin1String("1")) row.AddValue(50, it->at(20));
}

void CardVariables::CloseITCardTables() {
    cards_.clear();
    open_ = false;
}

QString HistoryHeadingLine() {
    QString line = QStringLiteral("METAI |");
    // The month number is zero-filled to two digits, so 1 gives 01 and each month cell takes the
    // same 15 characters, bar included.
    for (int m = 1; m <= 12; ++m)
        line += QStringLiteral("      %1      |").arg(m, 2, 10, QLatin1Char('0'));
    return line + QStringLiteral("      Per metus    |");
}

QString HistoryLine(const QString &year, const QStringList &months, const QString &yearTotal) {
    if (year.trimmed().isEmpty()) return QString();
    QString line = core::PadNumberLeft(QString::number(year.trimmed().toInt()) + QStringLiteral(" |"), 7);
    for (const QString &m : months) {
        // An empty month still writes its bar, so the later months keep their own cells. A month
        // of zero is not empty and prints 0.00.
        if (m.trimmed().isEmpty()) line += core::PadNumberLeft(QStringLiteral("|"), 9);
        else line += core::PadNumberLeft(QString::number(m.trimmed().toDouble(), 'f', 2) + QStringLiteral(" |"), 10);
    }
    if (yearTotal.trimmed().isEmpty()) line += core::PadNumberLeft(QStringLiteral("|"), 14);
    else line += core::PadNumberLeft(QString::number(yearTotal.trimmed().toDouble(), 'f', 2) + QStringLiteral(" |"), 15);
    return line;
}

// The company variables are set before the source is checked, so they are there even without a
// card. A null source, one of another type or a model with no card ends the copy with the card's
// slots unset.
void TITKorteleContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *card = dynamic_cast<const CardModel *>(source);
    if (!card || !card->hasCard()) return;
    const auto text = [card](const char *f) { return card->text(f); };
    const auto name = [card](const char *f) { return card->codeName(f); };
    setSlot(101, text(P::InvNr));
    setSlot(102, text(P::Pavadinimas));
    setSlot(103, text(P::KortData));
    setSlot(104, mark(card->value(P::Likutis).toBool()));
    setSlot(105, text(P::Stovis));
    setSlot(106, name(P::Stovis));
    const int state = card->value(P::Stovis).toInt();
    // The operation date follows the state: NursData for a written-off card, PardData for a sold
    // one, an empty text otherwise. The reason's slots 108 and 109 are not written at all for
    // other states.
    setSlot(107, state == StateWrittenOff ? text(P::NursData) : state == StateSold ? text(P::PardData) : QString());
    if (state == StateWrittenOff || state == StateSold) {
        setSlot(108, text(P::Priezastis));
        setSlot(109, name(P::Priezastis));
    }
    setSlot(110, text(P::SkaicMetodas));
    setSlot(111, name(P::SkaicMetodas));
    setSlot(112, text(P::TechDuomenys));
    setSlot(113, text(P::TurtoGrupe));
    setSlot(114, name(P::TurtoGrupe));
    setSlot(115, text(P::PirkPriez));
    setSlot(116, name(P::PirkPriez));
    setSlot(117, text(P::TieKodas));
    setSlot(118, name(P::TieKodas));
    setSlot(119, text(P::SaskFakt));
    setSlot(120, text(P::PirkData));
    setSlot(121, text(P::EksplData));
    setSlot(122, text(P::LikvData));
    setSlot(128, text(P::GamIslMetai));
    setSlot(170, text(P::PaskNaudData));
    setSlot(123, text(P::PradVerte));
    setSlot(124, mark(card->value(P::SuPVM).toBool()));
    setSlot(125, text(P::PradNusdv));
    setSlot(126, text(P::LikvVerte));
    setSlot(127, text(P::ApdrVerte));
    const History history = card->history();
    // The total comes padded for the grid's column, so the blanks are cut off. The residual below
    // is treated alike: 950 becomes "  950.00" and then "950.00".
    setSlot(129, history.total.trimmed());
    setSlot(130, QString::asprintf("%8.2f", card->balance().residual()).trimmed());
    setSlot(133, text(P::AmSifras));
    setSlot(134, name(P::AmSifras));
    {
        // The years come from the depreciation code's own row, found by the code on the card. An
        // empty or unknown code leaves slot 135 unset.
        db::Table t(card->folder(), L(ddf::itsifras::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!text(P::AmSifras).isEmpty() && t.findKey({text(P::AmSifras)}))
            setSlot(135, t.field(L(ddf::itsifras::Metai)).asString());
    }
    setSlot(136, text(P::AmNorma));
    setSlot(137, text(P::Klase));
    setSlot(138, name(P::Klase));
    // The array's order is asset, depreciation, expense, and the menu captions of slots 139, 141
    // and 143 rely on it.
    const std::array<QString, 3> accounts = card->classAccounts();
    setSlot(139, accounts[0]);
    setSlot(141, accounts[1]);
    setSlot(143, accounts[2]);
    setSlot(145, text(P::Padal));
    setSlot(146, name(P::Padal));
    setSlot(147, text(P::MatAtsk));
    setSlot(148, name(P::MatAtsk));
    setSlot(156, name(P::ITRusis));
    setSlot(157, name(P::ITVieta));
    const char *sums[] = {P::Suma1, P::Suma2, P::Suma3, P::Suma4, P::Suma5};
    for (int i = 0; i < 5; ++i) setSlot(161 + i, text(sums[i]));
    setSlot(150, HistoryHeadingLine());
    // Years 1 to 5 go to slots 151 to 155 and years 6 to 15 to slots 181 to 190, since 156 and 157
    // hold the kind and the location; year 6 gives 175 + 6 = 181. Rows after the 15th are not
    // printed, but the total in slot 129 does not depend on these lines.
    for (int n = 1; n <= 15 && n <= history.rows.size(); ++n) {
        const HistoryRow &r = history.rows.at(n - 1);
        QStringList months;
        for (const QString &m : r.months) months << m;
        setSlot(n <= 5 ? 150 + n : 175 + n, HistoryLine(r.year, months, r.yearTotal));
    }
    setSlot(180, QStringLiteral("    Data                 Suma           Priežastis"));
    const QList<core::RowValues> changes = card->detailRows(ddf::ITverte::table_);
    // The slot follows the row's place in the list, not the number of lines printed: amounts of
    // 500, -50 and 300 fill slots 171 and 173 and leave 172 unset. Counting n from 1 keeps these
    // lines clear of slot 170, which holds PaskNaudData.
    for (int n = 1; n <= 7 && n <= changes.size(); ++n) {
        const core::RowValues &c = changes.at(n - 1);
        const double amount = c.value(QStringLiteral("Suma")).toDouble();
        if (amount <= 0) continue;
        setSlot(170 + n, c.value(QStringLiteral("Data")).toString() + QStringLiteral("   ") +
                             core::PadNumberLeft(QString::number(amount, 'f', 2), 12) + QStringLiteral("   ") +
                             c.value(QStringLiteral("Priezastis")).toString());
    }
}

// A source that is not an ElementRegister leaves only the company variables and no rows. The
// totals are taken from the register as it gives them; nothing is added up here.
void TITSarasContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *list = dynamic_cast<const ElementRegister *>(source);
    if (!list) return;
    CardVariables cards;
    // Opened once before the loop, so a single query serves all the rows; opening inside it would
    // read every card again for each row.
    cards.OpenITCardTables(list->folder());
    for (const RegisterRow &r : list->rows()) {
        printforms::TEilute &row = rows().AddRow();
        // Slots 30 to 50 do not overlap 101 to 105, so a number without a stored card still prints
        // the register's own columns.
        cards.PutITCardVariables(row, r.invNr);
        row.AddValue(101, r.invNr);
        row.AddValue(102, r.name);
        row.AddValue(103, r.purchaseDate);
        row.AddValue(104, r.value);
        row.AddValue(105, r.residual);
    }
    setSlot(110, list->stateName());
    setSlot(111, QString::number(list->cardCount()));
    setSlot(112, QString::number(list->valueTotal(), 'f', 2));
    setSlot(113, QString::number(list->depreciationTotal(), 'f', 2));
    setSlot(114, QString::number(list->residualTotal(), 'f', 2));
    cards.CloseITCardTables();
}

void TITNusidevContainer::Kopijuoti(const printforms::PrintSource *) { printforms::SetCompanyVariables(*this); }

// Each block builds the menus of one document type. Its factory makes a new container at every
// call, so no slot values carry over from one container to the next.
void registerCardPrinting() {
    using printforms::VariableItem;
    {
        printforms::VariablesMenus m;
        m.header = {item("Inv. Nr.", 101), item("Pavadinimas", 102), item("Kort. data", 103), item("Likutis [X]", 104),
                    item("Kodas", 105, "Kort. būklė / Stovis"), item("Pavadinimas", 106, "Kort. būklė / Stovis"),
                    item("Operacijos data", 107, "Kort. būklė"), item("Kodas", 108, "Kort. būklė / Priežastis"),
                    item("Pavadinimas", 109, "Kort. būklė / Priežastis"), item("Kodas", 110, "Skaičiavimo būdas"),
                    item("Pavadinimas", 111, "Skaičiavimo būdas"), item("Tech. char., paskirtis", 112),
                    item("Kodas", 113, "Turto grupė"), item("Pavadinimas", 114, "Turto grupė"),
                    item("Kodas", 115, "Įsigijimo būdas"), item("Pavadinimas", 116, "Įsigijimo būdas"),
                    item("Kodas", 117, "Tiekėjas"), item("Pavadinimas", 118, "Tiekėjas"),
                    item("Tiekėjo Fakt. Nr.", 119, "Tiekėjas"), item("Pirkimo data", 120, "DATOS"),
                    item("Eksploat. pradžios data", 121, "DATOS"), item("Likvidavimo data", 122, "DATOS"),
                    item("Išleidimo metai", 128, "DATOS"), item("Paskut.naud.metai", 170, "DATOS"),
                    item("Pradinė vertė, Lt", 123, "SUMOS"), item("Su PVM [X]", 124, "SUMOS"),
                    item("Pradinis nusid., Lt", 125, "SUMOS"), item("Likv. vertė, Lt", 126, "SUMOS"),
                    item("Apdrausta vertė, Lt", 127, "SUMOS"), item("Nusidėvėjimas iš viso, Lt", 129, "SUMOS"),
                    item("Likutinė vertė, Lt", 130, "SUMOS"), item("Kodas", 133, "Amort. šifras"),
                    item("Pavadinimas", 134, "Amort. šifras"), item("Normatyvas, metais", 135, "Amort. šifras"),
                    item("Am. norma, %/metus", 136), item("Kodas", 137, "Buhalt. klasė"),
                    item("Pavadinimas", 138, "Buhalt. klasė")};
        const char *accounts[] = {"Turto", "Nusidėvėjimo", "Sąnaudų"};
        // The step of 2 matches the copy: i = 1 gives the code item slot 139 + 2 = 141, which
        // receives the depreciation account.
        for (int i = 0; i < 3; ++i) {
            const QString sub = QStringLiteral("Buhalterinės sąskaitos / ") + QString::fromUtf8(accounts[i]);
            m.header << VariableItem{QStringLiteral("Kodas"), sub, 139 + 2 * i}
                     << VariableItem{QStringLiteral("Pavadinimas"), sub, 140 + 2 * i};
        }
        m.header << item("Kodas", 145, "Padalinys") << item("Pavadinimas", 146, "Padalinys")
                 << item("Kodas", 147, "Materialiai atsk. asmuo") << item("Pavardė, vardas", 148, "Materialiai atsk. asmuo")
                 << item("Turto rūšis", 156) << item("Buvimo vieta", 157);
        // The caption is put together at run time, so the VariableItem is built directly; item
        // takes only plain character literals. Sums 1 to 5 land on slots 161 to 165, as in the
        // copy.
        for (int i = 0; i < 5; ++i)
            m.header << VariableItem{QStringLiteral("Suma Nr. %1").arg(i + 1), QStringLiteral("Kiti duomenys"), 161 + i};
        m.header << item("Antraštė", 150, "Nusidėvėjimo istorija");
        // The slot formula is the one in TITKorteleContainer::Kopijuoti. Changing only one of them
        // would put years under the wrong captions.
        for (int n = 1; n <= 15; ++n)
            m.header << VariableItem{QStringLiteral("%1- ieji metai").arg(n), QStringLiteral("Nusidėvėjimo istorija"),
                                     n <= 5 ? 150 + n : 175 + n};
        m.header << item("Antraštė", 180, "Vertės padidėjimas");
        // Item n stands for the nth stored value change; the limit of 7 is the copy's limit as
        // well.
        for (int n = 1; n <= 7; ++n)
            m.header << VariableItem{QStringLiteral("Suma Nr.%1").arg(n), QStringLiteral("Vertės padidėjimas"), 170 + n};
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        printforms::RegisterContainer(kCardDocumentType, [] { return std::make_unique<TITKorteleContainer>(); });
        printforms::RegisterVariablesMenus(kCardDocumentType, m);
    }
    {
        printforms::VariablesMenus m;
        m.header = {item("Sąrašo tipas", 110), item("Elementų skaičius, vnt.", 111), item("Pradinė vertė, Lt", 112),
                    item("Nusidėvėjimas, Lt", 113), item("Likutinė vertė, Lt", 114)};
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        m.rows = {item("Inv. Nr.", 101), item("Pavadinimas", 102), item("Oper. data", 103),
                  item("Pradinė vertė, Lt", 104), item("Likutinė vertė, Lt", 105)};
        // These are the slots PutITCardVariables fills on each register row.
        m.rows << cardVariableItems();
        printforms::RegisterContainer(kRegisterDocumentType, [] { return std::make_unique<TITSarasContainer>(); });
        printforms::RegisterVariablesMenus(kRegisterDocumentType, m);
    }
    {
        printforms::VariablesMenus m;
        m.header = {item("Pilna data", 1), item("Sutrumpinta data", 27), item("Faktūros numeris", 0),
                    item("Komentaras", 67)};
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        m.rows = {item("Suma be PVM", 56), item("Suma su PVM", 46), item("Antkainis/nuolaida", 53)};
        printforms::RegisterContainer(kRunDocumentType, [] { return std::make_unique<TITNusidevContainer>(); });
        printforms::RegisterVariablesMenus(kRunDocumentType, m);
    }
}

}  // namespace fixedassets

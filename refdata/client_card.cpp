/*
 * Holds one client for editing together with two grids, its bank accounts and its departments,
 * both cached and keyed by the client's code. Loading or starting a client fills the card first
 * and then the grids, because the grids are shown for the code the card holds. Typed text passes
 * through setText, which also moves the cached grid rows when a new client's code changes. Saving
 * checks the fields, drops unfinished grid rows, hands three change caches to one write and loads
 * the client again. Refused checks leave the field to focus in focusField_.
 */
#include "refdata/client_card.h"

#include "core/clock.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/table.h"
#include "refdata/model_helpers.h"
#include "refdata/client_rules.h"
#include "refdata/clients.h"

namespace refdata {

namespace {

QString ccn(const char *name) { return QString::fromLatin1(name); }

// Fields typed as dates or numbers rather than text or whole numbers.
bool clientDateField(const QString &f) { return f.compare(ccn(ddf::Pirktiek::Sutad), Qt::CaseInsensitive) == 0; }
bool clientNumberField(const QString &f) { return f.compare(ccn(ddf::Pirktiek::Pnuol), Qt::CaseInsensitive) == 0; }

// The column order is relied on by startCopy, which writes the bank code to column 0 and the
// account to column 2. Column 1 has no table field: its function asks the card for the bank's
// name, so the card must live as long as these columns do.
QList<core::GridEditColumn> clientAccountColumns(const ClientCardModel *card) {
    namespace S = ddf::tieksask;
    using K = core::GridEditColumn::Kind;
    return {{ccn(S::Bankas), QStringLiteral("Kodas"), K::Text, 15},
            {QString(), QStringLiteral("Pavadinimas"), K::Text, 60, -1, true,
             [card](const core::RowValues &row) { return QVariant(card->bankName(row.value(ccn(S::Bankas)).toString())); }},
            {ccn(S::Saskaita), QStringLiteral("Sąskaita"), K::Text, 35},
            {ccn(S::SkoluSask), QStringLiteral("Skolų sask."), K::Text, 10}};
}

// The client's code is part of the table's key but no column here; it comes from showDetails and
// from the rekeying in setText.
QList<core::GridEditColumn> clientDepartmentColumns() {
    namespace D = ddf::tiekpadal;
    using K = core::GridEditColumn::Kind;
    return {{ccn(D::PadalKodas), QStringLiteral("Kodas"), K::Integer},
            {ccn(D::Pavadinimas), QStringLiteral("Pavadinimas"), K::Text, 50},
            {ccn(D::Adresas1), QStringLiteral("Gatvė"), K::Text, 30},
            {ccn(D::Adresas2), QStringLiteral("Miestas/šalis"), K::Text, 30},
            {ccn(D::ImKodas), QStringLiteral("Įmonės kodas"), K::Text, 15},
            {ccn(D::PtKat), QStringLiteral("Kategorija"), K::Integer},
            {ccn(D::Miestas), QStringLiteral("Miestas"), K::Integer},
            {ccn(D::Agentas), QStringLiteral("Agentas"), K::Integer},
            {ccn(D::Vadybininkas), QStringLiteral("Vadybininkas"), K::Integer},
            {ccn(D::Marsrutas), QStringLiteral("Maršrutas"), K::Text, 10},
            {ccn(D::Epastas), QStringLiteral("El. paštas"), K::Text, 50}};
}

// True when the account is in the chart (BSASK).
bool accountInChart(const QString &folder, const QString &account) {
    db::Table t(folder, ccn(ddf::SASK::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(ccn(ddf::SASK::BSASK));
    return t.findKey({account});
}

}  // namespace

core::DictionaryDescription ClientCardModel::description() {
    using namespace ddf::Pirktiek;
    // Static and without a card, so the hooks below get the folder as an argument instead of
    // capturing it. The field list is also what startCopy walks, so a field added here is
    // overwritten by a copy too.
    core::DictionaryDescription d;
    d.table = ccn(table_);
    d.keyField = ccn(Tpkodas);
    auto text = [](const char *f, int length) { return core::DictionaryField{ccn(f), length}; };
    auto number = [](const char *f) { return core::DictionaryField{ccn(f), 0, false, true}; };
    // Sutad and Pnuol carry neither a length nor the number mark, because setText converts them
    // itself before the card's own text handling is reached.
    d.fields = {number(Tpkodas), text(TPav, 60), text(Ikodas, 15), text(PVMMokKodas, 15), text(SaskNr2, 16),
                text(Adres, 40), text(Salis, 20), text(Gatve, 30), text(Telef, 20), text(Fax, 20),
                text(Kontakt, 40), number(Miestas), number(Agentas), number(Vadybininkas), text(Marsrutas, 10),
                text(Epastas, 50), text(Banki, 15), text(Boadr, 40), text(Sasknr1, 35), text(Sutart, 9),
                {ccn(Sutad)}, {ccn(Pnuol)}, number(Poztp), number(PTKat), number(Kainorastis), number(Vkodas),
                text(Mterm, 4), number(PozPVM), text(Ksask1, 10), text(Ksask2, 10), text(Ksask3, 10),
                text(Ksask4, 10), text(Indelis, 10), text(Pasas, 10), text(PazymNr, 10), text(Rejestras, 100)};
    // "Naujas" starts from an empty client.
    for (const core::DictionaryField &f : d.fields) d.newValues[f.name] = QVariant();
    d.proposeCode = [](const QString &folder) { return QVariant(nextClientCode(folder)); };
    d.deleteBlocked = [](const QString &folder, const QVariant &key) {
        return ClientHasDocuments(folder, key.toLongLong());
    };
    d.deleteRow = [](const QString &folder, const QVariant &key) { DeleteClientWithDetails(folder, key.toLongLong()); };
    return d;
}

// The account columns receive this card while it is still being built; they only keep the pointer
// for later calls of bankName. The grids start under client 0 until a client is loaded.
ClientCardModel::ClientCardModel(const QString &folder)
    : DetailCardModel(description(), folder),
      accounts_(std::make_unique<core::GridEditModel>(folder, ccn(ddf::tieksask::table_),
                                                      QStringList{ccn(ddf::tieksask::Tiekejas), ccn(ddf::tieksask::Saskaita)},
                                                      clientAccountColumns(this), core::GridEditModel::Writing::Cached)),
      departments_(std::make_unique<core::GridEditModel>(
          folder, ccn(ddf::tiekpadal::table_),
          QStringList{ccn(ddf::tiekpadal::TpKodas), ccn(ddf::tiekpadal::PadalKodas)}, clientDepartmentColumns(),
          core::GridEditModel::Writing::Cached)) {
    // The base class gets plain pointers; the grids stay owned by accounts_ and departments_.
    details_ = {accounts_.get(), departments_.get()};
    showDetails(0, true);
}

ClientCardModel::~ClientCardModel() = default;

void ClientCardModel::setListIndexFields(const QString &fields) {
    followsNames_ = fields == QLatin1String("TPAV");
}

qint64 ClientCardModel::code() const { return card_->key().toLongLong(); }

// Both grids must be switched together so that they belong to the same client. The flag is false
// for a client not yet written, as in startNew and startCopy, and true for a stored one or for
// code 0, used when no client is left to show.
void ClientCardModel::showDetails(qint64 code, bool stored) {
    ShowDetailRows(*accounts_, ccn(ddf::tieksask::Tiekejas), code, stored);
    ShowDetailRows(*departments_, ccn(ddf::tiekpadal::TpKodas), code, stored);
}

// The card is loaded first, so a missing client returns before the snapshot, the copy mark or the
// grids are touched. The snapshot in loaded_ is what save later compares the card with.
bool ClientCardModel::load(qint64 code) {
    if (!card_->load(code)) return false;
    loaded_ = CardFieldValues(*card_);
    copyCode_ = -1;
    focusField_.clear();
    showDetails(code, true);
    return true;
}

qint64 ClientCardModel::nextClientCode(const QString &folder) {
    return NextCodeAfterLast(folder, ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas);
}

// The card must start its new row before the grids are shown, because code() reads the key from
// the card.
void ClientCardModel::startNew() {
    card_->startNew();
    copyCode_ = -1;
    focusField_.clear();
    showDetails(code(), false);
}

// The source and the next code are read before the card switches to the copy, while code() still
// names the shown client. With client 12 shown and 40 the highest code, the data comes from 12 and
// the copy gets code 41.
bool ClientCardModel::startCopy() {
    if (card_->mode() != core::DictionaryCardModel::Mode::Showing || !card_->hasRow()) return false;
    const ClientCopySource source = ReadClientForCopy(folder_, code());
    const qint64 newCode = nextClientCode(folder_);
    card_->startCopy();
    for (const core::DictionaryField &f : card_->description().fields)
        card_->setValue(f.name, source.fields.value(f.name));
    // Set after the loop, which runs over the key field as well and would otherwise replace the
    // new code.
    card_->setValue(card_->description().keyField, newCode);
    showDetails(newCode, false);
    const int bank = 0, account = 2;  // columns of the account grid
    // Each account is appended at the current row count: the first goes to row 0 of the emptied
    // grid, the second to row 1. Only the bank code and the account are filled in.
    for (const ClientCopySource::Account &a : source.accounts) {
        const int row = accounts_->rowCount();
        accounts_->insertRows(row, 1);
        accounts_->setText(row, bank, a.bank);
        accounts_->setText(row, account, a.account);
    }
    copyCode_ = newCode;
    focusField_.clear();
    return true;
}

// Takes one of two ways. Dates and numbers are converted here, an empty text storing null, and the
// typed text is returned as it stands. Other fields go through the card, and the steps after it
// work with the text the card kept, not with what was typed.
QString ClientCardModel::setText(const QString &field, const QString &typed) {
    namespace P = ddf::Pirktiek;
    if (clientDateField(field) || clientNumberField(field)) {
        const QString t = typed.trimmed();
        if (t.isEmpty()) {
            card_->setValue(field, QVariant());
            return typed;
        }
        if (clientDateField(field)) {
            const QDate d = db::textToDate(t);
            if (d.isValid()) card_->setValue(field, d);
        } else {
            double v = 0;
            if (core::parseGridNumber(t, &v)) card_->setValue(field, v);
        }
        // An unfinished date or number keeps the stored value until it reads.
        return typed;
    }
    const QString kept = card_->setText(field, typed);
    // Cached rows carry the client's code in their key, so they must follow it: changing a new
    // client from 41 to 50 moves its accounts and departments to 50. Text that is not a whole
    // number leaves them under the previous code.
    if (field == card_->description().keyField && isNew()) {
        bool ok = false;
        const qint64 c = kept.trimmed().toLongLong(&ok);
        if (ok) {
            accounts_->cache().rekeyMaster({c});
            departments_->cache().rekeyMaster({c});
        }
    } else if (field.compare(ccn(P::Banki), Qt::CaseInsensitive) == 0 && !kept.trimmed().isEmpty()) {
        db::Table t(folder_, ccn(ddf::banks::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(ccn(ddf::banks::BankCode));
        // An unknown bank code leaves the bank's name in Boadr as it was.
        if (t.findKey({kept.trimmed()})) card_->setValue(ccn(P::Boadr), t.field(ccn(ddf::banks::BankInfo)).asString());
    }
    return kept;
}

// The field checks come before any grid row is dropped, so a client refused by them keeps even its
// unfinished lines. Nothing is written until SaveClientCaches receives all three caches.
ClientCardModel::SaveResult ClientCardModel::save() {
    namespace P = ddf::Pirktiek;
    focusField_.clear();
    if (!isModified()) return SaveResult::NothingToSave;
    if (BlankCardValue(card_->key())) {
        focusField_ = ccn(P::Tpkodas);
        core::ShowErrorByCode(6);
        return SaveResult::Refused;
    }
    // An empty account passes. The first one missing from the chart stops the save, so one message
    // is shown at a time.
    for (const char *f : {P::Ksask1, P::Ksask2}) {
        const QString account = card_->text(ccn(f)).trimmed();
        if (!account.isEmpty() && !accountInChart(folder_, account)) {
            focusField_ = ccn(f);
            core::ShowErrorByCode(8, account);
            return SaveResult::Refused;
        }
    }
    // A row without its own key (account number, department number) is an
    // unfinished line: it goes, as in the other grids.
    DropUnfinishedRows({accounts_.get(), departments_.get()});
    const qint64 c = code();
    // DataT is stamped only when the client is inserted, DataK on every save, and Rezerv is set to
    // null each time.
    core::RowValues row = ChangedCardFields(*card_, loaded_, isNew());
    if (isNew()) row[ccn(P::DataT)] = core::today();
    row[ccn(P::DataK)] = core::today();
    row[ccn(P::Rezerv)] = QVariant();
    // The client itself is not edited through a grid, so it gets a cache for this one save: a
    // single insert for a new client, or a single edit found by its code for a stored one.
    core::ChangeCache clientCache(folder_, ccn(P::table_), {ccn(P::Tpkodas)});
    if (isNew())
        clientCache.insertRow(row);
    else
        clientCache.editStored({card_->value(ccn(P::Tpkodas))}, row);
    if (!SaveClientCaches(clientCache, accounts_->cache(), departments_->cache())) {
        // For a new client the focus goes to the code; for a stored one no card field is named.
        focusField_ = isNew() ? ccn(P::Tpkodas) : QString();
        return SaveResult::Refused;
    }
    // Reading the client back renews loaded_ and both grids, so the next save compares with what
    // is now stored.
    load(c);
    return SaveResult::Saved;
}

// After a deletion the card already stands on another client, if one is left, so code() names that
// one and load brings in its snapshot and grids. With none left the grids go back to client 0.
bool ClientCardModel::remove() {
    if (!card_->remove()) return false;
    copyCode_ = -1;
    if (card_->hasRow())
        load(code());
    else
        showDetails(0, true);
    return true;
}

// The card is reset first, since hasRow() and code() must describe the client it returns to, not
// the abandoned one.
void ClientCardModel::discard() {
    card_->discard();
    copyCode_ = -1;
    focusField_.clear();
    if (card_->hasRow())
        showDetails(code(), true);
    else
        showDetails(0, true);
}

// Opens the table afresh for each step and finds the place again from the shown client, so no
// position is kept between calls. When no client is shown, any move but Last goes to the first
// one.
bool ClientCardModel::move(Move where) {
    namespace P = ddf::Pirktiek;
    db::Table t(folder_, ccn(P::table_));
    t.open(db::OpenMode::ReadOnly);
    if (followsNames_) t.setIndexFields(ccn(P::TPav)); else t.setIndex(QString());
    const bool shown = card_->mode() == core::DictionaryCardModel::Mode::Showing && card_->hasRow();
    if (where == Move::First || where == Move::Last || !shown) {
        if (where == Move::Last) t.last(); else t.first();
        if (t.isEmpty() || t.eof()) return false;
    } else {
        const qint64 current = code();
        // Names can repeat, so the seek may land on another client of the same name. With "Alfa"
        // stored under 4, 9 and 15 in that order and 9 shown, the loop steps from 4 to 9. It stops
        // at the first different name, compared without regard to case.
        if (followsNames_) {
            const QString name = card_->text(ccn(P::TPav));
            t.findNearest({name});
            while (!t.eof() && t.field(ccn(P::Tpkodas)).asInteger() != current &&
                   t.field(ccn(P::TPav)).asString().compare(name, Qt::CaseInsensitive) == 0)
                t.next();
        } else {
            t.findNearest({current});
        }
        // If the shown client is gone, the seek already stands on its successor and must not step
        // again. With codes 3, 7 and 9 and 7 shown, Next steps from 7 to 9; had 7 been deleted,
        // the seek lands on 9 and stays there.
        if (where == Move::Next) {
            if (t.eof()) return false;
            if (t.field(ccn(P::Tpkodas)).asInteger() == current) t.next();
            if (t.eof()) return false;
        } else {
            // Past the end, the last row is itself the previous client; otherwise one step back is
            // needed, and reaching the beginning means there is none.
            if (t.eof()) t.last(); else t.prior();
            if (t.bof()) return false;
        }
    }
    return load(t.field(ccn(P::Tpkodas)).asInteger());
}

bool ClientCardModel::checkAccountField(const QString &field) {
    const QString account = card_->text(field).trimmed();
    if (account.isEmpty() || accountInChart(folder_, account)) return true;
    focusField_ = field;
    core::ShowErrorByCode(8, account);
    return false;
}

// An empty result and no result differ: the first means the client has no currency, the second
// that the code is unknown and the message was shown. Text that is not a whole number is looked up
// as code 0.
std::optional<QString> ClientCardModel::currencySymbol() {
    const QString typed = card_->text(ccn(ddf::Pirktiek::Vkodas)).trimmed();
    if (typed.isEmpty() || typed == QLatin1String("0")) return QString();
    db::Table t(folder_, ccn(ddf::valiuta::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(ccn(ddf::valiuta::Kodas));
    if (t.findKey({typed.toInt()})) return t.field(ccn(ddf::valiuta::Zenklas)).asString();
    focusField_ = ccn(ddf::Pirktiek::Vkodas);
    core::ShowErrorByCode(7, typed);
    return std::nullopt;
}

std::optional<qint64> ClientCardModel::warnAboutCompanyCode() {
    const std::optional<qint64> other =
        OtherClientWithCompanyCode(folder_, card_->text(ccn(ddf::Pirktiek::Ikodas)), code());
    if (other) core::ShowMessageBox(4, DuplicateCompanyCodeWarning(*other));
    return other;
}

// Each code is read from the table once and then answered from bankNames_, since the account grid
// calls this for its name column. The text for an unknown bank is kept in the same way.
QString ClientCardModel::bankName(const QString &bankCode) const {
    const QString code = bankCode.trimmed();
    if (code.isEmpty()) return QString();
    auto it = bankNames_.constFind(code);
    if (it != bankNames_.constEnd()) return *it;
    db::Table t(folder_, ccn(ddf::banks::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(ccn(ddf::banks::BankCode));
    const QString name = t.findKey({code}) ? t.field(ccn(ddf::banks::BankInfo)).asString()
                                           : QStringLiteral("Tokio banko žodyne nėra...");
    bankNames_.insert(code, name);
    return name;
}

// Every field other than Miestas is looked up among the employees, so callers should pass only
// Miestas, Agentas or Vadybininkas.
QString ClientCardModel::codeName(const QString &field) const {
    namespace P = ddf::Pirktiek;
    bool ok = false;
    const int c = card_->text(field).trimmed().toInt(&ok);
    if (!ok) return QString();
    const bool city = field.compare(ccn(P::Miestas), Qt::CaseInsensitive) == 0;
    db::Table t(folder_, ccn(city ? ddf::miestai::table_ : ddf::asmenys::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(ccn(city ? ddf::miestai::kodas : ddf::asmenys::Kodas));
    if (!t.findKey({c})) return QString();
    return t.field(ccn(city ? ddf::miestai::pavad : ddf::asmenys::Pava)).asString();
}

QString ClientCardModel::mailtoUrl() const { return ClientMailtoUrl(card_->text(ccn(ddf::Pirktiek::Epastas))); }

}  // namespace refdata

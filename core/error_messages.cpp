/*
 * Turns exceptions into the Lithuanian text of the program's error box. The type of the exception
 * picks the text: engine errors go by their code, run-time errors by their class, and whatever is
 * left falls back to its own text. A process-wide flag decides whether the application handler
 * translates at all or shows the error's own words. Both ways end in the same box, after the
 * full-stop rule.
 */
#include "core/error_messages.h"

#include "core/prompter.h"
#include "platform/db/db_types.h"

#include <filesystem>
#include <ios>
#include <new>
#include <typeinfo>

namespace core {
namespace {

// Starts false, so errors before the handler is put in force show their own text.
bool g_inForce = false;

struct EngineText {
    int code;
    const char *text;
};

const EngineText kEngineTexts[] = {
    {0x2108, "Nerandu IDAPIxx.DLL !!!"},
    {0x2109, "Negaliu pakrauti IDAPIxx.DLL !!!"},
    {0x210A, "Negaliu pakrauti DLL bibliotekos !!!"},
    {0x2601, "Rakto pažeidimas"},
    {0x2801, "Irašas užblokuotas ! "},
    {0x2904, "Katalogą galima tik skaityti !"},
    {0x2905, "Duomenų bazę galima tik skaityti !"},
    {0x2906, "Lauką galima tik skaityti !"},
    {0x2A0B, "Lentelė atidaryta tik skaitymui !"},
    {0x2A0F, "Indeksas atidarytas tik skaitymui !"},
    {0x2A40, "Šis veiksmas su duomenų baze neleidžiamas"},
};

const char *kConvertText = "Neteisingai įvedėte duomenis. Taisykite !!! ";

// The pointer form of dynamic_cast yields null instead of throwing, and it also matches classes
// derived from T.
template <class T>
bool is(const std::exception &e) {
    return dynamic_cast<const T *>(&e) != nullptr;
}

}  // namespace

QString exceptionOwnText(const std::exception &e) {
    if (const auto *dbe = dynamic_cast<const db::DbError *>(&e)) return dbe->message();
    // The library's own words ("std::bad_alloc") say nothing to a user. The
    // action that ran out has unwound: its write transaction rolled back, the
    // window's data as it was.
    if (is<std::bad_alloc>(e)) return QStringLiteral("Veiksmui atlikti nepakako atminties");
    return QString::fromUtf8(e.what());
}

// An empty result means the code is not listed, which the caller takes as a sign to keep the
// engine's message.
QString engineErrorText(int code) {
    for (const EngineText &t : kEngineTexts)
        if (t.code == code) return QString::fromUtf8(t.text);
    return QString();
}

QString requiredFieldText(const QString &field) {
    return QStringLiteral("Neužpildytas laukas „%1“.").arg(field);
}

QString requiredFieldOf(const std::exception &e) {
    const auto *dbe = dynamic_cast<const db::DbError *>(&e);
    if (!dbe || dbe->code() != db::ErrorCode::RequiredField) return QString();
    // The engine's words end with the table and the field: "... failed: klases.klaseid".
    const QString m = dbe->message().trimmed();
    // Without a dot lastIndexOf gives -1, so mid(0) returns the whole trimmed message.
    return m.mid(m.lastIndexOf(QLatin1Char('.')) + 1);
}

// Engine errors are settled first and never reach the class checks below. Among them, the
// required-field and conversion codes come before the table lookup, since their texts are not in
// that table.
QString translatedExceptionText(const std::exception &e) {
    if (const auto *dbe = dynamic_cast<const db::DbError *>(&e)) {
        // Never the engine's English: the field to fill, by its name.
        if (dbe->code() == db::ErrorCode::RequiredField) return requiredFieldText(requiredFieldOf(e));
        // The engine's conversion of typed text to a field's type is the
        // run-time conversion error of the table below.
        if (dbe->code() == db::ErrorCode::ConvertError) return QString::fromUtf8(kConvertText);
        const QString t = engineErrorText(dbe->codeValue());
        return t.isEmpty() ? dbe->message() : t;
    }
    if (is<ConvertError>(e) || is<std::invalid_argument>(e)) return QString::fromUtf8(kConvertText);
    if (is<DivByZeroError>(e)) return QStringLiteral("Sveikų skaičių dalyba iš nulio");
    if (is<ComponentError>(e)) return QStringLiteral("Komponentė yra klaidinga");
    if (is<InOutError>(e) || is<std::ios_base::failure>(e) ||
        is<std::filesystem::filesystem_error>(e))
        return QStringLiteral("MS DOS įvedimo-išvedimo klaida !");
    if (is<std::out_of_range>(e)) return QStringLiteral("Sveikas skaičius netelpa į ribas");
    if (is<std::overflow_error>(e))
        return QStringLiteral("Operacijos su sveikais skaičiais rezultatas netelpa į ribas");
    if (is<std::bad_cast>(e)) return QStringLiteral("Neteisingas tipų sutapatinimas");
    // Out-of-memory errors also arrive here and get their Lithuanian text from exceptionOwnText.
    return exceptionOwnText(e);
}

// Compares character codes: "Rakto pažeidimas" ends in a letter, which sorts after '.', and gains
// a full stop. A text ending in '!', a blank or '.' stays as it is, and so does an empty one.
QString exceptionBoxText(const QString &text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) return text + QLatin1Char('.');
    return text;
}

// Translates whatever the flag says; only HandleApplicationError consults it.
void ShowTranslatedException(const std::exception &e) {
    prompter().message(MessageKind::Error, QStringLiteral("Rozarera"),
                       exceptionBoxText(translatedExceptionText(e)));
}

void setTranslatedExceptionHandler(bool inForce) { g_inForce = inForce; }

bool translatedExceptionHandlerInForce() { return g_inForce; }

void HandleApplicationError(const std::exception &e) {
    if (g_inForce) {
        ShowTranslatedException(e);
        return;
    }
    prompter().message(MessageKind::Error, QStringLiteral("Rozarera"), exceptionBoxText(exceptionOwnText(e)));
}

}  // namespace core
